#include "common/instruction_set.h"

#include <algorithm>

using enum AddressingMode;

namespace {

// An OpcodeTable entry: the mnemonic number in bits 4 to 15, the mode in bits 0 to 3.
constexpr std::uint16_t Entry(Mnemonic mnemonic, AddressingMode mode) {
    return static_cast<std::uint16_t>(16 * static_cast<int>(mnemonic) + mode);
}

}  // namespace

constexpr std::string_view MnemonicTable =
    "ADC AND ASL BCC BCS BEQ BIT BMI BNE BPL BRK BVC BVS CLC CLD CLI CLV CMP CPX CPY DEC DEX "
    "DEY EOR INC INX INY JMP JSR LDA LDX LDY LSR NOP ORA PHA PHP PLA PLP ROL ROR RTI RTS SBC "
    "SEC SED SEI STA STX STY TAX TAY TSX TXA TXS TYA ";

constexpr std::array<std::uint8_t, AddressingModeCount> InstructionLength = {1, 1, 2, 2, 2, 2, 3, 3, 3, 2, 2, 2, 3};

constexpr std::array<std::uint16_t, 256> OpcodeTable = {
    Entry(Mnemonic::BRK, Implied),          // 00 BRK
    Entry(Mnemonic::ORA, IndexedIndirect),  // 01 ORA
    0,                                      // 02
    0,                                      // 03
    0,                                      // 04
    Entry(Mnemonic::ORA, ZeroPage),         // 05 ORA
    Entry(Mnemonic::ASL, ZeroPage),         // 06 ASL
    0,                                      // 07
    Entry(Mnemonic::PHP, Implied),          // 08 PHP
    Entry(Mnemonic::ORA, Immediate),        // 09 ORA
    Entry(Mnemonic::ASL, Accumulator),      // 0A ASL
    0,                                      // 0B
    0,                                      // 0C
    Entry(Mnemonic::ORA, Absolute),         // 0D ORA
    Entry(Mnemonic::ASL, Absolute),         // 0E ASL
    0,                                      // 0F
    Entry(Mnemonic::BPL, Relative),         // 10 BPL
    Entry(Mnemonic::ORA, IndirectIndexed),  // 11 ORA
    0,                                      // 12
    0,                                      // 13
    0,                                      // 14
    Entry(Mnemonic::ORA, ZeroPageX),        // 15 ORA
    Entry(Mnemonic::ASL, ZeroPageX),        // 16 ASL
    0,                                      // 17
    Entry(Mnemonic::CLC, Implied),          // 18 CLC
    Entry(Mnemonic::ORA, AbsoluteY),        // 19 ORA
    0,                                      // 1A
    0,                                      // 1B
    0,                                      // 1C
    Entry(Mnemonic::ORA, AbsoluteX),        // 1D ORA
    Entry(Mnemonic::ASL, AbsoluteX),        // 1E ASL
    0,                                      // 1F
    Entry(Mnemonic::JSR, Absolute),         // 20 JSR
    Entry(Mnemonic::AND, IndexedIndirect),  // 21 AND
    0,                                      // 22
    0,                                      // 23
    Entry(Mnemonic::BIT, ZeroPage),         // 24 BIT
    Entry(Mnemonic::AND, ZeroPage),         // 25 AND
    Entry(Mnemonic::ROL, ZeroPage),         // 26 ROL
    0,                                      // 27
    Entry(Mnemonic::PLP, Implied),          // 28 PLP
    Entry(Mnemonic::AND, Immediate),        // 29 AND
    Entry(Mnemonic::ROL, Accumulator),      // 2A ROL
    0,                                      // 2B
    Entry(Mnemonic::BIT, Absolute),         // 2C BIT
    Entry(Mnemonic::AND, Absolute),         // 2D AND
    Entry(Mnemonic::ROL, Absolute),         // 2E ROL
    0,                                      // 2F
    Entry(Mnemonic::BMI, Relative),         // 30 BMI
    Entry(Mnemonic::AND, IndirectIndexed),  // 31 AND
    0,                                      // 32
    0,                                      // 33
    0,                                      // 34
    Entry(Mnemonic::AND, ZeroPageX),        // 35 AND
    Entry(Mnemonic::ROL, ZeroPageX),        // 36 ROL
    0,                                      // 37
    Entry(Mnemonic::SEC, Implied),          // 38 SEC
    Entry(Mnemonic::AND, AbsoluteY),        // 39 AND
    0,                                      // 3A
    0,                                      // 3B
    0,                                      // 3C
    Entry(Mnemonic::AND, AbsoluteX),        // 3D AND
    Entry(Mnemonic::ROL, AbsoluteX),        // 3E ROL
    0,                                      // 3F
    Entry(Mnemonic::RTI, Implied),          // 40 RTI
    Entry(Mnemonic::EOR, IndexedIndirect),  // 41 EOR
    0,                                      // 42
    0,                                      // 43
    0,                                      // 44
    Entry(Mnemonic::EOR, ZeroPage),         // 45 EOR
    Entry(Mnemonic::LSR, ZeroPage),         // 46 LSR
    0,                                      // 47
    Entry(Mnemonic::PHA, Implied),          // 48 PHA
    Entry(Mnemonic::EOR, Immediate),        // 49 EOR
    Entry(Mnemonic::LSR, Accumulator),      // 4A LSR
    0,                                      // 4B
    Entry(Mnemonic::JMP, Absolute),         // 4C JMP
    Entry(Mnemonic::EOR, Absolute),         // 4D EOR
    Entry(Mnemonic::LSR, Absolute),         // 4E LSR
    0,                                      // 4F
    Entry(Mnemonic::BVC, Relative),         // 50 BVC
    Entry(Mnemonic::EOR, IndirectIndexed),  // 51 EOR
    0,                                      // 52
    0,                                      // 53
    0,                                      // 54
    Entry(Mnemonic::EOR, ZeroPageX),        // 55 EOR
    Entry(Mnemonic::LSR, ZeroPageX),        // 56 LSR
    0,                                      // 57
    Entry(Mnemonic::CLI, Implied),          // 58 CLI
    Entry(Mnemonic::EOR, AbsoluteY),        // 59 EOR
    0,                                      // 5A
    0,                                      // 5B
    0,                                      // 5C
    Entry(Mnemonic::EOR, AbsoluteX),        // 5D EOR
    Entry(Mnemonic::LSR, AbsoluteX),        // 5E LSR
    0,                                      // 5F
    Entry(Mnemonic::RTS, Implied),          // 60 RTS
    Entry(Mnemonic::ADC, IndexedIndirect),  // 61 ADC
    0,                                      // 62
    0,                                      // 63
    0,                                      // 64
    Entry(Mnemonic::ADC, ZeroPage),         // 65 ADC
    Entry(Mnemonic::ROR, ZeroPage),         // 66 ROR
    0,                                      // 67
    Entry(Mnemonic::PLA, Implied),          // 68 PLA
    Entry(Mnemonic::ADC, Immediate),        // 69 ADC
    Entry(Mnemonic::ROR, Accumulator),      // 6A ROR
    0,                                      // 6B
    Entry(Mnemonic::JMP, Indirect),         // 6C JMP
    Entry(Mnemonic::ADC, Absolute),         // 6D ADC
    Entry(Mnemonic::ROR, Absolute),         // 6E ROR
    0,                                      // 6F
    Entry(Mnemonic::BVS, Relative),         // 70 BVS
    Entry(Mnemonic::ADC, IndirectIndexed),  // 71 ADC
    0,                                      // 72
    0,                                      // 73
    0,                                      // 74
    Entry(Mnemonic::ADC, ZeroPageX),        // 75 ADC
    Entry(Mnemonic::ROR, ZeroPageX),        // 76 ROR
    0,                                      // 77
    Entry(Mnemonic::SEI, Implied),          // 78 SEI
    Entry(Mnemonic::ADC, AbsoluteY),        // 79 ADC
    0,                                      // 7A
    0,                                      // 7B
    0,                                      // 7C
    Entry(Mnemonic::ADC, AbsoluteX),        // 7D ADC
    Entry(Mnemonic::ROR, AbsoluteX),        // 7E ROR
    0,                                      // 7F
    0,                                      // 80
    Entry(Mnemonic::STA, IndexedIndirect),  // 81 STA
    0,                                      // 82
    0,                                      // 83
    Entry(Mnemonic::STY, ZeroPage),         // 84 STY
    Entry(Mnemonic::STA, ZeroPage),         // 85 STA
    Entry(Mnemonic::STX, ZeroPage),         // 86 STX
    0,                                      // 87
    Entry(Mnemonic::DEY, Implied),          // 88 DEY
    0,                                      // 89
    Entry(Mnemonic::TXA, Implied),          // 8A TXA
    0,                                      // 8B
    Entry(Mnemonic::STY, Absolute),         // 8C STY
    Entry(Mnemonic::STA, Absolute),         // 8D STA
    Entry(Mnemonic::STX, Absolute),         // 8E STX
    0,                                      // 8F
    Entry(Mnemonic::BCC, Relative),         // 90 BCC
    Entry(Mnemonic::STA, IndirectIndexed),  // 91 STA
    0,                                      // 92
    0,                                      // 93
    Entry(Mnemonic::STY, ZeroPageX),        // 94 STY
    Entry(Mnemonic::STA, ZeroPageX),        // 95 STA
    Entry(Mnemonic::STX, ZeroPageY),        // 96 STX
    0,                                      // 97
    Entry(Mnemonic::TYA, Implied),          // 98 TYA
    Entry(Mnemonic::STA, AbsoluteY),        // 99 STA
    Entry(Mnemonic::TXS, Implied),          // 9A TXS
    0,                                      // 9B
    0,                                      // 9C
    Entry(Mnemonic::STA, AbsoluteX),        // 9D STA
    0,                                      // 9E
    0,                                      // 9F
    Entry(Mnemonic::LDY, Immediate),        // A0 LDY
    Entry(Mnemonic::LDA, IndexedIndirect),  // A1 LDA
    Entry(Mnemonic::LDX, Immediate),        // A2 LDX
    0,                                      // A3
    Entry(Mnemonic::LDY, ZeroPage),         // A4 LDY
    Entry(Mnemonic::LDA, ZeroPage),         // A5 LDA
    Entry(Mnemonic::LDX, ZeroPage),         // A6 LDX
    0,                                      // A7
    Entry(Mnemonic::TAY, Implied),          // A8 TAY
    Entry(Mnemonic::LDA, Immediate),        // A9 LDA
    Entry(Mnemonic::TAX, Implied),          // AA TAX
    0,                                      // AB
    Entry(Mnemonic::LDY, Absolute),         // AC LDY
    Entry(Mnemonic::LDA, Absolute),         // AD LDA
    Entry(Mnemonic::LDX, Absolute),         // AE LDX
    0,                                      // AF
    Entry(Mnemonic::BCS, Relative),         // B0 BCS
    Entry(Mnemonic::LDA, IndirectIndexed),  // B1 LDA
    0,                                      // B2
    0,                                      // B3
    Entry(Mnemonic::LDY, ZeroPageX),        // B4 LDY
    Entry(Mnemonic::LDA, ZeroPageX),        // B5 LDA
    Entry(Mnemonic::LDX, ZeroPageY),        // B6 LDX
    0,                                      // B7
    Entry(Mnemonic::CLV, Implied),          // B8 CLV
    Entry(Mnemonic::LDA, AbsoluteY),        // B9 LDA
    Entry(Mnemonic::TSX, Implied),          // BA TSX
    0,                                      // BB
    Entry(Mnemonic::LDY, AbsoluteX),        // BC LDY
    Entry(Mnemonic::LDA, AbsoluteX),        // BD LDA
    Entry(Mnemonic::LDX, AbsoluteY),        // BE LDX
    0,                                      // BF
    Entry(Mnemonic::CPY, Immediate),        // C0 CPY
    Entry(Mnemonic::CMP, IndexedIndirect),  // C1 CMP
    0,                                      // C2
    0,                                      // C3
    Entry(Mnemonic::CPY, ZeroPage),         // C4 CPY
    Entry(Mnemonic::CMP, ZeroPage),         // C5 CMP
    Entry(Mnemonic::DEC, ZeroPage),         // C6 DEC
    0,                                      // C7
    Entry(Mnemonic::INY, Implied),          // C8 INY
    Entry(Mnemonic::CMP, Immediate),        // C9 CMP
    Entry(Mnemonic::DEX, Implied),          // CA DEX
    0,                                      // CB
    Entry(Mnemonic::CPY, Absolute),         // CC CPY
    Entry(Mnemonic::CMP, Absolute),         // CD CMP
    Entry(Mnemonic::DEC, Absolute),         // CE DEC
    0,                                      // CF
    Entry(Mnemonic::BNE, Relative),         // D0 BNE
    Entry(Mnemonic::CMP, IndirectIndexed),  // D1 CMP
    0,                                      // D2
    0,                                      // D3
    0,                                      // D4
    Entry(Mnemonic::CMP, ZeroPageX),        // D5 CMP
    Entry(Mnemonic::DEC, ZeroPageX),        // D6 DEC
    0,                                      // D7
    Entry(Mnemonic::CLD, Implied),          // D8 CLD
    Entry(Mnemonic::CMP, AbsoluteY),        // D9 CMP
    0,                                      // DA
    0,                                      // DB
    0,                                      // DC
    Entry(Mnemonic::CMP, AbsoluteX),        // DD CMP
    Entry(Mnemonic::DEC, AbsoluteX),        // DE DEC
    0,                                      // DF
    Entry(Mnemonic::CPX, Immediate),        // E0 CPX
    Entry(Mnemonic::SBC, IndexedIndirect),  // E1 SBC
    0,                                      // E2
    0,                                      // E3
    Entry(Mnemonic::CPX, ZeroPage),         // E4 CPX
    Entry(Mnemonic::SBC, ZeroPage),         // E5 SBC
    Entry(Mnemonic::INC, ZeroPage),         // E6 INC
    0,                                      // E7
    Entry(Mnemonic::INX, Implied),          // E8 INX
    Entry(Mnemonic::SBC, Immediate),        // E9 SBC
    Entry(Mnemonic::NOP, Implied),          // EA NOP
    0,                                      // EB
    Entry(Mnemonic::CPX, Absolute),         // EC CPX
    Entry(Mnemonic::SBC, Absolute),         // ED SBC
    Entry(Mnemonic::INC, Absolute),         // EE INC
    0,                                      // EF
    Entry(Mnemonic::BEQ, Relative),         // F0 BEQ
    Entry(Mnemonic::SBC, IndirectIndexed),  // F1 SBC
    0,                                      // F2
    0,                                      // F3
    0,                                      // F4
    Entry(Mnemonic::SBC, ZeroPageX),        // F5 SBC
    Entry(Mnemonic::INC, ZeroPageX),        // F6 INC
    0,                                      // F7
    Entry(Mnemonic::SED, Implied),          // F8 SED
    Entry(Mnemonic::SBC, AbsoluteY),        // F9 SBC
    0,                                      // FA
    0,                                      // FB
    0,                                      // FC
    Entry(Mnemonic::SBC, AbsoluteX),        // FD SBC
    Entry(Mnemonic::INC, AbsoluteX),        // FE INC
    0,                                      // FF
};

namespace {

// The tables agree with each other; a mistyped row fails the build.

constexpr bool RowsSpellMnemonicTable() {
    if (MnemonicTable.size() != std::size_t{4} * MnemonicCount) return false;
    for (std::size_t row = 0; row < MnemonicRows.size(); ++row)
        if (MnemonicTable.substr(4 * row, 3) != MnemonicRows[row].Text || MnemonicTable[4 * row + 3] != ' ')
            return false;
    return true;
}
static_assert(RowsSpellMnemonicTable(), "MnemonicRows and MnemonicTable name the same 56 mnemonics in order");

static_assert(std::count_if(OpcodeTable.begin(), OpcodeTable.end(), [](std::uint16_t entry) { return entry != 0; }) ==
                  151,
              "151 documented opcodes");

constexpr bool EveryEntryValidAndOnce() {
    for (std::size_t opcode = 0; opcode < OpcodeTable.size(); ++opcode) {
        const std::uint16_t entry = OpcodeTable[opcode];
        if (entry == 0) continue;
        if ((entry >> 4) == 0 || (entry >> 4) > MnemonicCount || (entry & 0x0F) >= AddressingModeCount) return false;
        if (std::count(OpcodeTable.begin(), OpcodeTable.end(), entry) != 1) return false;
    }
    return true;
}
static_assert(EveryEntryValidAndOnce(), "each pair of mnemonic and mode names one opcode");

constexpr bool TableHas(Mnemonic mnemonic, AddressingMode mode) {
    return std::find(OpcodeTable.begin(), OpcodeTable.end(), Entry(mnemonic, mode)) != OpcodeTable.end();
}

// Shift mnemonics are those with an accumulator form, branches those with a relative
// form, jumps those with an absolute form but no zero-page one.
constexpr bool ClassesMatchOpcodes() {
    for (int number = 1; number <= MnemonicCount; ++number) {
        const auto mnemonic = static_cast<Mnemonic>(number);
        const MnemonicClass wanted = TableHas(mnemonic, Accumulator) ? MnemonicClass::Shift
                                     : TableHas(mnemonic, Relative)  ? MnemonicClass::Branch
                                     : TableHas(mnemonic, Absolute) && !TableHas(mnemonic, ZeroPage)
                                         ? MnemonicClass::Jump
                                         : MnemonicClass::Plain;
        if (ClassOf(mnemonic) != wanted) return false;
    }
    return true;
}
static_assert(ClassesMatchOpcodes(), "the class column agrees with the opcode table");

// Reverse of OpcodeTable: for each entry value, the lowest opcode that holds it.
struct OpcodeIndex {
    std::array<std::int16_t, std::size_t{16} * (MnemonicCount + 1)> OpcodeOfEntry{};
    constexpr OpcodeIndex() {
        for (auto& opcode : OpcodeOfEntry) opcode = -1;
        for (int opcode = 255; opcode >= 0; --opcode) {
            const std::uint16_t entry = OpcodeTable[static_cast<std::size_t>(opcode)];
            if (entry != 0) OpcodeOfEntry[entry] = static_cast<std::int16_t>(opcode);
        }
    }
};
constexpr OpcodeIndex Index;

}  // namespace

std::string_view MnemonicText(Mnemonic mnemonic) {
    if (mnemonic == Mnemonic::None || static_cast<int>(mnemonic) > MnemonicCount) return {};
    return MnemonicTable.substr(std::size_t{4} * static_cast<std::size_t>(mnemonic) - 4, 3);
}

Mnemonic FindMnemonic(std::string_view word) {
    if (word.size() != 3) return Mnemonic::None;
    std::size_t position = MnemonicTable.find(word);
    // A word holding a blank could straddle two entries; only whole entries count.
    if (position == std::string_view::npos || position % 4 != 0) return Mnemonic::None;
    return static_cast<Mnemonic>(position / 4 + 1);
}

DecodedOpcode DecodeOpcode(std::uint8_t opcode) {
    std::uint16_t entry = OpcodeTable[opcode];
    auto mode = static_cast<AddressingMode>(entry & 0x0F);
    return {static_cast<Mnemonic>(entry >> 4), mode, InstructionLength[mode]};
}

std::optional<std::uint8_t> FindOpcode(Mnemonic mnemonic, AddressingMode mode) {
    if (mnemonic == Mnemonic::None || static_cast<int>(mnemonic) > MnemonicCount || mode >= AddressingModeCount)
        return std::nullopt;
    std::int16_t opcode = Index.OpcodeOfEntry[Entry(mnemonic, mode)];
    if (opcode < 0) return std::nullopt;
    return static_cast<std::uint8_t>(opcode);
}

#include "common/instruction_set.h"

using enum AddressingMode;

const std::string_view MnemonicTable =
    "ADC AND ASL BCC BCS BEQ BIT BMI BNE BPL BRK BVC BVS CLC CLD CLI CLV CMP CPX CPY DEC DEX "
    "DEY EOR INC INX INY JMP JSR LDA LDX LDY LSR NOP ORA PHA PHP PLA PLP ROL ROR RTI RTS SBC "
    "SEC SED SEI STA STX STY TAX TAY TSX TXA TXS TYA ";

const std::array<std::uint8_t, AddressingModeCount> InstructionLength = {1, 1, 2, 2, 2, 2, 3,
                                                                         3, 3, 2, 2, 2, 3};

const std::array<std::uint16_t, 256> OpcodeTable = {
    16 * 11 + Implied,         // 00 BRK
    16 * 35 + IndexedIndirect, // 01 ORA
    0,                         // 02
    0,                         // 03
    0,                         // 04
    16 * 35 + ZeroPage,        // 05 ORA
    16 *  3 + ZeroPage,        // 06 ASL
    0,                         // 07
    16 * 37 + Implied,         // 08 PHP
    16 * 35 + Immediate,       // 09 ORA
    16 *  3 + Accumulator,     // 0A ASL
    0,                         // 0B
    0,                         // 0C
    16 * 35 + Absolute,        // 0D ORA
    16 *  3 + Absolute,        // 0E ASL
    0,                         // 0F
    16 * 10 + Relative,        // 10 BPL
    16 * 35 + IndirectIndexed, // 11 ORA
    0,                         // 12
    0,                         // 13
    0,                         // 14
    16 * 35 + ZeroPageX,       // 15 ORA
    16 *  3 + ZeroPageX,       // 16 ASL
    0,                         // 17
    16 * 14 + Implied,         // 18 CLC
    16 * 35 + AbsoluteY,       // 19 ORA
    0,                         // 1A
    0,                         // 1B
    0,                         // 1C
    16 * 35 + AbsoluteX,       // 1D ORA
    16 *  3 + AbsoluteX,       // 1E ASL
    0,                         // 1F
    16 * 29 + Absolute,        // 20 JSR
    16 *  2 + IndexedIndirect, // 21 AND
    0,                         // 22
    0,                         // 23
    16 *  7 + ZeroPage,        // 24 BIT
    16 *  2 + ZeroPage,        // 25 AND
    16 * 40 + ZeroPage,        // 26 ROL
    0,                         // 27
    16 * 39 + Implied,         // 28 PLP
    16 *  2 + Immediate,       // 29 AND
    16 * 40 + Accumulator,     // 2A ROL
    0,                         // 2B
    16 *  7 + Absolute,        // 2C BIT
    16 *  2 + Absolute,        // 2D AND
    16 * 40 + Absolute,        // 2E ROL
    0,                         // 2F
    16 *  8 + Relative,        // 30 BMI
    16 *  2 + IndirectIndexed, // 31 AND
    0,                         // 32
    0,                         // 33
    0,                         // 34
    16 *  2 + ZeroPageX,       // 35 AND
    16 * 40 + ZeroPageX,       // 36 ROL
    0,                         // 37
    16 * 45 + Implied,         // 38 SEC
    16 *  2 + AbsoluteY,       // 39 AND
    0,                         // 3A
    0,                         // 3B
    0,                         // 3C
    16 *  2 + AbsoluteX,       // 3D AND
    16 * 40 + AbsoluteX,       // 3E ROL
    0,                         // 3F
    16 * 42 + Implied,         // 40 RTI
    16 * 24 + IndexedIndirect, // 41 EOR
    0,                         // 42
    0,                         // 43
    0,                         // 44
    16 * 24 + ZeroPage,        // 45 EOR
    16 * 33 + ZeroPage,        // 46 LSR
    0,                         // 47
    16 * 36 + Implied,         // 48 PHA
    16 * 24 + Immediate,       // 49 EOR
    16 * 33 + Accumulator,     // 4A LSR
    0,                         // 4B
    16 * 28 + Absolute,        // 4C JMP
    16 * 24 + Absolute,        // 4D EOR
    16 * 33 + Absolute,        // 4E LSR
    0,                         // 4F
    16 * 12 + Relative,        // 50 BVC
    16 * 24 + IndirectIndexed, // 51 EOR
    0,                         // 52
    0,                         // 53
    0,                         // 54
    16 * 24 + ZeroPageX,       // 55 EOR
    16 * 33 + ZeroPageX,       // 56 LSR
    0,                         // 57
    16 * 16 + Implied,         // 58 CLI
    16 * 24 + AbsoluteY,       // 59 EOR
    0,                         // 5A
    0,                         // 5B
    0,                         // 5C
    16 * 24 + AbsoluteX,       // 5D EOR
    16 * 33 + AbsoluteX,       // 5E LSR
    0,                         // 5F
    16 * 43 + Implied,         // 60 RTS
    16 *  1 + IndexedIndirect, // 61 ADC
    0,                         // 62
    0,                         // 63
    0,                         // 64
    16 *  1 + ZeroPage,        // 65 ADC
    16 * 41 + ZeroPage,        // 66 ROR
    0,                         // 67
    16 * 38 + Implied,         // 68 PLA
    16 *  1 + Immediate,       // 69 ADC
    16 * 41 + Accumulator,     // 6A ROR
    0,                         // 6B
    16 * 28 + Indirect,        // 6C JMP
    16 *  1 + Absolute,        // 6D ADC
    16 * 41 + Absolute,        // 6E ROR
    0,                         // 6F
    16 * 13 + Relative,        // 70 BVS
    16 *  1 + IndirectIndexed, // 71 ADC
    0,                         // 72
    0,                         // 73
    0,                         // 74
    16 *  1 + ZeroPageX,       // 75 ADC
    16 * 41 + ZeroPageX,       // 76 ROR
    0,                         // 77
    16 * 47 + Implied,         // 78 SEI
    16 *  1 + AbsoluteY,       // 79 ADC
    0,                         // 7A
    0,                         // 7B
    0,                         // 7C
    16 *  1 + AbsoluteX,       // 7D ADC
    16 * 41 + AbsoluteX,       // 7E ROR
    0,                         // 7F
    0,                         // 80
    16 * 48 + IndexedIndirect, // 81 STA
    0,                         // 82
    0,                         // 83
    16 * 50 + ZeroPage,        // 84 STY
    16 * 48 + ZeroPage,        // 85 STA
    16 * 49 + ZeroPage,        // 86 STX
    0,                         // 87
    16 * 23 + Implied,         // 88 DEY
    0,                         // 89
    16 * 54 + Implied,         // 8A TXA
    0,                         // 8B
    16 * 50 + Absolute,        // 8C STY
    16 * 48 + Absolute,        // 8D STA
    16 * 49 + Absolute,        // 8E STX
    0,                         // 8F
    16 *  4 + Relative,        // 90 BCC
    16 * 48 + IndirectIndexed, // 91 STA
    0,                         // 92
    0,                         // 93
    16 * 50 + ZeroPageX,       // 94 STY
    16 * 48 + ZeroPageX,       // 95 STA
    16 * 49 + ZeroPageY,       // 96 STX
    0,                         // 97
    16 * 56 + Implied,         // 98 TYA
    16 * 48 + AbsoluteY,       // 99 STA
    16 * 55 + Implied,         // 9A TXS
    0,                         // 9B
    0,                         // 9C
    16 * 48 + AbsoluteX,       // 9D STA
    0,                         // 9E
    0,                         // 9F
    16 * 32 + Immediate,       // A0 LDY
    16 * 30 + IndexedIndirect, // A1 LDA
    16 * 31 + Immediate,       // A2 LDX
    0,                         // A3
    16 * 32 + ZeroPage,        // A4 LDY
    16 * 30 + ZeroPage,        // A5 LDA
    16 * 31 + ZeroPage,        // A6 LDX
    0,                         // A7
    16 * 52 + Implied,         // A8 TAY
    16 * 30 + Immediate,       // A9 LDA
    16 * 51 + Implied,         // AA TAX
    0,                         // AB
    16 * 32 + Absolute,        // AC LDY
    16 * 30 + Absolute,        // AD LDA
    16 * 31 + Absolute,        // AE LDX
    0,                         // AF
    16 *  5 + Relative,        // B0 BCS
    16 * 30 + IndirectIndexed, // B1 LDA
    0,                         // B2
    0,                         // B3
    16 * 32 + ZeroPageX,       // B4 LDY
    16 * 30 + ZeroPageX,       // B5 LDA
    16 * 31 + ZeroPageY,       // B6 LDX
    0,                         // B7
    16 * 17 + Implied,         // B8 CLV
    16 * 30 + AbsoluteY,       // B9 LDA
    16 * 53 + Implied,         // BA TSX
    0,                         // BB
    16 * 32 + AbsoluteX,       // BC LDY
    16 * 30 + AbsoluteX,       // BD LDA
    16 * 31 + AbsoluteY,       // BE LDX
    0,                         // BF
    16 * 20 + Immediate,       // C0 CPY
    16 * 18 + IndexedIndirect, // C1 CMP
    0,                         // C2
    0,                         // C3
    16 * 20 + ZeroPage,        // C4 CPY
    16 * 18 + ZeroPage,        // C5 CMP
    16 * 21 + ZeroPage,        // C6 DEC
    0,                         // C7
    16 * 27 + Implied,         // C8 INY
    16 * 18 + Immediate,       // C9 CMP
    16 * 22 + Implied,         // CA DEX
    0,                         // CB
    16 * 20 + Absolute,        // CC CPY
    16 * 18 + Absolute,        // CD CMP
    16 * 21 + Absolute,        // CE DEC
    0,                         // CF
    16 *  9 + Relative,        // D0 BNE
    16 * 18 + IndirectIndexed, // D1 CMP
    0,                         // D2
    0,                         // D3
    0,                         // D4
    16 * 18 + ZeroPageX,       // D5 CMP
    16 * 21 + ZeroPageX,       // D6 DEC
    0,                         // D7
    16 * 15 + Implied,         // D8 CLD
    16 * 18 + AbsoluteY,       // D9 CMP
    0,                         // DA
    0,                         // DB
    0,                         // DC
    16 * 18 + AbsoluteX,       // DD CMP
    16 * 21 + AbsoluteX,       // DE DEC
    0,                         // DF
    16 * 19 + Immediate,       // E0 CPX
    16 * 44 + IndexedIndirect, // E1 SBC
    0,                         // E2
    0,                         // E3
    16 * 19 + ZeroPage,        // E4 CPX
    16 * 44 + ZeroPage,        // E5 SBC
    16 * 25 + ZeroPage,        // E6 INC
    0,                         // E7
    16 * 26 + Implied,         // E8 INX
    16 * 44 + Immediate,       // E9 SBC
    16 * 34 + Implied,         // EA NOP
    0,                         // EB
    16 * 19 + Absolute,        // EC CPX
    16 * 44 + Absolute,        // ED SBC
    16 * 25 + Absolute,        // EE INC
    0,                         // EF
    16 *  6 + Relative,        // F0 BEQ
    16 * 44 + IndirectIndexed, // F1 SBC
    0,                         // F2
    0,                         // F3
    0,                         // F4
    16 * 44 + ZeroPageX,       // F5 SBC
    16 * 25 + ZeroPageX,       // F6 INC
    0,                         // F7
    16 * 46 + Implied,         // F8 SED
    16 * 44 + AbsoluteY,       // F9 SBC
    0,                         // FA
    0,                         // FB
    0,                         // FC
    16 * 44 + AbsoluteX,       // FD SBC
    16 * 25 + AbsoluteX,       // FE INC
    0,                         // FF
};

namespace {

// Reverse of OpcodeTable: for each entry value, the lowest opcode that holds it.
struct OpcodeIndex {
    std::array<std::int16_t, std::size_t{16} * (MnemonicCount + 1)> OpcodeOfEntry{};
    constexpr OpcodeIndex() {
        for (auto& opcode : OpcodeOfEntry) opcode = -1;
    }
};

const OpcodeIndex& Index() {
    static const OpcodeIndex index = [] {
        OpcodeIndex built;
        for (int opcode = 255; opcode >= 0; --opcode) {
            std::uint16_t entry = OpcodeTable[static_cast<std::size_t>(opcode)];
            if (entry != 0) built.OpcodeOfEntry[entry] = static_cast<std::int16_t>(opcode);
        }
        return built;
    }();
    return index;
}

}  // namespace

std::string_view MnemonicText(int mnemonic) {
    if (mnemonic < 1 || mnemonic > MnemonicCount) return {};
    return MnemonicTable.substr(static_cast<std::size_t>(4 * mnemonic - 4), 3);
}

int FindMnemonic(std::string_view word) {
    if (word.size() != 3) return 0;
    std::size_t position = MnemonicTable.find(word);
    // A word holding a blank could straddle two entries; only whole entries count.
    if (position == std::string_view::npos || position % 4 != 0) return 0;
    return static_cast<int>(position / 4 + 1);
}

DecodedOpcode DecodeOpcode(std::uint8_t opcode) {
    std::uint16_t entry = OpcodeTable[opcode];
    auto mode = static_cast<AddressingMode>(entry & 0x0F);
    return {entry >> 4, mode, InstructionLength[mode]};
}

std::optional<std::uint8_t> FindOpcode(int mnemonic, AddressingMode mode) {
    if (mnemonic < 1 || mnemonic > MnemonicCount || mode >= AddressingModeCount) return std::nullopt;
    std::int16_t opcode = Index().OpcodeOfEntry[std::size_t{16} * static_cast<std::size_t>(mnemonic) + mode];
    if (opcode < 0) return std::nullopt;
    return static_cast<std::uint8_t>(opcode);
}

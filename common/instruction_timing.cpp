#include "common/instruction_timing.h"

#include <array>

namespace {

// Cycles by opcode, row by row of the opcode matrix; 0 where no documented
// instruction is.
constexpr std::array<std::uint8_t, 256> CyclesTable = {
    7, 6, 0, 0, 0, 3, 5, 0, 3, 2, 2, 0, 0, 4, 6, 0,  // $00
    2, 5, 0, 0, 0, 4, 6, 0, 2, 4, 0, 0, 0, 4, 7, 0,  // $10
    6, 6, 0, 0, 3, 3, 5, 0, 4, 2, 2, 0, 4, 4, 6, 0,  // $20
    2, 5, 0, 0, 0, 4, 6, 0, 2, 4, 0, 0, 0, 4, 7, 0,  // $30
    6, 6, 0, 0, 0, 3, 5, 0, 3, 2, 2, 0, 3, 4, 6, 0,  // $40
    2, 5, 0, 0, 0, 4, 6, 0, 2, 4, 0, 0, 0, 4, 7, 0,  // $50
    6, 6, 0, 0, 0, 3, 5, 0, 4, 2, 2, 0, 5, 4, 6, 0,  // $60
    2, 5, 0, 0, 0, 4, 6, 0, 2, 4, 0, 0, 0, 4, 7, 0,  // $70
    0, 6, 0, 0, 3, 3, 3, 0, 2, 0, 2, 0, 4, 4, 4, 0,  // $80
    2, 6, 0, 0, 4, 4, 4, 0, 2, 5, 2, 0, 0, 5, 0, 0,  // $90
    2, 6, 2, 0, 3, 3, 3, 0, 2, 2, 2, 0, 4, 4, 4, 0,  // $A0
    2, 5, 0, 0, 4, 4, 4, 0, 2, 4, 2, 0, 4, 4, 4, 0,  // $B0
    2, 6, 0, 0, 3, 3, 5, 0, 2, 2, 2, 0, 4, 4, 6, 0,  // $C0
    2, 5, 0, 0, 0, 4, 6, 0, 2, 4, 0, 0, 0, 4, 7, 0,  // $D0
    2, 6, 0, 0, 3, 3, 5, 0, 2, 2, 2, 0, 4, 4, 6, 0,  // $E0
    2, 5, 0, 0, 0, 4, 6, 0, 2, 4, 0, 0, 0, 4, 7, 0,  // $F0
};

// By mnemonic number (None first).
constexpr std::array<std::string_view, MnemonicCount + 1> FlagsTable = {
    "",  // None
    "NVZC",    "NZ",  "NZC", "",        "",   "",     "NVZ", "",    "",
    "",  // ADC AND ASL BCC BCS BEQ BIT BMI BNE BPL
    "BI",      "",    "",    "C",       "D",  "I",    "V",   "NZC", "NZC",
    "NZC",                                                                 // BRK BVC BVS CLC CLD CLI CLV CMP CPX CPY
    "NZ",      "NZ",  "NZ",  "NZ",      "NZ", "NZ",   "NZ",  "",    "",    // DEC DEX DEY EOR INC INX INY JMP JSR
    "NZ",      "NZ",  "NZ",  "NZC",     "",   "NZ",   "",    "",    "NZ",  // LDA LDX LDY LSR NOP ORA PHA PHP PLA
    "NVBDIZC", "NZC", "NZC", "NVBDIZC", "",   "NVZC",                      // PLP ROL ROR RTI RTS SBC
    "C",       "D",   "I",   "",        "",   "",                          // SEC SED SEI STA STX STY
    "NZ",      "NZ",  "NZ",  "NZ",      "",   "NZ",                        // TAX TAY TSX TXA TXS TYA
};

constexpr std::array<std::string_view, AddressingModeCount> ModeNameTable = {
    "implied",    "accumulator", "immediate", "zero page",    "zero page,X",  "zero page,Y", "absolute",
    "absolute,X", "absolute,Y",  "relative",  "(indirect,X)", "(indirect),Y", "(indirect)",
};

}  // namespace

InstructionTiming TimingOf(std::uint8_t opcode) {
    InstructionTiming timing;
    timing.Cycles = CyclesTable[opcode];
    if (timing.Cycles == 0) return timing;
    using enum AddressingMode;
    const AddressingMode mode = DecodeOpcode(opcode).Mode;
    timing.Branch = mode == Relative;
    // Reads through an index take the extra cycle; stores and read-modify-write
    // instructions always spend it, which their counts hold already.
    timing.PageCrossing = ((mode == AbsoluteX || mode == AbsoluteY) && timing.Cycles == 4) ||
                          (mode == IndirectIndexed && timing.Cycles == 5);
    return timing;
}

std::string_view FlagsChangedBy(Mnemonic mnemonic) { return FlagsTable[static_cast<std::size_t>(mnemonic)]; }

std::string_view AddressingModeName(AddressingMode mode) { return ModeNameTable[mode]; }

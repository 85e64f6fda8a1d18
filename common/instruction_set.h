#pragma once
// The documented NMOS 6502 instruction set of the 6510: 56 mnemonics, 13 addressing
// modes, 151 opcodes.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// The thirteen mode names are common words, so they stay in the library's namespace;
// code that uses them writes "using enum AddressingMode;". The enumeration is
// unscoped because the opcode table adds a mode to 16 * mnemonic.
namespace c64 {
enum AddressingMode : std::uint8_t {
    Implied = 0,
    Accumulator = 1,
    Immediate = 2,
    ZeroPage = 3,
    ZeroPageX = 4,
    ZeroPageY = 5,
    Absolute = 6,
    AbsoluteX = 7,
    AbsoluteY = 8,
    Relative = 9,
    IndexedIndirect = 10,
    IndirectIndexed = 11,
    Indirect = 12,
};
}  // namespace c64
using c64::AddressingMode;

inline constexpr int AddressingModeCount = 13;
inline constexpr int MnemonicCount = 56;

// Numbered 1 to 56 in alphabetical order, as in MnemonicTable; None is no instruction.
enum class Mnemonic : std::uint8_t {
    None = 0,
    ADC,
    AND,
    ASL,
    BCC,
    BCS,
    BEQ,
    BIT,
    BMI,
    BNE,
    BPL,
    BRK,
    BVC,
    BVS,
    CLC,
    CLD,
    CLI,
    CLV,
    CMP,
    CPX,
    CPY,
    DEC,
    DEX,
    DEY,
    EOR,
    INC,
    INX,
    INY,
    JMP,
    JSR,
    LDA,
    LDX,
    LDY,
    LSR,
    NOP,
    ORA,
    PHA,
    PHP,
    PLA,
    PLP,
    ROL,
    ROR,
    RTI,
    RTS,
    SBC,
    SEC,
    SED,
    SEI,
    STA,
    STX,
    STY,
    TAX,
    TAY,
    TSX,
    TXA,
    TXS,
    TYA,
};

// How a mnemonic reads an operand of no explicit form. Shift: an empty operand or "A"
// is the accumulator. Branch: an address is a relative target. Jump (JMP, JSR): the
// address is a code address and never has a zero-page form. Plain: none of these.
enum class MnemonicClass : std::uint8_t { Plain, Shift, Branch, Jump };

struct MnemonicRow {
    std::string_view Text;
    MnemonicClass Class;
};

// One row per mnemonic, row m - 1 for mnemonic number m.
inline constexpr std::array<MnemonicRow, MnemonicCount> MnemonicRows = {{
    {"ADC", MnemonicClass::Plain},  {"AND", MnemonicClass::Plain},  {"ASL", MnemonicClass::Shift},
    {"BCC", MnemonicClass::Branch}, {"BCS", MnemonicClass::Branch}, {"BEQ", MnemonicClass::Branch},
    {"BIT", MnemonicClass::Plain},  {"BMI", MnemonicClass::Branch}, {"BNE", MnemonicClass::Branch},
    {"BPL", MnemonicClass::Branch}, {"BRK", MnemonicClass::Plain},  {"BVC", MnemonicClass::Branch},
    {"BVS", MnemonicClass::Branch}, {"CLC", MnemonicClass::Plain},  {"CLD", MnemonicClass::Plain},
    {"CLI", MnemonicClass::Plain},  {"CLV", MnemonicClass::Plain},  {"CMP", MnemonicClass::Plain},
    {"CPX", MnemonicClass::Plain},  {"CPY", MnemonicClass::Plain},  {"DEC", MnemonicClass::Plain},
    {"DEX", MnemonicClass::Plain},  {"DEY", MnemonicClass::Plain},  {"EOR", MnemonicClass::Plain},
    {"INC", MnemonicClass::Plain},  {"INX", MnemonicClass::Plain},  {"INY", MnemonicClass::Plain},
    {"JMP", MnemonicClass::Jump},   {"JSR", MnemonicClass::Jump},   {"LDA", MnemonicClass::Plain},
    {"LDX", MnemonicClass::Plain},  {"LDY", MnemonicClass::Plain},  {"LSR", MnemonicClass::Shift},
    {"NOP", MnemonicClass::Plain},  {"ORA", MnemonicClass::Plain},  {"PHA", MnemonicClass::Plain},
    {"PHP", MnemonicClass::Plain},  {"PLA", MnemonicClass::Plain},  {"PLP", MnemonicClass::Plain},
    {"ROL", MnemonicClass::Shift},  {"ROR", MnemonicClass::Shift},  {"RTI", MnemonicClass::Plain},
    {"RTS", MnemonicClass::Plain},  {"SBC", MnemonicClass::Plain},  {"SEC", MnemonicClass::Plain},
    {"SED", MnemonicClass::Plain},  {"SEI", MnemonicClass::Plain},  {"STA", MnemonicClass::Plain},
    {"STX", MnemonicClass::Plain},  {"STY", MnemonicClass::Plain},  {"TAX", MnemonicClass::Plain},
    {"TAY", MnemonicClass::Plain},  {"TSX", MnemonicClass::Plain},  {"TXA", MnemonicClass::Plain},
    {"TXS", MnemonicClass::Plain},  {"TYA", MnemonicClass::Plain},
}};
static_assert(static_cast<int>(Mnemonic::TYA) == MnemonicCount);

// Plain for None.
constexpr MnemonicClass ClassOf(Mnemonic mnemonic) {
    if (mnemonic == Mnemonic::None) return MnemonicClass::Plain;
    return MnemonicRows[static_cast<std::size_t>(mnemonic) - 1].Class;
}

// Opcodes that the disassembler looks for by value: those that end or branch off a
// code path, and the BRK that /B stops at.
inline constexpr std::uint8_t BrkOpcode = 0x00;
inline constexpr std::uint8_t JsrOpcode = 0x20;
inline constexpr std::uint8_t RtiOpcode = 0x40;
inline constexpr std::uint8_t JmpAbsoluteOpcode = 0x4C;
inline constexpr std::uint8_t RtsOpcode = 0x60;
inline constexpr std::uint8_t JmpIndirectOpcode = 0x6C;

// 56 mnemonics in alphabetical order, each 3 letters and a blank (224 characters).
extern const std::string_view MnemonicTable;
// Indexed by opcode: 16 * mnemonic number + mode, or 0 for no instruction.
extern const std::array<std::uint16_t, 256> OpcodeTable;
// Byte length of an instruction, indexed by mode.
extern const std::array<std::uint8_t, AddressingModeCount> InstructionLength;

// The 3 letters of a mnemonic; empty for None.
std::string_view MnemonicText(Mnemonic mnemonic);
// The mnemonic of an upper-case 3-letter word, None when it is none.
Mnemonic FindMnemonic(std::string_view word);

struct DecodedOpcode {
    ::Mnemonic Mnemonic;  // None: no instruction
    AddressingMode Mode;
    int Length;
};
DecodedOpcode DecodeOpcode(std::uint8_t opcode);

// The lowest opcode whose entry is 16 * mnemonic number + mode.
std::optional<std::uint8_t> FindOpcode(Mnemonic mnemonic, AddressingMode mode);

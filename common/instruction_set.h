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

// 56 mnemonics in alphabetical order, each 3 letters and a blank (224 characters).
extern const std::string_view MnemonicTable;
// Indexed by opcode: 16 * mnemonic number + mode, or 0 for no instruction.
extern const std::array<std::uint16_t, 256> OpcodeTable;
// Byte length of an instruction, indexed by mode.
extern const std::array<std::uint8_t, AddressingModeCount> InstructionLength;

// The 3 letters of mnemonic number 1 to 56.
std::string_view MnemonicText(int mnemonic);
// Mnemonic number of an upper-case 3-letter word, 0 when it is none.
int FindMnemonic(std::string_view word);

struct DecodedOpcode {
    int Mnemonic;  // 0: no instruction
    AddressingMode Mode;
    int Length;
};
DecodedOpcode DecodeOpcode(std::uint8_t opcode);

// The lowest opcode whose entry is 16 * mnemonic + mode.
std::optional<std::uint8_t> FindOpcode(int mnemonic, AddressingMode mode);

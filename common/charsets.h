#pragma once
// Character conversions between PC code page 437 text, PETSCII and C64 screen codes.

#include <array>
#include <cstdint>

// Bytes that are the same in PETSCII and code page 437 and that the programs look
// for in BASIC text: a quote opens and closes a string (no tokens inside it), a
// colon ends a statement.
inline constexpr std::uint8_t QuoteByte = 0x22;
inline constexpr std::uint8_t BlankByte = 0x20;
inline constexpr std::uint8_t ColonByte = 0x3A;

using CharTable = std::array<std::uint8_t, 256>;

// An entry of 0x2E means "no mapping": the byte passes through, or becomes a full
// stop when the caller asks for that.
extern const CharTable PetsciiToPcTable;
extern const CharTable PcToPetsciiTable;
extern const CharTable PcToScreenLowerTable;
extern const CharTable PcToScreenUpperTable;

std::uint8_t PetsciiToPc(std::uint8_t petscii, bool dotForUnprintable);
std::uint8_t PcToPetscii(std::uint8_t pc);
std::uint8_t PcToScreenLower(std::uint8_t pc);
std::uint8_t PcToScreenUpper(std::uint8_t pc);

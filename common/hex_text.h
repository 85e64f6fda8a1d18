#pragma once
// Fixed-width hexadecimal text and its parsing.

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view HexDigits = "0123456789ABCDEF";

// Exactly 2 upper-case digits of the low 8 bits.
std::string HexByte(unsigned value);
// Exactly 4 upper-case digits of the low 16 bits.
std::string HexWord(unsigned value);

// True when the text is 1 to 4 hexadecimal digits (either case). Empty or longer
// text leaves value unchanged; otherwise value holds the digits read before the
// first character that is not one.
bool ParseHexWord(std::string_view text, std::uint16_t& value);

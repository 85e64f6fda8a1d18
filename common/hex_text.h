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

// The digits of HexByte and HexWord written at out; returns the position after
// them. For lines put together in fixed buffers, without a string per number.
constexpr char* PutHexByte(char* out, unsigned value) {
    *out++ = HexDigits[(value >> 4) & 0xF];
    *out++ = HexDigits[value & 0xF];
    return out;
}
constexpr char* PutHexWord(char* out, unsigned value) { return PutHexByte(PutHexByte(out, value >> 8), value); }

inline void AppendHexByte(std::string& text, unsigned value) {
    char digits[2];
    text.append(digits, PutHexByte(digits, value));
}
inline void AppendHexWord(std::string& text, unsigned value) {
    char digits[4];
    text.append(digits, PutHexWord(digits, value));
}

// The value of one of the HexDigits (0-9, A-F), -1 for any other character; a
// caller that accepts lower-case digits upper-cases them first.
constexpr int HexDigitValue(char character) {
    if (character >= '0' && character <= '9') return character - '0';
    if (character >= 'A' && character <= 'F') return character - 'A' + 10;
    return -1;
}

// True when the text is 1 to 4 hexadecimal digits (either case). Empty or longer
// text leaves value unchanged; otherwise value holds the digits read before the
// first character that is not one.
bool ParseHexWord(std::string_view text, std::uint16_t& value);

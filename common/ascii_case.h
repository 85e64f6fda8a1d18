#pragma once
// ASCII letter case. Only a to z and A to Z change: every other byte, the letters
// of code page 437 included, stays as it is.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Without a branch, so loops over whole lines stay straight.
constexpr char UpperAscii(char character) {
    const bool lower = static_cast<unsigned char>(character - 'a') < 26;
    return static_cast<char>(character - (lower ? 'a' - 'A' : 0));
}

// UpperAscii on each of the eight bytes of a word.
constexpr std::uint64_t UpperAscii8(std::uint64_t word) {
    constexpr std::uint64_t everyByte = 0x0101010101010101ULL;
    const std::uint64_t low7 = word & (everyByte * 0x7F);
    const std::uint64_t atLeastA = low7 + everyByte * (0x80 - 'a');
    const std::uint64_t aboveZ = low7 + everyByte * (0x80 - 'z' - 1);
    const std::uint64_t lower = atLeastA & ~aboveZ & ~word & (everyByte * 0x80);
    return word ^ (lower >> 2);
}
static_assert(UpperAscii8(0x607B617A41205A7FULL) == 0x607B415A41205A7FULL);
static_assert(UpperAscii8(0xE1FAE9617A7B4000ULL) == 0xE1FAE9415A7B4000ULL);

constexpr char LowerAscii(char character) {
    return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a') : character;
}

inline std::string UpperAsciiText(std::string text) {
    for (char& character : text) character = UpperAscii(character);
    return text;
}

inline std::string LowerAsciiText(std::string text) {
    for (char& character : text) character = LowerAscii(character);
    return text;
}

constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

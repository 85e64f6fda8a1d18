#pragma once
// ASCII letter case. Only a to z and A to Z change: every other byte, the letters
// of code page 437 included, stays as it is.

#include <cstddef>
#include <string>
#include <string_view>

constexpr char UpperAscii(char character) {
    return (character >= 'a' && character <= 'z') ? static_cast<char>(character - 'a' + 'A') : character;
}

constexpr char LowerAscii(char character) {
    return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a') : character;
}

inline std::string UpperAsciiText(std::string text) {
    for (char& character : text) character = UpperAscii(character);
    return text;
}

constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

#pragma once
// Small helpers of the robustness tests.

#include <cstdint>
#include <string>
#include <string_view>

namespace robustness {

inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The last screen line, without its line end.
inline std::string LastLine(std::string_view screen) {
    if (!screen.empty() && screen.back() == '\n') screen.remove_suffix(1);
    std::size_t start = screen.rfind('\n');
    return std::string(start == std::string_view::npos ? screen : screen.substr(start + 1));
}

inline std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A PRG file of a BASIC program with the given number of lines, each
// 10 PRINT "HELLO WORLD" with rising line numbers.
inline std::string BasicProgram(std::uint16_t start, int lines) {
    auto word = [](unsigned value) {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    };
    const std::string body = "\x99\"HELLO WORLD\"";
    std::string program = word(start);
    unsigned address = start;
    for (int line = 1; line <= lines; ++line) {
        address += 4 + static_cast<unsigned>(body.size()) + 1;
        program += word(address) + word(static_cast<unsigned>(line) * 10) + body + '\0';
    }
    return program + word(0);
}

}  // namespace robustness

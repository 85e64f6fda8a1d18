#pragma once
// The keyword texts of the C64 BASIC V2 tokens.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/charsets.h"

inline constexpr std::uint8_t FirstKeywordToken = 0x80;
inline constexpr std::uint8_t LastKeywordToken = 0xFE;  // $FF is not a keyword

// Indexed by token - FirstKeywordToken.
extern const std::array<std::string_view, LastKeywordToken - FirstKeywordToken + 1> BasicKeywordTable;

constexpr bool IsKeywordToken(std::uint8_t byte) { return byte >= FirstKeywordToken && byte <= LastKeywordToken; }

// The keyword of a token from $80 to $FE.
std::string_view KeywordOfToken(std::uint8_t token);

// The blanks around keywords in a listed line, as LISTRA and DORMIK's comment of a
// BASIC stub write them: a blank after each keyword, and one before it unless the
// line starts there or a blank was just written. One for each line.
class KeywordSpacing {
public:
    // blank: what stands around a keyword; empty when a listing asks for none.
    explicit KeywordSpacing(std::string_view blank = " ") : blank_(blank) {}
    // Appends the keyword of the token, spaced.
    void AppendKeyword(std::uint8_t token, std::string& text);
    // A byte other than a keyword was written.
    void Passed(std::uint8_t byte) { afterBlank_ = byte == BlankByte; }

private:
    std::string_view blank_;
    bool afterBlank_ = true;
};

#pragma once
// The keyword texts of the C64 BASIC V2 tokens.

#include <array>
#include <cstdint>
#include <string_view>

inline constexpr std::uint8_t FirstKeywordToken = 0x80;
inline constexpr std::uint8_t LastKeywordToken = 0xFE;  // $FF is not a keyword

// Indexed by token - FirstKeywordToken.
extern const std::array<std::string_view, LastKeywordToken - FirstKeywordToken + 1> BasicKeywordTable;

// The keyword of a token from $80 to $FE.
std::string_view KeywordOfToken(std::uint8_t token);

/*
 * Supplies the keyword text for each token from $80 to $FE and spaces keywords in a listed line.
 * The table is built from string literals at compile time, so the views it hands out stay valid
 * for the whole run.
 */
#include "common/basic_keywords.h"

namespace {

using KeywordArray = std::array<std::string_view, LastKeywordToken - FirstKeywordToken + 1>;

// $80-$CB in token order.
constexpr std::array<std::string_view, 0xCC - 0x80> StandardKeywords = {
    "END",  "FOR",     "NEXT",   "DATA",   "INPUT#", "INPUT", "DIM",   "READ",   "LET",  "GOTO", "RUN",
    "IF",   "RESTORE", "GOSUB",  "RETURN", "REM",    "STOP",  "ON",    "WAIT",   "LOAD", "SAVE", "VERIFY",
    "DEF",  "POKE",    "PRINT#", "PRINT",  "CONT",   "LIST",  "CLR",   "CMD",    "SYS",  "OPEN", "CLOSE",
    "GET",  "NEW",     "TAB(",   "TO",     "FN",     "SPC(",  "THEN",  "NOT",    "STEP", "+",    "-",
    "*",    "/",       "^",      "AND",    "OR",     ">",     "=",     "<",      "SGN",  "INT",  "ABS",
    "USR",  "FRE",     "POS",    "SQR",    "RND",    "LOG",   "EXP",   "COS",    "SIN",  "TAN",  "ATN",
    "PEEK", "LEN",     "STR$",   "VAL",    "ASC",    "CHR$",  "LEFT$", "RIGHT$", "MID$", "GO",
};

constexpr KeywordArray BuildKeywordTable() {
    KeywordArray table{};
    for (unsigned token = 0x80; token <= 0xCB; ++token) table[token - 0x80] = StandardKeywords[token - 0x80];
    // $CC stands for itself; $CD-$FE repeat the keywords of $81-$B2.
    table[0xCC - 0x80] = "\xCC";
    // Must run after the first loop, whose entries it copies: $CD - $4C = $81 gives FOR, and $FE -
    // $4C = $B2 gives "=".
    for (unsigned token = 0xCD; token <= 0xFE; ++token) table[token - 0x80] = table[token - 0x4C - 0x80];
    return table;
}

}  // namespace

const KeywordArray BasicKeywordTable = BuildKeywordTable();

// The index is not checked, so the caller must keep to $80-$FE: $FF would give 127, one past the
// last entry.
std::string_view KeywordOfToken(std::uint8_t token) { return BasicKeywordTable[token - FirstKeywordToken]; }

void KeywordSpacing::AppendKeyword(std::uint8_t token, std::string& text) {
    if (!afterBlank_) text += blank_;
    text += KeywordOfToken(token);
    text += blank_;
    // Keeps neighbouring keywords one blank apart: $99 then $C7 on a new line gives "PRINT CHR$ ".
    afterBlank_ = true;
}

/*
 * Pins down the table of BASIC keywords and the blanks that a listing puts around them. The table
 * tests look tokens up through KeywordOfToken and compare them with one long expected text and
 * with each other. The spacing tests run byte sequences through Spaced, which feeds a single
 * KeywordSpacing object in order, because the blank before a keyword depends on what was written
 * just before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/basic_keywords.h"

namespace {

TEST(BasicKeywordTable, StandardTokensInOrder) {
    const std::string expected =
        "END FOR NEXT DATA INPUT# INPUT DIM READ LET GOTO RUN IF RESTORE GOSUB RETURN REM "
        "STOP ON WAIT LOAD SAVE VERIFY DEF POKE PRINT# PRINT CONT LIST CLR CMD SYS OPEN "
        "CLOSE GET NEW TAB( TO FN SPC( THEN NOT STEP + - * / ^ AND "
        "OR > = < SGN INT ABS USR FRE POS SQR RND LOG EXP COS SIN "
        "TAN ATN PEEK LEN STR$ VAL ASC CHR$ LEFT$ RIGHT$ MID$ GO ";
    std::string joined;
    // The 76 tokens are joined in token order, so a missing, extra or swapped keyword shows up in
    // the one comparison below.
    for (unsigned token = 0x80; token <= 0xCB; ++token) {
        joined += KeywordOfToken(static_cast<std::uint8_t>(token));
        joined += ' ';
    }
    EXPECT_EQ(joined, expected);
}

TEST(BasicKeywordTable, UpperTokensRepeatTheKeywordsFrom81) {
    // One entry for each token from 80 to FE; FF has none.
    EXPECT_EQ(BasicKeywordTable.size(), 127u);
    EXPECT_EQ(KeywordOfToken(0xCC), "\xCC");
    // The distance is 4C: CD - 4C = 81, which is FOR, and FE - 4C = B2, the equals sign.
    for (unsigned token = 0xCD; token <= 0xFE; ++token)
        EXPECT_EQ(KeywordOfToken(static_cast<std::uint8_t>(token)),
                  KeywordOfToken(static_cast<std::uint8_t>(token - 0x4C)))
            << std::hex << token;
    EXPECT_EQ(KeywordOfToken(0xCD), "FOR");
    EXPECT_EQ(KeywordOfToken(0xCE), "NEXT");
    EXPECT_EQ(KeywordOfToken(0xFD), ">");
    EXPECT_EQ(KeywordOfToken(0xFE), "=");
    for (std::string_view keyword : BasicKeywordTable) {
        EXPECT_FALSE(keyword.empty());
        EXPECT_LE(keyword.size(), 7u);
    }
}

// Bytes below $80 are written as they are, keyword tokens through the spacing.
std::string Spaced(const std::vector<std::uint8_t>& bytes, std::string_view blank) {
    KeywordSpacing spacing(blank);
    std::string text;
    for (std::uint8_t byte : bytes) {
        if (IsKeywordToken(byte)) {
            spacing.AppendKeyword(byte, text);
        } else {
            text += static_cast<char>(byte);
            // Plain bytes are reported as well, so that the next keyword can tell whether a blank
            // already stands before it.
            spacing.Passed(byte);
        }
    }
    return text;
}

TEST(KeywordSpacing, ABlankAfterEachKeywordAndBeforeItUnlessOneIsThere) {
    constexpr std::uint8_t Print = 0x99, Equals = 0xB2, To = 0xA4;
    const struct {
        std::vector<std::uint8_t> Bytes;
        std::string_view Blank;
        std::string_view Text;
    } cases[] = {
        {{Print, 'A'}, " ", "PRINT A"},              // none before it at the line's start
        {{'A', Equals, '1'}, " ", "A = 1"},          // one on either side
        {{' ', Print, ' ', 'A'}, " ", " PRINT  A"},  // a blank written before is not doubled
        {{Print, Print}, " ", "PRINT PRINT "},       // the blank after one keyword serves the next
        {{'X', To, 'Y'}, "", "XTOY"},                // a listing without blanks
    };
    for (const auto& c : cases) EXPECT_EQ(Spaced(c.Bytes, c.Blank), c.Text) << c.Text;
}

}  // namespace

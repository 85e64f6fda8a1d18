#include <gtest/gtest.h>

#include <string>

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
    for (unsigned token = 0x80; token <= 0xCB; ++token) {
        joined += KeywordOfToken(static_cast<std::uint8_t>(token));
        joined += ' ';
    }
    EXPECT_EQ(joined, expected);
}

TEST(BasicKeywordTable, UpperTokensRepeatTheKeywordsFrom81) {
    EXPECT_EQ(BasicKeywordTable.size(), 127u);
    EXPECT_EQ(KeywordOfToken(0xCC), "\xCC");
    for (unsigned token = 0xCD; token <= 0xFE; ++token)
        EXPECT_EQ(KeywordOfToken(static_cast<std::uint8_t>(token)), KeywordOfToken(static_cast<std::uint8_t>(token - 0x4C)))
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

}  // namespace

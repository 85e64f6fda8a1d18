// The small tokenizer every statement is taken apart with: the work line, tokens,
// items and blanks.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "assembler/line_tokens.h"

namespace karvel {

namespace {

// Checks the tokenizer's functions one at a time on literal lines: the raw line becomes a work
// line, from which tokens and items are then taken. TakeToken and TakeItem shorten the view they
// are given, so repeated calls walk along the line.
std::string WorkLineOf(std::string_view raw) {
    std::string work;
    MakeWorkLine(raw, work);
    return work;
}

TEST(LineReaderTest, WorkLineUpperCasesCutsCommentsAndKeepsQuotedText) {
    EXPECT_EQ(WorkLineOf("lda #1 ; load"), "LDA #1 ");
    // Leading blanks go, but those between the text and the comment stay. The quoted text keeps
    // its case and its semicolon.
    EXPECT_EQ(WorkLineOf("\t  .asc \"a;b\"  ; text"), ".ASC \"a;b\"  ");
    EXPECT_EQ(WorkLineOf(".asc \"a;b"), ".ASC \"a;b");  // unmatched quote: no comment
    EXPECT_EQ(WorkLineOf("lda 'a' ;x"), "LDA 'A' ");    // single quotes protect nothing
    EXPECT_EQ(WorkLineOf("; only a comment"), "");
    // The length is given because the literal holds a zero byte, which would otherwise end it. The
    // x behind it must still be upper-cased.
    EXPECT_EQ(WorkLineOf(std::string_view("nop\0x", 5)), std::string("NOP\0X", 5));
}

// What the reader says of the blanks may be too cautious, never wrong: from the place
// it names on, the work line holds none.
TEST(LineReaderTest, WorkLineHoldsNoBlankFromTheNamedPlaceOn) {
    const std::string_view lines[] = {
        "",
        "NOP",
        "l LDA #1",
        "L000000 LDA $89E5,X",
        "LDA 1 ,X",
        "  lda (2),y ; c",
        "LDA  12345",
        ".BYTE 1, 2 ,3",
        "A .ASC \"A B\"",
        "ASL\tA",
        "LDA 1\t\t",
        "X .BYTE 2 3;1 2",
    };
    for (const std::string_view raw : lines) {
        // The buffer is as long as the raw line, which is enough because a work line never grows.
        std::string work(raw.size(), '\0');
        std::size_t blanksEnd = 0;
        work.resize(MakeWorkLine(raw, work.data(), blanksEnd));
        EXPECT_EQ(work, WorkLineOf(raw));
        // Needed before the search: starting past the end finds nothing and would let a wrong
        // place pass. For "LDA  12345" the last blank is at 4, so 5 to 10 are right.
        ASSERT_LE(blanksEnd, work.size()) << raw;
        EXPECT_EQ(work.find_first_of(" \t", blanksEnd), std::string::npos) << raw;
    }
}

TEST(LineReaderTest, TokensEndAtBlanksColonAndEquals) {
    struct Case {
        std::string Text, Token;
        bool Valid;
        std::string Rest;
    };
    // A blank after the token is consumed, while a colon or equals sign stays in the rest for the
    // caller. An equals sign in first place does not end the token, so "=5" is taken whole.
    const Case cases[] = {
        {"LOOP LDA #1", "LOOP", true, "LDA #1"},
        {"COUNT:=5", "COUNT", true, ":=5"},
        {"*=$1000", "*", false, "=$1000"},
        {".BYTE 1,2", ".BYTE", false, "1,2"},
        {"=5", "=5", false, ""},
        {"A1_B", "A1_B", true, ""},
        {"1AB", "1AB", false, ""},
        {"LDA#1", "LDA#1", false, ""},
        {"LOOP: DEX", "LOOP", true, ": DEX"},
        {"", "", false, ""},
    };
    for (const Case& c : cases) {
        std::string_view text = c.Text;
        const Token token = TakeToken(text);
        EXPECT_EQ(token.Text, c.Token) << c.Text;
        EXPECT_EQ(token.Valid, c.Valid) << c.Text;
        EXPECT_EQ(text, c.Rest) << c.Text;
    }
}

TEST(LineReaderTest, ItemsSplitAtCommasOutsideQuotes) {
    std::string_view text = "1,\"A,B\",2";
    EXPECT_EQ(TakeItem(text), "1");
    EXPECT_EQ(TakeItem(text), "\"A,B\"");
    EXPECT_EQ(TakeItem(text), "2");
    EXPECT_EQ(TakeItem(text), "");
    text = "1,,2";
    EXPECT_EQ(TakeItem(text), "1");
    // An empty item between two commas looks the same as the end of the text above, so the result
    // alone does not tell them apart.
    EXPECT_EQ(TakeItem(text), "");
}

TEST(LineReaderTest, BlanksGoExceptInsideQuotes) {
    std::string text = "( $FB ) , Y";
    RemoveBlanksOutsideQuotes(text);
    EXPECT_EQ(text, "($FB),Y");
    // A tab counts as a blank too.
    text = "\"A B\" ,\t1";
    RemoveBlanksOutsideQuotes(text);
    EXPECT_EQ(text, "\"A B\",1");
}

}  // namespace

}  // namespace karvel

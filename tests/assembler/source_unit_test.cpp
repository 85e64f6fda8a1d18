// The line reader and the small tokenizer every statement is taken apart with.

#include <gtest/gtest.h>

#include "assembler_test_support.h"

namespace {

std::string WorkLineOf(std::string_view raw) {
    std::string work;
    MakeWorkLine(raw, work);
    return work;
}

TEST(LineReaderTest, WorkLineUpperCasesCutsCommentsAndKeepsQuotedText) {
    EXPECT_EQ(WorkLineOf("lda #1 ; load"), "LDA #1 ");
    EXPECT_EQ(WorkLineOf("\t  .asc \"a;b\"  ; text"), ".ASC \"a;b\"  ");
    EXPECT_EQ(WorkLineOf(".asc \"a;b"), ".ASC \"a;b");  // unmatched quote: no comment
    EXPECT_EQ(WorkLineOf("lda 'a' ;x"), "LDA 'A' ");  // single quotes protect nothing
    EXPECT_EQ(WorkLineOf("; only a comment"), "");
    EXPECT_EQ(WorkLineOf(std::string_view("nop\0x", 5)), std::string("NOP\0X", 5));
}

TEST(LineReaderTest, TokensEndAtBlanksColonAndEquals) {
    struct Case {
        std::string Text, Token;
        bool Valid;
        std::string Rest;
    };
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
    EXPECT_EQ(TakeItem(text), "");
}

TEST(LineReaderTest, BlanksGoExceptInsideQuotes) {
    std::string text = "( $FB ) , Y";
    RemoveBlanksOutsideQuotes(text);
    EXPECT_EQ(text, "($FB),Y");
    text = "\"A B\" ,\t1";
    RemoveBlanksOutsideQuotes(text);
    EXPECT_EQ(text, "\"A B\",1");
}

TEST(LineReaderTest, LinesEndAtCrLfOrBothAndCtrlZEndsTheFile) {
    assembler_test::Assembly assembly;
    SourceUnit& unit = assembly.Open("LINES.ASM", "one\rtwo\r\nthree\nfour\x1A" "five\r\n");
    unit.OpenSource();
    std::vector<std::string> lines;
    while (!unit.AtEndOfSource()) {
        unit.ReadSourceLine();
        lines.emplace_back(unit.RawLine);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(unit.LineNumber, 4);
}

TEST(LineReaderTest, LongLinesKeepTheirFirst255Characters) {
    assembler_test::Assembly assembly;
    SourceUnit& unit = assembly.Open("LONG.ASM", std::string(300, 'x') + "\r\nnext\r\n" + std::string(100000, 'y'));
    unit.OpenSource();
    unit.ReadSourceLine();
    EXPECT_EQ(unit.RawLine, std::string(255, 'x'));
    unit.ReadSourceLine();
    EXPECT_EQ(unit.RawLine, "next");
    unit.ReadSourceLine();
    EXPECT_EQ(unit.RawLine.size(), 255u);
    EXPECT_TRUE(unit.AtEndOfSource());
}

TEST(LineReaderTest, EmptyFileAndFinalLineEnd) {
    assembler_test::Assembly assembly;
    SourceUnit& empty = assembly.Open("EMPTY.ASM", "");
    empty.OpenSource();
    EXPECT_TRUE(empty.AtEndOfSource());
    SourceUnit& ended = assembly.Open("ENDED.ASM", "nop\r\n");
    ended.OpenSource();
    ended.ReadSourceLine();
    EXPECT_TRUE(ended.AtEndOfSource());
}

TEST(LineReaderTest, MissingFileIsErrorSeven) {
    assembler_test::Assembly assembly;
    SourceUnit unit((assembly.Dir / "NONE.ASM").string(), *assembly.Image, nullptr, {});
    unit.OpenSource();
    EXPECT_EQ(unit.ErrorCode, AssemblyError::CannotOpenSource);
    EXPECT_EQ(unit.LineNumber, 0);
}

TEST(FindSourceLabelTest, FirstLabelLineFromTheTopWinsAndReaderStandsAfterIt) {
    assembler_test::Assembly assembly;
    SourceUnit& unit = assembly.Open("JUMP.ASM",
                                     "  nop\n"
                                     "  .label loop ; first\n"
                                     "X .LABEL LOOP\n"
                                     "  .LABEL LOOPING\n"
                                     "  .LABEL LOOP\n"
                                     "  rts\n");
    unit.OpenSource();
    for (int i = 0; i < 5; ++i) unit.ReadSourceLine();
    ASSERT_TRUE(unit.FindSourceLabel("LOOP"));
    EXPECT_EQ(unit.LineNumber, 2);
    EXPECT_EQ(unit.RawLine, "  .label loop ; first");
    unit.ReadSourceLine();
    EXPECT_EQ(unit.LineNumber, 3);
    EXPECT_TRUE(unit.FindSourceLabel("LOOPING"));
    EXPECT_EQ(unit.LineNumber, 4);
    // A name is compared as a whole token, and a missing one leaves the last line.
    EXPECT_FALSE(unit.FindSourceLabel("LOO"));
    EXPECT_EQ(unit.LineNumber, 6);
    EXPECT_EQ(unit.RawLine, "  rts");
    EXPECT_TRUE(unit.AtEndOfSource());
}

TEST(FindSourceLabelTest, LabelInFrontIsSkippedOnlyWhenValid) {
    assembler_test::Assembly assembly;
    SourceUnit& unit = assembly.Open("J.ASM", "X .LABEL A\n1X .LABEL B\n.LABEL _C\n");
    unit.OpenSource();
    EXPECT_TRUE(unit.FindSourceLabel("A"));
    EXPECT_FALSE(unit.FindSourceLabel("B"));
    EXPECT_TRUE(unit.FindSourceLabel("_C"));
    EXPECT_EQ(unit.LineNumber, 3);
}

TEST(FindSourceLabelTest, SkipToEndReadsEveryLine) {
    assembler_test::Assembly assembly;
    SourceUnit& unit = assembly.Open("E.ASM", "a\nb\nc");
    unit.OpenSource();
    unit.ReadSourceLine();
    unit.SkipToEnd();
    EXPECT_EQ(unit.LineNumber, 3);
    EXPECT_EQ(unit.RawLine, "c");
    EXPECT_TRUE(unit.AtEndOfSource());
}

}  // namespace

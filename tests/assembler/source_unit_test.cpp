// The line reader of a source unit: line ends, long lines, missing files, and the
// search for a .LABEL line that the jumps use.

#include <gtest/gtest.h>

#include "assembler_test_support.h"

namespace karvel {

namespace {

// CR, LF and CR LF each end one line. Ctrl-Z ends the file even in the middle of a line: "four"
// still counts as a line, and the text behind the mark is never read.
TEST(LineReaderTest, LinesEndAtCrLfOrBothAndCtrlZEndsTheFile) {
    assembler_test::Assembly assembly;
    // The text is split into two literals because a hex escape takes in every hex digit that
    // follows. Written in one piece, the f of "five" would become part of \x1A.
    SourceUnit& unit = assembly.Open("LINES.ASM",
                                     "one\rtwo\r\nthree\nfour\x1A"
                                     "five\r\n");
    unit.OpenSource();
    std::vector<std::string> lines;
    // The end is tested before each read, which is the order that lets an empty file yield no
    // lines at all.
    while (!unit.AtEndOfSource()) {
        unit.ReadSourceLine();
        lines.emplace_back(unit.RawLine);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(unit.LineNumber, 4);
}

TEST(LineReaderTest, EmptyLinesKeepTheirPlaceWhateverTheirEnd) {
    assembler_test::Assembly assembly;
    // A CR joins only with an LF right behind it. After "one" come CR, CR LF, LF and CR: the first
    // ends "one" and the other three each make an empty line. The LF and CR after "two" are
    // likewise two line ends, which gives the eighth line.
    SourceUnit& unit = assembly.Open("EMPTY.ASM", "\r\n\none\r\r\n\n\rtwo\n\r");
    unit.OpenSource();
    std::vector<std::string> lines;
    while (!unit.AtEndOfSource()) {
        unit.ReadSourceLine();
        lines.emplace_back(unit.RawLine);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"", "", "one", "", "", "", "two", ""}));
    EXPECT_EQ(unit.LineNumber, 8);
}

// Only at the very start of a file is the mark no text; an included file may carry one too.
TEST(LineReaderTest, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        std::string Main;
        // When this is empty, no PART.ASM is written, so only cases whose main text includes PART
        // may fill it.
        std::string Included;
        AssemblyError Error;
        std::uint16_t Line;  // of the error
    };
    const std::vector<Case> cases = {
        {mark + " *=$C000\r\n NOP\r\n", "", AssemblyError::None, 0},
        {mark + "START NOP\r\n", "", AssemblyError::None, 0},
        {mark, "", AssemblyError::None, 0},
        {" NOP\r\n" + mark + " NOP\r\n", "", AssemblyError::SyntaxError, 2},
        {mark + mark + " NOP\r\n", "", AssemblyError::SyntaxError, 1},
        {" .INCLUDE PART\r\n", mark + "PART NOP\r\n", AssemblyError::None, 0},
    };
    for (const Case& c : cases) {
        assembler_test::Assembly assembly;
        if (!c.Included.empty()) assembly.Write("PART.ASM", c.Included);
        SourceUnit& unit = assembly.Assemble(c.Main);
        EXPECT_EQ(unit.ErrorCode, c.Error) << c.Main;
        // The line number is compared only for the cases that fail. The 0 in the others is a
        // filler and says nothing about where the reader stops.
        if (c.Error != AssemblyError::None) {
            EXPECT_EQ(unit.LineNumber, c.Line) << c.Main;
        }
    }
}

TEST(LineReaderTest, LongLinesKeepTheirFirst255Characters) {
    assembler_test::Assembly assembly;
    // The third line is far longer than the limit and has no line end, so it tests the cut
    // together with the end of the file.
    SourceUnit& unit = assembly.Open("LONG.ASM", std::string(300, 'x') + "\r\nnext\r\n" + std::string(100000, 'y'));
    unit.OpenSource();
    unit.ReadSourceLine();
    EXPECT_EQ(unit.RawLine, std::string(255, 'x'));
    // The 45 characters beyond the limit are dropped with their line. If they were left in the
    // input, this read would return them instead of "next".
    unit.ReadSourceLine();
    EXPECT_EQ(unit.RawLine, "next");
    unit.ReadSourceLine();
    EXPECT_EQ(unit.RawLine.size(), 255u);
    EXPECT_TRUE(unit.AtEndOfSource());
}

// A line end closes a line and does not open another one, so "nop" with its CR LF is one line and
// not two.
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
    // The unit is built by hand because Open takes the text for a file, and here the file must not
    // exist. The failure is left in ErrorCode, and the line number stays 0 because nothing was
    // read.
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
    // After a successful search, reading goes on with the line below the label. This is what lets
    // a jump continue from there.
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

// X is a valid label, so the .LABEL behind it is found. 1X begins with a digit and is no label, so
// that line does not count and B stays unknown.
TEST(FindSourceLabelTest, LabelInFrontIsSkippedOnlyWhenValid) {
    assembler_test::Assembly assembly;
    SourceUnit& unit = assembly.Open("J.ASM", "X .LABEL A\n1X .LABEL B\n.LABEL _C\n");
    unit.OpenSource();
    EXPECT_TRUE(unit.FindSourceLabel("A"));
    EXPECT_FALSE(unit.FindSourceLabel("B"));
    // The failed search for B has left the reader at the end of the file. _C is found all the
    // same, since every search begins at the top.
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

}  // namespace karvel

// Reading a hints file: each kind of hint into its record, the forms of addresses,
// ranges, names and comments, and the first line that cannot be read.
#include "disassembler/hints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dormik {

namespace {

TEST(DormikHintsFile, EachKindIsReadIntoItsRecord) {
    // Covers the spellings the reader accepts: kinds in any case, tabs, a second address without
    // $, and a comment directly behind the range. Names come back in upper case. A comment hint
    // keeps its semicolon but loses the blanks at both ends. The byte $1A ends the text, so the
    // line behind it cannot cause an error; its literal stands apart because the b of "bogus"
    // would extend the hex escape.
    const HintsReading reading = ReadHints(
        "; what the loader does\r\n"
        "\r\n"
        "entry $c400\r\n"
        "  LABEL $C000 main_1   ; the start\r\n"
        "code $C100-$C11F\r\n"
        "bytes $C120-C12F\r\n"
        "words\t$C130-$C137;speeds\r\n"
        "table $C138-$C13F\r\n"
        "RtsTable $C140-$C147\r\n"
        "petscii $C150\r\n"
        "screen $C170-$C17F\r\n"
        "comment $C105   IRQ acknowledged; the raster line next  \r\n"
        "label $FB PTR\n"
        "\x1A"
        "bogus line after the end of the text\r\n");
    ASSERT_FALSE(reading.Failed()) << reading.ErrorLine << ": " << reading.Error;
    struct Wanted {
        HintKind Kind;
        unsigned Line;
        std::uint16_t First, Last;
        std::string Text;
    };
    const std::vector<Wanted> wanted = {
        {HintKind::Entry, 3, 0xC400, 0xC400, ""},
        {HintKind::Label, 4, 0xC000, 0xC000, "MAIN_1"},
        {HintKind::Code, 5, 0xC100, 0xC11F, ""},
        {HintKind::Bytes, 6, 0xC120, 0xC12F, ""},
        {HintKind::Words, 7, 0xC130, 0xC137, ""},
        {HintKind::Table, 8, 0xC138, 0xC13F, ""},
        {HintKind::ReturnTable, 9, 0xC140, 0xC147, ""},
        {HintKind::Petscii, 10, 0xC150, 0xC150, ""},
        {HintKind::Screen, 11, 0xC170, 0xC17F, ""},
        {HintKind::Comment, 12, 0xC105, 0xC105, "IRQ acknowledged; the raster line next"},
        {HintKind::Label, 13, 0x00FB, 0x00FB, "PTR"},
    };
    // ASSERT, because the loop below indexes both lists by the same number.
    ASSERT_EQ(reading.Hints.size(), wanted.size());
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        SCOPED_TRACE(k);
        const Hint& hint = reading.Hints[k];
        EXPECT_EQ(hint.Kind, wanted[k].Kind);
        EXPECT_EQ(hint.Line, wanted[k].Line);
        EXPECT_EQ(hint.First, wanted[k].First);
        EXPECT_EQ(hint.Last, wanted[k].Last);
        EXPECT_EQ(hint.Text, wanted[k].Text);
    }
}

TEST(DormikHintsFile, TheFirstLineThatCannotBeReadEndsTheReading) {
    struct Case {
        std::string Text;
        unsigned Line;
        std::string Error;
    };
    // The whole table of messages is run end to end in dormik_hints_e2e_test.cpp;
    // here the reading itself: the first bad line counts, and no hint is kept.
    const std::vector<Case> cases = {
        {"entry $1000\nentry 1000\nfoo $1\n", 2, "bad address '1000' (want $hex)"},
        {"entry $1000\r\n\r\nlabel $1000 LDA\r\n", 3, "'LDA' is not a valid label name"},
        {"code $2000-$1FFF", 1, "the range $2000-$1FFF ends before it starts"},
    };
    // The first two cases have a good hint before the bad line, so the empty list shows that
    // earlier hints are discarded too.
    for (const Case& c : cases) {
        const HintsReading reading = ReadHints(c.Text);
        EXPECT_TRUE(reading.Failed());
        EXPECT_EQ(reading.ErrorLine, c.Line);
        EXPECT_EQ(reading.Error, c.Error);
        EXPECT_TRUE(reading.Hints.empty());
    }
}

TEST(DormikHintsFile, UsableLabelNames) {
    // Near misses of the refused forms. LC00 has one hex digit too few for a generated label and
    // L12345 one too many; ZP_1 has one digit and ZP_FB0 three. Sixteen characters is the longest
    // name.
    for (const char* name : {"MAIN", "loop2", "A1", "SPRITE_X", "L12345", "LC00", "LC00G", "ZP_1", "ZP_FB0", "START",
                             "ABCDEFGHIJKLMNOP", "XX", "ACME"})
        EXPECT_TRUE(IsUsableLabelName(name)) << name;
    // Refused are the generated forms L plus four hex digits and ZP_ plus two, instruction
    // mnemonics and the register names A, X and Y, in either case, since a clash would make the
    // source ambiguous.
    for (const char* name : {"", "1UP", "_LOCAL", "LC000", "lc00f", "ZP_FB", "lda", "Jmp", "A", "x", "Y",
                             "ABCDEFGHIJKLMNOPQ", "TWO WORDS", "DASH-ED", "DOT.TED", "$C000"})
        EXPECT_FALSE(IsUsableLabelName(name)) << name;
}

}  // namespace

}  // namespace dormik

// LISTRA's --utf8 and --control-names, run as a user runs them: the UTF-8 file is
// the code page 437 listing converted line by line, and the screen stays the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace test_support;
using Arguments = std::vector<std::string>;

struct BasicLine {
    unsigned Number;
    std::string Text;  // PETSCII and token bytes
};

// A PRG file of a well-formed program at $0801.
std::string BasicPrg(const std::vector<BasicLine>& lines) {
    // The first two bytes are the load address, low byte first. The links below are counted from
    // the same $0801, so the two must change together.
    std::string bytes = "\x01\x08";
    unsigned address = 0x0801;
    for (const BasicLine& line : lines) {
        // The link is the address of the next line, past two link bytes, two number bytes, the
        // text and its closing zero. For {1, "\x80"} it is $0801 + 4 + 1 + 1 = $0807.
        const unsigned link = address + 4 + static_cast<unsigned>(line.Text.size()) + 1;
        bytes += {static_cast<char>(link & 0xFF), static_cast<char>(link >> 8)};
        bytes += {static_cast<char>(line.Number & 0xFF), static_cast<char>(line.Number >> 8)};
        bytes += line.Text;
        bytes += '\0';
        address = link;
    }
    // A zero link ends the program. The count constructor is needed because a literal "\0\0" would
    // convert to an empty string.
    return bytes + std::string(2, '\0');
}

// Gives the text of each line that ends with LF, without the LF and one CR right before it. What
// follows the last LF is dropped: "a\r\n\nb" gives "a" and "".
std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Checking end > start first keeps an empty line from looking at the character before its own
    // start, which at the beginning of the text would be outside it.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end > start && text[end - 1] == '\r' ? end - start - 1 : end - start));
    return lines;
}

// Byte $B3 is the vertical box line in code page 437, so passing ASCII through is not enough. A
// failed conversion becomes "" and compares unequal.
bool IconvWorks() { return IconvCp437ToUtf8("A\xB3").value_or("") == "A│"; }

struct Listings {
    std::string Cp437;
    std::string Utf8;
    ProgramRun Cp437Run;
    ProgramRun Utf8Run;
};

// Lists the input twice into the same output name, without and with --utf8.
Listings ListBoth(const ScratchDir& dir, const std::string& input, const Arguments& options) {
    Listings listings;
    Arguments arguments = {input, "listing"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    listings.Cp437Run = RunProgram(ListraPath, arguments, dir.Path());
    // The second run writes the same file, so this listing has to be read before it starts.
    listings.Cp437 = ReadFile(dir / "listing.txt");
    // The option goes between the input and the output name. Both names stay the same, so the
    // screen outputs, which show them, can be compared as they are.
    arguments.insert(arguments.begin() + 1, "--utf8");
    listings.Utf8Run = RunProgram(ListraPath, arguments, dir.Path());
    listings.Utf8 = ReadFile(dir / "listing.txt");
    return listings;
}

// A failed conversion is replaced by "<no iconv>" and so shows up as a mismatch. These checks do
// not stop the test, so a caller's loop goes on to its next case.
void ExpectConverted(const Listings& listings, const std::string& what) {
    EXPECT_EQ(listings.Cp437Run.ExitCode, 0) << what;
    EXPECT_EQ(listings.Utf8Run.ExitCode, 0) << what;
    EXPECT_EQ(listings.Utf8Run.Output, listings.Cp437Run.Output) << what << ": the screen is the same";
    EXPECT_EQ(listings.Utf8, Utf8OfCp437Lines(listings.Cp437).value_or("<no iconv>")) << what;
    EXPECT_TRUE(HoldsNoControlByteButLf(listings.Utf8)) << what;
}

// Names leave no graphics to draw: those listings are their code page 437 listings
// converted. The plain listing differs only where it draws graphics and pi.
TEST(ListraUtf8, CorpusListingsAreTheirCodePage437ListingsConverted) {
    const std::filesystem::path basic = CorpusDir / "basic";
    if (!std::filesystem::is_directory(basic)) GTEST_SKIP() << NoCorpusAt(CorpusDir);
    if (!IconvWorks()) GTEST_SKIP() << "no iconv with code page 437";
    ScratchDir dir;
    int programs = 0;
    int withControlBytes = 0;
    int withGraphics = 0;
    for (const auto& entry : std::filesystem::directory_iterator(basic)) {
        if (entry.path().extension() != ".prg") continue;
        ++programs;
        const std::string name = entry.path().filename().string();
        // The result holds the file contents, not a path, so the next ListBoth may overwrite
        // listing.txt.
        const Listings plain = ListBoth(dir, ProgramPathArgument(entry.path()), {});
        ExpectConverted(ListBoth(dir, ProgramPathArgument(entry.path()), {"--control-names"}), name + " names");
        if (!HoldsNoControlByteButLf(plain.Cp437)) ++withControlBytes;

        EXPECT_EQ(plain.Utf8Run.Output, plain.Cp437Run.Output) << name;
        EXPECT_TRUE(HoldsNoControlByteButLf(plain.Utf8)) << name;
        const std::vector<std::string> cp437Lines = SplitTextLines(plain.Cp437);
        const std::vector<std::string> utf8Lines = SplitTextLines(plain.Utf8);
        // The loop below uses one index for both lists, so it must not run when their lengths
        // differ.
        ASSERT_EQ(cp437Lines.size(), utf8Lines.size()) << name;
        bool drawn = false;
        for (std::size_t i = 0; i < cp437Lines.size(); ++i) {
            // SplitTextLines took the line end off, so CR LF is put back for the converter. Its
            // result ends in LF alone, hence the "\n" added to the other side.
            const std::string converted = Utf8OfCp437Lines(cp437Lines[i] + "\r\n").value_or("<no iconv>");
            if (converted != utf8Lines[i] + "\n") drawn = true;
        }
        if (drawn) ++withGraphics;
    }
    // The counters keep the test from passing on a shrunken corpus, or on one without the bytes it
    // is about.
    EXPECT_GE(programs, 37);
    EXPECT_GT(withControlBytes, 0) << "the corpus should hold strings with colour and cursor codes";
    EXPECT_GT(withGraphics, 0) << "the corpus should hold graphics in strings, or pi";
}

TEST(ListraUtf8, EveryByteValueUnderEachOption) {
    if (!IconvWorks()) GTEST_SKIP() << "no iconv with code page 437";
    // Every byte but the quote in quoted strings, and every byte below $80 (no
    // tokens) and $FF outside them.
    std::string low;
    std::string high;
    std::string outside;
    // This puts $00-$21 (34 bytes) in low, $23-$FF (221 bytes) in high and 128 bytes in outside.
    // Zero is among them although it also closes a line, so the three lines expected below need a
    // lister that does not stop at the first zero. The counter is wider than a byte because an
    // 8-bit one would never pass $FF.
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        if (byte == 0x22) continue;
        (byte < 0x22 ? low : high) += static_cast<char>(byte);
        if (byte < 0x80 || byte == 0xFF) outside += static_cast<char>(byte);
    }
    ScratchDir dir;
    WriteFile(dir / "bytes.prg", BasicPrg({{10, "\x99\"" + low + "\""}, {20, "\x99\"" + high + "\""}, {30, outside}}));
    for (const Arguments& options :
         std::vector<Arguments>{{"--control-names"}, {"/P", "--control-names"}, {"--control-names", "/S:"}}) {
        std::string shown;
        for (const std::string& option : options) shown += option + " ";
        ExpectConverted(ListBoth(dir, "bytes", options), "options " + shown);
    }

    // /P keeps the bytes in quotes; pi outside them is drawn as pi.
    const Listings unconverted = ListBoth(dir, "bytes", {"/P"});
    std::string expected = Utf8OfCp437Lines(unconverted.Cp437).value_or("<no iconv>");
    ASSERT_TRUE(expected.ends_with("\u00A0\n"));
    expected.replace(expected.size() - 3, 2, "π");
    EXPECT_EQ(unconverted.Utf8, expected);

    // Without them the graphics are drawn as the C64 draws them, and pi is pi.
    const Listings drawn = ListBoth(dir, "bytes", {"/LS"});
    EXPECT_TRUE(HoldsNoControlByteButLf(drawn.Utf8));
    const std::vector<std::string> lines = SplitTextLines(drawn.Utf8);
    ASSERT_EQ(lines.size(), 3u);
    const std::string& quoted = lines[1];
    EXPECT_TRUE(quoted.starts_with("PRINT\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[£]^«")) << quoted;
    // These are the 31 characters of $A1-$BF in byte order; $A0 is a blank and is added where it
    // is needed.
    const std::string_view commodoreKeys =
        "▌▄▔▁▏▒▕🮏◤🮇├▗└┐▂┌┴┬┤▎▍🮈🮂🮃▃🭿▖▝┘▘▚";
    // These are the 32 characters of $C0-$DF in byte order, with pi at $DE.
    const std::string_view shiftedKeys =
        "─♠🭲🭸🭷🭶🭺🭱🭴╮╰╯🭼╲╱🭽🭾•🭻♥🭰╭╳○♣🭵♦┼🮌│π◥";
    const std::size_t copies = quoted.find(shiftedKeys);
    ASSERT_NE(copies, std::string::npos) << "$60-$7F show as $C0-$DF: " << quoted;
    EXPECT_NE(quoted.find(shiftedKeys, copies + 1), std::string::npos) << "and $C0-$DF themselves";
    // Finding both strings joined shows that $A1-$DF come out in one unbroken run.
    EXPECT_NE(quoted.find(std::string(commodoreKeys) + std::string(shiftedKeys)), std::string::npos);
    // The block character for $BF takes three bytes in UTF-8. Cutting them off leaves $A1-$BE,
    // since $FF follows $FE and is pi.
    EXPECT_TRUE(
        quoted.ends_with(std::string(" ") + std::string(commodoreKeys.substr(0, commodoreKeys.size() - 3)) + "π\""))
        << "$E0-$FE show as $A0-$BE, $FF as pi";
    EXPECT_TRUE(lines[2].ends_with("π")) << "pi outside quotes";
}

// The string holds the same two bytes that end a listing line, then an escape sequence. They stay
// raw in the code page 437 file and become the pictures for $0D, $0A and $1B in the UTF-8 one. The
// expected texts are written out, so no iconv is needed.
TEST(ListraUtf8, ACrLfPairInAStringStaysInItsLine) {
    ScratchDir dir;
    WriteFile(dir / "pair.prg", BasicPrg({{10, "\x99\"\r\n\x1B[2J\""}, {20, "\x80"}}));
    const Listings listings = ListBoth(dir, "pair", {});
    EXPECT_EQ(listings.Cp437, CrLfLines({"10 PRINT \"\r\n\x1B[2J\"", "20 END "}));
    EXPECT_EQ(listings.Utf8, LfLines({"10 PRINT \"♪◙←[2J\"", "20 END "}));
}

TEST(ListraControlNames, ColourAndCursorCodesInStrings) {
    ScratchDir dir;
    // 10 PRINT "{clr}{wht}HI{down}{rght}{rvon}\{rvof}{$a0}{$0d}":POKE 53280,0
    // 20 PRINT "{red}{f1}{cyn}{$80}" with a home code outside the quotes, named as well
    WriteFile(dir / "colours.prg", BasicPrg({{10, "\x99\"\x93\x05HI\x11\x1D\x12\x5C\x92\xA0\r\":\x97 53280,0"},
                                             {20, "\x99\"\x1C\x85\x9F\x80\"\x13"}}));
    // $5C is the pound sign in PETSCII and $9C in code page 437. Codes listed without a name, such
    // as $A0, appear as lower-case hex. POKE is followed by two blanks, one added by the lister
    // and one from the program; /LS below leaves just the program's own.
    const std::vector<std::string> named = {
        "10 PRINT \"{clr}{wht}HI{down}{rght}{rvon}\x9C{rvof}{$a0}{$0d}\": POKE  53280,0",
        "20 PRINT \"{red}{f1}{cyn}{$80}\"{home}"};

    EXPECT_EQ(RunProgram(ListraPath, {"colours", "--control-names"}, dir.Path()).ExitCode, 0);
    EXPECT_EQ(ReadFile(dir / "colours.txt"), CrLfLines(named));
    const Listings both = ListBoth(dir, "colours", {"--control-names"});
    EXPECT_EQ(both.Utf8, LfLines({
                             "10 PRINT \"{clr}{wht}HI{down}{rght}{rvon}£{rvof}{$a0}{$0d}\": POKE  53280,0",
                             "20 PRINT \"{red}{f1}{cyn}{$80}\"{home}",
                         }));
    EXPECT_EQ(RunProgram(ListraPath, {"colours", "/LS", "--control-names"}, dir.Path()).ExitCode, 0);
    EXPECT_EQ(ReadFile(dir / "colours.txt"),
              CrLfLines({"PRINT\"{clr}{wht}HI{down}{rght}{rvon}\x9C{rvof}{$a0}{$0d}\":POKE 53280,0",
                         "PRINT\"{red}{f1}{cyn}{$80}\"{home}"}));

    // /P writes the strings unconverted, and without the option the codes stay bytes.
    EXPECT_EQ(RunProgram(ListraPath, {"colours", "/P", "--control-names"}, dir.Path()).ExitCode, 0);
    const std::string raw = ReadFile(dir / "colours.txt");
    // The $5C is still $5C here, whereas the last run, without /P, turns it into $9C and $A0 into
    // a blank.
    EXPECT_NE(raw.find("\"\x93\x05HI\x11\x1D\x12\x5C\x92\xA0\r\""), std::string::npos) << raw;
    EXPECT_EQ(RunProgram(ListraPath, {"colours"}, dir.Path()).ExitCode, 0);
    EXPECT_NE(ReadFile(dir / "colours.txt").find("\"\x93\x05HI\x11\x1D\x12\x9C\x92 \r\""), std::string::npos);
}

TEST(ListraUtf8, OtherDoubleDashArgumentsAreUnknownOptions) {
    ScratchDir dir;
    WriteFile(dir / "one.prg", BasicPrg({{1, "\x80"}}));
    const ProgramRun refused = RunProgram(ListraPath, {"one", "--utf-8"}, dir.Path());
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_NE(refused.Output.find("Usage:  LISTRA"), std::string::npos) << refused.Output;
    // The refused run must not leave an output file behind.
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"one.prg"}));
    // Such a name is still a file name with "./" in front.
    const ProgramRun run = RunProgram(ListraPath, {"one", "./--utf-8"}, dir.Path());
    EXPECT_EQ(run.ExitCode, 0);
    // The screen shows the names in capitals while the file keeps its lower-case name. The program
    // takes 8 bytes, $0801 to $0808: link, number, token, closing zero and the two final zeros.
    EXPECT_EQ(run.Output,
              LfLines({"LISTRA v1.1", "", "Converting ONE.PRG from $0801 to $0808", "./--UTF-8.TXT created"}));
    EXPECT_EQ(ReadFile(dir / "--utf-8.txt"), CrLfLines({"1 END "}));
}

}  // namespace

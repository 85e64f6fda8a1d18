// Whole report files as the assembler writes them.

#include <gtest/gtest.h>

#include "assembler_test_support.h"
#include "support/test_support.h"

namespace karvel {

namespace {

using test_support::CrLfLines;
using test_support::FileExists;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::ScratchDir;
using test_support::WriteFile;

using assembler_test::Karvel;
const std::string& Banner = assembler_test::KarvelBannerLine;

// The command line asks for no section, only for a report name. The report then holds the head and
// the summary, so the summary is what a bare /R= stands for. The name comes without an extension
// and gets .REP.
TEST(ReportTest, ReportNameAloneGivesHeadAndSummary) {
    Karvel k;
    k.Source("PROG.ASM", " *=$C000\r\n LDA #1\r\n RTS\r\n");
    const auto run = k.Run({"prog", "/R=list"});
    EXPECT_EQ(run.ExitCode, 0);
    // Console text is matched with bare line feeds, while the report file is compared with CR LF
    // at its line ends. The two cannot share expected strings.
    EXPECT_NE(run.Output.find("PROG.PRG created from $C000 to $C002\nReport generated in LIST.REP\n"),
              std::string::npos)
        << run.Output;
    // LDA #1 takes two bytes and RTS one, so code from $C000 ends at $C002, an inclusive end:
    // $C002 - $C000 + 1 = 3. The origin line counts among the three source lines but not among the
    // two instructions.
    EXPECT_EQ(k.Report("list.rep"), CrLfLines({Banner, "", "Assembling PROG.ASM", "", "SUMMARY:", "--------", "",
                                               "Total source compiled: 3 lines in 1 file(s)", "Symbol table: <EMPTY>",
                                               "Data size: 0 bytes", "Code size: 3 bytes in 2 instructions",
                                               "Memory block affected: $C000 - $C002 (total size: 3 bytes)"}));
}

// An empty source still assembles with exit code 0. The switches are given once with a slash and
// once with a dash in lower case, and both take effect. Without /R= the report takes the name of
// the source.
TEST(ReportTest, NoNamesAndNoCode) {
    Karvel k;
    k.Source("EMPTY.ASM", "");
    const auto run = k.Run({"empty", "/S", "-t"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_NE(run.Output.find("No code generated\nReport generated in EMPTY.REP\n"), std::string::npos);
    // With no names at all, a single <EMPTY> replaces the groups of the symbol table. The summary
    // then ends with the code size, since there is no first and last address for a memory block
    // line.
    EXPECT_EQ(k.Report("EMPTY.REP"),
              CrLfLines({Banner, "", "Assembling EMPTY.ASM", "", "SYMBOL TABLE:", "-------------", "    <EMPTY>", "",
                         "SUMMARY:", "--------", "", "Total source compiled: 0 lines in 1 file(s)",
                         "Symbol table: <EMPTY>", "Data size: 0 bytes", "Code size: 0 bytes in 0 instructions"}));
}

// All three sections are asked for together, so this comparison also fixes their order and the
// blank lines between them.
TEST(ReportTest, SymbolTableListAndSummaryOfAProgramWithIncludesJumpsAndBinaries) {
    Karvel k;
    const auto fixtures = test_support::FixtureDir / "assembler" / "report";
    // The sources go into the scratch directory because the assembler writes its output beside
    // them. Without the copies, a run would leave MAIN.REP among the fixtures.
    for (const std::string name : {"MAIN.ASM", "ONE.ASM", "TWO.ASM", "DATA.PRG"})
        std::filesystem::copy_file(fixtures / name, k.Dir / name);
    const auto run = k.Run({"main", "/S", "/L", "/T"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    // The comparison is exact, line ends included, so EXPECTED.REP has to be stored with CR LF. It
    // is fixed text: any intended change to the layout, the banner or the fixture sources must be
    // carried into it as well.
    EXPECT_EQ(k.Report("MAIN.REP"), ReadFile(fixtures / "EXPECTED.REP"));
}

TEST(ReportTest, NamesOfTheReport) {
    Karvel k;
    k.Source("PROG.ASM", "X = 1\r\n");
    // A name that has its own extension keeps it, so this report is out.txt and gets no .REP.
    EXPECT_EQ(k.Run({"prog", "/R=out.txt"}).ExitCode, 0);
    EXPECT_TRUE(FileExists(k.Dir / "out.txt"));
    // Asking for one section switches off the summary that the name alone would bring. The
    // expected text below therefore ends with the symbol table.
    EXPECT_EQ(k.Run({"prog", "/S", "/R=list"}).ExitCode, 0);
    EXPECT_EQ(k.Report("list.rep"), CrLfLines({Banner,
                                               "",
                                               "Assembling PROG.ASM",
                                               "",
                                               "SYMBOL TABLE:",
                                               "-------------",
                                               "",
                                               "GLOBAL CONSTANTS:",
                                               "          X        = $01",
                                               "",
                                               "GLOBAL VARIABLES:",
                                               "          <none>",
                                               "",
                                               "GLOBAL LABELS:",
                                               "          <none>",
                                               "",
                                               "LOCAL CONSTANTS:",
                                               "          <none>",
                                               "",
                                               "LOCAL LABELS:",
                                               "          <none>",
                                               "",
                                               "SOURCE LABELS (for .IF and .GOTO):",
                                               "          <none>"}));
    // A compiling list asked for with the name gets no summary either.
    EXPECT_EQ(k.Run({"prog", "/L", "/R=list"}).ExitCode, 0);
    // The 36 blanks are the empty code column of 32 plus the four that right-align the line number
    // 1 in its field of five.
    EXPECT_EQ(k.Report("list.rep"),
              CrLfLines({Banner, "", "Assembling PROG.ASM", "", "COMPILING LIST:", "---------------", "",
                         "===== Processing main source: PROG.ASM", std::string(36, ' ') + "1)  X = 1"}));
    // The name may also be set in the source. As on the command line, it gets .REP and appears in
    // capitals in the message, and the summary comes with it although no section was chosen.
    k.Source("OPT.ASM", " .OPT R=named\r\n");
    auto run = k.Run({"opt"});
    EXPECT_NE(run.Output.find("Report generated in NAMED.REP"), std::string::npos);
    EXPECT_NE(k.Report("NAMED.REP").find("SUMMARY:"), std::string::npos);
    // The name may come from an included file.
    k.Source("main.asm", " * = $C000\r\n .INCLUDE inc\r\n RTS\r\n");
    // The report is opened under a name that the main file never mentions, so options read from an
    // included file must be known before the report is created.
    k.Source("inc.asm", " .OPT T,R=other\r\n NOP\r\n");
    run = k.Run({"main"});
    EXPECT_NE(run.Output.find("Report generated in OTHER.REP\n"), std::string::npos) << run.Output;
    // The total adds up both files: three lines of main.asm and two of inc.asm.
    EXPECT_NE(k.Report("OTHER.REP").find("Total source compiled: 5 lines in 2 file(s)"), std::string::npos);
}

// The name column is 13 characters wide with one blank after it. SCROLLER.ASM has 12 characters
// and gets two blanks, while SPRITESCROLL.ASM has 16, so it is printed in full and pushes its
// count to the right.
TEST(ReportTest, FileListsShowTheWholeNameOfLongFileNames) {
    Karvel k;
    k.Source("scroller.asm", " *=$C000\r\n .INCLUDE spritescroll\r\n .INCBIN charsetdata\r\n");
    k.Source("spritescroll.asm", " NOP\r\n");
    // The first two bytes of a .PRG file are its load address. They are not counted, so this file
    // of four bytes is listed with two.
    k.Source("charsetdata.prg", test_support::Bytes("00 20 01 02"));
    const auto run = k.Run({"scroller", "/T"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    const std::string report = k.Report("scroller.rep");
    // The included source stands before the main file that includes it, so the list does not begin
    // with the file named on the command line.
    EXPECT_NE(report.find(
                  CrLfLines({"Compiled source files:", "    SPRITESCROLL.ASM (1 lines)", "    SCROLLER.ASM  (3 lines)",
                             "Included binary files:", "    CHARSETDATA.PRG (2 bytes)"})),
              std::string::npos)
        << report;
}

// The name consists of digits, so only the extension can show a change of case: 1234.prg on the
// disk becomes 1234.PRG in the list. Of its five bytes, two are the load address and three are
// counted.
TEST(ReportTest, ABinaryNameWithoutLettersIsListedUpperCased) {
    Karvel k;
    k.Source("MAIN.ASM", " .INCBIN 1234\r\n");
    k.Source("1234.prg", test_support::Bytes("00 30 01 02 03"));
    const auto run = k.Run({"main", "/T"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    const std::string report = k.Report("MAIN.REP");
    EXPECT_NE(report.find(CrLfLines({"Included binary files:", "    1234.PRG      (3 bytes)"})), std::string::npos)
        << report;
}

// The largest possible program fills every address from $0000 to $FFFF. Its size of 65536 is one
// more than 16 bits can hold, so a 16-bit size would show up here as 0.
TEST(ReportTest, WholeAddressSpace) {
    Karvel k;
    // A body that differs from address to address, so that the file shows its order.
    std::string full = test_support::Bytes("00 00");
    // The low byte of the address is mixed with its high byte, so neighbouring pages differ: $0000
    // gives 00, $0100 gives 01 and $0101 gives 00. With the low byte alone every page would be the
    // same, and swapped pages would go unnoticed. The counter must be wider than 16 bits to reach
    // the end of the loop.
    for (unsigned address = 0; address < 65536; ++address)
        full.push_back(static_cast<char>((address ^ (address >> 8)) & 0xFF));
    k.Source("BLOCK.PRG", full);
    k.Source("FULL.ASM", " *=0\r\n .INCBIN BLOCK.PRG\r\n");
    const auto run = k.Run({"full", "/T"});
    EXPECT_EQ(run.ExitCode, 0);
    // Comparing inside EXPECT_TRUE keeps a failure down to the short message. EXPECT_EQ would
    // print both strings of 65538 bytes.
    EXPECT_TRUE(ReadFile(k.Dir / "FULL.PRG") == full) << "the load address 00 00, then $0000 to $FFFF in order";
    const std::string report = k.Report("FULL.REP");
    // The line ends on both sides of the text make sure that the whole line is matched, with
    // nothing in front of it or after it.
    EXPECT_NE(report.find("\r\nMemory block affected: $0000 - $FFFF (total size: 65536 bytes)\r\n"), std::string::npos)
        << report;
}

// The error shows only in pass two, when the report is already being written. The list therefore
// stays on disk up to the failing line, but the summary asked for with /t is left out.
TEST(ReportTest, PassTwoErrorInsideAnIncludedFile) {
    Karvel k;
    // The main file's options rule the list: the included file's L- does not switch it off.
    k.Source("MAIN.ASM", " *=$1000\r\n NOP\r\n .INCLUDE INC\r\n NOP\r\n .OPT L\r\n");
    k.Source("INC.ASM", " .OPT L-\r\n NOP\r\n LDA #300\r\n NOP\r\n");
    const auto run = k.Run({"main", "/t"});
    EXPECT_EQ(run.ExitCode, 20);
    // The report is still announced after a failed run, below the error messages and a blank line.
    EXPECT_NE(run.Output.find("   .INCLUDE INC\n\nReport generated in MAIN.REP\n"), std::string::npos) << run.Output;
    EXPECT_EQ(k.Report("MAIN.REP"), CrLfLines({Banner,
                                               "",
                                               "Assembling MAIN.ASM",
                                               "",
                                               "COMPILING LIST:",
                                               "---------------",
                                               "",
                                               "===== Processing main source: MAIN.ASM",
                                               "0801                                1)   *=$1000",
                                               "1000  EA        NOP                 2)   NOP",
                                               "                                    3)   .INCLUDE INC",
                                               "=====- Processing included source: INC.ASM",
                                               "                                    1)   .OPT L-",
                                               "1001  EA        NOP                 2)   NOP",
                                               "                                    3)   LDA #300",
                                               "***** Error in INC.ASM at line 3 : Byte operand expected",
                                               " LDA #300",
                                               "===== Back to source: MAIN.ASM",
                                               "***** Error in MAIN.ASM at line 3 : Error in include file",
                                               " .INCLUDE INC"}));
}

// A file's heading goes with its first line as read in order: a jump that lands on
// line 1 again writes only the jump, and so does a line number that wraps to 1.
TEST(ReportTest, TheHeadingOfAFileIsWrittenOnce) {
    Karvel k;
    k.Source("MAIN.ASM",
             " .LABEL TOP\r\n .IF * = $C000 .GOTO DONE\r\n *=$C000\r\n .GOTO TOP\r\n .LABEL DONE\r\n"
             " NOP\r\n .INCLUDE INC\r\n");
    k.Source("INC.ASM", " .LABEL AGAIN\r\n .IF * = $C002 .GOTO OUT\r\n NOP\r\n .GOTO AGAIN\r\n .LABEL OUT\r\n");
    EXPECT_EQ(k.Run({"main", "/L"}).ExitCode, 0);
    // Each jump is noted with the line it lands on, and the lines passed again are listed again.
    // The headings for MAIN.ASM and INC.ASM nevertheless appear once each.
    EXPECT_EQ(k.Report("MAIN.REP"), CrLfLines({Banner,
                                               "",
                                               "Assembling MAIN.ASM",
                                               "",
                                               "COMPILING LIST:",
                                               "---------------",
                                               "",
                                               "===== Processing main source: MAIN.ASM",
                                               "                                    1)   .LABEL TOP",
                                               "                                    2)   .IF * = $C000 .GOTO DONE",
                                               "0801                                3)   *=$C000",
                                               "                                    4)   .GOTO TOP",
                                               "-- Jumping to line 1",
                                               "                                    1)   .LABEL TOP",
                                               "                                    2)   .IF * = $C000 .GOTO DONE",
                                               "-- Jumping to line 5",
                                               "                                    5)   .LABEL DONE",
                                               "C000  EA        NOP                 6)   NOP",
                                               "                                    7)   .INCLUDE INC",
                                               "=====- Processing included source: INC.ASM",
                                               "                                    1)   .LABEL AGAIN",
                                               "                                    2)   .IF * = $C002 .GOTO OUT",
                                               "C001  EA        NOP                 3)   NOP",
                                               "                                    4)   .GOTO AGAIN",
                                               "-- Jumping to line 1",
                                               "                                    1)   .LABEL AGAIN",
                                               "                                    2)   .IF * = $C002 .GOTO OUT",
                                               "-- Jumping to line 5",
                                               "                                    5)   .LABEL OUT",
                                               "===== Back to source: MAIN.ASM"}));

    std::string longSource;
    for (int line = 0; line < 65537; ++line) longSource += ";\r\n";
    k.Source("LONG.ASM", longSource);
    EXPECT_EQ(k.Run({"long", "/L"}).ExitCode, 0);
    const std::string report = k.Report("LONG.REP");
    const auto count = [&report](const std::string& text) {
        std::size_t found = 0;
        for (auto at = report.find(text); at != std::string::npos; at = report.find(text, at + 1)) ++found;
        return found;
    };
    // The four blanks belong to the search text: they make it match the right-aligned number 1
    // only, and not 11 or 21.
    EXPECT_EQ(count("    1)  ;\r\n"), 2u) << "line 65537 is shown as line 1";
    EXPECT_EQ(count("COMPILING LIST:"), 1u);
    EXPECT_EQ(count("===== Processing main source: LONG.ASM"), 1u);
}

// A label with nothing after it fails in pass one, before a report is opened. Even with all three
// sections asked for, there is neither a file nor a message about one.
TEST(ReportTest, PassOneErrorCreatesNoReport) {
    Karvel k;
    k.Source("MAIN.ASM", " NOP\r\nLOOP\r\n");
    const auto run = k.Run({"main", "/S", "/L", "/T"});
    EXPECT_EQ(run.ExitCode, 13);
    EXPECT_EQ(run.Output.find("Report generated"), std::string::npos);
    EXPECT_FALSE(FileExists(k.Dir / "MAIN.REP"));
}

TEST(ReportTest, ReportThatCannotBeCreatedIsDroppedSilently) {
    Karvel k;
    k.Source("MAIN.ASM", " NOP\r\n");
    // The directory nodir does not exist, so the report cannot be opened. The program itself is
    // assembled as usual and the exit code stays 0.
    auto run = k.Run({"main", "/R=nodir/list"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output.find("Report"), std::string::npos);
    // An included file naming a report of its own writes nothing either.
    std::filesystem::create_directory(k.Dir / "OTHER.REP");
    k.Source("MAIN.ASM", " .OPT R=other\r\n .INCLUDE INC\r\n");
    k.Source("INC.ASM", " .OPT R=other\r\n LDA #300\r\n");
    run = k.Run({"main"});
    EXPECT_EQ(run.ExitCode, 20);
    EXPECT_EQ(run.Output.find("Report"), std::string::npos);
    // The full listing proves that no report was written under some other name. OTHER.REP is the
    // directory made above, and the first, successful run leaves MAIN.PRG.
    EXPECT_EQ(k.Dir.Entries(), (std::vector<std::string>{"INC.ASM", "MAIN.ASM", "MAIN.PRG", "OTHER.REP"}));
}

// The second plain argument names the output. Its directory is missing, so the run ends with exit
// code 3, yet the report is still written and is announced after the error. It keeps the name of
// the source and does not follow the output name.
TEST(ReportTest, ReportFollowsEvenWhenTheOutputCannotBeCreated) {
    Karvel k;
    k.Source("MAIN.ASM", " NOP\r\n");
    const auto run = k.Run({"main", "nodir/out", "/T"});
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_NE(run.Output.find("Error:  Cannot create NODIR/OUT.PRG\nReport generated in MAIN.REP\n"), std::string::npos)
        << run.Output;
}

}  // namespace

}  // namespace karvel

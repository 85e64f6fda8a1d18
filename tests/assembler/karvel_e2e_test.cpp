// The assembler program as a whole: command line, screen, program files, exit codes.

#include <gtest/gtest.h>

#include "assembler_test_support.h"
#include "support/test_support.h"

namespace karvel {

namespace {

using test_support::Bytes;
using test_support::FileExists;
using test_support::LfLines;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::ScratchDir;
using test_support::WriteFile;

using assembler_test::Karvel;
const std::string& Banner = assembler_test::KarvelBannerLine;

// The program assembles to three bytes, A9 01 60, at $C000 to $C002. Tests that use it expect that
// range on the screen or those bytes in the file, so a change here has to be carried into them.
const std::string Program = " *=$C000\r\n LDA #1\r\n RTS\r\n";

// A run without arguments exits with 1, as a faulty command line does. The whole screen is
// compared, so a changed word in the help text has to be changed here too.
TEST(KarvelTest, NoArgumentsPrintsTheUsageText) {
    Karvel k;
    const auto run = k.Run({});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Output, LfLines({Banner, "", "Usage:  KARVEL sourcefilename[.ASM] [outputfilename[.PRG]] [options]",
                                   "", "Options:", " /S                        write symbol table to reportfile",
                                   " /L                        write compiling list to reportfile",
                                   " /T                        write summary to reportfile",
                                   " /R=reportfilename[.REP]   define other name for reportfile",
                                   " /6                        enforce T64 file format for outputfile",
                                   " /0                        enforce P00 file format for outputfile", "",
                                   "Use the /6 option or .T64 as extension of output filename to save in T64 tape",
                                   "file format. Or use the /0 option or .P00 as extension to save in P00 format.",
                                   "Otherwise PRG file format will be used."}));
}

TEST(KarvelTest, UsageErrors) {
    // Three file names are one too many, X is no option, and a slash or dash alone names none. /R
    // needs an equals sign directly after it and a name behind that, and /S on its own leaves the
    // source missing.
    const std::vector<std::vector<std::string>> cases = {
        {"a", "b", "c"}, {"a", "/X"}, {"a", "/"}, {"a", "-"}, {"a", "/R="}, {"a", "/R"}, {"a", "/RX=1"}, {"/S"},
    };
    for (const auto& arguments : cases) {
        Karvel k;
        const auto run = k.Run(arguments);
        EXPECT_EQ(run.ExitCode, 1) << arguments.back();
        EXPECT_NE(run.Output.find("Usage:  KARVEL"), std::string::npos);
        // The directory is still empty, so the command line is refused before an output or report
        // file is created.
        EXPECT_TRUE(k.Dir.Entries().empty());
    }
}

TEST(KarvelTest, AssemblesIntoAPrgFileNextToTheSource) {
    Karvel k;
    // The source is stored in lower case and the output is looked for as prog.prg, while the
    // screen shows both names in upper case. With PROG.ASM on disk other tests expect PROG.PRG
    // from the same argument, so the output name follows the case of the source found.
    k.Source("prog.asm", Program);
    const auto run = k.Run({"prog"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, LfLines({Banner, "", "Assembling PROG.ASM", "PROG.PRG created from $C000 to $C002"}));
    // A PRG file starts with its load address, low byte first, so $C000 is stored as 00 C0 ahead
    // of the code.
    EXPECT_EQ(ReadFile(k.Dir / "prog.prg"), Bytes("00 C0 A9 01 60"));
}

TEST(KarvelTest, OutputFormatsFollowTheCommandLine) {
    // File is the name looked for on disk and Shown the name on the screen, in upper case even
    // where the disk keeps the case of the argument. Magic is compared with the start of the file
    // and what follows it is not checked.
    struct Case {
        std::vector<std::string> Arguments;
        std::string File, Shown;
        std::string Magic;
    };
    // The format comes from an extension that names one, and otherwise from the option: out.t64
    // stays a T64 file although /0 asks for P00. The extension .bin names no format, so the file
    // keeps its name and gets PRG content, which begins with the load address. That string needs
    // its explicit length 2, because a plain literal would end at its leading zero byte. An option
    // may also begin with a dash and stand before the source name.
    const Case cases[] = {
        {{"prog", "/6"}, "PROG.T64", "PROG.T64", "C64S tape file"},
        {{"prog", "out.p00"}, "out.p00", "OUT.P00", "C64File"},
        {{"-0", "prog"}, "PROG.P00", "PROG.P00", "C64File"},
        {{"prog", "out.bin"}, "out.bin", "OUT.BIN", std::string("\x00\xC0", 2)},
        {{"prog", "out.t64", "/0"}, "out.t64", "OUT.T64", "C64S tape file"},
        {{"prog", "game.T64"}, "game.T64", "GAME.T64", "C64S tape file"},
    };
    for (const Case& c : cases) {
        Karvel k;
        k.Source("PROG.ASM", Program);
        const auto run = k.Run(c.Arguments);
        EXPECT_EQ(run.ExitCode, 0) << c.File;
        ASSERT_TRUE(FileExists(k.Dir / c.File)) << run.Output;
        EXPECT_EQ(ReadFile(k.Dir / c.File).substr(0, c.Magic.size()), c.Magic) << c.File;
        EXPECT_NE(run.Output.find(c.Shown + " created from $C000 to $C002"), std::string::npos) << run.Output;
    }
}

// On POSIX systems an absolute path begins with a slash, the character that also begins an option.
// Both names must still be taken as files.
TEST(KarvelTest, AbsoluteHostPathsAreFileNames) {
    Karvel k;
    k.Source("P.ASM", Program);
    const std::string source = test_support::ProgramPathArgument(k.Dir / "P.ASM");
    const std::string output = test_support::ProgramPathArgument(k.Dir / "OUT");
    const auto run = k.Run({source, output});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(ReadFile(k.Dir / "OUT.PRG"), Bytes("00 C0 A9 01 60"));
    // The report option in lower case stays an option before an absolute path.
    const auto report = k.Run({source, "/r=" + test_support::ProgramPathArgument(k.Dir / "list")});
    EXPECT_EQ(report.ExitCode, 0) << report.Output;
    // The name list became list.rep and OUT became OUT.PRG, so an added extension takes the case
    // of its name. The report holds a summary although /T was not given.
    EXPECT_NE(ReadFile(k.Dir / "list.rep").find("SUMMARY:"), std::string::npos) << report.Output;
}

TEST(KarvelTest, AReplacedOutputKeepsItsPermissionBits) {
    if (test_support::ProgramsRunOnWindows) GTEST_SKIP() << "POSIX permission bits do not reach the Windows programs";
    namespace fs = std::filesystem;
    Karvel k;
    k.Source("PROG.ASM", Program);
    // 0751 holds execute bits, which no new file gets whatever the umask.
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0751)}) {
        ASSERT_EQ(k.Run({"prog"}).ExitCode, 0);
        // The first run makes sure the file exists, this line sets its mode, and the second run
        // replaces it. With 0600, a replacement that arrived with a common default such as 0644
        // would be noticed.
        fs::permissions(k.Dir / "PROG.PRG", mode, fs::perm_options::replace);
        ASSERT_EQ(k.Run({"prog"}).ExitCode, 0);
        EXPECT_EQ(fs::status(k.Dir / "PROG.PRG").permissions(), mode) << std::oct << static_cast<unsigned>(mode);
    }
}

TEST(KarvelTest, ASourceInAFolderIsTakenFromThatFolder) {
    Karvel k;
    // This file is a decoy with the same name in the working directory. The two sources differ in
    // their operand, so 02 in the output proves that the one in the folder was read, and the
    // output has to appear beside it.
    k.Source("FOO.ASM", " *=$C000\r\n LDA #1\r\n");
    std::filesystem::create_directory(k.Dir / "sub");
    k.Source("sub/foo.asm", " *=$C000\r\n LDA #2\r\n");
    const auto run = k.Run({"sub/foo"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(ReadFile(k.Dir / "sub" / "foo.prg"), Bytes("00 C0 A9 02")) << run.Output;
}

TEST(KarvelTest, OptOutputNameChangesOnlyTheName) {
    Karvel k;
    // The option line replaces the name PROG by OTHER, but the T64 format chosen by /6 stays in
    // force and still decides the extension.
    k.Source("PROG.ASM", " .OPT O=other\r\n" + Program);
    const auto run = k.Run({"prog", "/6"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(ReadFile(k.Dir / "OTHER.T64").substr(0, 14), "C64S tape file");
    EXPECT_NE(run.Output.find("OTHER.T64 created from $C000"), std::string::npos);
}

TEST(KarvelTest, NothingWrittenIsNoCodeGenerated) {
    Karvel k;
    k.Source("EMPTY.ASM", "");
    // A constant and a labelled move of the program counter define names without producing a byte.
    // That counts as success with exit code 0, and the directory listing below shows that no empty
    // output is left behind.
    k.Source("NAMES.ASM", "X = 1\r\nL * = $1000\r\n");
    for (const std::string name : {"empty", "names"}) {
        const auto run = k.Run({name});
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_NE(run.Output.find("No code generated\n"), std::string::npos);
    }
    EXPECT_EQ(k.Dir.Entries(), (std::vector<std::string>{"EMPTY.ASM", "NAMES.ASM"}));
}

TEST(KarvelTest, CodeEndingAtFFFFIsWrittenUpToFFFF) {
    Karvel k;
    // NOP lies at $FFFD and LDA #1 at $FFFE and $FFFF, so the last byte fills the last address.
    // The address after it no longer fits in 16 bits, which must not spoil the end address or the
    // length.
    k.Source("TOP.ASM", " *=$FFFD\r\n NOP\r\n LDA #1\r\n");
    auto run = k.Run({"top"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_NE(run.Output.find("TOP.PRG created from $FFFD to $FFFF"), std::string::npos);
    EXPECT_EQ(ReadFile(k.Dir / "TOP.PRG"), Bytes("FD FF EA A9 01"));
    // An instruction that runs past $FFFF still ends the file at $FFFF.
    k.Source("WRAP.ASM", " *=$FFFF\r\n LDA #1\r\n");
    // The opcode A9 lies at $FFFF and its operand would lie beyond it. The file therefore holds
    // the load address and one byte, and the run still succeeds.
    run = k.Run({"wrap"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(ReadFile(k.Dir / "WRAP.PRG"), Bytes("FF FF A9"));
}

TEST(KarvelTest, ErrorLinesOnTheScreen) {
    Karvel k;
    k.Source("PROG.ASM", " *=$C000\r\n\r\n   lda #300 ; Too Big\r\n");
    const auto run = k.Run({"prog"});
    EXPECT_EQ(run.ExitCode, 16);
    // The source line is shown as written, comment and case included, behind two added blanks:
    // three leading blanks become five.
    EXPECT_EQ(run.Output,
              LfLines({Banner, "", "Assembling PROG.ASM", "", "Error in PROG.ASM at line 3 : Byte operand expected",
                       "     lda #300 ; Too Big", ""}));
    EXPECT_FALSE(FileExists(k.Dir / "PROG.PRG"));
}

TEST(KarvelTest, MissingSourceFile) {
    Karvel k;
    const auto run = k.Run({"nothing"});
    // The table of error codes further down adds 4 to each code and has no row for 7. The exit
    // code 11 used here fills that gap.
    EXPECT_EQ(run.ExitCode, 11);
    EXPECT_EQ(run.Output, LfLines({Banner, "", "Assembling NOTHING.ASM", "", "Cannot open source file", ""}));
}

TEST(KarvelTest, ErrorThreeLevelsDeepShowsTheInnermostAndTheMainLine) {
    Karvel k;
    k.Source("MAIN.ASM", " *=$1000\r\n .include one\r\n");
    k.Source("ONE.ASM", " NOP\r\n .INCLUDE TWO\r\n");
    k.Source("TWO.ASM", " .INCLUDE THREE.ASM\r\n");
    k.Source("THREE.ASM", " NOP\r\n JMP NOWHERE\r\n");
    const auto run = k.Run({"main"});
    // The exit code belongs to the failed include in the main file, 16 + 4 = 20, and not to the
    // undefined symbol, which would give 5 + 4 = 9. The lines of ONE.ASM and TWO.ASM in between
    // are not shown.
    EXPECT_EQ(run.ExitCode, 20);
    EXPECT_EQ(run.Output, LfLines({Banner, "", "Assembling MAIN.ASM", "",
                                   "Error in THREE.ASM at line 2 : Undefined symbol", "   JMP NOWHERE",
                                   "Error in MAIN.ASM at line 2 : Error in include file", "   .include one", ""}));
}

TEST(KarvelTest, EndlessJumpLoopStopsAtTheLabelLine) {
    Karvel k;
    k.Source("LOOP.ASM", " NOP\r\n .Label Again ; top\r\n NOP\r\n .GOTO AGAIN\r\n");
    const auto run = k.Run({"loop"});
    EXPECT_EQ(run.ExitCode, 23);
    EXPECT_EQ(run.Output, LfLines({Banner, "", "Assembling LOOP.ASM", "",
                                   "Error in LOOP.ASM at line 2 : Possible endless loop with .GOTO or .IF",
                                   "   .Label Again ; top", ""}));
}

TEST(KarvelTest, JumpToAMissingLabelIsShownAtTheJump) {
    Karvel k;
    k.Source("MAIN.ASM", " NOP\r\n .INCLUDE INC\r\n NOP\r\n");
    // The two NOP lines after the jump keep it away from the end of the file. An error reported
    // where the text ran out, instead of at the jump, would show another line number.
    k.Source("INC.ASM", " NOP\r\n  .if 1 .goto Nowhere ; far\r\n NOP\r\n NOP\r\n");
    const auto run = k.Run({"main"});
    EXPECT_EQ(run.ExitCode, 20);
    EXPECT_EQ(run.Output, LfLines({Banner, "", "Assembling MAIN.ASM", "",
                                   "Error in INC.ASM at line 2 : Undefined symbol", "    .if 1 .goto Nowhere ; far",
                                   "Error in MAIN.ASM at line 2 : Error in include file", "   .INCLUDE INC", ""}));
}

TEST(KarvelTest, MissingIncludeShowsOneLine) {
    Karvel k;
    k.Source("MAIN.ASM", " .INCLUDE GONE\r\n");
    const auto run = k.Run({"main"});
    // The include never opened, so the error belongs to the including line itself and there is no
    // inner line to show. The exit code is 18 + 4, the same as for a missing .INCBIN file.
    EXPECT_EQ(run.ExitCode, 22);
    EXPECT_EQ(run.Output, LfLines({Banner, "", "Assembling MAIN.ASM", "",
                                   "Error in MAIN.ASM at line 1 : Cannot open include file", "   .INCLUDE GONE", ""}));
}

TEST(KarvelTest, EveryErrorCodeGivesItsExitCode) {
    struct Case {
        unsigned Code;
        std::string Source;
    };
    // Several rows sit just past a limit: 65536 is the first value beyond 16 bits and 256 the
    // first beyond a byte. A branch reaches 127 bytes past the following instruction, so *+200 is
    // too far. Row 16 includes a file that fails on its own, and row 17 includes itself.
    const Case cases[] = {
        {1, " LDA #$G\r\n"},
        {2, "X = 65536\r\n"},
        {3, "X = (1\r\n"},
        {4, "X = 1+\r\n"},
        {5, " LDA NOPE\r\n"},
        {6, "X =\r\n"},
        {8, "X = 1\r\nX NOP\r\n"},
        {9, "LOOP\r\n"},
        {10, "X = 1/0\r\n"},
        {11, " LDX $10,X\r\n"},
        {12, " LDA #256\r\n"},
        {13, " BNE *+200\r\n"},
        {14, " .FOO\r\n"},
        {15, " .OPT X\r\n"},
        {16, " .INCLUDE BAD\r\n"},
        {17, " .INCLUDE MAIN\r\n"},
        {18, " .INCBIN NONE.PRG\r\n"},
        {19, ".LABEL L\r\n .GOTO L\r\n"},
    };
    for (const Case& c : cases) {
        Karvel k;
        k.Source("MAIN.ASM", c.Source);
        k.Source("BAD.ASM", "LOOP\r\n");
        const auto run = k.Run({"main"});
        // The exit code is the error code plus 4, so code 1 ends with 5 and code 19 with 23. This
        // keeps the errors of the source apart from codes 1 and 3, used for the command line and
        // for outputs that cannot be created.
        EXPECT_EQ(run.ExitCode, static_cast<int>(c.Code + 4)) << c.Source << run.Output;
        EXPECT_FALSE(FileExists(k.Dir / "MAIN.PRG"));
    }
}

TEST(KarvelTest, OutputThatCannotBeCreated) {
    Karvel k;
    k.Source("PROG.ASM", Program);
    // The folder nodir does not exist and is not created for the output, so the run ends with 3.
    const auto run = k.Run({"prog", "nodir/out"});
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_NE(run.Output.find("Error:  Cannot create NODIR/OUT.PRG\n"), std::string::npos) << run.Output;
}

TEST(KarvelTest, AnOutputMayNotReplaceTheSource) {
    Karvel k;
    k.Source("PROG.ASM", Program);
    // The output differs from the source in case alone and must still be refused. The source is
    // then compared byte for byte, because a refusal after opening it for writing would have
    // emptied it.
    const auto run = k.Run({"prog", "prog.asm"});
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_EQ(ReadFile(k.Dir / "PROG.ASM"), Program);
}

TEST(KarvelTest, BadInputGetsItsErrorAndNothingElse) {
    Karvel k;
    std::string garbage;
    // The factor 37 is odd, so 256 steps in a row pass through all byte values once, and 4096
    // steps do so 16 times. The content is the same in each run.
    for (int i = 0; i < 4096; ++i) garbage.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    k.Source("GARBAGE.ASM", garbage);
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    k.Source("ZEROS.ASM", std::string("\0\0\0\r\n", 5));
    k.Source("LONG.ASM", std::string(100000, 'A') + "\r\n");
    k.Source("PARENS.ASM", "X = " + std::string(250, '(') + "\r\n");
    // An even number of minus signs leaves the value 1, so this deeply nested line is valid and
    // ends with 0. The 250 open parentheses above have no operand or closing partner and give 3 +
    // 4 = 7.
    k.Source("PREFIX.ASM", "X = " + std::string(250, '-') + "1\r\n");
    // The value -1 marks a row whose exact exit code is left open; it is still held to the range
    // below.
    const std::pair<std::string, int> cases[] = {
        {"garbage", -1}, {"zeros", 13}, {"long", 13}, {"parens", 7}, {"prefix", 0},
    };
    for (const auto& [name, exitCode] : cases) {
        const auto run = k.Run({name});
        if (exitCode >= 0) {
            EXPECT_EQ(run.ExitCode, exitCode) << name << run.Output;
        }
        // The highest error code, 19, gives 23, so the range covers the regular results. The 74 of
        // a failed write would fall outside it.
        EXPECT_GE(run.ExitCode, 0) << name;
        EXPECT_LT(run.ExitCode, 24) << name;
    }
}

TEST(KarvelTest, UnreadableSourceAndIncludeCannotBeOpened) {
    if (test_support::ProgramsRunOnWindows)
        GTEST_SKIP() << "POSIX users and permissions: Wine runs the Windows programs as the one user of its prefix";
    // Root may read a file whatever its permission bits say, so as root the locked file would open
    // and the test would prove nothing.
    if (!test_support::NonRootUserAvailable()) GTEST_SKIP() << "no user without root's rights";
    Karvel k;
    test_support::OpenToAllUsers(k.Dir.Path(), true);
    k.Source("LOCKED.ASM", " NOP\r\n");
    k.Source("MAIN.ASM", " .INCLUDE LOCKED\r\n");
    std::filesystem::permissions(k.Dir / "LOCKED.ASM", std::filesystem::perms::none);
    // The main file stays readable, so the second run fails at the include with 22 and not at the
    // source with 11.
    std::filesystem::permissions(k.Dir / "MAIN.ASM", std::filesystem::perms::all);
    EXPECT_EQ(RunProgram(test_support::KarvelPath, {"locked"}, k.Dir.Path(), 0, true).ExitCode, 11);
    EXPECT_EQ(RunProgram(test_support::KarvelPath, {"main"}, k.Dir.Path(), 0, true).ExitCode, 22);
}

TEST(KarvelTest, WriteFailuresEndTheRun) {
    if (test_support::ProgramsRunOnWindows)
        GTEST_SKIP() << "a POSIX file-size limit makes the write fail; Windows has none (its unit tests end a failed "
                        "read with exit code 74)";
    Karvel k;
    std::string source = " *=$1000\r\n";
    // The lines give 2000 * 8 = 16000 bytes of code. That is more than the first limit of 4096 and
    // less than the second of 32768.
    for (int i = 0; i < 2000; ++i) source += " .BYTE 1,2,3,4,5,6,7,8\r\n";
    k.Source("BIG.ASM", source);
    EXPECT_EQ(k.Run({"big"}, 4096).ExitCode, 74);
    EXPECT_FALSE(FileExists(k.Dir / "BIG.PRG"));
    // The output now fits under the limit, so it is the listing of 2000 lines that runs into it.
    EXPECT_EQ(k.Run({"big", "/L"}, 32768).ExitCode, 74);
    EXPECT_FALSE(FileExists(k.Dir / "BIG.REP"));
    // After the failed report neither it nor the program file from the same run remains.
    EXPECT_EQ(k.Dir.Entries(), (std::vector<std::string>{"BIG.ASM"}));
}

TEST(KarvelTest, DirectoryAsSourceCannotBeOpened) {
    Karvel k;
    // On POSIX systems a directory can be opened for reading and fails at the first read. The
    // expected code is still the one for a source that cannot be opened.
    std::filesystem::create_directory(k.Dir / "DIR.ASM");
    const auto run = k.Run({"dir"});
    EXPECT_EQ(run.ExitCode, 11);  // a directory cannot be opened as a source
}

}  // namespace

}  // namespace karvel

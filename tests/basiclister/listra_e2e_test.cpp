/*
 * Runs the real LISTRA program in a scratch folder and compares its exit code, screen text and
 * output files with exact expected bytes. The helpers at the top build PRG, P00 and T64 images in
 * memory around the same BASIC bytes, so that one demo program can go through each loader. A test
 * writes such an image, calls Listra and checks the result, often with a look at the whole folder
 * to catch stray files. The expected exit codes are 0 for a listing, 1 for a wrong command line, 2
 * for input or output that cannot be used and 74 for a failed write.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace test_support;
using Lines = std::vector<std::string>;

// Low byte first, as the C64 stores addresses: $0801 becomes 01 08. Bits above the lowest 16 are
// lost.
std::string Word(unsigned value) {
    return std::string{static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string PrgFile(unsigned start, const std::string& data) { return Word(start) + data; }

std::string P00File(unsigned start, const std::string& data) {
    // The explicit length 8 keeps the NUL that ends the signature. Signature, name and padding
    // make 8 + 7 + 11 = 26 bytes, and the load address must follow directly after them.
    return std::string("C64File\0", 8) + "PROGRAM" + std::string(11, '\0') + Word(start) + data;
}

struct TapeEntry {
    unsigned Start;
    std::string Data;
};

// Builds a tape image from a 64-byte header, a 32-byte directory record per entry and then the
// data of the entries in the same order. The padding counts matter: changing a text here without
// its padding shifts every field after it.
std::string T64File(const std::vector<TapeEntry>& entries) {
    std::string header = "C64S tape file\r\nDemo tape\x1A......";
    header += Word(0x0101) + Word(static_cast<unsigned>(entries.size())) + Word(static_cast<unsigned>(entries.size()));
    header += Word(0) + "TEST TAPE" + std::string(15, ' ');
    std::string directory;
    std::string data;
    // Data starts behind the whole directory. With two entries the first lies at 64 + 2 * 32 =
    // 128, and if that is the 28-byte demo program, the second lies at 156.
    std::size_t offset = 64 + 32 * entries.size();
    for (const TapeEntry& entry : entries) {
        // The end address is one past the last byte: 28 bytes at $0801 give $081D, while the
        // screen names $081C, the last byte itself.
        directory +=
            std::string("\x01\x01") + Word(entry.Start) + Word(entry.Start + static_cast<unsigned>(entry.Data.size()));
        // The file offset is a 32-bit field, written as its low word and a zero high word.
        directory += Word(0) + Word(static_cast<unsigned>(offset)) + Word(0) + std::string(4, '\0');
        directory += "ENTRY" + std::string(11, ' ');
        offset += entry.Data.size();
        data += entry.Data;
    }
    return header + directory + data;
}

// A BASIC program at $0801: 10 PRINT "HI":GOTO 10, with a pound sign and a
// graphics character in the quotes, and the line 20 A = 1.
const std::string DemoProgram = Bytes(
    "13 08 0A 00 99 20 22 48 49 5C C1 22 3A 89 20 31 30 00 "
    "1B 08 14 00 41 B2 31 00 "
    "00 00");

// Puts the banner and its blank line in front, so that a comparison covers the complete screen
// output.
std::string Screen(const Lines& lines) {
    Lines all = {"LISTRA v1.1", ""};
    all.insert(all.end(), lines.begin(), lines.end());
    return LfLines(all);
}

ProgramRun Listra(const ScratchDir& dir, const std::vector<std::string>& arguments, long fileSizeLimit = 0) {
    return RunProgram(ListraPath, arguments, dir.Path(), fileSizeLimit);
}

TEST(ListraProgram, ListsPrgFileNextToItsInput) {
    ScratchDir dir;
    WriteFile(dir / "demo.prg", PrgFile(0x0801, DemoProgram));
    const ProgramRun run = Listra(dir, {"demo"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, Screen({"Converting DEMO.PRG from $0801 to $081C", "DEMO.TXT created"}));
    // The two blanks after PRINT and GOTO are one stored in the program and one added by the
    // lister. In the quotes, $5C and $C1 come out as the PC characters $9C and $FE.
    EXPECT_EQ(ReadFile(dir / "demo.txt"), CrLfLines({"10 PRINT  \"HI\x9C\xFE\": GOTO  10", "20 A = 1"}));
    EXPECT_EQ(dir.Entries(), (Lines{"demo.prg", "demo.txt"}));
}

TEST(ListraProgram, AssemblySourceOptionsAndNamedOutput) {
    ScratchDir dir;
    WriteFile(dir / "demo.prg", PrgFile(0x0801, DemoProgram));
    const ProgramRun run = Listra(dir, {"/lps:", "demo.prg", "out.asm"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, Screen({"Converting DEMO.PRG from $0801 to $081C", "OUT.ASM created"}));
    // The four options act together: no line numbers, quoted bytes left as they are, no added
    // blanks and a new line at the colon. The blank after PRINT is the program's own.
    EXPECT_EQ(ReadFile(dir / "out.asm"), CrLfLines({"PRINT \"HI\x5C\xC1\"", "GOTO 10", "A=1"}));

    // A second run in another case replaces the same file.
    WriteFile(dir / "demo.prg", PrgFile(0x0801, Bytes("07 08 05 00 80 00 00 00")));
    EXPECT_EQ(Listra(dir, {"DEMO", "Out.Asm", "/L"}).ExitCode, 0);
    // The blank after END is added by the lister, because this run has no /S.
    EXPECT_EQ(ReadFile(dir / "out.asm"), CrLfLines({"END "}));
    // Still a single output file, under its first spelling, although the second run named it
    // Out.Asm.
    EXPECT_EQ(dir.Entries(), (Lines{"demo.prg", "out.asm"}));
}

TEST(ListraProgram, ListsTheChosenT64Entry) {
    ScratchDir dir;
    // The end link fills $1008 and $1009, so the two EA bytes at $100A and $100B are what the
    // screen reports as left over.
    const std::string second = Bytes("08 10 02 00 9E 32 00 00 00 EA EA");  // 2 SYS2, two bytes after
    WriteFile(dir / "tape.t64", T64File({{0x0801, DemoProgram}, {0x1001, second}}));

    ProgramRun run = Listra(dir, {"tape.t64"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, Screen({"Converting TAPE.T64 (Entry: 1) from $0801 to $081C", "TAPE.TXT created"}));
    EXPECT_EQ(ReadFile(dir / "tape.txt"), CrLfLines({"10 PRINT  \"HI\x9C\xFE\": GOTO  10", "20 A = 1"}));

    // The leading zero must not matter, and an option may stand between the two file names.
    run = Listra(dir, {"tape.t64", "/E=02", "second"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output,
              Screen({"Converting TAPE.T64 (Entry: 2) from $1001 to $100B",
                      "BASIC program ended at $1009, 2 bytes before the end of inputfile", "SECOND.TXT created"}));
    EXPECT_EQ(ReadFile(dir / "second.txt"), CrLfLines({"2 SYS 2"}));

    run = Listra(dir, {"tape.t64", "/E=3", "third"});
    // The tape has two entries. The choice fails before the output is opened, so neither a
    // "Converting" line nor a file may appear.
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Output, Screen({"Error:  Invalid or nonexisting entry in T64 file"}));
    EXPECT_FALSE(FileExists(dir / "third.txt"));
}

TEST(ListraProgram, ListsP00FileAndIgnoresTheEntryNumber) {
    ScratchDir dir;
    WriteFile(dir / "demo.p00", P00File(0x0801, DemoProgram));
    const ProgramRun run = Listra(dir, {"demo.p00", "/E=5", "/S"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, Screen({"Converting DEMO.P00 from $0801 to $081C", "DEMO.TXT created"}));
    // With /S the blanks stored in the program stay and the added ones go, hence a single blank
    // after PRINT and none around the equals sign.
    EXPECT_EQ(ReadFile(dir / "demo.txt"), CrLfLines({"10 PRINT \"HI\x9C\xFE\":GOTO 10", "20 A=1"}));
}

TEST(ListraProgram, AbsolutePathArguments) {
    ScratchDir dir;
    WriteFile(dir / "demo.prg", PrgFile(0x0801, DemoProgram));
    const std::string input = ProgramPathArgument(dir / "demo.prg");
    const ProgramRun run = Listra(dir, {input, "/L", ProgramPathArgument(dir / "listing")});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(ReadFile(dir / "listing.txt"), CrLfLines({"PRINT  \"HI\x9C\xFE\": GOTO  10", "A = 1"}));
}

// Eight bytes are the smallest program: link, line number, one token, the line's end byte and the
// end link, or 2 + 2 + 1 + 1 + 2. Both sides of that limit are tried.
TEST(ListraProgram, FewerThanEightBytesLeaveAnEmptyOutput) {
    ScratchDir dir;
    WriteFile(dir / "seven.prg", PrgFile(0x0801, Bytes("00 00 0A 00 80 00 00")));
    ProgramRun run = Listra(dir, {"seven"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Output,
              Screen({"Converting SEVEN.PRG from $0801 to $0807", "Error:  No BASIC program found in inputfile"}));
    // Unlike a wrong T64 entry, this error comes after the output was opened, so an empty file
    // stays behind.
    ASSERT_TRUE(FileExists(dir / "seven.txt"));
    EXPECT_EQ(ReadFile(dir / "seven.txt"), "");

    WriteFile(dir / "eight.prg", PrgFile(0x0801, Bytes("07 08 0A 00 80 00 00 00")));
    run = Listra(dir, {"eight"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, Screen({"Converting EIGHT.PRG from $0801 to $0808", "EIGHT.TXT created"}));
    EXPECT_EQ(ReadFile(dir / "eight.txt"), CrLfLines({"10 END "}));
}

TEST(ListraProgram, FaultsInTheProgramStillEndNormally) {
    ScratchDir dir;
    // Line 20 points back to line 10; line numbers 30, 20 would not ascend.
    WriteFile(dir / "bad.prg", PrgFile(0x0801, Bytes("07 08 1E 00 41 00 0D 08 14 00 42 00 01 08 28 00")));
    const ProgramRun run = Listra(dir, {"bad"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, Screen({"Converting BAD.PRG from $0801 to $0810",
                                  "Error in input file: line pointer points backwards at $080D",
                                  "Line numbers were not ascending in input file.", "BAD.TXT created"}));
    EXPECT_EQ(ReadFile(dir / "bad.txt"), CrLfLines({"30 A", "20 B"}));
}

TEST(ListraProgram, LoadAndOutputErrors) {
    ScratchDir dir;
    WriteFile(dir / "short.prg", Bytes("01 08"));
    WriteFile(dir / "short.p00", P00File(0x0801, ""));
    WriteFile(dir / "short.t64", std::string(96, '\x01'));
    WriteFile(dir / "notes.txt", PrgFile(0x0801, DemoProgram));
    struct ErrorCase {
        std::vector<std::string> Arguments;
        std::string Message;
    };
    // Each case fails before the "Converting" line. The short PRG and P00 files end right after
    // their load address, the T64 file has the length of a header and one record but is filled
    // with 1s, and notes.txt without a second name would be its own output.
    const std::vector<ErrorCase> cases = {
        {{"missing"}, "Cannot open MISSING.PRG"},
        {{"short"}, "Invalid PRG file"},
        {{"short.p00"}, "Invalid P00 file"},
        {{"short.t64"}, "Invalid T64 file"},
        {{"notes.txt"}, "Cannot open NOTES.TXT for output"},
        {{"notes.txt", "nodir/out"}, "Cannot open NODIR/OUT.TXT for output"},
        {{"notes.txt", "."}, "Cannot open . for output"},
        {{"notes.txt", std::string(300, 'n') + ".txt"}, "Cannot open " + std::string(300, 'N') + ".TXT for output"},
    };
    for (const ErrorCase& error : cases) {
        const ProgramRun run = Listra(dir, error.Arguments);
        EXPECT_EQ(run.ExitCode, 2) << error.Message;
        EXPECT_EQ(run.Output, Screen({"Error:  " + error.Message}));
    }
    // The input whose default output has the same name must survive the refused run.
    EXPECT_EQ(ReadFile(dir / "notes.txt"), PrgFile(0x0801, DemoProgram));
    EXPECT_EQ(dir.Entries(), (Lines{"notes.txt", "short.p00", "short.prg", "short.t64"}));
}

TEST(ListraProgram, UnwritableDirectoryAndUnreadableInput) {
    if (test_support::ProgramsRunOnWindows)
        GTEST_SKIP() << "POSIX users and permissions: Wine runs the Windows programs as the one user of its prefix";
    // Root passes over file permissions, so under root the refusals expected below would not
    // happen.
    if (!NonRootUserAvailable()) GTEST_SKIP() << "no user without root's rights";
    ScratchDir dir;
    std::filesystem::create_directory(dir / "locked");
    WriteFile(dir / "demo.prg", PrgFile(0x0801, DemoProgram));
    WriteFile(dir / "secret.prg", PrgFile(0x0801, DemoProgram));
    OpenToAllUsers(dir.Path(), true);
    OpenToAllUsers(dir / "locked", false);
    std::filesystem::permissions(dir / "demo.prg", std::filesystem::perms::all, std::filesystem::perm_options::add);
    // Replacing the permissions leaves reading to the owner alone, which shuts out the other user
    // that runs the program.
    std::filesystem::permissions(dir / "secret.prg",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);

    ProgramRun run = RunProgram(ListraPath, {"demo", "locked/out"}, dir.Path(), 0, true);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Output, Screen({"Error:  Cannot open LOCKED/OUT.TXT for output"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "locked"));

    run = RunProgram(ListraPath, {"secret"}, dir.Path(), 0, true);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Output, Screen({"Error:  Cannot open SECRET.PRG"}));

    // The counterpart to the two refusals: the same user succeeds where the permissions allow it,
    // so those came from the permissions and not from the change of user.
    run = RunProgram(ListraPath, {"demo"}, dir.Path(), 0, true);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(ReadFile(dir / "demo.txt"), CrLfLines({"10 PRINT  \"HI\x9C\xFE\": GOTO  10", "20 A = 1"}));
}

TEST(ListraProgram, UsageErrors) {
    ScratchDir dir;
    const std::string usage = LfLines({
        "Usage:  LISTRA inputfilename[.PRG] [outputfilename[.TXT]] [options]",
        "",
        "Options:",
        " /E=num     use the num-th entry in the T64 file (default: first)",
        " /L         don't put line numbers in output",
        " /P         don't convert text in quotes to PC ASCII",
        " /S         don't put spaces before and after BASIC commands",
        " /:         put commands separated by colon (:) in new lines",
        "",
        "Use .T64 as extension of input filename to load from T64 tape file.",
        "Or use .P00 as extension to load from a file in P00 format.",
        "Otherwise PRG file format is supposed.",
        "",
        "For KARVEL assembly sourcefiles, use:  LISTRA input output.ASM /LPS:",
    });
    // No names, too many names, entry numbers just outside 1 to 65535, an unknown option and a
    // lone slash. No file named a exists, so exit code 1 instead of 2 also shows that the command
    // line is checked before a file is opened.
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {}, {"a", "b", "c"}, {"a", "/E=0"}, {"a", "/E=65536"}, {"a", "/x"}, {"/"}}) {
        const ProgramRun run = Listra(dir, arguments);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Output, "LISTRA v1.1\n\n" + usage);
    }
    EXPECT_TRUE(dir.Entries().empty());
}

TEST(ListraProgram, FailedWriteKeepsTheOldOutput) {
    if (test_support::ProgramsRunOnWindows)
        GTEST_SKIP() << "a POSIX file-size limit makes the write fail; Windows has none (its unit tests end a failed "
                        "read with exit code 74)";
    ScratchDir dir;
    std::string text;
    // Each line is 5 bytes, a link, a number and the end byte, so the first link is $0806. The
    // numbers 1 to 200 have 492 digits and the line ends add 400 bytes, which takes the listing
    // well past the limit of 600 set below.
    for (unsigned line = 0; line < 200; ++line) text += Word(0x0801 + 5 * line + 5) + Word(line + 1) + '\0';
    WriteFile(dir / "big.prg", PrgFile(0x0801, text + Word(0)));
    WriteFile(dir / "BIG.TXT", "old");
    const ProgramRun run = Listra(dir, {"big"}, 600);
    EXPECT_EQ(run.ExitCode, 74);
    EXPECT_NE(run.Output.find("Error:  Input or output failed on BIG.TXT"), std::string::npos) << run.Output;
    // The failed run must leave the earlier listing whole, and the folder check after it shows
    // that no partial file remains either.
    EXPECT_EQ(ReadFile(dir / "BIG.TXT"), "old");
    EXPECT_EQ(dir.Entries(), (Lines{"BIG.TXT", "big.prg"}));
}

}  // namespace

// Runs the built dormik on small program files in a scratch directory and compares
// the whole output file, the screen and the exit code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

using namespace test_support;

namespace {

// The first line of the screen and of each output file. Assembly sources carry it behind "; " so
// that the header is a comment there.
const std::string Banner = "DORMIK v1.1  - C64 (6510) DisAssembler";
// One byte, the vertical line of code page 437, not UTF-8. The expected dump lines and their byte
// counts depend on it being a single byte.
const std::string Bar = "\xB3";
// A short program at $C000: LDA #$00, an invalid byte, RTS, BRK, NOP.
const std::string Code = Bytes("A9 00 02 60 00 EA");

// Puts the load address in front of the data, low byte first: $C000 gives the bytes 00 C0. The
// braces build the string from two characters, so a zero byte is kept as content.
std::string Prg(unsigned address, const std::string& data) {
    return std::string{static_cast<char>(address & 0xFF), static_cast<char>(address >> 8)} + data;
}

// Builds a 26-byte header (7 signature bytes, a zero, 16 bytes of name padded with zeros, 2 zeros)
// and then an ordinary PRG image. The zeros are added as characters because a literal "\0" would
// append nothing.
std::string P00(unsigned address, const std::string& data) {
    std::string header = std::string("C64File") + '\0' + "GAME" + std::string(12, '\0') + '\0' + '\0';
    return header + Prg(address, data);
}

// A tape image with room for four entries; each program's data follow the directory.
std::string T64(const std::vector<std::pair<unsigned, std::string>>& programs) {
    // 64 bytes of header and four 32-byte directory entries make 192 bytes, so the first program's
    // data start at offset 192. A fifth program would have no entry of its own and its fields
    // would land beyond the directory, so callers pass at most four.
    std::string image(64 + 32 * 4, '\0');
    std::string signature = "C64S tape file\r\nDemo tape\x1A......";
    image.replace(0, signature.size(), signature);
    image[0x20] = 0x01;
    image[0x21] = 0x01;
    image[0x22] = 4;
    image[0x24] = static_cast<char>(programs.size());
    for (std::size_t k = 0; k < programs.size(); ++k) {
        const auto& [start, data] = programs[k];
        const std::size_t entry = 64 + 32 * k;
        // The end field holds the address after the last byte: six bytes at $C000 give $C006. The
        // mask keeps it in 16 bits, so data that run up to $FFFF give 0.
        const unsigned endField = (start + data.size()) & 0xFFFF;
        // Must be taken before the data are appended below, while the size of the image is still
        // the place where this program will start. With six bytes in the first program the offsets
        // are 192 and 198.
        const std::size_t offset = image.size();
        image[entry] = 1;
        image[entry + 1] = 1;
        image[entry + 2] = static_cast<char>(start & 0xFF);
        image[entry + 3] = static_cast<char>(start >> 8);
        image[entry + 4] = static_cast<char>(endField & 0xFF);
        image[entry + 5] = static_cast<char>(endField >> 8);
        // Just the low 16 bits of the offset are stored and the bytes above stay zero, so each
        // program has to start below 64 KiB in the image.
        image[entry + 8] = static_cast<char>(offset & 0xFF);
        image[entry + 9] = static_cast<char>(offset >> 8);
        image.replace(entry + 16, 16, std::string(16, ' '));
        image += data;
    }
    return image;
}

// Puts the banner and an empty line before the given lines, as dormik shows them on each run
// tested here, the failing ones included.
std::vector<std::string> Screen(const std::vector<std::string>& lines) {
    std::vector<std::string> all = {Banner, ""};
    all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own scratch
// directory. Runs inside one test share that directory, and a later run sees the files of the
// earlier ones.
class DormikRun : public ::testing::Test {
protected:
    // The scratch directory is passed as the directory to run in, so plain file names in the
    // arguments refer to files there. Only the write failure test passes a size limit.
    ProgramRun Run(const std::vector<std::string>& arguments, long fileSizeLimit = 0) {
        return RunProgram(DormikPath, arguments, dir_.Path(), fileSizeLimit);
    }
    ScratchDir dir_;
};

// With a bare name, dormik looks for .PRG, takes the output name from the input and adds .DIS.
// Names are shown in capitals, but the new file is game.dis in small letters. The last address is
// $C000 + 6 - 1 = $C005. The screen has LF line ends, the output file CR LF.
TEST_F(DormikRun, ListingOfAPrgFile) {
    WriteFile(dir_ / "game.prg", Prg(0xC000, Code));
    ProgramRun run = Run({"game"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, LfLines(Screen({"Disassembling GAME.PRG from $C000 to $C005", "GAME.DIS created"})));
    EXPECT_EQ(ReadFile(dir_ / "game.dis"),
              CrLfLines({Banner, "", "Disassembling GAME.PRG from $C000 to $C005", "", "C000  A9 00     LDA #$00",
                         "C002  02        ???", "C003  60        RTS", "C004  00        BRK", "C005  EA        NOP"}));
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"game.dis", "game.prg"}));
}

// Options may stand before, between or after the names, in either case, and several letters may
// share one slash. The "Total" line appears because the chosen part is smaller than the program.
TEST_F(DormikRun, PartOfAPrgFileWithStops) {
    WriteFile(dir_ / "GAME.PRG", Prg(0xC000, Code));
    ProgramRun run = Run({"/$C002-c005", "GAME.PRG", "part", "/sb"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output,
              LfLines(Screen({"Disassembling GAME.PRG from $C002 to $C005", "  Total C64 file from $C000 to $C005",
                              "BRK instruction reached at $C004", "PART.DIS created"})));
    // The first empty line ends the header, the second stands for the invalid byte at $C002 under
    // S. With B the BRK at $C004 is still listed and the NOP after it is not.
    EXPECT_EQ(ReadFile(dir_ / "part.dis"), CrLfLines({Banner, "", "Disassembling GAME.PRG from $C002 to $C005",
                                                      "  Total C64 file from $C000 to $C005", "", "",
                                                      "C003  60        RTS", "C004  00        BRK"}));
}

// "/-$C004" sets just the end, so the start stays at $C000. L ends the source before the invalid
// byte at $C002, leaving one instruction, whereas B in the test above keeps the instruction it
// stops at.
TEST_F(DormikRun, AssemblySourceOfAP00File) {
    WriteFile(dir_ / "game.p00", P00(0xC000, Code));
    ProgramRun run = Run({"game.p00", "game.asm", "/R", "/-$C004", "/L"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output,
              LfLines(Screen({"Disassembling GAME.P00 from $C000 to $C004", "  Total C64 file from $C000 to $C005",
                              "Invalid instruction reached at $C002", "GAME.ASM created"})));
    EXPECT_EQ(ReadFile(dir_ / "game.asm"), CrLfLines({"; " + Banner, "", "; Disassembling GAME.P00 from $C000 to $C004",
                                                      ";   Total C64 file from $C000 to $C005", "", "LDA #$00"}));

    // The same output name again, now without a stop or a range: the file is replaced, the "Total"
    // line goes, and the invalid byte $02 becomes a comment and a decimal .BYTE so that no byte is
    // lost.
    run = Run({"game.p00", "game.asm", "/r"});
    EXPECT_EQ(ReadFile(dir_ / "game.asm"),
              CrLfLines({"; " + Banner, "", "; Disassembling GAME.P00 from $C000 to $C005", "", "LDA #$00",
                         "; Invalid instruction follows:", ".BYTE 2", "RTS", "BRK", "NOP"}));
}

// Covers the choice of an entry and the dump forms on a tape with two programs. The second has 19
// bytes at $0801, so it ends at $0813.
TEST_F(DormikRun, EntriesOfAT64File) {
    WriteFile(dir_ / "tape.t64",
              T64({{0xC000, Code}, {0x0801, Bytes("0B 08 0A 00 9E 32 30 36 31 00 00 00 41 42 43 3F 31 32 33")}}));

    // Without /E the first entry is taken. The hex column is 47 characters wide, 16 pairs with
    // spaces between them; six bytes fill 17, hence the 30 spaces of padding before the second
    // bar.
    ProgramRun run = Run({"tape.t64", "/X"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, LfLines(Screen({"Listing TAPE.T64 (Entry: 1) from $C000 to $C005", "TAPE.DIS created"})));
    EXPECT_EQ(ReadFile(dir_ / "tape.dis"),
              CrLfLines({Banner, "", "Listing TAPE.T64 (Entry: 1) from $C000 to $C005", "",
                         "C000 " + Bar + " A9 00 02 60 00 EA" + std::string(30, ' ') + " " + Bar + " /..\xC4.\xB3"}));

    // A start without an end runs to the last byte: $0802 to $0813 is 18 bytes, one full line and
    // one of two bytes. Those two take 5 of the 47 columns, which leaves 42 spaces.
    run = Run({"tape.t64", "/e=2", "dump", "/x", "/$0802"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(
        ReadFile(dir_ / "dump.dis"),
        CrLfLines({Banner, "", "Listing TAPE.T64 (Entry: 2) from $0802 to $0813",
                   "  Total C64 file from $0801 to $0813", "",
                   "0802 " + Bar + " 08 0A 00 9E 32 30 36 31 00 00 00 41 42 43 3F 31 " + Bar + " ....2061...ABC?1",
                   "0812 " + Bar + " 32 33" + std::string(42, ' ') + " " + Bar + " 23"}));

    // Given together, A still decides the heading word "Listing" while R decides the body, which
    // is instructions. The branch 30 36 stands at $0807, so its target is $0809 + $36 = $083F.
    run = Run({"tape.t64", "/E=2", "/A", "/R"});
    EXPECT_EQ(ReadFile(dir_ / "tape.dis"), CrLfLines({"; " + Banner,
                                                      "",
                                                      "; Listing TAPE.T64 (Entry: 2) from $0801 to $0813",
                                                      "",
                                                      "; Invalid instruction follows:",
                                                      ".BYTE 11",
                                                      "PHP",
                                                      "ASL A",
                                                      "BRK",
                                                      "; Invalid instruction follows:",
                                                      ".BYTE 158",
                                                      "; Invalid instruction follows:",
                                                      ".BYTE 50",
                                                      "BMI $083F",
                                                      "AND ($00),Y",
                                                      "BRK",
                                                      "BRK",
                                                      "EOR ($42,X)",
                                                      "; Invalid instruction follows:",
                                                      ".BYTE 67",
                                                      "; Invalid instruction follows:",
                                                      ".BYTE 63",
                                                      "AND ($32),Y",
                                                      "; Invalid instruction follows:",
                                                      ".BYTE 51"}));

    // A alone has no hex column, so the 19 characters fit on one line. This run replaces the
    // source that the run before left in tape.dis.
    run = Run({"tape.t64", "/E=2", "/A"});
    EXPECT_EQ(ReadFile(dir_ / "tape.dis"), CrLfLines({Banner, "", "Listing TAPE.T64 (Entry: 2) from $0801 to $0813", "",
                                                      "0801 " + Bar + " .....2061...ABC?123"}));

    run = Run({"TAPE.T64", "/E=00002", "/I", "/$0900"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, LfLines(Screen({"TAPE.T64 (Entry: 2)", "  Total C64 file from $0801 to $0813"})));

    // Entry 3 has room in the directory but holds no program, and entry 5 lies past the four that
    // exist. Both end with exit code 2.
    run = Run({"tape.t64", "/E=3"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Output, LfLines(Screen({"Error:  Invalid or nonexisting entry in T64 file"})));
    run = Run({"tape.t64", "/E=5"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"dump.dis", "tape.dis", "tape.t64"}));
}

TEST_F(DormikRun, InformationOnlyWritesNoFile) {
    WriteFile(dir_ / "game.prg", Prg(0x0801, Code));
    ProgramRun run = Run({"game", "/I", "/E=2", "/$0802-0803"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, LfLines(Screen({"GAME.PRG", "  Total C64 file from $0801 to $0806"})));
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"game.prg"}));

    run = Run({"game", "/I", "/$08G1"});
    EXPECT_EQ(run.ExitCode, 1);
}

// Exit code 2 stands for a file that cannot be used, 1 for a wrong command line. The six files
// written first must be the only ones left at the end.
TEST_F(DormikRun, UsageAndErrorMessages) {
    // A load address with no data behind it.
    WriteFile(dir_ / "short.prg", Bytes("01 08"));
    WriteFile(dir_ / "short.t64", std::string(96, 'x'));
    // As long as the 26-byte header and a load address, so there would be no data even if the
    // signature were right.
    WriteFile(dir_ / "short.p00", std::string(28, 'x'));
    // Two bytes loaded at $FFFF: the second would need address $10000.
    WriteFile(dir_ / "top.prg", Bytes("FF FF 01 02"));
    WriteFile(dir_ / "game.prg", Prg(0xC000, Code));
    WriteFile(dir_ / "game.dis", "old");
    struct Case {
        std::vector<std::string> Arguments;
        int ExitCode;
        std::string Message;
    };
    // Two of these cases protect the input: "game.prg" as output names the input itself, and
    // "game.dis" as input leads to the same name as default output. Both are refused before
    // anything is written.
    const std::vector<Case> cases = {
        {{"missing"}, 2, "Error:  Cannot open MISSING.PRG"},
        {{"short"}, 2, "Error:  Invalid PRG file"},
        {{"top"}, 2, "Error:  Invalid PRG file"},
        {{"short.t64"}, 2, "Error:  Invalid T64 file"},
        {{"short.p00"}, 2, "Error:  Invalid P00 file"},
        {{"game", "nodir/out"}, 2, "Error:  Cannot open NODIR/OUT.DIS"},
        {{"game", "game.prg"}, 2, "Error:  Cannot open GAME.PRG"},
        {{"game.dis"}, 2, "Error:  Cannot open GAME.DIS"},
        // A name longer than the host allows cannot be created either.
        {{"game", std::string(300, 'n') + ".dis"}, 2, "Error:  Cannot open " + std::string(300, 'N') + ".DIS"},
        {{"game", "/Q"}, 1, "Usage:  DORMIK inputfilename[.PRG] [outputfilename[.DIS]] [options]"},
        {{}, 1, "Usage:  DORMIK inputfilename[.PRG] [outputfilename[.DIS]] [options]"},
        {{"a", "b", "c"}, 1, "Usage:  DORMIK inputfilename[.PRG] [outputfilename[.DIS]] [options]"},
    };
    for (const auto& c : cases) {
        ProgramRun run = Run(c.Arguments);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Message;
        if (c.ExitCode == 2) {
            EXPECT_EQ(run.Output, LfLines(Screen({c.Message})));
        } else {
            // Searching backwards from position 0 can match only at the start, so this tests a
            // prefix. For a usage error the start and one later line are checked, not the whole
            // help text.
            EXPECT_EQ(run.Output.rfind(LfLines(Screen({c.Message})), 0), 0u) << run.Output;
            EXPECT_NE(run.Output.find("\nOtherwise PRG file format is supposed.\n"), std::string::npos);
        }
    }
    // "game.dis" is the default output of the runs on "game", so the old text shows that none of
    // the failed runs had begun to write it.
    EXPECT_EQ(ReadFile(dir_ / "game.dis"), "old");
    EXPECT_EQ(ReadFile(dir_ / "game.prg"), Prg(0xC000, Code));
    EXPECT_EQ(dir_.Entries().size(), 6u);
}

// OUT becomes OUT.DIS and matches the existing out.dis ignoring case. The directory must then hold
// no second file whose name differs only in case.
TEST_F(DormikRun, ExistingOutputIsReplacedUnderItsOwnName) {
    WriteFile(dir_ / "game.prg", Prg(0xC000, Code));
    WriteFile(dir_ / "out.dis", "old");
    ProgramRun run = Run({"game", "OUT", "/-$C001"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"game.prg", "out.dis"}));
    EXPECT_EQ(ReadFile(dir_ / "out.dis"),
              CrLfLines({Banner, "", "Disassembling GAME.PRG from $C000 to $C001",
                         "  Total C64 file from $C000 to $C005", "", "C000  A9 00     LDA #$00"}));
}

// An absolute POSIX path begins with the same slash as an option, so the argument goes through
// ProgramPathArgument. The output has to appear beside the input in "sub", not in the directory
// the program runs in.
TEST_F(DormikRun, AbsolutePathArguments) {
    std::filesystem::create_directory(dir_ / "sub");
    WriteFile(dir_ / "sub" / "game.prg", Prg(0xC000, Code));
    const std::string input = ProgramPathArgument(dir_ / "sub" / "game");
    ProgramRun run = Run({input, "/R"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_TRUE(FileExists(dir_ / "sub" / "game.dis"));
}

TEST_F(DormikRun, WriteFailureKeepsTheOldFile) {
    if (test_support::ProgramsRunOnWindows)
        GTEST_SKIP() << "a POSIX file-size limit makes the write fail; Windows has none (its unit tests end a failed "
                        "read with exit code 74)";
    // 32768 NOPs give as many lines of 21 bytes, about 688000 bytes of listing, far above the
    // limit of 100000 that the run gets below.
    std::string data(0x8000, '\xEA');
    WriteFile(dir_ / "big.prg", Prg(0x1000, data));
    // An existing output that matches ignoring case is replaced under its own name.
    WriteFile(dir_ / "BIG.DIS", "old");
    ProgramRun run = Run({"big"}, 100000);
    EXPECT_EQ(run.ExitCode, 74);
    EXPECT_NE(run.Output.find("Error:  Input or output failed on BIG.DIS\n"), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("created"), std::string::npos);
    EXPECT_EQ(ReadFile(dir_ / "BIG.DIS"), "old");
    // A failed write must leave neither a partial output nor a temporary file behind, besides
    // keeping the old text.
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"BIG.DIS", "big.prg"}));
}

// The largest program there can be, $0000 to $FFFF. A 16-bit address counter would wrap to 0 after
// the last byte, so this covers the end of both the dump and the listing.
TEST_F(DormikRun, WholeAddressSpace) {
    std::string data(0x10000, '\0');
    // The low byte of i * 7 takes each of the 256 values once in every 256 bytes, because 7 is
    // odd, so every opcode value occurs.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    data[0xFFFE] = '\x8D';  // STA abs would need $0000 and $0001
    WriteFile(dir_ / "all.prg", Prg(0x0000, data));
    ProgramRun run = Run({"all", "/X"});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    std::string dump = ReadFile(dir_ / "all.dis");
    const std::string header = CrLfLines({Banner, "", "Listing ALL.PRG from $0000 to $FFFF", ""});
    // A full line is 75 bytes: 4 for the address, 47 for the hex column, 16 characters, 2 bars, 4
    // spaces and CR LF. 65536 / 16 gives the 4096 lines.
    EXPECT_EQ(dump.size(), header.size() + std::size_t{4096} * 75) << "header and 4096 full lines";
    EXPECT_NE(dump.find("\r\nFFF0 " + Bar), std::string::npos);
    run = Run({"all"});
    EXPECT_EQ(run.ExitCode, 0);
    std::string listing = ReadFile(dir_ / "all.dis");
    // The three bytes of STA abs do not fit into the two left at $FFFE, so no line may show them
    // as an instruction there.
    EXPECT_EQ(listing.find("FFFE  8D"), std::string::npos);
    EXPECT_EQ(listing.rfind(CrLfLines({Banner, "", "Disassembling ALL.PRG from $0000 to $FFFF", "",
                                       "0000  00        BRK", "0001  07        ???"}),
                            0),
              0u);
}

// Whole runs of dormik --labels and karvel on its source: the program file comes
// back byte for byte, load address included.
TEST_F(DormikRun, LabelledSourceAssemblesToTheSameProgramFile) {
    // A linear congruential generator with a fixed seed fills the whole address space, so a
    // failure can be repeated. The bytes come from bit 16 upwards, as the low bits of such a
    // generator repeat after short periods.
    std::string all(0x10000, '\0');
    unsigned x = 12345;
    for (char& byte : all) byte = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
    // Loaded at $0002, this program reads and writes its own zero page. 8D 05 00 is STA with a
    // two-byte address for $05; if the source lost that form, karvel could pick 85 05 and the
    // program would come back a byte shorter.
    std::string zeroPage = Bytes("A2 10 B5 20 9D 00 04 CA D0 F8 A5 05 8D 05 00 4C 02 00");
    // Expected is a plain PRG image whatever the input format was, so it differs from Contents for
    // the tape, the P00 file and the part.
    struct Case {
        std::string File, Contents;
        std::vector<std::string> Options;
        std::string Expected;
    };
    // The cases reach both ends of the address space: "top.prg" ends exactly at $FFFF and has an
    // entry point at $FFFE. For "part.prg" the load address moves to $C002 and three bytes from
    // offset 2 remain.
    const std::vector<Case> cases = {
        {"all.prg", Prg(0x0000, all), {}, Prg(0x0000, all)},
        {"top.prg",
         Prg(0xFE00, all.substr(0, 0x200)),
         {"--entry=$FF00", "--entry=$FFFE"},
         Prg(0xFE00, all.substr(0, 0x200))},
        {"zp.prg", Prg(0x0002, zeroPage), {}, Prg(0x0002, zeroPage)},
        {"tape.t64",
         T64({{0xC000, Code}, {0x1000, all.substr(0x100, 0x300)}}),
         {"/E=2"},
         Prg(0x1000, all.substr(0x100, 0x300))},
        {"game.p00", P00(0xC000, Code), {}, Prg(0xC000, Code)},
        {"part.prg", Prg(0xC000, Code), {"/$C002-C004"}, Prg(0xC002, Code.substr(2, 3))},
        {"plain.prg",
         Prg(0xC000, all.substr(0x400, 0x400)),
         {"--no-system-names"},
         Prg(0xC000, all.substr(0x400, 0x400))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        WriteFile(dir_ / c.File, c.Contents);
        std::vector<std::string> arguments = {c.File, "labels.asm", "--labels"};
        arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
        ProgramRun dormik = Run(arguments);
        // These must be ASSERTs: labels.asm and labels.prg are reused by each case, so after a
        // failed run the comparison below could read the result of the case before.
        ASSERT_EQ(dormik.ExitCode, 0) << dormik.Output;
        ProgramRun karvel = RunProgram(KarvelPath, {"labels"}, dir_.Path());
        ASSERT_EQ(karvel.ExitCode, 0) << karvel.Output;
        EXPECT_EQ(ReadFile(dir_ / "labels.prg"), c.Expected);
    }
}

TEST_F(DormikRun, LabelledSourceHasTheHeaderAndScreenOfR) {
    WriteFile(dir_ / "game.prg", Prg(0xC000, Code));
    ProgramRun run = Run({"game", "out.asm", "--labels", "/B", "/L"});  // the stops do not cut it short
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, LfLines(Screen({"Disassembling GAME.PRG from $C000 to $C005", "OUT.ASM created"})));
    // Code is followed from $C000 and ends at the invalid byte $02. The RTS, BRK and NOP behind it
    // are not reached by any instruction, so they join it as data in one .BYTE line.
    EXPECT_EQ(ReadFile(dir_ / "out.asm"),
              CrLfLines({"; " + Banner, "", "; Disassembling GAME.PRG from $C000 to $C005", "", "        * = $C000",
                         "LC000   LDA #$00", "        .BYTE $02,$60,$00,$EA"}));
}

}  // namespace

// Every output of the three programs against the ways creating or writing it can
// fail: the message and exit code, an existing file left as it was, and no file
// left behind that was not there before.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "common/ascii_case.h"
#include "robustness/robustness_support.h"
#include "support/test_support.h"

namespace {

using namespace test_support;
using robustness::Contains;
using robustness::LastLine;
using robustness::ReplaceAll;

// One output file of one program. "@" in the arguments stands for the output name.
struct Output {
    std::string Label;
    // A reference, not a copy: the path string it binds to has to outlive the table.
    const std::string& Program;
    std::vector<std::string> Arguments;
    std::string Extension;     // added to the printed output name
    // The "@" here takes the name as the program prints it, in upper case and with its extension,
    // while the one in Arguments takes the name as typed.
    std::string CannotCreate;  // after "Error:  ", "@" = printed name; empty: dropped silently
    // Not read when CannotCreate is empty; ExpectCannotCreate then expects exit code 0 itself.
    int CannotCreateExit;
    std::string WrittenBeside;  // written all the same when the output is dropped
};

// Built on the first call, so the program paths are read when a test runs and not during static
// initialisation. The rows fill Output by position: a field added or moved there must be added or
// moved in each row.
const std::vector<Output>& Outputs() {
    static const std::vector<Output> outputs = {
        {"DORMIK listing", DormikPath, {"game", "@"}, ".DIS", "Cannot open @", 2, ""},
        {"DORMIK source", DormikPath, {"game", "@", "/R"}, ".DIS", "Cannot open @", 2, ""},
        {"DORMIK hex dump", DormikPath, {"game", "@", "/X"}, ".DIS", "Cannot open @", 2, ""},
        {"DORMIK ASCII dump", DormikPath, {"game", "@", "/A"}, ".DIS", "Cannot open @", 2, ""},
        {"LISTRA text", ListraPath, {"basic", "@"}, ".TXT", "Cannot open @ for output", 2, ""},
        {"KARVEL PRG file", KarvelPath, {"big", "@"}, ".PRG", "Cannot create @", 3, ""},
        {"KARVEL T64 file", KarvelPath, {"big", "@", "/6"}, ".T64", "Cannot create @", 3, ""},
        {"KARVEL P00 file", KarvelPath, {"big", "@", "/0"}, ".P00", "Cannot create @", 3, ""},
        {"KARVEL report", KarvelPath, {"list", "/L", "/R=@"}, ".REP", "", 0, "list.prg"},
    };
    return outputs;
}

// Inputs large enough that every output passes the file-size limit below.
void WriteInputs(const ScratchDir& dir) {
    // Load address $1000, low byte first, then 0x4000 = 16384 one-byte instructions to list or
    // dump.
    WriteFile(dir / "game.prg", Bytes("00 10") + std::string(0x4000, '\xEA'));
    // Each BASIC line takes 19 bytes and lists at least the 13 characters of its quoted text, so
    // 1000 lines give over 13000 bytes of text.
    WriteFile(dir / "basic.prg", robustness::BasicProgram(0x0801, 1000));
    // The two bytes lie 0x2000 = 8192 apart, so a tiny source gives a program file of twice the
    // limit once the gap is filled.
    WriteFile(dir / "big.asm", "*=$1000\r\n.byte 1\r\n*=$3000\r\n.byte 2\r\n");
    std::string list;
    // 400 lines of 37 bytes make a source of 14800 bytes but only 400 bytes of code: the report
    // passes the limit while list.prg stays under it.
    for (int line = 0; line < 400; ++line) list += " nop ; a line of the compiling list\r\n";
    WriteFile(dir / "list.asm", list);
}

// Has to stay below the smallest output made from WriteInputs; otherwise that write succeeds and
// WriteFailsMidway fails on a normal exit.
constexpr long FileSizeLimit = 4096;

// Puts the output name into a copy of the arguments: "/R=@" with "out" becomes "/R=out", and an
// argument without "@" such as "big" passes unchanged.
std::vector<std::string> With(const std::vector<std::string>& arguments, const std::string& outputArgument) {
    std::vector<std::string> result;
    result.reserve(arguments.size());
    for (const std::string& argument : arguments) result.push_back(ReplaceAll(argument, "@", outputArgument));
    return result;
}

// Names in the second listing that the first lacks. Both must be sorted for set_difference, as
// ScratchDir::Entries returns them. A file that vanished or changed its contents does not show up
// here, nor does anything inside a subfolder.
std::vector<std::string> Added(std::vector<std::string> before, std::vector<std::string> after) {
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
    return added;
}

// The run found the output unwritable from the start.
void ExpectCannotCreate(const Output& output, const ProgramRun& run, const std::string& printedName) {
    // A dropped output does not fail the run: the exit code is 0, the report is not announced, and
    // the file beside it is still reported as created.
    if (output.CannotCreate.empty()) {
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_FALSE(Contains(run.Output, "Report generated in")) << run.Output;
        EXPECT_TRUE(Contains(run.Output, UpperAsciiText(output.WrittenBeside) + " created from $")) << run.Output;
    } else {
        EXPECT_EQ(run.ExitCode, output.CannotCreateExit) << run.Output;
        // For example, "Cannot open @" and the printed name OUT.DIS give "Error:  Cannot open
        // OUT.DIS", which must be the last line on the screen.
        EXPECT_EQ(LastLine(run.Output), "Error:  " + ReplaceAll(output.CannotCreate, "@", printedName)) << run.Output;
        EXPECT_FALSE(Contains(run.Output, " created")) << run.Output;
    }
}

std::vector<std::string> ExpectedBeside(const Output& output) {
    if (output.WrittenBeside.empty()) return {};
    return {output.WrittenBeside};
}

TEST(OutputFailures, OutputDirectoryDoesNotExist) {
    for (const Output& output : Outputs()) {
        SCOPED_TRACE(output.Label);
        ScratchDir dir;
        WriteInputs(dir);
        const std::vector<std::string> before = dir.Entries();
        ProgramRun run = RunProgram(output.Program, With(output.Arguments, "nodir/out"), dir.Path());
        ExpectCannotCreate(output, run, "NODIR/OUT" + output.Extension);
        // Also catches a program that makes the missing folder itself, since "nodir" would then be
        // a new entry.
        EXPECT_EQ(Added(before, dir.Entries()), ExpectedBeside(output));
    }
}

TEST(OutputFailures, OutputNameIsADirectory) {
    for (const Output& output : Outputs()) {
        SCOPED_TRACE(output.Label);
        ScratchDir dir;
        WriteInputs(dir);
        // Lower case on disk: the name resolves to the directory ignoring case.
        std::string onDisk = "out" + output.Extension;
        // Turns "out.DIS" into "out.dis", while the expected message keeps the upper-case form.
        std::transform(onDisk.begin(), onDisk.end(), onDisk.begin(), LowerAscii);
        std::filesystem::create_directory(dir / onDisk);
        const std::vector<std::string> before = dir.Entries();
        ProgramRun run = RunProgram(output.Program, With(output.Arguments, "out"), dir.Path());
        ExpectCannotCreate(output, run, "OUT" + output.Extension);
        EXPECT_TRUE(std::filesystem::is_directory(dir / onDisk));
        // An empty directory shows that no temporary file was left inside it, which the top-level
        // comparison below cannot see.
        EXPECT_TRUE(std::filesystem::is_empty(dir / onDisk));
        EXPECT_EQ(Added(before, dir.Entries()), ExpectedBeside(output));
    }
}

// The temporary file beside it has a short name and can be made; the output used
// to fail only at the rename, as an I/O failure after the whole output was written.
TEST(OutputFailures, NameLongerThanTheFileSystemAllows) {
    // Common file systems allow 255 bytes for one name, so 300 is too long even before the
    // extension.
    const std::string name(300, 'a');
    for (const Output& output : Outputs()) {
        SCOPED_TRACE(output.Label);
        ScratchDir dir;
        WriteInputs(dir);
        const std::vector<std::string> before = dir.Entries();
        // The extension is passed along here, unlike in the other tests, and the printed name must
        // still carry it only once.
        ProgramRun run = RunProgram(output.Program, With(output.Arguments, name + output.Extension), dir.Path());
        std::string printed(name.size(), 'A');
        ExpectCannotCreate(output, run, printed + output.Extension);
        EXPECT_EQ(Added(before, dir.Entries()), ExpectedBeside(output));
    }
}

TEST(OutputFailures, ReadOnlyDirectoryForAUserWithoutRoot) {
    if (test_support::ProgramsRunOnWindows)
        GTEST_SKIP() << "POSIX users and permissions: Wine runs the Windows programs as the one user of its prefix";
    if (!NonRootUserAvailable()) GTEST_SKIP() << "no user without root's rights to run the programs as";
    for (const Output& output : Outputs()) {
        SCOPED_TRACE(output.Label);
        ScratchDir dir;
        WriteInputs(dir);
        const std::string target = "OUT" + output.Extension;
        std::filesystem::create_directory(dir / "locked");
        WriteFile(dir / "locked" / target, "old");
        // The scratch folder itself stays writable because the report case must still leave
        // list.prg there. Only "locked" is closed, after its old file is in place.
        OpenToAllUsers(dir.Path(), true);
        OpenToAllUsers(dir / "locked", false);
        const std::vector<std::string> before = dir.Entries();
        ProgramRun run = RunProgram(output.Program, With(output.Arguments, "locked/out"), dir.Path(), 0, true);
        ExpectCannotCreate(output, run, "LOCKED/" + target);
        EXPECT_EQ(ReadFile(dir / "locked" / target), "old");
        // Entries lists the top level only, so "locked" is counted separately: one entry means the
        // old file and no temporary file beside it.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "locked"), {}), 1);
        EXPECT_EQ(Added(before, dir.Entries()), ExpectedBeside(output));
    }
}

TEST(OutputFailures, WriteFailsMidway) {
    if (test_support::ProgramsRunOnWindows)
        GTEST_SKIP() << "a POSIX file-size limit makes the write fail; Windows has none (its unit tests end a failed "
                        "read with exit code 74)";
    for (const Output& output : Outputs()) {
        SCOPED_TRACE(output.Label);
        ScratchDir dir;
        WriteInputs(dir);
        const std::string target = "OUT" + output.Extension;
        WriteFile(dir / target, "old");
        const std::vector<std::string> before = dir.Entries();
        ProgramRun run = RunProgram(output.Program, With(output.Arguments, "out"), dir.Path(), FileSizeLimit);
        // A write that breaks off ends with 74 for each output, whatever its CannotCreateExit.
        // Even the report, dropped silently when it cannot be created, fails the run here.
        EXPECT_EQ(run.ExitCode, 74) << run.Output;
        EXPECT_EQ(LastLine(run.Output), "Error:  Input or output failed on " + target) << run.Output;
        EXPECT_FALSE(Contains(run.Output, " created")) << run.Output;
        // The old contents must survive, so the target may not be truncated before the new output
        // is complete.
        EXPECT_EQ(ReadFile(dir / target), "old");
        // Not ExpectedBeside: when the report breaks off midway, list.prg must not be left behind
        // either.
        EXPECT_EQ(Added(before, dir.Entries()), std::vector<std::string>{});
    }
}

}  // namespace

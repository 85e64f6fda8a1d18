// Every input of the three programs in place but unreadable: without read
// permission, a directory, a FIFO without a writer, and a file that ends before
// the size it claims (a read that fails after the open).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "robustness/robustness_support.h"
#include "support/test_support.h"

namespace {

using namespace test_support;
using robustness::LastLine;

// One input that a program reads, with the files around it.
struct Input {
    std::string Label;
    const std::string& Program;
    std::vector<std::string> Arguments;
    std::string FileName;    // the input on disk
    std::string Contents;    // what it holds when it is readable
    std::string MainSource;  // KARVEL's main file when the input is an include
    std::string CannotOpen;  // the last screen line when it cannot be opened
    int CannotOpenExit;
    std::string PrintedName;  // the name in the I/O failure message
};

const std::vector<Input>& Inputs() {
    static const std::string prg = Bytes("00 C0 A9 00 60");
    static const std::vector<Input> inputs = {
        {"DORMIK input", DormikPath, {"game"}, "game.prg", prg, "", "Error:  Cannot open GAME.PRG", 2, "GAME.PRG"},
        {"LISTRA input", ListraPath, {"game"}, "game.prg", prg, "", "Error:  Cannot open GAME.PRG", 2, "GAME.PRG"},
        {"KARVEL source", KarvelPath, {"main"}, "main.asm", " nop\r\n", "", "Cannot open source file", 11, "MAIN.ASM"},
        {"KARVEL include file",
         KarvelPath,
         {"main"},
         "inc.asm",
         " nop\r\n",
         ".include inc\r\n",
         "  .include inc",
         22,
         "INC.ASM"},
        {"KARVEL binary file",
         KarvelPath,
         {"main"},
         "bin.prg",
         prg,
         ".incbin bin.prg\r\n",
         "  .incbin bin.prg",
         22,
         "BIN.PRG"},
    };
    return inputs;
}

// KARVEL's line above the source line for an include or binary that cannot be read.
constexpr const char* CannotOpenIncludeLine = "Error in MAIN.ASM at line 1 : Cannot open include file";

void Prepare(const ScratchDir& dir, const Input& input) {
    if (!input.MainSource.empty()) WriteFile(dir / "main.asm", input.MainSource);
}

void ExpectCannotOpen(const Input& input, const ProgramRun& run) {
    EXPECT_EQ(run.ExitCode, input.CannotOpenExit) << run.Output;
    std::string expected = input.CannotOpen;
    if (!input.MainSource.empty()) expected = std::string(CannotOpenIncludeLine) + "\n" + input.CannotOpen;
    EXPECT_TRUE(robustness::Contains(run.Output, "\n" + expected + "\n")) << run.Output;
}

TEST(UnreadableInputs, NoReadPermissionForAUserWithoutRoot) {
    if (test_support::ProgramsRunOnWindows)
        GTEST_SKIP() << "POSIX users and permissions: Wine runs the Windows programs as the one user of its prefix";
    if (!NonRootUserAvailable()) GTEST_SKIP() << "no user without root's rights to run the programs as";
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.Label);
        ScratchDir dir;
        Prepare(dir, input);
        WriteFile(dir / input.FileName, input.Contents);
        std::filesystem::permissions(dir / input.FileName, std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::replace);
        OpenToAllUsers(dir.Path(), true);
        ExpectCannotOpen(input, RunProgram(input.Program, input.Arguments, dir.Path(), 0, true));
    }
}

TEST(UnreadableInputs, DirectoryInItsPlace) {
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.Label);
        ScratchDir dir;
        Prepare(dir, input);
        std::filesystem::create_directory(dir / input.FileName);
        ExpectCannotOpen(input, RunProgram(input.Program, input.Arguments, dir.Path()));
    }
}

// A FIFO has neither size nor position; opening one without a writer used to wait
// for a writer for ever.
TEST(UnreadableInputs, FifoWithoutWriter) {
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.Label);
        ScratchDir dir;
        Prepare(dir, input);
        ASSERT_EQ(mkfifo((dir / input.FileName).c_str(), 0644), 0);
        ExpectCannotOpen(input, RunProgram(input.Program, input.Arguments, dir.Path(), 0, false, 20));
    }
}

// A sysfs attribute reports a size of a page and holds a few bytes: reading it
// ends early, as a read error after a successful open would.
const char* const ShortFile = "/sys/kernel/uevent_seqnum";

bool ShortFileAvailable() {
    struct stat status;
    if (stat(ShortFile, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    std::ifstream in(ShortFile, std::ios::binary);
    const std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return contents.size() >= 3 && static_cast<std::uintmax_t>(status.st_size) > contents.size();
}

TEST(UnreadableInputs, ReadEndsBeforeTheSizeOfTheFile) {
    if (!ShortFileAvailable()) GTEST_SKIP() << ShortFile << " is missing or reads as long as its size";
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.Label);
        ScratchDir dir;
        Prepare(dir, input);
        std::filesystem::create_symlink(ShortFile, dir / input.FileName);
        ProgramRun run = RunProgram(input.Program, input.Arguments, dir.Path());
        EXPECT_EQ(run.ExitCode, 74) << run.Output;
        EXPECT_EQ(LastLine(run.Output), "Error:  Input or output failed on " + input.PrintedName) << run.Output;
    }
}

}  // namespace

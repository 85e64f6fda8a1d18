// The Windows programs, run through Wine: drive letters and '\' paths, NUL as an
// output, names beyond ASCII from the UTF-16 command line, '/' that always starts an
// option, and console lines that end with CR LF. Skipped for the native programs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ascii_case.h"
#include "support/test_support.h"

namespace {

using test_support::Bytes;
using test_support::KarvelPath;
using test_support::ProgramRun;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::ScratchDir;
using test_support::WriteFile;

const std::string Source = " *=$C000\r\n LDA #1\r\n RTS\r\n";
const std::string Program = Bytes("00 C0 A9 01 60");
const std::string Banner = "KARVEL v1.1  - C64 (6510) Assembler";

// The folder as Wine shows it to the programs: drive Z: is the root of the host.
std::string WindowsFolder(const ScratchDir& dir) { return test_support::ProgramPathArgument(dir.Path()) + "\\"; }

class WindowsPrograms : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::ProgramsRunOnWindows) GTEST_SKIP() << "for the Windows programs (make test-windows)";
    }
    ScratchDir dir_;
};

TEST_F(WindowsPrograms, DriveLetterAndBackslashPaths) {
    std::filesystem::create_directory(dir_ / "src");
    WriteFile(dir_ / "src" / "p.asm", Source);
    const std::string folder = WindowsFolder(dir_);
    struct Case {
        std::vector<std::string> Arguments;
        std::string Written;  // relative to the scratch folder
        std::string Shown;
    };
    const Case cases[] = {
        {{folder + "SRC\\P", folder + "A"}, "A.PRG", UpperAsciiText(folder) + "A.PRG"},
        {{folder.substr(2) + "src\\p", folder.substr(2) + "b"}, "b.prg", UpperAsciiText(folder.substr(2)) + "B.PRG"},
        {{"src\\p", "src\\c"}, "src/c.prg", "SRC\\C.PRG"},
        {{"Z:src/p", "src/d.t64"}, "src/d.t64", "SRC/D.T64"},  // the current folder of drive Z:
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunProgram(KarvelPath, c.Arguments, dir_.Path());
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_NE(run.Output.find(c.Shown + " created from $C000 to $C002\n"), std::string::npos) << run.Output;
        ASSERT_TRUE(test_support::FileExists(dir_ / c.Written)) << c.Written;
        if (!c.Written.ends_with(".t64")) {
            EXPECT_EQ(ReadFile(dir_ / c.Written), Program);
        }
    }
}

// make reads '\' as an escape: the dependency file writes every separator as '/'.
TEST_F(WindowsPrograms, DependencyFilesWriteEverySeparatorAsASlash) {
    std::filesystem::create_directories(dir_ / "src" / "inc");
    std::filesystem::create_directory(dir_ / "out");
    WriteFile(dir_ / "src" / "inc" / "screen.asm", " RTS\r\n");
    WriteFile(dir_ / "src" / "game.asm", " *=$C000\r\n .INCLUDE src\\inc\\screen\r\n");
    const ProgramRun run = RunProgram(KarvelPath, {"src\\game", "out\\..\\game", "--deps=out\\game.d"}, dir_.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    std::string rules = ReadFile(dir_ / "out" / "game.d");
    std::erase(rules, '\r');
    EXPECT_EQ(rules, "out/../game.prg: src/game.asm src/inc/screen.asm\n\nsrc/game.asm:\n\nsrc/inc/screen.asm:\n");
}

TEST_F(WindowsPrograms, NulAsAnOutputIsWrittenInPlace) {
    WriteFile(dir_ / "p.asm", Source);
    ProgramRun run = RunProgram(KarvelPath, {"p", "NUL", "/R=nul"}, dir_.Path());
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("NUL.PRG created from $C000 to $C002\n"), std::string::npos) << run.Output;
    run = RunProgram(test_support::DormikPath, {"Z:P.ASM", "nul", "/X"}, dir_.Path());
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"p.asm"});
}

TEST_F(WindowsPrograms, NamesBeyondAsciiComeFromTheWideCommandLine) {
    const std::string name =
        "Gr\xC3\xBC\xC3\x9F"
        "e";  // Grüße
    WriteFile(dir_ / (name + ".asm"), Source);
    // Wine's file system, like Windows', ignores the case of ü as well; the names
    // made from the input's take its case on disk and are shown with ASCII upper-cased.
    ProgramRun run = RunProgram(KarvelPath,
                                {"GR\xC3\x9C\xC3\x9F"
                                 "E",
                                 "/S"},
                                dir_.Path());
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("Assembling GR\xC3\x9C\xC3\x9F"
                              "E.ASM\nGR\xC3\xBC\xC3\x9F"
                              "E.PRG created from $C000"),
              std::string::npos)
        << run.Output;
    EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{name + ".asm", name + ".prg", name + ".rep"}));
    EXPECT_EQ(ReadFile(dir_ / (name + ".prg")), Program);
    run = RunProgram(test_support::ListraPath, {WindowsFolder(dir_) + name + ".prg", name + ".txt"}, dir_.Path());
    EXPECT_EQ(run.ExitCode, 2) << run.Output;  // machine code, no BASIC program
    EXPECT_TRUE(test_support::FileExists(dir_ / (name + ".txt")));
}

TEST_F(WindowsPrograms, ASlashAlwaysStartsAnOption) {
    WriteFile(dir_ / "p.asm", Source);
    const std::string posixPath = (dir_ / "p.asm").string();
    const ProgramRun run = RunProgram(KarvelPath, {posixPath}, dir_.Path());
    EXPECT_EQ(run.ExitCode, 1) << run.Output;  // an unknown option: the usage text
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"p.asm"});
}

TEST_F(WindowsPrograms, NoOutputReplacesAnInputUnderAnotherName) {
    WriteFile(dir_ / "p.asm", Source);
    const ProgramRun run = RunProgram(KarvelPath, {"p", WindowsFolder(dir_) + "P.ASM"}, dir_.Path());
    EXPECT_EQ(run.ExitCode, 3) << run.Output;
    EXPECT_EQ(ReadFile(dir_ / "p.asm"), Source);
}

TEST_F(WindowsPrograms, ConsoleLinesEndWithCrLf) {
    WriteFile(dir_ / "p.asm", Source);
    // Started through the runner itself, RunProgram passes the screen on unchanged.
    const ProgramRun run = RunProgram(test_support::ProgramRunner, {KarvelPath, "p"}, dir_.Path());
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, Banner + "\r\n\r\nAssembling P.ASM\r\nP.PRG created from $C000 to $C002\r\n");
}

}  // namespace

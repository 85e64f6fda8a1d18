// The programs under GNU make: a rule runs once, a second make finds nothing to do,
// and make clean removes what the rules made, because every file is created under
// the name the rule gave it. With KARVEL's dependency files make also follows the
// includes and binary files, and the bundled examples build with their makefile.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using test_support::Bytes;
using test_support::FileExists;
using test_support::ProgramRun;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::ScratchDir;
using test_support::WriteFile;

std::string MakePath() {
    for (const char* candidate : {"/usr/bin/make", "/bin/make", "/usr/local/bin/make"})
        if (std::filesystem::exists(candidate)) return candidate;
    return "";
}

TEST(Make, RulesRunOnceAndCleanRemovesWhatTheyMade) {
    const std::string make = MakePath();
    if (make.empty()) GTEST_SKIP() << "GNU make is not installed";
    ScratchDir dir;
    WriteFile(dir / "x.asm", " *=$C000\n LDA #1\n RTS\n");
    WriteFile(dir / "y.prg", Bytes("01 08 0B 08 0A 00 9E 32 30 36 31 00 00 00"));
    WriteFile(dir / "Makefile", "KARVEL = " + test_support::ProgramCommandText(test_support::KarvelPath) + "\n" +
                                    "DORMIK = " + test_support::ProgramCommandText(test_support::DormikPath) + "\n" +
                                    "LISTRA = " + test_support::ProgramCommandText(test_support::ListraPath) + "\n" +
                                    "all: x.prg x.dis y.txt\n"
                                    "x.prg: x.asm\n\t$(KARVEL) $< $@\n"
                                    "x.dis: x.prg\n\t$(DORMIK) $< $@\n"
                                    "y.txt: y.prg\n\t$(LISTRA) $< $@\n"
                                    "clean:\n\trm -f x.prg x.dis y.txt\n");
    const std::vector<std::string> sources = dir.Entries();

    ProgramRun first = RunProgram(make, {}, dir.Path());
    ASSERT_EQ(first.ExitCode, 0) << first.Output;
    EXPECT_NE(first.Output.find("X.PRG created from $C000 to $C002"), std::string::npos) << first.Output;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Makefile", "x.asm", "x.dis", "x.prg", "y.prg", "y.txt"}));

    // Nothing is out of date: make -q answers 0, and a second make runs no program.
    EXPECT_EQ(RunProgram(make, {"-q"}, dir.Path()).ExitCode, 0);
    ProgramRun second = RunProgram(make, {}, dir.Path());
    EXPECT_EQ(second.ExitCode, 0);
    EXPECT_NE(second.Output.find("Nothing to be done for 'all'"), std::string::npos) << second.Output;

    ProgramRun clean = RunProgram(make, {"clean"}, dir.Path());
    EXPECT_EQ(clean.ExitCode, 0) << clean.Output;
    EXPECT_EQ(dir.Entries(), sources);
}

// Changes a file "now", after every other file of its folder: those are dated back
// first, whatever the file system's time resolution.
void Touch(const ScratchDir& dir, const std::string& name) {
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        if (entry.is_regular_file()) std::filesystem::last_write_time(entry.path(), now - std::chrono::seconds(10));
    std::filesystem::last_write_time(dir / name, now);
}

bool Rebuilt(const ProgramRun& run) { return run.Output.find("GAME.PRG created from") != std::string::npos; }

TEST(Make, DependencyFilesFollowIncludesAndBinaryFiles) {
    const std::string make = MakePath();
    if (make.empty()) GTEST_SKIP() << "GNU make is not installed";
    ScratchDir dir;
    std::filesystem::create_directories(dir / "src/inc");
    std::filesystem::create_directories(dir / "data");
    const std::string main = " *=$C000\n .INCLUDE inc/screen\n .INCBIN colours.prg\n RTS\n";
    WriteFile(dir / "src/game.asm", main);
    WriteFile(dir / "src/inc/screen.asm", "CLEAR LDA #1\n");    // found beside game.asm
    WriteFile(dir / "data/colours.prg", Bytes("00 C1 00 01"));  // found in --include-dir
    WriteFile(dir / "Makefile",
              "KARVEL = " + test_support::ProgramCommandText(test_support::KarvelPath) + "\n" +
                  "all: game.prg\n"
                  "%.prg: src/%.asm\n\t$(KARVEL) $< $@ --error-format=gnu --include-dir=data --deps=$*.d\n"
                  "-include game.d\n");

    const ProgramRun first = RunProgram(make, {}, dir.Path());
    ASSERT_EQ(first.ExitCode, 0) << first.Output;
    ASSERT_TRUE(Rebuilt(first)) << first.Output;
    const ProgramRun second = RunProgram(make, {}, dir.Path());
    EXPECT_EQ(second.ExitCode, 0);
    EXPECT_NE(second.Output.find("Nothing to be done for 'all'"), std::string::npos) << second.Output;

    for (const char* input : {"src/inc/screen.asm", "data/colours.prg"}) {
        Touch(dir, input);
        EXPECT_EQ(RunProgram(make, {"-q"}, dir.Path()).ExitCode, 1) << input;
        const ProgramRun again = RunProgram(make, {}, dir.Path());
        EXPECT_EQ(again.ExitCode, 0) << again.Output;
        EXPECT_TRUE(Rebuilt(again)) << input << "\n" << again.Output;
        EXPECT_EQ(RunProgram(make, {"-q"}, dir.Path()).ExitCode, 0) << input;
    }

    // The include goes, and its line with it: make still runs the rule.
    std::filesystem::remove(dir / "src/inc/screen.asm");
    WriteFile(dir / "src/game.asm", " *=$C000\n .INCBIN colours.prg\n RTS\n");
    Touch(dir, "src/game.asm");
    const ProgramRun without = RunProgram(make, {}, dir.Path());
    EXPECT_EQ(without.ExitCode, 0) << without.Output;
    EXPECT_TRUE(Rebuilt(without)) << without.Output;
    EXPECT_EQ(ReadFile(dir / "game.d").find("screen"), std::string::npos) << ReadFile(dir / "game.d");
    EXPECT_EQ(RunProgram(make, {"-q"}, dir.Path()).ExitCode, 0);
}

// Each character that make reads specially in a rule but lets a name hold: the
// program, its source and the file the source includes are named with it, and the
// include is known to make only through the dependency file. The first make builds,
// a second has nothing to do, and a change to the include builds again.
TEST(Make, DependencyFilesEscapeWhatMakeReadsSpecially) {
    const std::string make = MakePath();
    if (make.empty()) GTEST_SKIP() << "GNU make is not installed";
    struct Case {
        std::string Stem;      // of the source and the program
        std::string Include;   // as the source names it
        std::string MakeName;  // of the program, as a makefile writes it
        bool OnWindows;        // a name Windows can hold
    };
    const std::vector<Case> cases = {
        {"a b", "inc.a", "a\\ b.prg", true},
        {"a#b", "i#.a#", "a\\#b.prg", true},
        {"a$b", "i$.a$", "a$$b.prg", true},
        {"a%b", "i%.a%", "a%b.prg", true},
        {"a=b", "i=.a=", "a$(if ,,=)b.prg", true},
        {"a&b", "i&.a&", "a&b.prg", true},  // a final "&" before ":" would group targets
        {"a[b", "i[.a[", "a[b.prg", true},
        {"a:b", "inc.a", "a\\:b.prg", false},
        {"a*b", "i*.a*", "a*b.prg", false},  // axb.asm is there too: no wildcard may match it
        {"a?b", "i?.a?", "a?b.prg", false},
    };
    for (const Case& c : cases) {
        if (test_support::ProgramsRunOnWindows && !c.OnWindows) continue;
        ScratchDir dir;
        WriteFile(dir / (c.Stem + ".asm"), " *=$C000\r\n .INCLUDE " + c.Include + "\r\n RTS\r\n");
        WriteFile(dir / c.Include, " NOP\r\n");
        WriteFile(dir / "axb.asm", "");
        WriteFile(dir / "Makefile", "KARVEL = " + test_support::ProgramCommandText(test_support::KarvelPath) + "\n" +
                                        ".PHONY: all\nall: " + c.MakeName +
                                        "\n"
                                        "%.prg:\n\t$(KARVEL) '$*.asm' '$@' --deps=deps.d\n"
                                        "-include deps.d\n");
        const ProgramRun first = RunProgram(make, {}, dir.Path());
        ASSERT_EQ(first.ExitCode, 0) << c.Stem << "\n" << first.Output;
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Makefile", c.Stem + ".asm", c.Stem + ".prg", "axb.asm",
                                                           "deps.d", c.Include}))
            << c.Stem;
        EXPECT_EQ(RunProgram(make, {"-q"}, dir.Path()).ExitCode, 0) << c.Stem << "\n" << ReadFile(dir / "deps.d");
        Touch(dir, c.Include);
        EXPECT_EQ(RunProgram(make, {"-q"}, dir.Path()).ExitCode, 1) << c.Stem << "\n" << ReadFile(dir / "deps.d");
        const ProgramRun again = RunProgram(make, {}, dir.Path());
        EXPECT_NE(again.Output.find("created from"), std::string::npos) << c.Stem << "\n" << again.Output;
        EXPECT_EQ(RunProgram(make, {"-q"}, dir.Path()).ExitCode, 0) << c.Stem;
    }
}

TEST(Make, TheExamplesBuildWithTheirMakefile) {
    const std::string make = MakePath();
    if (make.empty()) GTEST_SKIP() << "GNU make is not installed";
    const std::filesystem::path examples = test_support::FixtureDir.parent_path().parent_path() / "examples";
    ScratchDir dir;
    for (const char* name : {"Makefile", "hello.asm", "screen.asm", "colours.prg", "liftoff.asm"})
        std::filesystem::copy_file(examples / name, dir / name);
    const std::string karvel = "KARVEL=" + test_support::ProgramCommandText(test_support::KarvelPath);

    const ProgramRun first = RunProgram(make, {karvel}, dir.Path());
    ASSERT_EQ(first.ExitCode, 0) << first.Output;
    for (const char* made : {"hello.prg", "hello.d", "hello.lbl", "liftoff.prg", "liftoff.d", "liftoff.lbl"})
        EXPECT_TRUE(FileExists(dir / made)) << made;
    EXPECT_EQ(ReadFile(dir / "hello.d").substr(0, 49), "hello.prg hello.lbl: hello.asm screen.asm colours")
        << ReadFile(dir / "hello.d");
    EXPECT_EQ(RunProgram(make, {"-q", karvel}, dir.Path()).ExitCode, 0);
    Touch(dir, "screen.asm");
    const ProgramRun again = RunProgram(make, {karvel}, dir.Path());
    EXPECT_NE(again.Output.find("HELLO.PRG created"), std::string::npos) << again.Output;
    EXPECT_EQ(again.Output.find("LIFTOFF.PRG created"), std::string::npos) << again.Output;

    // clean leaves the sources, the binary file among them.
    EXPECT_EQ(RunProgram(make, {"clean"}, dir.Path()).ExitCode, 0);
    EXPECT_EQ(dir.Entries(),
              (std::vector<std::string>{"Makefile", "colours.prg", "hello.asm", "liftoff.asm", "screen.asm"}));
}

}  // namespace

// The programs under GNU make: a rule runs once, a second make finds nothing to do,
// and make clean removes what the rules made, because every file is created under
// the name the rule gave it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using test_support::Bytes;
using test_support::ProgramRun;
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
    WriteFile(dir / "Makefile",
              "KARVEL = " + test_support::ProgramCommandText(test_support::KarvelPath) + "\n" +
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

}  // namespace

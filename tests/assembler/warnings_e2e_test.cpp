// KARVEL's warning options end to end: warnings on standard error leave the screen,
// the exit code and the program file as they were; --warnings-as-errors fails the
// run; --no-warn takes only the names of the kinds.

#include <gtest/gtest.h>

#include <filesystem>

#include "assembler_test_support.h"
#include "support/test_support.h"

namespace karvel {

namespace {

using assembler_test::Karvel;
using test_support::LfLines;
using test_support::ReadFile;

const std::string Source = " *=$C000\r\n .BYTE 2 3\r\n .BYTE 2, 3\r\n";

TEST(WarningOptions, WarningsGoToStandardErrorOnly) {
    Karvel plain;
    Karvel warned;
    plain.Source("m.asm", Source);
    warned.Source("m.asm", Source);
    const auto without = plain.Run({"m"});
    const auto with = warned.Run({"m", "--warnings"});
    // The two runs have folders of their own, so the program files compared below cannot be one
    // and the same file.
    EXPECT_EQ(with.ExitCode, 0);
    EXPECT_EQ(with.StandardOutput, without.StandardOutput);
    EXPECT_EQ(ReadFile(warned.Dir / "m.prg"), ReadFile(plain.Dir / "m.prg"));
    // Column 9 is the blank between the digits, not the start of the number: in " .BYTE 2 3" the 2
    // stands at 8.
    EXPECT_EQ(with.StandardError,
              LfLines({"m.asm:2:9: warning: Blank inside a number or name, which joins its parts ('2 3' is read as "
                       "'23') [-Wblank-in-token]",
                       "  .BYTE 2 3", "karvel: 1 warning"}));
    // With its one kind switched off, the source gives no output at all here, not even the closing
    // count.
    EXPECT_EQ(warned.Run({"m", "--warnings", "--no-warn=blank-in-token"}).StandardError, "");
}

TEST(WarningOptions, WarningsAsErrorsFailTheRun) {
    Karvel k;
    k.Source("m.asm", Source);
    const auto run = k.Run({"m", "--warnings-as-errors", "--vice-labels=m.lbl"});
    // The warning becomes an error on both outputs, and neither the program nor the label file
    // that was asked for is written.
    EXPECT_EQ(run.ExitCode, 4);
    EXPECT_EQ(run.StandardOutput, LfLines({assembler_test::KarvelBannerLine, "", "Assembling M.ASM",
                                           "Error:  1 warning treated as errors"}));
    EXPECT_TRUE(run.StandardError.starts_with("m.asm:2:9: error: Blank inside")) << run.StandardError;
    EXPECT_TRUE(run.StandardError.ends_with("\nkarvel: 1 error\n")) << run.StandardError;
    EXPECT_FALSE(std::filesystem::exists(k.Dir / "m.prg"));
    EXPECT_FALSE(std::filesystem::exists(k.Dir / "m.lbl"));
    // A clean source stays a clean run.
    k.Source("ok.asm", " *=$C000\r\n .BYTE 2, 3\r\n");
    EXPECT_EQ(k.Run({"ok", "--warnings-as-errors"}).ExitCode, 0);
}

TEST(WarningOptions, NoWarnTakesTheNameOfAKind) {
    Karvel k;
    k.Source("m.asm", Source);
    // These kinds do not occur in the source. Its blank-in-token warning still comes, but a
    // warning leaves the exit code at 0.
    for (const std::string name : {"overlap", "wrap", "empty-item", "incbin-address", "long-name", "include-shadow"})
        EXPECT_EQ(k.Run({"m", "--warnings", "--no-warn=" + name}).ExitCode, 0) << name;
    // One letter too many: a name has to match in full, and a wrong one is a usage error rather
    // than being ignored.
    const auto refused = k.Run({"m", "--no-warn=overlaps"});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(refused.StandardError, LfLines({"karvel: invalid value in '--no-warn=overlaps'"}));
}

}  // namespace

}  // namespace karvel

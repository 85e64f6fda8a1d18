// KARVEL's errors and warnings in an editor: what --error-format=gnu and --warnings
// write, read by Debian's vim (headless) with the errorformat the README gives, lands
// in the quickfix list with file, line, column, kind and text.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

using test_support::ReadFile;
using test_support::RunProgram;
using test_support::ScratchDir;
using test_support::WriteFile;

std::string VimPath() {
    for (const char* candidate : {"/usr/bin/vim", "/usr/bin/vim.basic", "/usr/local/bin/vim"})
        if (std::filesystem::exists(candidate)) return candidate;
    return "";
}

// The "set errorformat=..." line of the README, as a user copies it.
std::string ReadmeErrorFormat() {
    std::istringstream lines(ReadFile(test_support::FixtureDir.parent_path().parent_path() / "README.md"));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("set errorformat=");
        if (at != std::string::npos) return line.substr(at);
    }
    return "";
}

TEST(Editors, VimReadsEveryErrorWithTheReadmesErrorFormat) {
    const std::string vim = VimPath();
    if (vim.empty()) GTEST_SKIP() << "vim is not installed";
    const std::string errorFormat = ReadmeErrorFormat();
    ASSERT_FALSE(errorFormat.empty());
    ScratchDir dir;
    std::filesystem::create_directories(dir / "src/inc");
    WriteFile(dir / "src/game.asm", " *=$C000\n LDA #300\nSTART NOP\nSTART NOP\n .INCLUDE inc/screen\n .BYTE 2 3\n");
    WriteFile(dir / "src/inc/screen.asm", " NOP\n\tJMP  AWAY\n");
    const auto run = RunProgram(test_support::KarvelPath,
                                {"src/game", "--error-format=gnu", "--max-errors=0", "--warnings"}, dir.Path());
    ASSERT_NE(run.ExitCode, 0);
    WriteFile(dir / "errors.txt", run.StandardError);
    const std::string listing =
        "call writefile(map(getqflist(), {_, e -> bufname(e.bufnr) . '|' . e.lnum . '|' . e.col . '|' . e.type . "
        "'|' . e.text}), 'quickfix.txt')";
    const auto read = RunProgram(vim,
                                 {"-es", "-N", "-u", "NONE", "-i", "NONE", "-c", errorFormat, "-c", "cfile errors.txt",
                                  "-c", listing, "-c", "qa!"},
                                 dir.Path());
    ASSERT_EQ(read.ExitCode, 0) << read.Output;
    EXPECT_EQ(ReadFile(dir / "quickfix.txt"),
              "src/game.asm|2|6|e|Byte operand expected ($012C is over $FF)\n"
              "src/game.asm|4|1|e|Redefiniton of existing constant or label 'START'\n"
              "src/game.asm|3|1|n|first defined here\n"
              "src/inc/screen.asm|2|7|e|Undefined symbol 'AWAY'\n"
              "src/game.asm|5|0|n|in file included from here\n"
              "src/game.asm|6|9|w|Blank inside a number or name, which joins its parts ('2 3' is read as '23') "
              "[-Wblank-in-token]\n");
}

}  // namespace

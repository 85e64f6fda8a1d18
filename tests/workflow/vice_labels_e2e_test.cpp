// KARVEL's label file for the VICE monitor against ACME's for the same program:
// the bundled example hello.asm and its ACME translation in the fixtures.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/test_support.h"

namespace {

using test_support::ProgramRun;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::ScratchDir;

// Tries the fixed paths in order without searching PATH; an empty result makes the test skip.
std::string AcmePath() {
    for (const char* candidate : {"/usr/bin/acme", "/usr/local/bin/acme"})
        if (std::filesystem::exists(candidate)) return candidate;
    return "";
}

std::vector<std::string> NonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

TEST(ViceLabels, TheGlobalLabelsOfAnExampleAreAcmes) {
    const std::string acme = AcmePath();
    if (acme.empty()) GTEST_SKIP() << "ACME is not installed";
    const std::filesystem::path examples = test_support::FixtureDir.parent_path().parent_path() / "examples";
    ScratchDir dir;
    for (const char* name : {"hello.asm", "screen.asm", "colours.prg"})
        std::filesystem::copy_file(examples / name, dir / name);
    for (const char* name : {"hello.a", "screen.a"})
        std::filesystem::copy_file(test_support::FixtureDir / "assembler/vice" / name, dir / name);

    const ProgramRun karvel = RunProgram(test_support::KarvelPath, {"hello", "--vice-labels=karvel.lbl"}, dir.Path());
    ASSERT_EQ(karvel.ExitCode, 0) << karvel.Output;
    // "-f cbm" makes ACME put the two-byte load address before the code, which the byte comparison
    // below needs.
    const ProgramRun other =
        RunProgram(acme, {"-f", "cbm", "-o", "acme.prg", "--vicelabels", "acme.lbl", "hello.a"}, dir.Path());
    ASSERT_EQ(other.ExitCode, 0) << other.Output;
    // Labels can only be compared by address if both assemblers produced the same bytes, so a
    // difference stops the test here.
    ASSERT_EQ(ReadFile(dir / "hello.prg"), ReadFile(dir / "acme.prg")) << "the translation is not the same program";

    const std::string file = ReadFile(dir / "karvel.lbl");
    const std::vector<std::string> lines = NonEmptyLines(file);
    EXPECT_EQ(lines.size(), 18u) << file;
    // The address must be four lower-case hex digits: "al C:c000 .START" matches, "al C:C000
    // .START" does not.
    const std::regex loadable(R"(^al C:[0-9a-f]{4} \.[_@?:A-Za-z][_@?:A-Za-z0-9]*$)");
    std::set<std::string> globals;
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, loadable)) << line;
        // The search starts at 5 to step over the colon of "al C:" at index 4. A later colon, as
        // in ".START:LOOP", or a name that begins with "_" keeps the line out of the comparison
        // with ACME.
        if (line.find(':', 5) == std::string::npos && line.find("._") == std::string::npos) globals.insert(line);
    }
    // With addresses of fixed width, byte order is address order, then name order.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end())) << file;

    // ACME lists constants too; KARVEL leaves them out.
    const std::set<std::string> constants = {"CHROUT",    "GETIN",       "BORDER", "RASTER", "SCREEN",
                                             "COLOURS",   "COLOURCOUNT", "ROW",    "MIDDLE", "SCREENRAM",
                                             "COLOURMAP", "BLANK",       "WHITE"};
    std::set<std::string> acmeLabels;
    // "al C:c000 .ROW" is looked up as "ROW". Without a '.', npos + 1 wraps to 0 and the whole
    // line is looked up.
    for (const std::string& line : NonEmptyLines(ReadFile(dir / "acme.lbl")))
        if (constants.count(line.substr(line.find('.') + 1)) == 0) acmeLabels.insert(line);
    // Whole lines are compared, so address and name must both agree; the sets make ACME's own
    // order irrelevant.
    EXPECT_EQ(globals, acmeLabels);
    // Two empty sets would also be equal; the count rules that out.
    EXPECT_EQ(globals.size(), 10u);
}

}  // namespace

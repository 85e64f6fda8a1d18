// Inputs that once crashed a program, hung it, tripped a sanitizer or ended it the
// wrong way, run against the built programs. Each folder under fixtures/regressions
// holds:
//   command   the program (karvel, dormik or listra), then one argument per line
//   files/    the files the run starts with (optional)
//   screen    the expected screen output
//   exit      the expected exit code
//   outputs/  files the run must leave with exactly these contents (optional); the
//             run leaves no other file than these and those of files/
//   README    what the input did before it was fixed

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace test_support;
namespace fs = std::filesystem;

// Long enough for a sanitizer build; a hang that comes back is cut off here.
constexpr unsigned TimeoutSeconds = 30;

std::vector<fs::path> Cases() {
    std::vector<fs::path> cases;
    const fs::path root = FixtureDir / "regressions";
    if (!fs::is_directory(root)) return cases;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.is_directory()) cases.push_back(entry.path());
    std::sort(cases.begin(), cases.end());
    return cases;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> TopLevelNames(const std::vector<fs::path>& folders) {
    std::vector<std::string> names;
    for (const fs::path& folder : folders)
        if (fs::is_directory(folder))
            for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

void CopyTree(const fs::path& from, const fs::path& to) {
    if (fs::is_directory(from)) fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

TEST(RegressionFixtures, EveryCaseGivesItsScreenExitCodeAndFiles) {
    const std::map<std::string, std::string> programs = {
        {"karvel", KarvelPath}, {"dormik", DormikPath}, {"listra", ListraPath}};
    const std::vector<fs::path> cases = Cases();
    ASSERT_FALSE(cases.empty()) << "no cases under " << (FixtureDir / "regressions");
    for (const fs::path& folder : cases) {
        SCOPED_TRACE(folder.filename().string());
        const std::vector<std::string> command = Lines(ReadFile(folder / "command"));
        ASSERT_FALSE(command.empty());
        ASSERT_EQ(programs.count(command.front()), 1u) << command.front();
        ScratchDir dir;
        CopyTree(folder / "files", dir.Path());
        const std::vector<std::string> arguments(command.begin() + 1, command.end());
        ProgramRun run = RunProgram(programs.at(command.front()), arguments, dir.Path(), 0, false, TimeoutSeconds);
        EXPECT_NE(run.ExitCode, TimedOutExitCode) << "ran longer than " << TimeoutSeconds << " s";
        EXPECT_EQ(run.ExitCode, std::stoi(ReadFile(folder / "exit")));
        EXPECT_EQ(run.Output, ReadFile(folder / "screen"));
        EXPECT_EQ(dir.Entries(), TopLevelNames({folder / "files", folder / "outputs"}));
        if (fs::is_directory(folder / "outputs"))
            for (const auto& expected : fs::recursive_directory_iterator(folder / "outputs")) {
                if (!expected.is_regular_file()) continue;
                const fs::path produced = dir.Path() / fs::relative(expected.path(), folder / "outputs");
                ASSERT_TRUE(FileExists(produced)) << produced;
                EXPECT_EQ(ReadFile(produced), ReadFile(expected.path())) << produced;
            }
    }
}

}  // namespace

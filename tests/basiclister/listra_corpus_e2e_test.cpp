// Every BASIC program of the shared corpus, listed by the real program: its screen
// messages must tell what the Expect column of SOURCES.md says about the walk.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace test_support;

// One run of the lister and the result it must report. A T64 file gets one of these for each table
// entry that loads; the other kinds of file use entry number 1.
struct CorpusWalk {
    std::string File;      // relative to the corpus folder
    unsigned EntryNumber;  // for T64 images
    std::string Expected;  // end, end+N, outside@HHHH, backwards@HHHH, with ",notasc"
};

// Splits a table row at the bars and trims the blanks, so "| a | b |" gives a and b. Blank cells
// are dropped, which moves later cells to lower indexes.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream stream(row);
    std::string cell;
    while (std::getline(stream, cell, '|')) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        if (first != std::string::npos) cells.push_back(cell.substr(first, last - first + 1));
    }
    return cells;
}

std::string Unquoted(const std::string& cell) {
    return cell.size() >= 2 && cell.front() == '`' && cell.back() == '`' ? cell.substr(1, cell.size() - 2) : cell;
}

// The walks that the table rows promise: basic/ rows, the stubs of code/ rows,
// each T64 entry that loads, and the P00 rows with a walk after "ok;".
std::vector<CorpusWalk> ExpectedWalks() {
    // A file that cannot be opened gives no rows and so an empty result, which the count check in
    // the test below turns into a failure.
    std::ifstream sources(CorpusDir / "SOURCES.md");
    std::vector<CorpusWalk> walks;
    std::string row;
    // Group 1 is the entry number, group 2 the walk up to the next blank. An entry with another
    // result than "ok;" does not match and gives no walk.
    const std::regex tapeEntry(R"(e(\d+):ok;(\S+))");
    while (std::getline(sources, row)) {
        // Calling rfind with position 0 tests for a prefix. Headings, separator lines and prose
        // lack the backquoted first cell and are passed over.
        if (row.rfind("| `", 0) != 0) continue;
        const std::vector<std::string> cells = Cells(row);
        if (cells.size() < 3) continue;
        const std::string file = Unquoted(cells[0]);
        // Counted from the end of the row, so a blank cell dropped further left does not shift it.
        const std::string expect = Unquoted(cells[cells.size() - 2]);
        if (file.rfind("basic/", 0) == 0) {
            walks.push_back({file, 1, expect});
        } else if (file.rfind("code/", 0) == 0 && expect.rfind("code,stub:", 0) == 0) {
            // Ten is the length of "code,stub:", so "code,stub:end+5" leaves "end+5".
            walks.push_back({file, 1, expect.substr(10)});
        } else if (file.rfind("p00/", 0) == 0 && expect.rfind("ok;", 0) == 0) {
            walks.push_back({file, 1, expect.substr(3)});
        } else if (file.rfind("t64/", 0) == 0) {
            // The text "e1:ok;end e3:ok;end+2" yields two walks of the same file, for entries 1
            // and 3.
            for (std::sregex_iterator match(expect.begin(), expect.end(), tapeEntry), end; match != end; ++match)
                walks.push_back({file, static_cast<unsigned>(std::stoul((*match)[1])), (*match)[2]});
        }
    }
    return walks;
}

// What the screen lines between "Converting" and " created" say, in the Expect
// column's words.
std::string WalkOf(const std::string& screen) {
    static const std::regex ended(R"(^BASIC program ended at \$[0-9A-F]{4}, (\d+) bytes before the end of inputfile$)");
    static const std::regex outside(R"(^Error in input file: line pointer points out of file at \$([0-9A-F]{4})$)");
    static const std::regex backwards(R"(^Error in input file: line pointer points backwards at \$([0-9A-F]{4})$)");
    // No message at all means a walk that reached its end exactly. The line number warning is kept
    // apart, since it can come together with one of the other three messages.
    std::string walk = "end";
    bool notAscending = false;
    std::stringstream lines(screen);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_match(line, match, ended))
            walk = "end+" + match[1].str();
        else if (std::regex_match(line, match, outside))
            walk = "outside@" + match[1].str();
        else if (std::regex_match(line, match, backwards))
            walk = "backwards@" + match[1].str();
        else if (line == "Line numbers were not ascending in input file.")
            notAscending = true;
    }
    return notAscending ? walk + ",notasc" : walk;
}

TEST(ListraCorpus, ScreenMessagesMatchTheExpectedWalks) {
    if (!std::filesystem::is_directory(CorpusDir / "basic")) GTEST_SKIP() << NoCorpusAt(CorpusDir);
    const std::vector<CorpusWalk> walks = ExpectedWalks();
    // Without this lower bound, a table that no longer parses would leave the loop with nothing to
    // check and the test would pass.
    ASSERT_GE(walks.size(), 45u) << "SOURCES.md lists 37 programs, 4 stubs, 3 tape entries and a P00 walk";
    ScratchDir dir;
    for (const CorpusWalk& walk : walks) {
        const std::filesystem::path input = CorpusDir / walk.File;
        ASSERT_TRUE(std::filesystem::exists(input)) << walk.File;
        const ProgramRun run = RunProgram(ListraPath,
                                          {ProgramPathArgument(input), ProgramPathArgument(dir / "listing.txt"),
                                           "/E=" + std::to_string(walk.EntryNumber)},
                                          dir.Path());
        // Bad line pointers are reported on the screen but do not change the exit code, so even
        // "outside@" and "backwards@" walks must end with 0.
        EXPECT_EQ(run.ExitCode, 0) << walk.File << "\n" << run.Output;
        EXPECT_NE(run.Output.find("\nConverting "), std::string::npos) << walk.File;
        EXPECT_NE(run.Output.find("LISTING.TXT created\n"), std::string::npos) << walk.File;
        EXPECT_EQ(WalkOf(run.Output), walk.Expected) << walk.File << " entry " << walk.EntryNumber;
    }
}

}  // namespace

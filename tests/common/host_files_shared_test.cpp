// The host layer's rules that hold on every host: the same tests run against the
// POSIX layer and, cross-built, against the Windows layer under Wine.
#include "common/host_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_support.h"

using test_support::ReadFile;
using test_support::ScratchDir;
using test_support::WriteFile;

namespace {

std::string Name(const ScratchDir& scratch, const std::string& relative) {
    return (scratch.Path() / relative).string();
}

void WriteThrough(const std::string& printedName, const std::string& text) {
    OutputFile out;
    ASSERT_TRUE(out.Create(printedName)) << printedName;
    out.Write(text);
    out.Commit();
}

TEST(HostFiles, ATextLineCursorReadsTheSameLinesAfterMovingBackOrAhead) {
    // CR, LF and CR LF ends, with the CRs far apart, so that what the cursor found
    // ahead of one line is tested again after every move.
    const std::string text = "one\ntwo\rthree\r\nfour\nfive\n\nseven\reight";
    const std::vector<std::string> lines = {"one", "two", "three", "four", "five", "", "seven", "eight"};
    std::vector<std::size_t> starts;
    TextLineCursor cursor(text);
    while (!cursor.AtEnd()) {
        starts.push_back(cursor.Position());
        cursor.Next();
    }
    ASSERT_EQ(starts.size(), lines.size());
    for (std::size_t from = 0; from < lines.size(); ++from) {
        for (std::size_t to = 0; to < lines.size(); ++to) {
            cursor.MoveTo(starts[from]);
            cursor.Next();
            cursor.MoveTo(starts[to]);
            EXPECT_EQ(cursor.Next(), lines[to]) << "from line " << from << " to line " << to;
        }
    }
}

}  // namespace

TEST(HostFiles, CreateReplacesAFileOfAnotherCase) {
    ScratchDir scratch;
    std::filesystem::create_directory(scratch / "out");
    WriteThrough(Name(scratch, "OUT/DEMO.PRG"), "first");
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"out"});
    EXPECT_EQ(ReadFile(scratch / "out" / "DEMO.PRG"), "first");
    // Removed and written anew, since a rename that changes only the case does not
    // change the name under Wine.
    std::filesystem::remove(scratch / "out" / "DEMO.PRG");
    WriteFile(scratch / "out" / "demo.prg", "old");
    WriteThrough(Name(scratch, "OUT\\DEMO.PRG"), "second");
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "out"))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"demo.prg"});
    EXPECT_EQ(ReadFile(scratch / "out" / "demo.prg"), "second");
}

// A control byte makes a name that no file gets: a NUL would cut it short, the
// others make files that MS-DOS names could never reach.
TEST(HostFiles, NamesWithAControlByteAreNeverCreatedAndANulNamesNoInput) {
    ScratchDir scratch;
    WriteFile(scratch / "a", "cut");
    for (const std::string& bad :
         {std::string("a\0b", 3), std::string("a\x01"), std::string("a\x1F"), std::string("\tb")}) {
        OutputFile out;
        EXPECT_FALSE(out.Create(Name(scratch, bad))) << testing::PrintToString(bad);
    }
    InputFile in;
    EXPECT_FALSE(in.Open(Name(scratch, std::string("a\0b", 3))));
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"a"});
    EXPECT_EQ(ReadFile(scratch / "a"), "cut");
    WriteThrough(Name(scratch, "a b"), "blank");  // $20 is the first byte a name may hold
    EXPECT_EQ(ReadFile(scratch / "a b"), "blank");
}

// Two names give one identity exactly when writing both would write one file.
TEST(HostFiles, OutputFileIdentityFollowsTheHostsComparisonOfNames) {
    ScratchDir scratch;
    std::filesystem::create_directory(scratch / "Sub");
    WriteFile(scratch / "Sub" / "Old.prg", "old");
    const auto same = [&](const std::string& one, const std::string& other) {
        const std::string identity = OutputFileIdentity(Name(scratch, one));
        EXPECT_FALSE(identity.empty()) << one;
        return identity == OutputFileIdentity(Name(scratch, other));
    };
    EXPECT_TRUE(same("sub/new.prg", "SUB\\NEW.PRG"));  // neither exists yet
    EXPECT_TRUE(same("sub/old.prg", "Sub/./OLD.PRG"));
    EXPECT_TRUE(same("Sub/Old.prg", "Sub/../sub/old.prg"));
    EXPECT_FALSE(same("sub/new.prg", "sub/new.prg.lbl"));
    EXPECT_FALSE(same("sub/new.prg", "new.prg"));
    EXPECT_EQ(OutputFileIdentity(Name(scratch, "missing/new.prg")), "");
}

TEST(HostFiles, UncommittedOutputLeavesNothing) {
    ScratchDir scratch;
    WriteFile(scratch / "KEEP.TXT", "old");
    {
        OutputFile out;
        ASSERT_TRUE(out.Create(Name(scratch, "KEEP.TXT")));
        out.WriteLine("partial");
    }
    EXPECT_EQ(ReadFile(scratch / "KEEP.TXT"), "old");
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"KEEP.TXT"});
}

TEST(HostFiles, WriteLineEndsWithCrLfAndKeepsBytes) {
    ScratchDir scratch;
    OutputFile out;
    ASSERT_TRUE(out.Create(Name(scratch, "TEXT.TXT")));
    out.WriteLine("a\xB3z");
    out.WriteLine("");
    out.Commit();
    EXPECT_EQ(ReadFile(scratch / "TEXT.TXT"), "a\xB3z\r\n\r\n");
}

TEST(HostFiles, Utf8LinesEndWithLfAndTurnEveryByteIntoACharacter) {
    ScratchDir scratch;
    OutputFile out;
    out.SetUtf8Lines(true);  // set before Create: the mode outlasts it
    ASSERT_TRUE(out.Create(Name(scratch, "TEXT.TXT")));
    // A CR, a LF or both inside a line are characters of that line, not line ends.
    out.WriteLine(std::string("a\xB3\r\n\r|\n\0\x1B\x7Fz", 11));
    out.WriteLine("");
    out.SetUtf8Lines(false);
    out.WriteLine("\xB3");
    out.Commit();
    EXPECT_EQ(ReadFile(scratch / "TEXT.TXT"), "a│♪◙♪|◙␀←⌂z\n\n\xB3\r\n");
}

TEST(HostFiles, TextLineEnds) {
    struct Case {
        std::string Text;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\rtwo\nthree", {"one", "two", "three"}},
        {"one\n\rtwo", {"one", "", "two"}},
        {"\r\n\r\n", {"", ""}},
        {"one\r\ntwo\x1A"
         "three\r\n",
         {"one", "two"}},
        {std::string("nul\0byte\n", 9), {std::string("nul\0byte", 8)}},
    };
    for (const auto& c : cases) {
        auto lines = SplitTextLines(c.Text);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.Lines);
    }
}

// Lines are searched for their end a word at a time: an end at each place of a word,
// and lines that end exactly at a word's end.
TEST(HostFiles, TextLineEndsAtEveryPlaceOfALongLine) {
    for (std::size_t length = 0; length <= 18; ++length) {
        const std::string first(length, 'a');
        const std::string second(18 - length, 'b');
        for (const std::string end : {"\r", "\n", "\r\n"}) {
            std::string text = first;
            text.append(end).append(second).append(end).append(first).append("|");
            const auto lines = SplitTextLines(text);
            EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()),
                      (std::vector<std::string>{first, second, first + "|"}))
                << length << " characters, then a line end of " << end.size();
        }
    }
}

TEST(HostFilesDeathTest, ReadPastTheEndEndsWithExitCode74) {
    ScratchDir scratch;
    WriteFile(scratch / "SHORT.PRG", "12345");
    const std::string name = Name(scratch, "short.prg");
    auto readTooMuch = [&name] {
        StartHostProgram();
        InputFile in;
        if (!in.Open(name)) std::_Exit(2);
        char bytes[16];
        in.ReadAt(3, bytes, sizeof bytes);
        std::_Exit(0);
    };
    // The message goes to standard output, which a death test does not see.
    EXPECT_EXIT(readTooMuch(), ::testing::ExitedWithCode(ExitInputOutputFailed), "");
}

/*
 * Reads command-line arguments against a small table of long options and checks the verdict, the
 * note for the user and the settings that result. Each table row has a name, the name of its value
 * (empty when it takes none), a handler that stores into Settings and a help text. ReadLongOption
 * finds the row and calls its handler, whose false turns into an "invalid value" note.
 */
#include "common/program_front_end.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

struct Settings {
    bool Quiet = false;
    std::vector<std::string> Files;
};

constexpr std::array<LongOption<Settings>, 2> Table = {{
    {"--quiet", "",
     [](Settings& settings, std::string_view) {
         settings.Quiet = true;
         return true;
     },
     "say less"},
    {"--file", "NAME",
     [](Settings& settings, std::string_view value) {
         // The value is stored before it is judged, so even a refused one ends up in Files.
         settings.Files.emplace_back(value);
         return value != "bad";
     },
     "read NAME"},
}};

struct ReadCase {
    std::string Argument;
    std::string Note;  // empty: accepted
};

// Names match whole, never by prefix or in another case; a value is there exactly when
// the option takes one; --help and --version are known everywhere.
TEST(LongOptionTable, ArgumentsMatchWholeNamesAndTheirValues) {
    const std::vector<ReadCase> cases = {
        {"--quiet", ""},
        {"--file=a=b", ""},
        {"--help", ""},
        {"--version", ""},
        {"--quie", "unknown option '--quie'"},
        {"--quiets", "unknown option '--quiets'"},
        {"--QUIET", "unknown option '--QUIET'"},
        {"--", "unknown option '--'"},
        {"--=x", "unknown option '--=x'"},
        {"--quiet=", "option '--quiet' takes no value"},
        {"--quiet=yes", "option '--quiet' takes no value"},
        {"--help=yes", "option '--help' takes no value"},
        {"--file", "option '--file' needs a value: --file=NAME"},
        {"--file=", "option '--file' needs a value: --file=NAME"},
        {"--file=bad", "invalid value in '--file=bad'"},
    };
    for (const ReadCase& c : cases) {
        // New settings for each case, so that no option carries over to the next.
        Settings settings;
        const CommandLineVerdict verdict = ReadLongOption<Settings>(Table, c.Argument, settings);
        EXPECT_EQ(verdict.Accepted, c.Note.empty()) << c.Argument;
        EXPECT_EQ(verdict.Note, c.Note) << c.Argument;
    }
    Settings settings;
    // The verdict converts to bool, which here stands for accepted.
    ASSERT_TRUE(ReadLongOption<Settings>(Table, "--file=a=b", settings));
    EXPECT_EQ(settings.Files, std::vector<std::string>{"a=b"}) << "the value runs from the first '='";
    EXPECT_FALSE(settings.Quiet);
}

TEST(LongOptionTable, HelpLinesLineUpTheirTexts) {
    // The text starts at column 12: one blank and the 7 characters of --quiet make 8, so 4 blanks
    // follow. " --file=NAME" already fills all 12, so padding alone would join it to its text.
    EXPECT_EQ(LongOptionHelpLine("--quiet", "", "say less", 12), " --quiet    say less");
    EXPECT_EQ(LongOptionHelpLine("--file", "NAME", "read NAME", 12), " --file=NAME  read NAME")
        << "a name that reaches the column keeps two blanks before its text";
}

}  // namespace

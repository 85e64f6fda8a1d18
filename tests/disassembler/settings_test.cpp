/*
 * Feeds argument lists to the command-line parser and compares the settings, the verdict and
 * sometimes the refusal text with what is expected. Most tests go through one helper that parses
 * into a new settings object, while a few call ParseCommandLine directly because they need its
 * Note. Slash options are covered by tables and then by random texts judged by regular
 * expressions. Other tests cover file name completion, which differs on Windows for names that
 * begin with a slash, and long options that depend on or exclude one another.
 */
#include "disassembler/settings.h"

#include <gtest/gtest.h>

#include <regex>

#include "support/manual_pages.h"

namespace dormik {

namespace {

// Starts from default settings on each call, so one case cannot leak into the next. The settings
// come back even when the line is refused, so look at accepted before trusting them. It is
// overwritten on each call, whatever value the caller gave it.
DisassemblerSettings Parsed(const std::vector<std::string>& arguments, bool& accepted) {
    DisassemblerSettings settings;
    accepted = static_cast<bool>(ParseCommandLine(arguments, settings));
    return settings;
}

TEST(DormikOptions, UnacceptableCommandLinesAskForUsage) {
    // The rows sit close to the limits. Entry numbers run from 1 to 65535, so 0 and 65536 are both
    // refused, and the twenty-digit number would not fit 64 bits, so a parser that let it wrap
    // could accept it. Addresses take one to four hex digits. {"/R", "/X"} fails for want of an
    // input file, {"a", "b", "c"} for one name too many.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"/R", "/X"},
        {"a", "b", "c"},
        {"game", "/"},
        {"game", "/E"},
        {"game", "/E="},
        {"game", "/E=0"},
        {"game", "/E=000"},
        {"game", "/E=x"},
        {"game", "/E=+1"},
        {"game", "/E=-1"},
        {"game", "/E= 1"},
        {"game", "/E=1 "},
        {"game", "/E=65536"},
        {"game", "/E=99999999999999999999"},
        {"game", "/$"},
        {"game", "/$-2000"},
        {"game", "/$12345"},
        {"game", "/$12G4"},
        {"game", "/$1000-2000-3000"},
        {"game", "/$1000-12345"},
        {"game", "/-$"},
        {"game", "/-$G"},
        {"game", "/-$12345"},
        {"game", "/Q"},
        {"game", "/BQ"},
        {"game", "/E1"},
        {"game", "/1"},
        {"game", "/-"},
        {"game", "/I$"},
    };
    for (const auto& arguments : cases) {
        bool accepted = true;
        Parsed(arguments, accepted);
        std::string shown;
        // Brackets make empty arguments and stray blanks visible in a failure: the row with a
        // trailing blank shows as [game][/E=1 ].
        for (const auto& argument : arguments) shown += "[" + argument + "]";
        EXPECT_FALSE(accepted) << shown;
    }
}

TEST(DormikOptions, AddressRangeForms) {
    struct Case {
        std::string Option;
        bool StartGiven;
        unsigned Start;
        bool EndGiven;
        unsigned End;
    };
    // Short addresses are filled with zeros on the left, so c0a is $0C0A, and a dash with nothing
    // after it leaves the end open, just as no dash does. In "/$0-0" both ends are given although
    // both are 0, which is why the Given flags are needed beside the values.
    const std::vector<Case> cases = {
        {"/$1000", true, 0x1000, false, 0},
        {"/$1000-", true, 0x1000, false, 0},
        {"/$1000-2000", true, 0x1000, true, 0x2000},
        {"/$c0a-FfFf", true, 0x0C0A, true, 0xFFFF},
        {"/$0-0", true, 0, true, 0},
        {"/-$d020", false, 0, true, 0xD020},
    };
    for (const auto& c : cases) {
        bool accepted = false;
        DisassemblerSettings settings = Parsed({"game", c.Option}, accepted);
        ASSERT_TRUE(accepted) << c.Option;
        EXPECT_EQ(settings.StartGiven, c.StartGiven) << c.Option;
        EXPECT_EQ(settings.EndGiven, c.EndGiven) << c.Option;
        // The 0 in a row whose flag is false is a filler, so the address is compared only when the
        // option supplied it.
        if (c.StartGiven) {
            EXPECT_EQ(settings.RequestedStart, c.Start) << c.Option;
        }
        if (c.EndGiven) {
            EXPECT_EQ(settings.RequestedEnd, c.End) << c.Option;
        }
    }
}

TEST(DormikOptions, LettersEntriesAndRepeats) {
    bool accepted = false;
    // The seven letters in /bl and /sRxaI switch on the seven flags checked below, in either case
    // and in any grouping. "/e=00065535" has eight digits but is in range, because leading zeros
    // do not count, and it replaces the earlier 7.
    DisassemblerSettings settings =
        Parsed({"/bl", "game", "/$1000-2000", "/E=7", "/$3000", "/e=00065535", "/sRxaI"}, accepted);
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(settings.StopAtBrk && settings.StopAtInvalid && settings.SkipInvalid);
    EXPECT_TRUE(settings.AssemblySource && settings.HexDump && settings.AsciiDump && settings.InfoOnly);
    EXPECT_EQ(settings.RequestedStart, 0x3000);  // the later start replaces the earlier
    EXPECT_EQ(settings.RequestedEnd, 0x2000);    // the end stays from the first option
    EXPECT_EQ(settings.EntryNumber, 65535);
    EXPECT_EQ(settings.CommentPrefix, "; ");

    // A second parse with nothing but a file name pins down the defaults: entry 1, no flags and no
    // comment prefix.
    settings = Parsed({"game"}, accepted);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(settings.EntryNumber, 1);
    EXPECT_FALSE(settings.InfoOnly || settings.AssemblySource || settings.HexDump || settings.AsciiDump ||
                 settings.StopAtBrk || settings.StopAtInvalid || settings.SkipInvalid || settings.StartGiven ||
                 settings.EndGiven);
    EXPECT_EQ(settings.CommentPrefix, "");
}

TEST(DormikOptions, FileNamesAreCompleted) {
    struct Case {
        std::vector<std::string> Arguments;
        std::string Input, Output;
        bool T64;
    };
    // An extension is added when the name has none, in capitals for GAME but in small letters for
    // the mixed-case Out. With one name given, the output is the input with its extension
    // replaced. A final dot counts as an extension, so "game." stays as it is, and "game.t64x"
    // still counts as a T64 because its extension begins with t64.
    const std::vector<Case> cases = {
        {{"game"}, "game.prg", "game.dis", false},
        {{"GAME"}, "GAME.PRG", "GAME.DIS", false},
        {{"game.T64"}, "game.T64", "game.dis", true},
        {{"game.t64x"}, "game.t64x", "game.dis", true},
        {{"game.p00", "Out"}, "game.p00", "Out.dis", false},
        {{"sub\\LongerName.prg", "out.txt"}, "sub\\LongerName.prg", "out.txt", false},
        {{"sub/longername"}, "sub/longername.prg", "sub/longername.dis", false},
#ifdef _WIN32
        {{"C:\\x\\game.t64", "/E=2"}, "C:\\x\\game.t64", "C:\\x\\game.dis", true},
#else
        {{"/tmp/x/game.t64", "/E=2"}, "/tmp/x/game.t64", "/tmp/x/game.dis", true},
#endif
        {{"game.", "out."}, "game.", "out.", false},
        {{""}, ".prg", ".dis", false},
    };
    for (const auto& c : cases) {
        bool accepted = false;
        DisassemblerSettings settings = Parsed(c.Arguments, accepted);
        ASSERT_TRUE(accepted) << c.Input;
        EXPECT_EQ(settings.InputFileName, c.Input);
        EXPECT_EQ(settings.OutputFileName, c.Output);
        EXPECT_EQ(settings.InputIsT64, c.T64) << c.Input;
    }
}

#ifndef _WIN32
TEST(DormikOptions, AbsolutePathIsAFileNameNotAnOption) {
    bool accepted = false;
    DisassemblerSettings settings = Parsed({"/home/me/game", "/x/y.dis"}, accepted);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(settings.InputFileName, "/home/me/game.prg");
    EXPECT_EQ(settings.OutputFileName, "/x/y.dis");
    // "/x" is also the hex dump option, so a false flag shows that "/x/y.dis" was not read as
    // letters.
    EXPECT_FALSE(settings.HexDump);
}
#else
// On Windows an argument that begins with '/' is always an option; absolute names
// begin with a drive or a backslash.
TEST(DormikOptions, OnWindowsASlashAlwaysStartsAnOption) {
    bool accepted = true;
    // The same argument that is an output name on other systems is refused here.
    Parsed({"game", "/x/y.dis"}, accepted);
    EXPECT_FALSE(accepted);
    DisassemblerSettings settings = Parsed({"\\home\\me\\game", "D:/x/y.dis"}, accepted);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(settings.InputFileName, "\\home\\me\\game.prg");
    EXPECT_EQ(settings.OutputFileName, "D:/x/y.dis");
}
#endif

TEST(DormikOptions, LongOptionsForTheLabelledSource) {
    bool accepted = false;
    // "--entry" stands before "--labels" on purpose: the need for "--labels" is judged on the
    // whole line, not at the moment the option is met. Repeated entry points add up in the order
    // given, unlike a repeated "/E=", where the last one wins.
    DisassemblerSettings settings = Parsed({"--entry=$c000", "game", "--labels", "--entry=$1", "/X"}, accepted);
    ASSERT_TRUE(accepted);
    EXPECT_TRUE(settings.Labels);
    EXPECT_TRUE(settings.AssemblySource);  // the header of /R
    EXPECT_EQ(settings.CommentPrefix, "; ");
    EXPECT_EQ(settings.EntryPoints, (std::vector<std::uint16_t>{0xC000, 0x0001}));
    EXPECT_EQ(settings.OutputFileName, "game.dis");
    EXPECT_TRUE(settings.SystemNames);
    EXPECT_FALSE(Parsed({"game", "--no-system-names", "--labels"}, accepted).SystemNames);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(Parsed({"game", "--labels", "--hints=game.hints"}, accepted).HintsFileName, "game.hints");
    EXPECT_TRUE(accepted);
    // The calls in between returned temporaries, so settings still holds the first parse, which
    // named no syntax; this checks the default.
    EXPECT_EQ(settings.Syntax, SourceSyntax::Karvel);
    for (const auto& [name, syntax] :
         std::vector<std::pair<std::string, SourceSyntax>>{{"karvel", SourceSyntax::Karvel},
                                                           {"64tass", SourceSyntax::Tass64},
                                                           {"acme", SourceSyntax::Acme},
                                                           {"ca65", SourceSyntax::Ca65}}) {
        EXPECT_EQ(Parsed({"game", "--labels", "--syntax=" + name}, accepted).Syntax, syntax);
        EXPECT_TRUE(accepted) << name;
    }

    // The option under test is last in each row, so arguments.back() names it in a failure. "ACME"
    // is refused because syntax names must match in case, and "--entry=C000" because the dollar
    // sign is required.
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"game", "--labels", "--entry="},
             {"game", "--labels", "--entry=$"},
             {"game", "--labels", "--entry=C000"},
             {"game", "--labels", "--entry=$12345"},
             {"game", "--labels", "--entry=$C00G"},
             {"game", "--entry=$C000"},  // an entry point means something only with --labels
             {"game", "--no-system-names"},
             {"game", "--labels", "--no-system-names=1"},
             {"game", "--labels", "--hints"},
             {"game", "--labels", "--hints="},
             {"game", "--hints=game.hints"},
             {"game", "--labels", "--syntax"},
             {"game", "--labels", "--syntax="},
             {"game", "--labels", "--syntax=ACME"},
             {"game", "--labels", "--syntax=da65"},
             {"game", "--syntax=karvel"},
         }) {
        Parsed(arguments, accepted);
        EXPECT_FALSE(accepted) << arguments.back();
    }
    // Each of these calls gets its own object, so nothing stored by one refused line can influence
    // the next Note.
    DisassemblerSettings alone;
    EXPECT_EQ(ParseCommandLine({"game", "--entry=$C000"}, alone).Note, "option '--entry' needs '--labels'");
    DisassemblerSettings hinted;
    EXPECT_EQ(ParseCommandLine({"game", "--hints=h"}, hinted).Note, "option '--hints' needs '--labels'");
    DisassemblerSettings unnamed;
    EXPECT_EQ(ParseCommandLine({"game", "--no-system-names"}, unnamed).Note,
              "option '--no-system-names' needs '--labels'");
    DisassemblerSettings written;
    EXPECT_EQ(ParseCommandLine({"game", "--syntax=acme"}, written).Note, "option '--syntax' needs '--labels'");

    // Every other argument that begins with "--" is an unknown option; a file of
    // such a name is given with "./" in front.
    for (const std::string other : {"--label", "--LABELS", "--", "--help=1", "--entry"}) {
        Parsed({"game", other}, accepted);
        EXPECT_FALSE(accepted) << other;
    }
    settings = Parsed({"./--label", "./--LABELS"}, accepted);
    ASSERT_TRUE(accepted);
    EXPECT_FALSE(settings.Labels);
    EXPECT_EQ(settings.InputFileName, "./--label.prg");
    EXPECT_EQ(settings.OutputFileName, "./--LABELS.DIS");
}

// Random option texts over the characters that matter, checked against the option
// grammar written as regular expressions.
TEST(DormikOptions, RandomOptionTextsFollowTheGrammar) {
    // The digits after the dash are optional within an optional group, so "/$1000", "/$1000-" and
    // "/$1000-2000" all match.
    const std::regex range(R"(/\$[0-9A-Fa-f]{1,4}(-([0-9A-Fa-f]{1,4})?)?)");
    const std::regex end(R"(/-\$[0-9A-Fa-f]{1,4})");
    // Leading zeros are eaten before the group, which then holds at most five digits, so std::stol
    // cannot overflow. For "/E=000" the match gives one zero back to the group, and the value 0 is
    // refused by the range check below.
    const std::regex entry(R"(/[Ee]=0*([0-9]{1,5}))");
    const std::regex letters(R"(/[ISBLRXAisblrxa]+)");
    const std::string alphabet = "/$-=Ee0159aFfGgIiSBLRXAq ";
    // A fixed seed gives the same texts on each run, so a failure can be repeated. The
    // multiplication wraps modulo 2^32, which is well defined for unsigned numbers, and the upper
    // half is used because the low bits of such a generator repeat after short periods.
    std::uint32_t seed = 7;
    for (int round = 0; round < 20000; ++round) {
        std::string option = "/";
        seed = seed * 1664525u + 1013904223u;
        // Zero to eight characters follow the slash. A length of 0 leaves "/" alone, which no
        // pattern matches. A full range such as "/$1000-2000" needs ten, so the table of range
        // forms has to cover it.
        std::size_t length = (seed >> 16) % 9;
        for (std::size_t i = 0; i < length; ++i) {
            seed = seed * 1664525u + 1013904223u;
            option += alphabet[(seed >> 16) % alphabet.size()];
        }
        std::smatch match;
        bool expected =
            std::regex_match(option, range) || std::regex_match(option, end) || std::regex_match(option, letters);
        // An entry text contains "=", which no other pattern allows, so overwriting expected here
        // loses nothing.
        if (std::regex_match(option, match, entry)) {
            long value = std::stol(match[1].str());
            expected = value >= 1 && value <= 65535;
        }
        DisassemblerSettings settings;
        // ParseOption is called directly because the alphabet contains a slash: outside Windows,
        // ParseCommandLine may take a text with a second slash for a file name.
        EXPECT_EQ(ParseOption(option, settings), expected) << "[" << option << "]";
    }
}

TEST(DormikUtf8, OptionIsExactlyUtf8AndNoFileName) {
    DisassemblerSettings settings;
    // The option may stand before or after the names and may be repeated without harm; neither use
    // takes up a file name's place.
    ASSERT_TRUE(ParseCommandLine({"--utf8", "game", "out", "/X", "--utf8"}, settings));
    EXPECT_TRUE(settings.Utf8Output && settings.HexDump);
    EXPECT_EQ(settings.InputFileName, "game.prg");
    EXPECT_EQ(settings.OutputFileName, "out.dis");

    // Any other "--" argument is an unknown option; as a file name it takes a "./".
    DisassemblerSettings refused;
    EXPECT_FALSE(ParseCommandLine({"game", "--UTF8"}, refused));
    DisassemblerSettings named;
    ASSERT_TRUE(ParseCommandLine({"game", "./--UTF8"}, named));
    EXPECT_FALSE(named.Utf8Output);
    EXPECT_EQ(named.OutputFileName, "./--UTF8.DIS");
    DisassemblerSettings alone;
    EXPECT_FALSE(ParseCommandLine({"--utf8"}, alone)) << "no input file";
}

TEST(DormikOptions, DiskOptionsWantADiskImageInput) {
    bool accepted = false;
    const DisassemblerSettings file = Parsed({"Game.d71", "--disk-file=M?IN", "/X"}, accepted);
    ASSERT_TRUE(accepted);
    // The question mark and the capitals are kept as typed in the settings.
    EXPECT_EQ(file.DiskFileName, "M?IN");
    EXPECT_EQ(file.OutputFileName, "Game.dis");
    EXPECT_TRUE(file.HexDump);
    EXPECT_TRUE(Parsed({"game.d64", "--directory"}, accepted).DiskDirectory);
    EXPECT_TRUE(accepted);
    DisassemblerSettings refused;
    EXPECT_EQ(ParseCommandLine({"game.t64", "--disk-file=X"}, refused).Note,
              "option '--disk-file' needs an input ending in .d64, .d71 or .d81");
    // The .d64 ending satisfies both options, so the refusal can come only from their being used
    // together.
    EXPECT_EQ(ParseCommandLine({"game.d64", "--directory", "--disk-file=X"}, refused).Note,
              "options '--disk-file' and '--directory' exclude each other");
}

TEST(DormikOptions, EveryLongOptionIsInTheManualPage) { test_support::ExpectLongOptionsInManualPage(FrontEnd); }

}  // namespace

}  // namespace dormik

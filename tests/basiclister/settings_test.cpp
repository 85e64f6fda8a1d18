/*
 * Checks how LISTRA's command line turns into a BasicListerSettings: which arguments are refused,
 * which flags and values result, and how missing file names are completed. Nothing is listed and
 * no input file is opened; a test hands its arguments to Parse and then looks at the fields. Each
 * command line gets a fresh settings object, so defaults can be checked and nothing carries over
 * from the one before. The last two tests leave the parser and compare the front end's usage text
 * and long options with what users are told.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "basiclister/settings.h"
#include "support/manual_pages.h"

namespace listra {

namespace {

// Takes string views so that the tables can be plain literals, and copies them into the strings
// the parser wants. The cast is needed because the parser's result is returned here as a plain
// bool.
bool Parse(const std::vector<std::string_view>& arguments, BasicListerSettings& settings) {
    return static_cast<bool>(ParseCommandLine(std::vector<std::string>(arguments.begin(), arguments.end()), settings));
}

TEST(BasicListerArguments, RefusedCommandLines) {
    // Besides wrong counts of names and unknown flags, the list goes around the edges of /E=:
    // nothing, zero in any length, signs, blanks, 65536 as the first number too large, and a
    // 20-digit one that would overflow 64 bits. The last entry shows that a valid /E= does not
    // excuse a wrong one after it.
    const std::vector<std::vector<std::string_view>> refused = {
        {},
        {"/L"},
        {"a", "b", "c"},
        {"a", "/"},
        {"a", "/E"},
        {"a", "/E="},
        {"a", "/E=0"},
        {"a", "/E=000"},
        {"a", "/X"},
        {"a", "/$1000"},
        {"a", "/-"},
        {"a", "/E=+1"},
        {"a", "/E=-1"},
        {"a", "/E= 1"},
        {"a", "/E=1 "},
        {"a", "/E=65536"},
        {"a", "/E=99999999999999999999"},
        {"a", "/E=1x"},
        {"a", "/E=$10"},
        {"a", "/LX"},
        {"a", "/L "},
        {"a", "/L/", "b"},
        {"a", "/E=1", "/E=0"},
    };
    for (const auto& arguments : refused) {
        std::string shown;
        // The brackets make an empty argument or a blank at its end visible in the message.
        for (std::string_view argument : arguments) shown += "[" + std::string(argument) + "]";
        BasicListerSettings settings;
        EXPECT_FALSE(Parse(arguments, settings)) << shown;
    }
}

struct EntryCase {
    std::string_view Option;
    unsigned Entry;
};

TEST(BasicListerArguments, EntryNumberTakesDecimalDigitsUpTo65535) {
    // Leading zeros do not count towards the limit: 0065535 has seven digits but is still 65535.
    for (const EntryCase& entry : {EntryCase{"/E=1", 1}, EntryCase{"/e=42", 42}, EntryCase{"/E=65535", 65535},
                                   EntryCase{"/E=0065535", 65535}, EntryCase{"/E=007", 7}}) {
        BasicListerSettings settings;
        ASSERT_TRUE(Parse({"game.t64", entry.Option}, settings)) << entry.Option;
        EXPECT_EQ(settings.EntryNumber, entry.Entry) << entry.Option;
    }
    BasicListerSettings settings;
    ASSERT_TRUE(Parse({"/E=3", "game.t64", "/E=9"}, settings));
    EXPECT_EQ(settings.EntryNumber, 9) << "a later /E= replaces an earlier one";
}

TEST(BasicListerArguments, FlagsCombineInAnyWayAndCase) {
    // Each way sets all four flags. Letters may share one slash or have their own, come before or
    // after the name, and be repeated, as in /LL.
    const std::vector<std::vector<std::string_view>> ways = {
        {"in", "/LPS:"}, {"in", "/L", "/P", "/S", "/:"}, {"/lps:", "in"}, {"/:", "in", "/sPl"}, {"/LL", "in", "/PS:S"}};
    for (const auto& arguments : ways) {
        BasicListerSettings settings;
        ASSERT_TRUE(Parse(arguments, settings));
        EXPECT_TRUE(settings.NoLineNumbers && settings.NoConversionInQuotes && settings.NoBlanksAroundKeywords &&
                    settings.NewLineAtColons);
        // Without /E= the first entry is taken.
        EXPECT_EQ(settings.EntryNumber, 1);
    }
    // One flag alone must leave the other three off; the cases above could not show that.
    BasicListerSettings settings;
    ASSERT_TRUE(Parse({"in", "/p"}, settings));
    EXPECT_FALSE(settings.NoLineNumbers || settings.NoBlanksAroundKeywords || settings.NewLineAtColons);
    EXPECT_TRUE(settings.NoConversionInQuotes);
}

struct NameCase {
    std::vector<std::string_view> Arguments;
    std::string Input;
    std::string Output;
    bool InputIsT64;
};

TEST(BasicListerArguments, CompletesFileNames) {
    // A name without a dot gets .prg or .txt, in capitals if the name is in capitals. The output
    // name is cut at the first dot of the last path part, so d.old/prog.x.y gives d.old/prog.txt.
    // A dot at the end counts as an extension, so "prog." and "out." stay as they are. An
    // extension that begins with .t64, in either case, marks a T64 input, hence game.t64x.
    const std::vector<NameCase> cases = {
        {{"game"}, "game.prg", "game.txt", false},
        {{"GAME"}, "GAME.PRG", "GAME.TXT", false},
        {{"game.prg", "list"}, "game.prg", "list.txt", false},
        {{"Game.T64"}, "Game.T64", "Game.txt", true},
        {{"game.t64x"}, "game.t64x", "game.txt", true},
        {{"game.p00", "out.asm"}, "game.p00", "out.asm", false},
        {{"src/longfilename"}, "src/longfilename.prg", "src/longfilename.txt", false},
        {{"src/longfilename.prg"}, "src/longfilename.prg", "src/longfilename.txt", false},
        {{"d.old/prog.x.y"}, "d.old/prog.x.y", "d.old/prog.txt", false},
        {{"prog.", "out."}, "prog.", "out.", false},
#ifdef _WIN32
        // There an argument that begins with '/' is an option.
        {{"C:\\me\\prog", "/L"}, "C:\\me\\prog.prg", "C:\\me\\prog.txt", false},
        {{"\\me\\prog", "/L"}, "\\me\\prog.prg", "\\me\\prog.txt", false},
#else
        {{"/home/me/prog", "/L"}, "/home/me/prog.prg", "/home/me/prog.txt", false},
#endif
        {{""}, ".prg", ".txt", false},
    };
    for (const NameCase& names : cases) {
        BasicListerSettings settings;
        ASSERT_TRUE(Parse(names.Arguments, settings)) << names.Input;
        EXPECT_EQ(settings.InputFileName, names.Input);
        EXPECT_EQ(settings.OutputFileName, names.Output);
        EXPECT_EQ(settings.InputIsT64, names.InputIsT64) << names.Input;
    }
}

TEST(BasicListerArguments, LongOptionsAreExactlyUtf8AndControlNames) {
    BasicListerSettings settings;
    // Long options may stand before, between and after the names, mix with slash flags and be
    // given twice.
    ASSERT_TRUE(Parse({"--utf8", "in", "out", "--control-names", "/L", "--utf8"}, settings));
    EXPECT_TRUE(settings.Utf8Output && settings.ControlNames && settings.NoLineNumbers);
    EXPECT_EQ(settings.InputFileName, "in.prg");
    EXPECT_EQ(settings.OutputFileName, "out.txt");

    BasicListerSettings plain;
    ASSERT_TRUE(Parse({"in"}, plain));
    EXPECT_FALSE(plain.Utf8Output || plain.ControlNames);

    // Anything else that starts with "--" is an unknown option; with "./" in front
    // it is a file name.
    for (std::string_view other : {"--UTF8", "--utf-8", "--utf8=1", "--contr", "--"}) {
        BasicListerSettings refused;
        EXPECT_FALSE(Parse({"in", other}, refused)) << other;
    }
    BasicListerSettings named;
    ASSERT_TRUE(Parse({"in", "./--UTF8"}, named));
    EXPECT_FALSE(named.Utf8Output);
    // The name has no lower-case letters, so the extension added to it is in capitals too.
    EXPECT_EQ(named.OutputFileName, "./--UTF8.TXT");
    BasicListerSettings onlyLong;
    EXPECT_FALSE(Parse({"--utf8", "--control-names"}, onlyLong)) << "no input file";
    // A slash does not introduce a long option; what follows it is read as flags, and '-' is none.
    BasicListerSettings slashed;
    EXPECT_FALSE(Parse({"in", "/--utf8"}, slashed));
}

TEST(BasicListerArguments, DiskOptionsWantADiskImageInput) {
    BasicListerSettings file;
    // The extension is recognised in capitals, the pattern is kept with its '*', and the output is
    // named after the image, not after the file in it.
    ASSERT_TRUE(Parse({"game.D64", "--disk-file=intro*"}, file));
    EXPECT_EQ(file.DiskFileName, "intro*");
    EXPECT_EQ(file.InputFileName, "game.D64");
    EXPECT_EQ(file.OutputFileName, "game.txt");
    BasicListerSettings directory;
    ASSERT_TRUE(Parse({"game.d81", "list", "--directory", "--utf8"}, directory));
    EXPECT_TRUE(directory.DiskDirectory && directory.Utf8Output);
    // Refused are an input that is no disk image, also when it has no extension and so becomes
    // game.prg, an empty file name, both options together, and a value for --directory. The first
    // list spells out its type because the loop cannot deduce one from nested braces alone.
    for (const std::vector<std::string_view>& refused : {std::vector<std::string_view>{"game.prg", "--disk-file=X"},
                                                         {"game", "--directory"},
                                                         {"game.d64", "--disk-file="},
                                                         {"game.d64", "--disk-file=X", "--directory"},
                                                         {"game.d64", "--directory=1"}}) {
        BasicListerSettings settings;
        EXPECT_FALSE(Parse(refused, settings)) << refused[1];
    }
}

TEST(BasicListerArguments, UsageTextEndsWithTheAssemblySourceHint) {
    const std::span<const std::string_view> usage = FrontEnd.UsageTable;
    // This has to stop the test on a mismatch, since front() and back() of an empty span are
    // undefined. A line added to the usage text changes the count here.
    ASSERT_EQ(usage.size(), 14u);
    EXPECT_EQ(usage.front(), "Usage:  LISTRA inputfilename[.PRG] [outputfilename[.TXT]] [options]");
    EXPECT_EQ(usage.back(), "For KARVEL assembly sourcefiles, use:  LISTRA input output.ASM /LPS:");
}

TEST(BasicListerArguments, EveryLongOptionIsInTheManualPage) { test_support::ExpectLongOptionsInManualPage(FrontEnd); }

}  // namespace

}  // namespace listra

// KARVEL's long options for build tools, editors and the emulator: errors on
// standard error, the include search, VICE labels and dependency files.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "assembler/tool_files.h"
#include "assembler_test_support.h"
#include "common/ascii_case.h"
#include "support/test_support.h"

namespace karvel {

namespace {

using test_support::Bytes;
using test_support::FileExists;
using test_support::LfLines;
using test_support::ReadFile;

using assembler_test::Karvel;

// Puts a case's files into the run's folder. A name such as "inc/one.asm" needs its folder first;
// for a name without one, the folder is already there and create_directories leaves it alone.
void Files(Karvel& k, const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files) {
        std::filesystem::create_directories((k.Dir / name).parent_path());
        k.Source(name, text);
    }
}

// Each error gives the same screen with and without --error-format=gnu, and the
// lines on standard error only with it.
TEST(GnuErrorFormat, StandardErrorHoldsTheLinesAndTheScreenStaysAsItWas) {
    struct Case {
        std::string What;
        std::map<std::string, std::string> Files;
        std::vector<std::string> Arguments;
        // The whole text of standard error, compared for equality, so a line too many fails the
        // case as well as a missing one.
        std::string Errors;
    };
    // Columns count from 1: in "   lda #300" three blanks, three letters and a blank put the # at
    // 8. The source line follows as it stands, comment and case kept, behind one added blank. For
    // nested files the notes run from the innermost include outwards, main.asm last. The last two
    // cases concern a file as a whole, so they have neither a place nor a closing count.
    const std::vector<Case> cases = {
        {"pass 1, main file in its case on disk",
         {{"Main.asm", " *=$C000\r\nLOOP\r\n"}},
         {"MAIN"},
         LfLines({"Main.asm:2:1: error: Syntax error (a label needs a mnemonic or a directive after it)", " LOOP",
                  "karvel: 1 error"})},
        {"pass 2, main file in a folder",
         {{"src/prog.asm", " *=$C000\r\n\r\n   lda #300 ; Too Big\r\n"}},
         {"src/prog"},
         LfLines({"src/prog.asm:3:8: error: Byte operand expected ($012C is over $FF)", "    lda #300 ; Too Big",
                  "karvel: 1 error"})},
        {"two levels deep, the second found beside the first",
         {{"main.asm", " *=$C000\r\n NOP\r\n .INCLUDE inc/one\r\n"},
          {"inc/one.asm", " .INCLUDE two\r\n"},
          {"inc/Two.asm", " NOP\r\nX = NOPE\r\n"}},
         {"main"},
         LfLines({"inc/Two.asm:2:5: error: Undefined symbol 'NOPE'", " X = NOPE",
                  "inc/one.asm:1: note: in file included from here", "main.asm:3: note: in file included from here",
                  "karvel: 1 error"})},
        {"an include that cannot be opened",
         {{"main.asm", " .INCLUDE GONE\r\n"}},
         {"main"},
         LfLines({"main.asm:1:11: error: Cannot open include file 'GONE.ASM'", "  .INCLUDE GONE", "karvel: 1 error"})},
        {"a missing source", {}, {"gone"}, LfLines({"karvel: error: Cannot open source file gone.asm"})},
        {"an output that cannot be created",
         {{"prog.asm", " *=$C000\r\n RTS\r\n"}},
         {"prog", "nodir/Out"},
         LfLines({"karvel: error: Cannot create nodir/Out.prg"})},
    };
    for (const Case& c : cases) {
        // Two separate folders, so that nothing the first run leaves behind can change what the
        // second one finds or prints.
        Karvel plain;
        Karvel gnu;
        Files(plain, c.Files);
        Files(gnu, c.Files);
        std::vector<std::string> withOption = c.Arguments;
        withOption.insert(withOption.begin(), "--error-format=gnu");
        const auto without = plain.Run(c.Arguments);
        const auto with = gnu.Run(withOption);
        // Without this check a case that assembled cleanly in both runs would still pass the two
        // comparisons below.
        EXPECT_NE(with.ExitCode, 0) << c.What;
        EXPECT_EQ(with.ExitCode, without.ExitCode) << c.What;
        EXPECT_EQ(with.StandardOutput, without.StandardOutput) << c.What;
        EXPECT_EQ(without.StandardError, "") << c.What;
        EXPECT_EQ(with.StandardError, c.Errors) << c.What;
    }
}

TEST(IncludeSearch, BesideTheIncludingFileThenTheIncludeDirectoriesInOrder) {
    // The include has no extension and the .INCBIN name is in another case than the file on disk,
    // two/DATA.PRG, so the search has to cope with both while it goes through the directories.
    const std::string main = " *=$C000\r\n .INCLUDE part\r\n .INCBIN data.prg\r\n";
    struct Case {
        std::string What;
        std::vector<std::string> PartFiles;  // each holds one .BYTE of its number, 1 on
        std::string Found;                   // the byte that the part gave
    };
    // The file that must win stands first in its list and so holds 1, which is why Found is "01"
    // throughout. A wrong order would show as 02 or 03: in the second case, taking one/part.asm
    // before src/part.asm would give 02.
    const std::vector<Case> cases = {
        {"as specified first", {"part.asm", "src/part.asm", "one/part.asm"}, "01"},
        {"beside the including file next", {"src/part.asm", "one/part.asm", "two/part.asm"}, "01"},
        {"then the first include directory", {"one/part.asm", "two/part.asm"}, "01"},
        {"then the second", {"two/part.asm"}, "01"},
    };
    for (const Case& c : cases) {
        Karvel k;
        // The last case puts no file into "one", so the folder is made here; the option then names
        // a directory that exists but lacks the part.
        std::filesystem::create_directories(k.Dir / "one");
        std::filesystem::create_directories(k.Dir / "two");
        Files(k, {{"src/main.asm", main}, {"two/DATA.PRG", Bytes("00 C1 EE")}});
        for (std::size_t i = 0; i < c.PartFiles.size(); ++i)
            k.Source(c.PartFiles[i], " .BYTE " + std::to_string(i + 1) + "\r\n");
        // The main file is given with its folder, so "as specified" (part.asm) and "beside the
        // including file" (src/part.asm) are two different places. /T asks for the report that is
        // read below.
        const auto run = k.Run({"src/main", "--include-dir=one", "--include-dir=two", "/T"});
        ASSERT_EQ(run.ExitCode, 0) << c.What << "\n" << run.Output;
        const std::string program = ReadFile(k.Dir / "src/main.prg");
        // The program file begins with its load address, low byte first: 00 C0 for $C000. The
        // third byte is then the one that the part gave.
        EXPECT_EQ(program.substr(0, 3), Bytes("00 C0 " + c.Found)) << c.What;
        // The block from DATA.PRG loads at $C100, not right behind the part's byte at $C000, so
        // its single byte EE is looked for at the end of the file.
        EXPECT_EQ(program.substr(program.size() - 1), Bytes("EE")) << c.What;
        // The report names the files as the source wrote them.
        const std::string report = ReadFile(k.Dir / "src/main.rep");
        EXPECT_NE(report.find("    PART.ASM      (1 lines)"), std::string::npos) << report;
        EXPECT_NE(report.find("    DATA.PRG      (1 bytes)"), std::string::npos) << report;
    }
}

TEST(IncludeSearch, ALoopThroughTheSearchIsError17) {
    struct Case {
        std::string What;
        std::map<std::string, std::string> Files;
        std::vector<std::string> Arguments;
        int ExitCode;  // 17 where it arose, 16 in the files that include that one
        std::string Screen;
    };
    // In the first case the loop arises in the main file itself, hence 17. In the second, main.asm
    // includes b, b includes c, and c comes back to b as "../lib/b": another spelling of an open
    // file must still count as that file. The error arises in c, so the main file ends with 16.
    const std::vector<Case> cases = {
        {"a file that finds itself beside itself",
         {{"src/a.asm", " NOP\r\n .INCLUDE a\r\n"}},
         {"src/a"},
         17 + 4,
         "Error in SRC/A.ASM at line 2 : Endless loop in include file calls"},
        {"two files in an include directory",
         {{"main.asm", " .INCLUDE b\r\n"}, {"lib/b.asm", " .INCLUDE c\r\n"}, {"lib/c.asm", " .INCLUDE ../lib/b\r\n"}},
         {"main", "--include-dir=lib"},
         16 + 4,
         "Error in C.ASM at line 1 : Endless loop in include file calls"},
    };
    for (const Case& c : cases) {
        Karvel k;
        Files(k, c.Files);
        const auto run = k.Run(c.Arguments);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.What << "\n" << run.Output;
        EXPECT_NE(run.Output.find(c.Screen), std::string::npos) << c.What << "\n" << run.Output;
    }
}

TEST(IncludeSearch, NoOutputReplacesAFileTheSearchOpened) {
    Karvel k;
    // The source says "data.prg" and the command line "lib/data.prg". Just the path that the
    // search opened shows that the output would replace an input.
    Files(k, {{"main.asm", " *=$C000\r\n .INCBIN data.prg\r\n"}, {"lib/data.prg", Bytes("00 C1 EE")}});
    const auto run = k.Run({"main", "lib/data.prg", "--include-dir=lib"});
    EXPECT_EQ(run.ExitCode, 3) << run.Output;
    // The exit code alone would not show that the file survived: it has to hold its old bytes, not
    // an emptied or rewritten program.
    EXPECT_EQ(ReadFile(k.Dir / "lib/data.prg"), Bytes("00 C1 EE"));
}

TEST(ViceLabels, WrittenOnlyAfterASuccessfulRun) {
    Karvel k;
    k.Source("prog.asm", " *=$C000\r\nSTART LDA #1\r\n_X RTS\r\n");
    auto run = k.Run({"prog", "--vice-labels=prog.lbl"});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    // The whole screen is compared, so the label file must not add a line of its own. LDA #1 takes
    // $C000 and $C001, RTS takes $C002.
    EXPECT_EQ(run.Output, LfLines({assembler_test::KarvelBannerLine, "", "Assembling PROG.ASM",
                                   "PROG.PRG created from $C000 to $C002"}));
    // A name that begins with an underscore is written behind the label before it, so _X at $C002
    // becomes .START:_X.
    EXPECT_EQ(ReadFile(k.Dir / "prog.lbl"), LfLines({"al C:c000 .START", "al C:c002 .START:_X"}));

    // START is defined before the undefined NOWHERE stops the run, so there would be a label to
    // write; still neither tool file may appear.
    k.Source("bad.asm", "START LDA #1\r\n JMP NOWHERE\r\n");
    run = k.Run({"bad", "--vice-labels=bad.lbl", "--deps=bad.d"});
    EXPECT_EQ(run.ExitCode, 5 + 4);
    EXPECT_FALSE(FileExists(k.Dir / "bad.lbl"));
    EXPECT_FALSE(FileExists(k.Dir / "bad.d"));

    // The source is good here and the folder "nodir" does not exist, so the failure comes from the
    // label file alone. The screen shows its name in capitals.
    run = k.Run({"prog", "--vice-labels=nodir/prog.lbl"});
    EXPECT_EQ(run.ExitCode, 3);
    EXPECT_NE(run.Output.find("Error:  Cannot create NODIR/PROG.LBL\n"), std::string::npos) << run.Output;
}

TEST(Dependencies, OneRuleOfEverythingWrittenOnEverythingReadEachOnce) {
    Karvel k;
    // The same screen file is included under two spellings, and the same data file is read with
    // and without its extension. In the rule both must come out once, under their names on disk.
    Files(k, {{"src/Game.asm",
               " *=$C000\r\n .INCLUDE inc/screen\r\n .INCLUDE INC/SCREEN.ASM\r\n .INCBIN colours.prg\r\n"
               " .INCBIN colours\r\n"},
              {"src/inc/Screen.asm", " NOP\r\n"},
              {"data/colours.prg", Bytes("00 C1 01 02")}});
    const auto run = k.Run({"src/game", "out", "/T", "--include-dir=data", "--deps=out.d", "--vice-labels=out.lbl"});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    // The targets are the program, the report and the labels; the dependency file does not list
    // itself. The report takes the source's name and folder, while "out" has no folder. The rules
    // without prerequisites at the end keep make from stopping when one of those files has been
    // deleted or renamed.
    EXPECT_EQ(ReadFile(k.Dir / "out.d"),
              LfLines({"out.prg src/Game.rep out.lbl: src/Game.asm src/inc/Screen.asm data/colours.prg", "",
                       "src/Game.asm:", "", "src/inc/Screen.asm:", "", "data/colours.prg:"}));
}

TEST(Dependencies, NamesAreEscapedForMake) {
    // A blank gets a backslash because it would end the name, $ is doubled because it starts a
    // variable, and # gets a backslash because it starts a comment.
    EXPECT_EQ(EscapedForMake("my dir/a$b#c.asm", MakeWordPlace::Prerequisite), "my\\ dir/a$$b\\#c.asm");
    Karvel k;
    // The program file takes its name from the source, so the same characters have to be escaped
    // on both sides of the colon.
    Files(k, {{"my game/$1#.asm", " *=$C000\r\n RTS\r\n"}});
    const auto run = k.Run({"my game/$1#", "--deps=d"});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(ReadFile(k.Dir / "d"),
              LfLines({"my\\ game/$$1\\#.prg: my\\ game/$$1\\#.asm", "", "my\\ game/$$1\\#.asm:"}));
}

// The screen of a run that was stopped after pass 1 with one error line.
std::string StoppedScreen(const std::string& error) {
    // There is no "created" line in this text. Callers compare it for equality, so a run that got
    // as far as reporting a program file fails.
    return LfLines({assembler_test::KarvelBannerLine, "", "Assembling MAIN.ASM", "Error:  " + error});
}

// A label or dependency file may not be the file of another output of the run, by
// whatever name the host reaches it: the run stops before it writes anything. (The
// program file may still replace a report of its name, as it always has.)
TEST(Outputs, NoToolFileIsTheFileOfAnotherOutput) {
    struct Case {
        std::string What;
        std::string Source;
        std::vector<std::string> Arguments;
        std::string Refused;  // as given
    };
    const std::string source = " *=$C000\r\n RTS\r\n";
    // The names are compared as files, not as text: OUT.PRG is out.prg, and ./T.X is t.x. The last
    // two cases need the source to be read first, since .OPT names the output there; "R=list"
    // becomes LIST.REP by its default extension.
    const std::vector<Case> cases = {
        {"dependencies over the program file", source, {"main", "out.prg", "--deps=out.prg"}, "out.prg"},
        {"labels over the program file, in another case", source, {"main", "out", "--vice-labels=OUT.PRG"}, "OUT.PRG"},
        {"labels and dependencies in one file", source, {"main", "--vice-labels=t.x", "--deps=./T.X"}, "./T.X"},
        {"dependencies over the report", source, {"main", "/T", "--deps=main.rep"}, "main.rep"},
        {"labels over a program file that .OPT names",
         " *=$C000\r\n .OPT O=game.bin\r\n RTS\r\n",
         {"main", "--vice-labels=Game.bin"},
         "Game.bin"},
        {"dependencies over a report that .OPT names",
         " *=$C000\r\n .OPT R=list\r\n RTS\r\n",
         {"main", "--deps=LIST.REP"},
         "LIST.REP"},
    };
    for (const Case& c : cases) {
        // The refusal must be the same in both error formats; the option adds a line on standard
        // error and changes nothing else.
        for (const bool gnu : {false, true}) {
            Karvel k;
            k.Source("main.asm", c.Source);
            std::vector<std::string> arguments = c.Arguments;
            if (gnu) arguments.push_back("--error-format=gnu");
            const auto run = k.Run(arguments);
            EXPECT_EQ(run.ExitCode, 3) << c.What;
            // The screen has the refused name in capitals, standard error has it as the command
            // line spelled it.
            EXPECT_EQ(run.StandardOutput, StoppedScreen("Cannot create " + UpperAsciiText(c.Refused))) << c.What;
            EXPECT_EQ(run.StandardError, gnu ? LfLines({"karvel: error: Cannot create " + c.Refused}) : "") << c.What;
            // The source is the sole file left, so the program was not written before the clash
            // was found.
            EXPECT_EQ(k.Dir.Entries(), std::vector<std::string>{"main.asm"}) << c.What;
        }
    }
    Karvel k;
    k.Source("main.asm", source);
    EXPECT_EQ(k.Run({"main", "main.rep", "/T", "--deps=main.d"}).ExitCode, 0);
    // The program file takes the name of the report here. 00 C0 is its load address, so the bytes
    // are the program and not the text of a report.
    EXPECT_EQ(ReadFile(k.Dir / "main.rep").substr(0, 2), Bytes("00 C0"));
}

// A name with a control byte cannot be created: the program file and a label file
// are "Cannot create", a report is silently not written, and no file appears under
// the name cut at a NUL or under any other.
TEST(Outputs, ANameWithAControlByteIsANameThatCannotBeCreated) {
    struct Case {
        std::string What;
        std::string Source;
        std::vector<std::string> Arguments;
        int ExitCode;
        std::vector<std::string> Screen;  // after "Assembling MAIN.ASM"
        std::vector<std::string> Entries;
    };
    // The sources and the screen line with a NUL need a length, as a string built from a bare
    // literal would end at the NUL. The first counts 10 + 14 + 4 = 28 bytes, up to RTS without its
    // line end. The letter after \x01 must not be a hex digit, or it would join the escape. In the
    // last case the program is already written when the label file fails, so main.prg stays.
    const std::vector<Case> cases = {
        {"a report whose name holds a NUL",
         std::string(" *=$C000\r\n .OPT R=rx\0y\r\n RTS\r\n", 28),
         {"main"},
         0,
         {"MAIN.PRG created from $C000 to $C000"},
         {"main.asm", "main.prg"}},
        {"a report with $01 from the source",
         " *=$C000\r\n .OPT R=r\x01x\r\n RTS\r\n",
         {"main"},
         0,
         {"MAIN.PRG created from $C000 to $C000"},
         {"main.asm", "main.prg"}},
        {"a program file whose name holds a NUL",
         std::string(" *=$C000\r\n .OPT O=a\0b\r\n RTS\r\n", 27),
         {"main"},
         3,
         {std::string("Error:  Cannot create A\0B.PRG", 29)},
         {"main.asm"}},
        {"a program file with $01 from the source",
         " *=$C000\r\n .OPT O=a\x01z\r\n RTS\r\n",
         {"main"},
         3,
         {"Error:  Cannot create A\x01Z.PRG"},
         {"main.asm"}},
        {"a label file with $1F from the command line",
         " *=$C000\r\n RTS\r\n",
         {"main", "--vice-labels=l\x1F"},
         3,
         {"MAIN.PRG created from $C000 to $C000", "Error:  Cannot create L\x1F"},
         {"main.asm", "main.prg"}},
    };
    for (const Case& c : cases) {
        Karvel k;
        k.Source("main.asm", c.Source);
        const auto run = k.Run(c.Arguments);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.What;
        std::vector<std::string> screen{assembler_test::KarvelBannerLine, "", "Assembling MAIN.ASM"};
        screen.insert(screen.end(), c.Screen.begin(), c.Screen.end());
        EXPECT_EQ(run.StandardOutput, LfLines(screen)) << c.What;
        // The full list also catches a file under a shortened name, such as rx.rep or a.prg for
        // the names cut at their NUL.
        EXPECT_EQ(k.Dir.Entries(), c.Entries) << c.What;
    }
}

// make cannot read some names in a rule, however they are written: rather than a
// dependency file that stops the build, the run stops before it writes anything.
TEST(Dependencies, ANameMakeCannotReadStopsTheRunBeforeAnythingIsWritten) {
    struct Case {
        std::string What;
        std::map<std::string, std::string> Files;
        std::vector<std::string> Arguments;
        std::string Refused;  // as the dependency file would hold it
    };
    const std::string source = " *=$C000\r\n RTS\r\n";
    // A blank inside a name can be escaped, one at the end cannot. The refused names come from
    // four places: the output argument, the label option, an include and .OPT. "o;p" gets .prg
    // added, while x.a(m) and .PHONY have a dot already and stay as they are.
    const std::vector<Case> cases = {
        {"a semicolon, which begins a recipe", {{"main.asm", source}}, {"main", "o;p"}, "o;p.prg"},
        {"a tab", {{"main.asm", source}}, {"main", "o\tp"}, "o\tp.prg"},
        {"a blank at the end", {{"main.asm", source}}, {"main", "--vice-labels=labels "}, "labels "},
        {"an archive member's form", {{"main.asm", source}}, {"main", "x.a(m)"}, "x.a(m)"},
        {"a home directory's form, from an include",
         {{"main.asm", " *=$C000\r\n .INCLUDE ~inc\r\n"}, {"~inc.asm", " RTS\r\n"}},
         {"main"},
         "~inc.asm"},
        {"a special target's form, from .OPT",
         {{"main.asm", " *=$C000\r\n .OPT O=.PHONY\r\n RTS\r\n"}},
         {"main"},
         ".PHONY"},
    };
    for (const Case& c : cases) {
        Karvel k;
        Files(k, c.Files);
        std::vector<std::string> arguments = c.Arguments;
        // The dependency file is what brings these names before make, so each case asks for one.
        arguments.insert(arguments.end(), {"--deps=main.d", "--error-format=gnu"});
        const auto run = k.Run(arguments);
        EXPECT_EQ(run.ExitCode, 3) << c.What;
        EXPECT_EQ(run.StandardOutput, StoppedScreen("Make cannot read the name " + UpperAsciiText(c.Refused)))
            << c.What;
        EXPECT_EQ(run.StandardError, LfLines({"karvel: error: Make cannot read the name " + c.Refused})) << c.What;
        std::vector<std::string> entries;
        // The map gives its names in sorted order, which is the order the comparison with the
        // folder's entries relies on.
        for (const auto& [name, text] : c.Files) entries.push_back(name);
        EXPECT_EQ(k.Dir.Entries(), entries) << c.What;
    }
}

TEST(KarvelLongOptions, HelpVersionAndUnknownOnes) {
    Karvel k;
    // --help wins over the unknown option in front of it, and over assembling "prog", which does
    // not exist yet.
    const auto help = k.Run({"prog", "--bogus", "--help"});
    EXPECT_EQ(help.ExitCode, 0);
    // A run without arguments gives the plain usage text. It serves twice: as the start of the
    // help, and as the screen expected for the refused options below.
    const auto usage = k.Run({});
    ASSERT_TRUE(help.Output.starts_with(usage.Output + "\n")) << help.Output;
    for (const std::string option :
         {"--error-format=gnu", "--vice-labels=FILE", "--deps=FILE", "--include-dir=DIR", "--help", "--version"})
        EXPECT_NE(help.Output.find("\n " + option + " "), std::string::npos) << option;

    const auto version = k.Run({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Output, LfLines({assembler_test::KarvelBannerLine, ""}));

    // With a good source in place, a refused run can fail for its option alone, and an option
    // wrongly accepted would leave a program file behind.
    k.Source("prog.asm", " *=$C000\r\n RTS\r\n");
    // The screen shows the usage text as for any usage error; standard error says why.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"--bogus", "unknown option '--bogus'"},
        {"--vice-lables=x", "unknown option '--vice-lables=x'"},
        {"--", "unknown option '--'"},
        {"--error-format=msvc", "invalid value in '--error-format=msvc'"},
        {"--deps=", "option '--deps' needs a value: --deps=FILE"},
        {"--vice-labels", "option '--vice-labels' needs a value: --vice-labels=FILE"},
        {"--include-dir=", "option '--include-dir' needs a value: --include-dir=DIR"},
        {"--version=2", "option '--version' takes no value"},
    };
    for (const auto& [bad, note] : refused) {
        const auto run = k.Run({"prog", bad});
        EXPECT_EQ(run.ExitCode, 1) << bad;
        EXPECT_EQ(run.StandardOutput, usage.Output) << bad;
        EXPECT_EQ(run.StandardError, "karvel: " + note + "\n");
    }
    // Checked once after the loop: none of the refused runs went on to assemble prog.asm.
    EXPECT_EQ(k.Dir.Entries(), (std::vector<std::string>{"prog.asm"}));
}

}  // namespace

}  // namespace karvel

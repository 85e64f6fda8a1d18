// KARVEL's errors on standard error (--error-format=gnu) with every error found
// (--max-errors): each error's line with its column and detail, the screen and exit
// code as a run without the options gives them, several errors in one run, and the
// lines as vim's quickfix list reads them.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "assembler_test_support.h"
#include "support/test_support.h"

namespace karvel {

namespace {

using assembler_test::Karvel;
using test_support::LfLines;

constexpr const char* GnuFormat = "--error-format=gnu";
constexpr const char* AllErrors = "--max-errors=0";

void Files(Karvel& k, const std::map<std::string, std::string>& files) {
    for (const auto& [name, text] : files) k.Source(name, text);
}

// One source per error of the assembler; the first line that standard error gets
// for it, and the screen of a run without the options, byte for byte.
TEST(GnuDiagnostics, EveryErrorWithItsColumnAndDetail) {
    struct Case {
        std::map<std::string, std::string> Files;  // m.asm is assembled
        std::string Error;
    };
    const std::vector<Case> cases = {
        {{{"m.asm", " LDA #$G0\r\n"}}, "m.asm:1:7: error: Error in expression ($ without a hex digit)"},
        {{{"m.asm", " LDA #\"AB\"\r\n"}},
         "m.asm:1:7: error: Error in expression (one character between quotes expected)"},
        {{{"m.asm", " LDA #3 ! 4\r\n"}}, "m.asm:1:9: error: Error in expression ('!' is no operator)"},
        {{{"m.asm", "W = 70000\r\n"}}, "m.asm:1:5: error: Constant too large (70000 is over 65535)"},
        {{{"m.asm", " LDA (2 + 3\r\n"}}, "m.asm:1:6: error: ) expected (for this '(')"},
        {{{"m.asm", "Y = 1 +\r\n"}}, "m.asm:1:8: error: Operand expected (a value is missing at the end)"},
        {{{"m.asm", " LDA BOR DER\r\n"}}, "m.asm:1:6: error: Undefined symbol 'BORDER'"},
        {{{"m.asm", "\tLDA\t\tNOPE ; comment\r\n"}}, "m.asm:1:7: error: Undefined symbol 'NOPE'"},
        {{{"m.asm", "Z =\r\n"}}, "m.asm:1:4: error: Expression expected (a value is missing at the end)"},
        {{{"m.asm", "START NOP\r\nSTART NOP\r\n"}},
         "m.asm:2:1: error: Redefiniton of existing constant or label 'START'"},
        {{{"m.asm", "LOOP\r\n"}}, "m.asm:1:1: error: Syntax error (a label needs a mnemonic or a directive after it)"},
        {{{"m.asm", " *- 5\r\n"}}, "m.asm:1:2: error: Syntax error ('*-' is no mnemonic, directive or *=)"},
        {{{"m.asm", " LDA #4 / 0\r\n"}}, "m.asm:1:9: error: Division by zero"},
        {{{"m.asm", " STX $1234,X\r\n"}},
         "m.asm:1:6: error: Invalid addressing mode for this instruction (STX has no form with addr,X)"},
        {{{"m.asm", " LDA\r\n"}},
         "m.asm:1:2: error: Invalid addressing mode for this instruction (LDA has no form without operand)"},
        {{{"m.asm", " LDA #300\r\n"}}, "m.asm:1:6: error: Byte operand expected ($012C is over $FF)"},
        {{{"m.asm", " .BYTE 1, 2, $100\r\n"}}, "m.asm:1:14: error: Byte operand expected ($0100 is over $FF)"},
        {{{"m.asm", " *=$C000\r\nL BNE L+200\r\n"}},
         "m.asm:2:7: error: Branch out of range by 71 bytes forward (target $C0C8)"},
        {{{"m.asm", " *=$C000\r\n NOP\r\n BNE *-127\r\n"}},
         "m.asm:3:6: error: Branch out of range by 1 byte backward (target $BF82)"},
        {{{"m.asm", " .FOO 1\r\n"}}, "m.asm:1:2: error: Invalid compiler directive '.FOO'"},
        {{{"m.asm", " .OPT S, Q\r\n"}},
         "m.asm:1:10: error: Invalid parameter 'Q' (expected S, L or T with + or -, O=name or R=name)"},
        {{{"m.asm", " .IF 1\r\n"}}, "m.asm:1:6: error: Invalid parameter (expected condition .GOTO name)"},
        {{{"m.asm", " .LABEL 5\r\n"}}, "m.asm:1:9: error: Invalid parameter ('5' is no name)"},
        {{{"m.asm", " .TEXT ABC\r\n"}}, "m.asm:1:8: error: Invalid parameter (expected text in double quotes)"},
        {{{"m.asm", " NOP\r\n .INCLUDE part\r\n"}, {"part.asm", "R NOP\r\n JMP BAD\r\n"}},
         "part.asm:2:6: error: Undefined symbol 'BAD'"},
        {{{"m.asm", " .INCLUDE M\r\n"}},
         "m.asm:1:11: error: Endless loop in include file calls ('M' is already being included)"},
        {{{"m.asm", " .INCLUDE gone\r\n"}}, "m.asm:1:11: error: Cannot open include file 'GONE.ASM'"},
        {{{"m.asm", " .INCBIN gone\r\n"}}, "m.asm:1:10: error: Cannot open include file 'GONE.PRG'"},
        {{{"m.asm", " .INCBIN one.prg\r\n"}, {"one.prg", "x"}},
         "m.asm:1:10: error: Cannot open include file 'ONE.PRG' (no program file)"},
        {{{"m.asm", " .GOTO NOWHERE\r\n"}}, "m.asm:1:8: error: Undefined symbol 'NOWHERE' (no .LABEL line)"},
        {{{"m.asm", " .LABEL L\r\n .GOTO L\r\n"}},
         "m.asm:1:2: error: Possible endless loop with .GOTO or .IF ('L' reached 65535 times)"},
    };
    for (const Case& c : cases) {
        Karvel plain;
        Karvel gnu;
        Files(plain, c.Files);
        Files(gnu, c.Files);
        const auto without = plain.Run({"m"});
        const auto with = gnu.Run({"m", GnuFormat, AllErrors});
        const std::string& source = c.Files.begin()->second;
        EXPECT_NE(without.ExitCode, 0) << source;
        EXPECT_EQ(with.ExitCode, without.ExitCode) << source;
        EXPECT_EQ(with.StandardOutput, without.StandardOutput) << source;
        EXPECT_EQ(with.StandardError.substr(0, with.StandardError.find('\n')), c.Error) << with.StandardError;
        EXPECT_TRUE(with.StandardError.ends_with("\nkarvel: 1 error\n")) << with.StandardError;
        EXPECT_FALSE(std::filesystem::exists(gnu.Dir / "m.prg")) << source;
    }
}

// A second definition names the first; a line of several characters beyond ASCII
// counts each as one column.
TEST(GnuDiagnostics, NotesAndColumnsOfTheLineAsWritten) {
    Karvel k;
    k.Source("m.asm", "START NOP\r\n NOP\r\nSTART NOP\r\n .TEXT \"\xC3\xA4\xC3\xB6\" , X\r\n");
    const auto run = k.Run({"m", GnuFormat, AllErrors});
    EXPECT_EQ(run.StandardError, LfLines({"m.asm:3:1: error: Redefiniton of existing constant or label 'START'",
                                          " START NOP", "m.asm:1:1: note: first defined here",
                                          "m.asm:4:8: error: Invalid parameter (expected text in double quotes)",
                                          "  .TEXT \"\xC3\xA4\xC3\xB6\" , X", "karvel: 2 errors"}));
}

// Five errors of both passes and two files, each independent of the others: all five
// in source order, whatever pass found them; the screen as without the options. A
// limit stops at that many, found in the order of the passes.
TEST(GnuDiagnostics, FiveIndependentErrorsInSourceOrder) {
    const std::string main =
        " *=$C000\r\n"
        " LDA #300\r\n"       // pass 2
        "X = 1/0\r\n"         // pass 1
        " .INCLUDE part\r\n"  // the included file's line 2, pass 2
        " LDA NOPE\r\n"       // pass 2
        "START NOP\r\n"
        "START NOP\r\n";  // pass 1
    const std::string part = " NOP\r\n JMP AWAY\r\n";
    Karvel plain;
    Karvel all;
    Karvel two;
    for (Karvel* k : {&plain, &all, &two}) Files(*k, {{"m.asm", main}, {"part.asm", part}});
    const auto without = plain.Run({"m"});
    const auto every = all.Run({"m", GnuFormat, AllErrors});
    EXPECT_EQ(every.StandardOutput, without.StandardOutput);
    EXPECT_EQ(every.ExitCode, without.ExitCode);
    EXPECT_EQ(
        every.StandardError,
        LfLines({"m.asm:2:6: error: Byte operand expected ($012C is over $FF)", "  LDA #300",
                 "m.asm:3:6: error: Division by zero", " X = 1/0", "part.asm:2:6: error: Undefined symbol 'AWAY'",
                 "  JMP AWAY", "m.asm:4: note: in file included from here", "m.asm:5:6: error: Undefined symbol 'NOPE'",
                 "  LDA NOPE", "m.asm:7:1: error: Redefiniton of existing constant or label 'START'", " START NOP",
                 "m.asm:6:1: note: first defined here", "karvel: 5 errors"}));
    const auto limited = two.Run({"m", GnuFormat, "--max-errors=2"});
    EXPECT_EQ(limited.StandardOutput, without.StandardOutput);
    EXPECT_EQ(limited.StandardError,
              LfLines({"m.asm:3:6: error: Division by zero", " X = 1/0",
                       "m.asm:7:1: error: Redefiniton of existing constant or label 'START'", " START NOP",
                       "m.asm:6:1: note: first defined here", "karvel: 2 errors"}));
    EXPECT_FALSE(std::filesystem::exists(all.Dir / "m.prg"));
}

// Errors of pass 2 only, in the main file and in two included files: the report of a
// run that goes on is the report of a run that stops at the first error.
TEST(GnuDiagnostics, TheReportOfARunThatGoesOnIsThatOfTheFirstError) {
    const std::map<std::string, std::string> files = {
        {"m.asm", " *=$C000\r\n NOP\r\n .INCLUDE one\r\n LDA #300\r\n .INCLUDE two\r\n RTS\r\n"},
        {"one.asm", " NOP\r\n JMP AWAY\r\n NOP\r\n"},
        {"two.asm", " LDA NOPE\r\n"},
    };
    Karvel plain;
    Karvel all;
    Files(plain, files);
    Files(all, files);
    const auto without = plain.Run({"m", "/SLT"});
    const auto every = all.Run({"m", "/SLT", GnuFormat, AllErrors});
    EXPECT_EQ(every.StandardOutput, without.StandardOutput);
    EXPECT_EQ(every.ExitCode, without.ExitCode);
    EXPECT_EQ(all.Report("m.rep"), plain.Report("m.rep"));
    EXPECT_TRUE(every.StandardError.ends_with("karvel: 3 errors\n")) << every.StandardError;
}

TEST(GnuDiagnostics, MaxErrorsTakesACount) {
    Karvel k;
    k.Source("m.asm", " RTS\r\n");
    for (const std::string value : {"", "x", "-1", "123456"}) {
        const auto run = k.Run({"m", "--max-errors=" + value});
        EXPECT_EQ(run.ExitCode, 1) << value;
    }
    EXPECT_EQ(k.Run({"m", "--max-errors=99999"}).ExitCode, 0);
}

}  // namespace

}  // namespace karvel

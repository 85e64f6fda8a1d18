// .INCLUDE over whole sources: the included file assembled in place, its names,
// its errors travelling up, missing files, loops and deep nesting.

#include <gtest/gtest.h>

#include "assembler_test_support.h"
#include "common/file_names.h"

namespace karvel {

namespace {

using assembler_test::Assembly;

TEST(PassesTest, IncludedFilesAssembleInPlaceAndShareTheirNames) {
    Assembly a;
    const std::string inner = a.Write("INNER.ASM", "INNER_K = 3\nINNER LDA #INNER_K\n .BYTE 1,2,3,4,5,6,7,8\n");
    SourceUnit& unit = a.Assemble(" *=$C000\n .INCLUDE " + inner + "\nAFTER JSR INNER\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    EXPECT_EQ(a.Bytes(0xC000, 13), "A9 03 01 02 03 04 05 06 07 08 20 00 C0");
    EXPECT_EQ(unit.GlobalLabels->Find("AFTER", 0)->Value, 0xC00A);
    EXPECT_EQ(unit.Counts.TotalLines, 6);
    EXPECT_EQ(unit.Counts.FileCount, 2);
    EXPECT_EQ(unit.Counts.DataBytes, 8);
    EXPECT_EQ(unit.Counts.CodeBytes, 5);
    EXPECT_EQ(unit.SourceFiles->Count, 2);
}

TEST(PassesTest, NamesOfAnIncludedFileCannotBeDefinedAgainAfterIt) {
    Assembly a;
    const std::string inner = a.Write("DEFS.ASM", "K = 1\n");
    SourceUnit& unit = a.Assemble(" .INCLUDE " + inner + "\nK = 2\n");
    EXPECT_EQ(unit.ErrorCode, AssemblyError::RedefinedName);
    EXPECT_EQ(unit.LineNumber, 2);
}

TEST(PassesTest, IncludedFilesDoNotSeeTheIncludingFilesNames) {
    Assembly a;
    const std::string inner = a.Write("INNER.ASM", " LDA OUTER\n");
    EXPECT_EQ(a.Assemble("OUTER NOP\n .INCLUDE " + inner + "\n").ErrorCode, AssemblyError::ErrorInIncludeFile);
    EXPECT_EQ(a.Unit->IncludeError.Code, AssemblyError::UndefinedSymbol);
}

TEST(PassesTest, VariableFromAnIncludeSteersBothPassesAlike) {
    Assembly a;
    const std::string inner = a.Write("SETV.ASM", "V := 1\n");
    SourceUnit& unit = a.Assemble(
        " *=$4000\n"
        "V := 0\n"
        " .INCLUDE " +
        inner +
        "\n"
        " .IF V .GOTO ON\n"
        " .BYTE $AA\n"
        " .LABEL ON\n"
        "HERE .BYTE $BB\n"
        " .WORD HERE\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    EXPECT_EQ(unit.GlobalLabels->Find("HERE", 0)->Value, 0x4000);
    EXPECT_EQ(a.Bytes(0x4000, 3), "BB 00 40");
    EXPECT_EQ(unit.Written.HighestAddress, 0x4002);
}

TEST(PassesTest, IncludeErrorsTravelUpFromTheInnermostFile) {
    Assembly a;
    const std::string third = a.Write("THIRD.ASM", " NOP\n NOP\n LDA #300\n");
    const std::string second = a.Write("SECOND.ASM", " NOP\n .INCLUDE " + third + "\n");
    const std::string first = a.Write("FIRST.ASM", " .INCLUDE " + second + "\n");
    SourceUnit& unit = a.Assemble(" NOP\n .INCLUDE " + first + " ; go\n");
    EXPECT_EQ(unit.ErrorCode, AssemblyError::ErrorInIncludeFile);
    EXPECT_EQ(unit.LineNumber, 2);
    EXPECT_EQ(unit.IncludeError.Code, AssemblyError::ByteOperandExpected);
    EXPECT_EQ(unit.IncludeError.Line, 3);
    EXPECT_EQ(unit.IncludeError.Text, " LDA #300");
    EXPECT_EQ(unit.IncludeError.File, DefaultExtension(third, ".ASM"));
}

TEST(PassesTest, MissingIncludesAndIncludeLoops) {
    Assembly a;
    EXPECT_EQ(a.Assemble(" .INCLUDE " + (a.Dir / "NONE").string() + "\n").ErrorCode, AssemblyError::CannotOpenInclude);

    Assembly self;
    const std::string name = (self.Dir / "SELF.ASM").string();
    self.Open("SELF.ASM", " .INCLUDE " + name + "\n");
    AssembleUnit(*self.Unit);
    EXPECT_EQ(self.Unit->ErrorCode, AssemblyError::EndlessIncludeLoop);

    Assembly chain;
    const std::string main = (chain.Dir / "MAIN.ASM").string();
    const std::string b = chain.Write("B.ASM", " NOP\n .INCLUDE " + main + "\n");
    SourceUnit& unit = chain.Assemble(" .INCLUDE " + b + "\n");
    EXPECT_EQ(unit.ErrorCode, AssemblyError::ErrorInIncludeFile);
    EXPECT_EQ(unit.IncludeError.Code, AssemblyError::EndlessIncludeLoop);
    EXPECT_EQ(unit.IncludeError.Line, 2);
}

TEST(PassesTest, DeeplyNestedIncludesOfDistinctFiles) {
    Assembly a;
    const int depth = 200;
    for (int level = depth; level >= 1; --level) {
        std::string text = " .BYTE " + std::to_string(level % 256) + "\n";
        if (level < depth) text += " .INCLUDE " + (a.Dir / ("L" + std::to_string(level + 1) + ".ASM")).string() + "\n";
        a.Write("L" + std::to_string(level) + ".ASM", text);
    }
    SourceUnit& unit = a.Assemble(" *=$5000\n .INCLUDE " + (a.Dir / "L1.ASM").string() + "\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    EXPECT_EQ(unit.Written.HighestAddress, 0x5000 + depth - 1);
    EXPECT_EQ(a.Bytes(0x5000 + depth - 1, 1), "C8");
    EXPECT_EQ(unit.Counts.FileCount, depth + 1);
    // Pass 2 takes up what each file's pass 1 left instead of running it again (which
    // would make depth²/2 runs); only the innermost file, which includes nothing and is
    // not kept, runs its pass 1 a second time.
    EXPECT_EQ(unit.Run().Pass1Runs, depth + 2u);
}

// Pass 1 of an include is taken up in pass 2 only when the file would start there
// with the same options; otherwise it runs again. Here the main file asks for a report
// after its include, so the included file, which fails in pass 2, must see the report.
TEST(PassesTest, AnIncludeWhoseOptionsChangedRunsItsPassOneAgain) {
    Assembly a;
    const std::string inner = a.Write("INNER.ASM", " NOP\n");
    const std::string outer = a.Write("OUTER.ASM", " .INCLUDE " + inner + "\n LDA #300\n");
    SourceUnit& unit = a.Assemble(" .INCLUDE " + outer + "\n .OPT L\n");
    EXPECT_EQ(unit.ErrorCode, AssemblyError::ErrorInIncludeFile);
    const std::string report = test_support::ReadFile(a.Dir / "MAIN.REP");
    EXPECT_NE(
        report.find("\r\n***** Error in " + DefaultExtension(outer, ".ASM") + " at line 2 : Byte operand expected\r\n"),
        std::string::npos)
        << report;
    EXPECT_EQ(unit.Run().Pass1Runs, 6u);
}

// A kept include puts into the image what its pass 1 loaded, as a fresh pass 1 would:
// here a name that is a variable in pass 1 and a constant in pass 2 makes the included
// file's pass 2 jump over its .INCBIN, so only pass 1 loads the block over the $EE.
TEST(PassesTest, AKeptIncludeLoadsWhatItsPassOneLoaded) {
    Assembly a;
    const std::string block = a.Write("BLOCK.PRG", test_support::Bytes("00 20 42"));
    const std::string variable = a.Write("VAR.ASM", "N := 0\n");
    const std::string constant = a.Write("CONST.ASM", "N = 1\n");
    const std::string inner = a.Write("INNER.ASM", " .INCLUDE " + variable + "\n .IF N .GOTO SKIP\n .INCBIN " + block +
                                                       "\n .LABEL SKIP\n .INCLUDE " + constant + "\n");
    SourceUnit& unit = a.Assemble(" *=$2000\n .BYTE $EE\n .INCLUDE " + inner + "\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    EXPECT_EQ(unit.Run().Pass1Runs, 6u) << "the included file taken up, not run again";
    EXPECT_EQ(a.Bytes(0x2000, 1), "42");
}

}  // namespace

}  // namespace karvel

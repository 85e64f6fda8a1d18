// Both passes over whole sources, for what pass 1 decides: names, addresses,
// the line forms it accepts and the errors it finds, with their lines.

#include <gtest/gtest.h>

#include "assembler_test_support.h"

namespace karvel {

namespace {

using enum AssemblyError;

using assembler_test::Assembly;

// The forward branch shows why two passes are needed: LATER is known only after pass 1. The BNE at
// $C005 counts from $C007, so LATER at $C008 gives offset 01. The counts cover the source once,
// although both passes go through it.
TEST(PassesTest, LabelsConstantsAndForwardReferences) {
    Assembly a;
    SourceUnit& unit = a.Assemble(
        "        *=$C000\n"
        "BASE    = $D000\n"
        "START   LDA #1\n"
        "        STA BASE+$20\n"
        "        BNE LATER\n"
        "        NOP\n"
        "LATER   JMP START\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    EXPECT_EQ(a.Bytes(0xC000, 11), "A9 01 8D 20 D0 D0 01 EA 4C 00 C0");
    EXPECT_EQ(unit.Written.LowestAddress, 0xC000);
    EXPECT_EQ(unit.Written.HighestAddress, 0xC00A);
    EXPECT_EQ(unit.GlobalLabels->Find("LATER", 0)->Value, 0xC008);
    EXPECT_EQ(unit.Counts.CodeBytes, 11);
    EXPECT_EQ(unit.Counts.InstructionCount, 5);
    EXPECT_EQ(unit.Counts.TotalLines, 7);
}

TEST(PassesTest, LocalLabelsBelongToTheLastGlobalLabel) {
    Assembly a;
    SourceUnit& unit = a.Assemble(
        " *=$1000\n"
        "A   NOP\n"
        "_L1 BNE _L1\n"
        "B   NOP\n"
        "_L1 BNE _L1\n"
        "_K = 5\n"
        " LDA #_K\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    // Each BNE reaches the _L1 of its own global label, itself, so both offsets are FE, which is
    // -2.
    EXPECT_EQ(a.Bytes(0x1000, 8), "EA D0 FE EA D0 FE A9 05");
    // Only the _L1 under B is left: the one under A went when B began, and the constant _K is not
    // counted here.
    EXPECT_EQ(unit.LocalLabels->Count, 1);
}

// The first NOP leaves the counter at $1001, and adding 16 puts the second at $1011. HERE takes
// the address before its own line moves the counter, so it is $1012 and not $2000. The range spans
// the gap, and the final move to $2000 does not widen it because no byte follows.
TEST(PassesTest, ProgramCounterSettingsAndGaps) {
    Assembly a;
    SourceUnit& unit = a.Assemble(
        " *=$1000\n"
        " NOP\n"
        " *=*+16\n"
        " NOP\n"
        "HERE * := $2000\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    EXPECT_EQ(unit.Written.LowestAddress, 0x1000);
    EXPECT_EQ(unit.Written.HighestAddress, 0x1011);
    EXPECT_EQ(unit.GlobalLabels->Find("HERE", 0)->Value, 0x1012);
}

TEST(PassesTest, ErrorsOfPassOneWithTheirLines) {
    struct Case {
        std::string Source;
        AssemblyError Error;
        unsigned Line;
    };
    // A constant needs its value at once, so X = LATER fails in pass 1 although an instruction may
    // refer forward. For a jump to a missing label the line is that of the .GOTO, not the end of
    // the source where the search ran out. The name after .GOTO must be well formed even when the
    // .IF is false.
    const Case cases[] = {
        {"LOOP\n", SyntaxError, 1},
        {"LOOP: DEX\n", SyntaxError, 1},
        {" * $1000\n", SyntaxError, 1},
        {"LDA#1\n", SyntaxError, 1},
        {"BASE=1\nBASE = 2\n", RedefinedName, 2},
        {"BASE=1\nBASE := 2\n", RedefinedName, 2},
        {"L NOP\nL NOP\n", RedefinedName, 2},
        {"V := 1\nV NOP\n", RedefinedName, 2},
        {"A NOP\n_X NOP\n_X NOP\n", RedefinedName, 3},
        {"X = LATER\nLATER NOP\n", UndefinedSymbol, 1},
        {" .FOO\n", InvalidDirective, 1},
        {" .ASC \"abc\n", InvalidParameter, 1},
        {" .ASC \"abc\",0\n", InvalidParameter, 1},
        {" .TEXT \"\"\n", InvalidParameter, 1},
        {" .OPT X\n", InvalidParameter, 1},
        {" .OPT S+X\n", InvalidParameter, 1},
        {" .OPT O=\n", InvalidParameter, 1},
        {" .LABEL 1X\n", InvalidParameter, 1},
        {" .GOTO\n", InvalidParameter, 1},
        {" .IF .GOTO L\n", InvalidParameter, 1},
        {" .IF 1\n", InvalidParameter, 1},
        {" .IF 0 .GOTO 1X\n", InvalidParameter, 1},
        {" NOP\n .GOTO NOWHERE\n NOP\n NOP\n", UndefinedSymbol, 2},
        {" .IF 1 .GOTO NOWHERE\n NOP\n", UndefinedSymbol, 1},
        {" .GOTO ON\n NOP\n .LABEL ON\n .GOTO NOWHERE\n NOP\n", UndefinedSymbol, 4},
        {" *=1+\n", OperandExpected, 1},
        {" .INCBIN NOFILE.PRG\n", CannotOpenInclude, 1},
    };
    for (const Case& c : cases) {
        Assembly a;
        SourceUnit& unit = a.Assemble(c.Source);
        EXPECT_EQ(unit.ErrorCode, c.Error) << c.Source;
        EXPECT_EQ(unit.LineNumber, c.Line) << c.Source;
    }
}

// A name longer than 16 characters is read whole wherever a name stands and is found
// by its first 16, as the tables keep it.
TEST(PassesTest, NamesLongerThanSixteenCharacters) {
    struct Case {
        std::string Source;
        std::string Bytes;  // from $1000
    };
    // The last three rows use two different spellings that share their first 16 characters, so the
    // second must find what the first defined. In the two jump rows a failed match would end in an
    // error, and a jump not taken would write 01 first.
    const Case cases[] = {
        {"SPRITE_POINTER_ZERO = $07F8\n LDA SPRITE_POINTER_ZERO\n", "AD F8 07"},
        {"ZERO_PAGE_POINTER_LOW = $FB\n LDA (ZERO_PAGE_POINTER_LOW),Y\n STA SPRITE_POINTER_ZERO,X\n"
         "SPRITE_POINTER_ZERO = $07F8\n",
         "B1 FB 9D F8 07"},
        {"THE_START_OF_THE_LOOP NOP\n JMP THE_START_OF_THE_LOOP\n", "EA 4C 00 10"},
        {"MAIN NOP\n_INNER_LOOP_OF_MAIN DEX\n BNE _INNER_LOOP_OF_MAIN\n", "EA CA D0 FD"},
        {"LOOP_COUNTER_VALUE := 1\nLOOP_COUNTER_VALUE := LOOP_COUNTER_VALUE+1\n .BYTE LOOP_COUNTER_VALUE\n", "02"},
        {"THE_FIRST_SIXTEEN_ONE = 1\n .BYTE THE_FIRST_SIXTEEN_TWO\n", "01"},
        {" .GOTO ABCDEFGHIJKLMNOPQ\n .BYTE 1\n .LABEL ABCDEFGHIJKLMNOPZ\n .BYTE 2\n", "02"},
        {" .IF 1 .GOTO FAR_AWAY_FROM_HERE_1\n .BYTE 1\n .LABEL FAR_AWAY_FROM_HERE_2\n .BYTE 2\n", "02"},
    };
    for (const Case& c : cases) {
        Assembly a;
        SourceUnit& unit = a.Assemble(" *=$1000\n" + c.Source);
        ASSERT_EQ(unit.ErrorCode, AssemblyError::None) << c.Source;
        // Turns the length of the hex text into a byte count: the 14 characters of "B1 FB 9D F8
        // 07" give (14 + 1) / 3 = 5.
        EXPECT_EQ(a.Bytes(0x1000, static_cast<unsigned>(c.Bytes.size() + 1) / 3), c.Bytes) << c.Source;
    }
    // Two labels that agree in their first 16 characters are one name.
    Assembly twice;
    EXPECT_EQ(twice.Assemble("ABCDEFGHIJKLMNOP_1 NOP\nABCDEFGHIJKLMNOP_2 NOP\n").ErrorCode,
              AssemblyError::RedefinedName);
}

TEST(PassesTest, LineNumbersWrapAt65536) {
    Assembly a;
    std::string source;
    for (int i = 0; i < 65536; ++i) source += ";\n";
    SourceUnit& unit = a.Assemble(source + "LOOP\n");
    EXPECT_EQ(unit.ErrorCode, AssemblyError::SyntaxError);
    EXPECT_EQ(unit.LineNumber, 1);
}

TEST(PassesTest, AcceptedLineForms) {
    // A false .IF does not look for its label, so the missing NOWHERE is no error here. A variable
    // set with := may be assigned repeatedly and may use its own old value.
    const std::string sources[] = {
        " .IF 0 .GOTO NOWHERE\n",
        " .OPT\n",
        " .OPT S,L-,T+,O=OUT,R=REP\n",
        "BASE=$C000\n",
        "COUNT := 0\nCOUNT := COUNT + 1\nCOUNT := COUNT + 1\n",
        " .ENTRY START\n",
        ";comment only\n\n   \n",
    };
    for (const std::string& source : sources) {
        Assembly a;
        EXPECT_EQ(a.AssembleWritingNothing(source).ErrorCode, AssemblyError::None) << source;
    }
}

}  // namespace

}  // namespace karvel

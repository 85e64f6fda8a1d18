// Both passes over whole sources: addresses, names, directives, includes and jumps.

#include <gtest/gtest.h>

#include "assembler_test_support.h"
#include "common/file_names.h"

namespace {

using enum AssemblyError;

using assembler_test::Assembly;

// LATER is used before it is defined, so its address has to come from pass 1. It is $C008, one
// byte past the end of the BNE at $C005, hence the offset 01.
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
    // Seven lines, not fourteen: the counts are not doubled by the second pass.
    EXPECT_EQ(unit.Counts.TotalLines, 7);
}

// The star moves on with each item of a list, so <*,<* at $C003 gives 03 04. In .SCRU the
// semicolon stands inside quotes and is data, 3B, not the start of a comment. The .WORD refers
// forward to NEXT at $C010 and is stored low byte first.
TEST(PassesTest, DataDirectives) {
    Assembly a;
    SourceUnit& unit = a.Assemble(
        " *=$C000\n"
        " .BYTE 1,2,3\n"
        " .BYTE <*,<*\n"
        " .WORD $1234,NEXT\n"
        " .ASC \"aB\"\n"
        " .TEXT \"aB\"\n"
        " .SCRU \"A;\"\n"
        " .SCRL \"a\"\n"
        " .ENTRY ANYTHING\n"
        "NEXT .BYTE 1,,2\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    // The final 01 is all that .BYTE 1,,2 writes: the empty item ends the list, and the 2 after it
    // is not stored. That makes 17 bytes, $C000 to $C010.
    EXPECT_EQ(a.Bytes(0xC000, 17), "01 02 03 03 04 34 12 10 C0 61 42 41 42 01 3B 01 01");
    EXPECT_EQ(unit.Counts.DataBytes, 17);
    EXPECT_EQ(unit.Written.HighestAddress, 0xC010);
}

// The same local name may appear under A and again under B, and each BNE finds the one in its own
// scope. A branch to itself has offset -2, written FE.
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
    EXPECT_EQ(a.Bytes(0x1000, 8), "EA D0 FE EA D0 FE A9 05");
    // The table holds the locals of the current global label, so one _L1 is left. _K, defined with
    // =, does not add to the count.
    EXPECT_EQ(unit.LocalLabels->Count, 1);
}

// The order of assignments matters in both passes. Pass 1 ends with V at 2, the first .BYTE of
// pass 2 still sees that, and the assignments then run again to give 1 and 2.
TEST(PassesTest, VariablesAreAssignedAgainInPassTwo) {
    Assembly a;
    SourceUnit& unit = a.Assemble(
        " *=$2000\n"
        " .BYTE V\n"  // before its first assignment in pass 2: the last value of pass 1
        "V := 1\n"
        " .BYTE V\n"
        "V := V+1\n"
        " .BYTE V\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    EXPECT_EQ(a.Bytes(0x2000, 3), "02 01 02");
}

// After the first NOP the star is $1001, so *+16 is $1011. The label HERE gets $1012, the
// counter's value before the assignment on its line.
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
    // The highest address is that of the last byte written, so moving the counter to $2000 without
    // code after it leaves $1011.
    EXPECT_EQ(unit.Written.HighestAddress, 0x1011);
    EXPECT_EQ(unit.GlobalLabels->Find("HERE", 0)->Value, 0x1012);
}

TEST(PassesTest, ErrorsOfPassOneWithTheirLines) {
    struct Case {
        std::string Source;
        AssemblyError Error;
        unsigned Line;
    };
    // Each source breaks one rule, and the line number is that of the offending line: for a
    // redefinition the second definition, for a missing jump target the .GOTO itself. In the row
    // with ON, a jump that succeeded earlier must not disturb the line reported for the later
    // failure.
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
    // Definition and use are shortened alike, so THE_FIRST_SIXTEEN_TWO finds the value of
    // THE_FIRST_SIXTEEN_ONE. The rest of a long name must still be read past, or the ),Y and ,X
    // after it would not be recognised as part of the operand.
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
        // Each byte takes three characters except the last, which has no blank after it: "AD F8
        // 07" is 8 characters, and (8 + 1) / 3 is 3.
        EXPECT_EQ(a.Bytes(0x1000, static_cast<unsigned>(c.Bytes.size() + 1) / 3), c.Bytes) << c.Source;
    }
    // Two labels that agree in their first 16 characters are one name.
    Assembly twice;
    EXPECT_EQ(twice.Assemble("ABCDEFGHIJKLMNOP_1 NOP\nABCDEFGHIJKLMNOP_2 NOP\n").ErrorCode, AssemblyError::RedefinedName);
}

// The line number is kept in 16 bits: 65,536 comment lines bring it back to 0, and the faulty line
// after them reports 1.
TEST(PassesTest, LineNumbersWrapAt65536) {
    Assembly a;
    std::string source;
    for (int i = 0; i < 65536; ++i) source += ";\n";
    SourceUnit& unit = a.Assemble(source + "LOOP\n");
    EXPECT_EQ(unit.ErrorCode, AssemblyError::SyntaxError);
    EXPECT_EQ(unit.LineNumber, 1);
}

TEST(PassesTest, AcceptedLineForms) {
    // These sources sit close to the errors above: .IF 0 with an unknown but well-formed label
    // passes, .OPT may have no items, and := may repeat where = may not. The last source produces
    // no code at all.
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
        EXPECT_EQ(a.Assemble(source).ErrorCode, AssemblyError::None) << source;
    }
}

// Items apply from left to right, so L- cancels the L before it. The output name game comes out in
// capitals.
TEST(PassesTest, OptItemsChangeTheUnitsOptions) {
    Assembly a;
    SourceUnit& unit = a.Assemble(" .OPT S,L,L-,T+,O=game,R=\"list\"\n");
    EXPECT_TRUE(unit.Options.WriteSymbolTable);
    EXPECT_FALSE(unit.Options.WriteCompilingList);
    EXPECT_TRUE(unit.Options.WriteSummary);
    EXPECT_EQ(unit.Options.OutputName, "GAME");
}

TEST(PassesTest, ErrorsOfPassTwo) {
    struct Case {
        std::string Source;
        AssemblyError Error;
        unsigned Line;
    };
    // These lines get through pass 1 because their size is known without the value: LDA UNKNOWN
    // fails only when the operand is needed. *+130 is 128 past the following instruction, and 127
    // is the limit.
    const Case cases[] = {
        {" NOP\n .BYTE 1,256\n", ByteOperandExpected, 2},
        {" .BYTE *\n", ByteOperandExpected, 1},
        {" LDA UNKNOWN\n", UndefinedSymbol, 1},
        {" .WORD 1/0\n", DivisionByZero, 1},
        {" LDX $10,X\n", InvalidAddressingMode, 1},
        {" BNE *+130\n", BranchOutOfRange, 1},
    };
    for (const Case& c : cases) {
        Assembly a;
        SourceUnit& unit = a.Assemble(c.Source);
        EXPECT_EQ(unit.ErrorCode, c.Error) << c.Source;
        EXPECT_EQ(unit.LineNumber, c.Line) << c.Source;
    }
}

// Bytes past $FFFF go on at $0000, but the written range stops at $FFFF instead of wrapping to a
// highest address below its lowest. The second source checks the same for a single .WORD cut by
// the boundary.
TEST(PassesTest, CodeRunningPastFFFFKeepsTheRangeAtFFFF) {
    Assembly a;
    SourceUnit& unit = a.Assemble(" *=$FFFE\n NOP\n LDA #1\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    EXPECT_EQ(unit.Written.LowestAddress, 0xFFFE);
    EXPECT_EQ(unit.Written.HighestAddress, 0xFFFF);
    EXPECT_EQ(a.Bytes(0xFFFE, 3), "EA A9 01");

    Assembly b;
    SourceUnit& only = b.Assemble(" *=$FFFF\n .WORD $1234\n");
    EXPECT_EQ(only.Written.LowestAddress, 0xFFFF);
    EXPECT_EQ(only.Written.HighestAddress, 0xFFFF);
    EXPECT_EQ(b.Bytes(0xFFFF, 2), "34 12");
}

// Three cases: a conditional loop that ends, a jump to a last line without a line end, and a loop
// that never ends and has to be stopped.
TEST(PassesTest, JumpsAndTheLoopGuard) {
    Assembly a;
    SourceUnit& unit = a.Assemble(
        " *=$3000\n"
        "N := 0\n"
        " .LABEL AGAIN\n"
        " .BYTE N\n"
        "N := N+1\n"
        " .IF N<5 .GOTO AGAIN\n"
        " .GOTO SKIP\n"
        " .BYTE $FF\n"
        " .LABEL SKIP\n"
        " .END\n"
        " .BYTE $EE\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    // N is written as 0 to 4, and the .IF fails once N is 5. The sixth byte stays 00 because .GOTO
    // SKIP passes over $FF and .END stops before $EE.
    EXPECT_EQ(a.Bytes(0x3000, 6), "00 01 02 03 04 00");
    EXPECT_EQ(unit.Written.HighestAddress, 0x3004);
    // A source label's value is the number of times it was reached: once from above and four times
    // by the jump, counted for one pass and not for both together.
    EXPECT_EQ(unit.SourceLabels->Find("AGAIN", 0)->Value, 5);

    Assembly last;
    SourceUnit& toLastLine = last.Assemble(" NOP\n .GOTO LAST\n NOP\n .LABEL LAST");
    EXPECT_EQ(toLastLine.ErrorCode, AssemblyError::None);
    EXPECT_EQ(toLastLine.Written.HighestAddress, 0x0801);
    // The NOP between the jump and LAST is not counted, so four source lines give three. The one
    // NOP assembled lands at $0801, where code goes when no address is set.
    EXPECT_EQ(toLastLine.Counts.TotalLines, 3);

    Assembly loop;
    SourceUnit& endless = loop.Assemble(" NOP\n .LABEL L\n NOP\n .GOTO L\n");
    EXPECT_EQ(endless.ErrorCode, AssemblyError::PossibleEndlessJump);
    EXPECT_EQ(endless.LineNumber, 2);
    EXPECT_EQ(endless.RawLine, " .LABEL L");
    // 65,533 jumps pass; the 65,534th stops: the label was reached 65,535 times.
    EXPECT_EQ(endless.SourceLabels->Find("L", 0)->Value, 65535);
    // The first NOP would have been written by pass 2, so a highest address of 0 shows that the
    // loop was stopped in pass 1.
    EXPECT_EQ(endless.Written.HighestAddress, 0);
}

// The included code starts at the including file's program counter and hands it on: two bytes of
// LDA and eight of data put AFTER at $C00A. INNER is then visible to the JSR. The totals take in
// both files: 3 + 3 lines, and 2 + 3 code bytes.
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

// Names pass outwards only: OUTER is defined before the include and still unknown inside it. The
// including unit reports the general error, while IncludeError keeps the real cause.
TEST(PassesTest, IncludedFilesDoNotSeeTheIncludingFilesNames) {
    Assembly a;
    const std::string inner = a.Write("INNER.ASM", " LDA OUTER\n");
    EXPECT_EQ(a.Assemble("OUTER NOP\n .INCLUDE " + inner + "\n").ErrorCode, AssemblyError::ErrorInIncludeFile);
    EXPECT_EQ(a.Unit->IncludeError.Code, AssemblyError::UndefinedSymbol);
}

// The include changes V from 0 to 1 in both passes, so $AA is skipped both times. If one pass kept
// the 0, it would take a different path and HERE would no longer match the address stored by
// .WORD.
TEST(PassesTest, VariableFromAnIncludeSteersBothPassesAlike) {
    Assembly a;
    const std::string inner = a.Write("SETV.ASM", "V := 1\n");
    SourceUnit& unit = a.Assemble(
        " *=$4000\n"
        "V := 0\n"
        " .INCLUDE " + inner + "\n"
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
    // The file has to be opened under the very name it includes, so Open and AssembleUnit are
    // called here in place of Assemble.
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
    // Each file writes its own level as one byte and then includes the next, so level n lands at
    // $5000 + n - 1. The innermost, 200, is $C8 at $50C7.
    for (int level = depth; level >= 1; --level) {
        std::string text = " .BYTE " + std::to_string(level % 256) + "\n";
        if (level < depth) text += " .INCLUDE " + (a.Dir / ("L" + std::to_string(level + 1) + ".ASM")).string() + "\n";
        a.Write("L" + std::to_string(level) + ".ASM", text);
    }
    SourceUnit& unit = a.Assemble(" *=$5000\n .INCLUDE " + (a.Dir / "L1.ASM").string() + "\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    EXPECT_EQ(unit.Written.HighestAddress, 0x5000 + depth - 1);
    EXPECT_EQ(a.Bytes(0x5000 + depth - 1, 1), "C8");
    // The main file counts too, so 200 includes make 201 files.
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
    // The report was asked for by .OPT L after the include, so finding the error text in it shows
    // that the included file ran with the later options.
    const std::string report = test_support::ReadFile(a.Dir / "MAIN.REP");
    EXPECT_NE(report.find("\r\n***** Error in " + DefaultExtension(outer, ".ASM") +
                          " at line 2 : Byte operand expected\r\n"),
              std::string::npos)
        << report;
    // Pass 1 of the main file runs three: its own, OUTER and INNER. In pass 2 OUTER and INNER run
    // again because the options differ, and INNER once more during OUTER's pass 2. With unchanged
    // options it would be four.
    EXPECT_EQ(unit.Run().Pass1Runs, 6u);
}

// A kept include puts into the image what its pass 1 loaded, as a fresh pass 1 would:
// here a name that is a variable in pass 1 and a constant in pass 2 makes the included
// file's pass 2 jump over its .INCBIN, so only pass 1 loads the block over the $EE.
TEST(PassesTest, AKeptIncludeLoadsWhatItsPassOneLoaded) {
    Assembly a;
    // The first two bytes are the load address, low byte first, so the single byte $42 goes to
    // $2000, the address where the main file writes $EE.
    const std::string block = a.Write("BLOCK.PRG", test_support::Bytes("00 20 42"));
    const std::string variable = a.Write("VAR.ASM", "N := 0\n");
    const std::string constant = a.Write("CONST.ASM", "N = 1\n");
    const std::string inner = a.Write("INNER.ASM", " .INCLUDE " + variable + "\n .IF N .GOTO SKIP\n .INCBIN " + block +
                                                       "\n .LABEL SKIP\n .INCLUDE " + constant + "\n");
    SourceUnit& unit = a.Assemble(" *=$2000\n .BYTE $EE\n .INCLUDE " + inner + "\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    // Four runs in the main file's pass 1: the main file, INNER, VAR and CONST. In pass 2 only VAR
    // and CONST, which include nothing and are not kept, run again.
    EXPECT_EQ(unit.Run().Pass1Runs, 6u) << "the included file taken up, not run again";
    EXPECT_EQ(a.Bytes(0x2000, 1), "42");
}

// The block goes where its own first two bytes say, $2000, whatever the program counter is, and
// the counter moves to just behind it. The 256 data bytes end at $20FF, so AFTER is $2100. The two
// address bytes are not counted as data.
TEST(PassesTest, IncbinLoadsAtTheFilesOwnAddress) {
    Assembly a;
    std::string prg = test_support::Bytes("00 20");
    prg += std::string(256, '\x11');
    const std::string data = a.Write("DATA.PRG", prg);
    SourceUnit& unit = a.Assemble(" *=$1000\n NOP\n .INCBIN " + data + "\nAFTER NOP\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    EXPECT_EQ(unit.GlobalLabels->Find("AFTER", 0)->Value, 0x2100);
    EXPECT_EQ(a.Bytes(0x20FF, 2), "11 EA");
    EXPECT_EQ(unit.Written.LowestAddress, 0x1000);
    EXPECT_EQ(unit.Written.HighestAddress, 0x2100);
    EXPECT_EQ(unit.Counts.DataBytes, 256);
    EXPECT_EQ(unit.Counts.FileCount, 2);
    EXPECT_EQ(unit.BinaryFiles->First()->Value, 256);

    // A block that ends at $FFFF leaves the program counter at $FFFF, not at $0000.
    Assembly top;
    std::string topPrg = test_support::Bytes("00 FF");
    topPrg += std::string(256, '\x22');
    const std::string topData = top.Write("TOP.PRG", topPrg);
    SourceUnit& atTop = top.Assemble(" *=$1000\n .INCBIN " + topData + "\nAFTER NOP\n");
    ASSERT_EQ(atTop.ErrorCode, AssemblyError::None);
    EXPECT_EQ(atTop.GlobalLabels->Find("AFTER", 0)->Value, 0xFFFF);
    // With the counter held at $FFFF, the NOP replaces the last byte of the block. The byte at
    // $0000 stays 00, which shows that nothing wrapped round.
    EXPECT_EQ(top.Bytes(0xFFFE, 3), "22 EA 00");
    EXPECT_EQ(atTop.Written.LowestAddress, 0xFF00);
    EXPECT_EQ(atTop.Written.HighestAddress, 0xFFFF);
}

// L takes an address and X a value, but neither stores a byte. The range then keeps its lowest
// address above its highest, so a test for output can compare the two.
TEST(PassesTest, NothingWrittenLeavesAnEmptyRange) {
    Assembly a;
    SourceUnit& unit = a.Assemble("X = 1\nL * = $1000\n");
    EXPECT_EQ(unit.ErrorCode, AssemblyError::None);
    EXPECT_GT(unit.Written.LowestAddress, unit.Written.HighestAddress);
}

}  // namespace

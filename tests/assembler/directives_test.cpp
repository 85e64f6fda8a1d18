// Directives over whole sources: data, .OPT, the jumps (.LABEL, .GOTO, .IF)
// with their loop guard, and .INCBIN.

#include <gtest/gtest.h>

#include "assembler_test_support.h"

namespace karvel {

namespace {

using assembler_test::Assembly;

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
    // The two <* give 03 and 04, so * moves on with each item. NEXT is $C010, stored low byte
    // first as 10 C0. The empty item in 1,,2 ends the list without an error: the 1 is byte 17 and
    // the 2 is not written.
    EXPECT_EQ(a.Bytes(0xC000, 17), "01 02 03 03 04 34 12 10 C0 61 42 41 42 01 3B 01 01");
    EXPECT_EQ(unit.Counts.DataBytes, 17);
    EXPECT_EQ(unit.Written.HighestAddress, 0xC010);
}

TEST(PassesTest, OptItemsChangeTheUnitsOptions) {
    Assembly a;
    // Items apply from left to right, so L- undoes the L before it.
    SourceUnit& unit = a.AssembleWritingNothing(" .OPT S,L,L-,T+,O=game,R=\"list\"\n");
    EXPECT_TRUE(unit.Options.WriteSymbolTable);
    EXPECT_FALSE(unit.Options.WriteCompilingList);
    EXPECT_TRUE(unit.Options.WriteSummary);
    EXPECT_EQ(unit.Options.OutputName, "GAME");
}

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
    // The sixth byte stays 00 because .GOTO SKIP passes over $FF and .END stops before $EE.
    EXPECT_EQ(a.Bytes(0x3000, 6), "00 01 02 03 04 00");
    EXPECT_EQ(unit.Written.HighestAddress, 0x3004);
    // The label's value counts arrivals: one by running into the line and four by the jump, taken
    // while N is 1 to 4.
    EXPECT_EQ(unit.SourceLabels->Find("AGAIN", 0)->Value, 5);

    Assembly last;
    SourceUnit& toLastLine = last.Assemble(" NOP\n .GOTO LAST\n NOP\n .LABEL LAST");
    EXPECT_EQ(toLastLine.ErrorCode, AssemblyError::None);
    // Without a *= the code starts at $0801. Only the first NOP is written, and the skipped line
    // is missing from the line count below.
    EXPECT_EQ(toLastLine.Written.HighestAddress, 0x0801);
    EXPECT_EQ(toLastLine.Counts.TotalLines, 3);

    Assembly loop;
    SourceUnit& endless = loop.Assemble(" NOP\n .LABEL L\n NOP\n .GOTO L\n");
    EXPECT_EQ(endless.ErrorCode, AssemblyError::PossibleEndlessJump);
    // The error belongs to the .LABEL line that was reached too often, not to the .GOTO.
    EXPECT_EQ(endless.LineNumber, 2);
    EXPECT_EQ(endless.RawLine, " .LABEL L");
    // 65,533 jumps pass; the 65,534th stops: the label was reached 65,535 times.
    EXPECT_EQ(endless.SourceLabels->Find("L", 0)->Value, 65535);
    EXPECT_EQ(endless.Written.HighestAddress, 0);
}

TEST(PassesTest, IncbinLoadsAtTheFilesOwnAddress) {
    Assembly a;
    std::string prg = test_support::Bytes("00 20");
    prg += std::string(256, '\x11');
    const std::string data = a.Write("DATA.PRG", prg);
    SourceUnit& unit = a.Assemble(" *=$1000\n NOP\n .INCBIN " + data + "\nAFTER NOP\n");
    ASSERT_EQ(unit.ErrorCode, AssemblyError::None);
    // The header 00 20 means $2000, so 256 bytes fill $2000 to $20FF and assembly goes on at
    // $2100, whatever *= said before. The two header bytes are not counted as data.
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
    // AFTER's NOP lands on $FFFF and replaces the last byte of the block. The third byte read is
    // $0000, as Bytes wraps, and it must stay untouched.
    EXPECT_EQ(top.Bytes(0xFFFE, 3), "22 EA 00");
    EXPECT_EQ(atTop.Written.LowestAddress, 0xFF00);
    EXPECT_EQ(atTop.Written.HighestAddress, 0xFFFF);
}

}  // namespace

}  // namespace karvel

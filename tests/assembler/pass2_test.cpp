// Both passes over whole sources, for what pass 2 decides: variables assigned
// again, the errors found only with every name known, and the range written.

#include <gtest/gtest.h>

#include "assembler_test_support.h"

namespace karvel {

namespace {

using enum AssemblyError;

using assembler_test::Assembly;

// Pass 1 leaves V at 2. Pass 2 writes that 2, then repeats the assignments in order and writes 1
// and 1 + 1, which shows that it does not keep the final value throughout.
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

TEST(PassesTest, ErrorsOfPassTwo) {
    struct Case {
        std::string Source;
        AssemblyError Error;
        unsigned Line;
    };
    // The branch to *+130 lies 128 bytes past the next instruction, one more than a branch can
    // reach. The operand of .BYTE * is a valid address but too large for a byte.
    const Case cases[] = {
        {" NOP\n .BYTE 1,256\n", ByteOperandExpected, 2}, {" .BYTE *\n", ByteOperandExpected, 1},
        {" LDA UNKNOWN\n", UndefinedSymbol, 1},           {" .WORD 1/0\n", DivisionByZero, 1},
        {" LDX $10,X\n", InvalidAddressingMode, 1},       {" BNE *+130\n", BranchOutOfRange, 1},
    };
    for (const Case& c : cases) {
        Assembly a;
        SourceUnit& unit = a.Assemble(c.Source);
        EXPECT_EQ(unit.ErrorCode, c.Error) << c.Source;
        EXPECT_EQ(unit.LineNumber, c.Line) << c.Source;
    }
}

// NOP fills $FFFE, the opcode A9 fills $FFFF and its operand 01 lands at $0000. The range does not
// follow the wrap: its highest address stays at $FFFF.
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

TEST(PassesTest, NothingWrittenLeavesAnEmptyRange) {
    Assembly a;
    SourceUnit& unit = a.Assemble("X = 1\nL * = $1000\n");
    EXPECT_EQ(unit.ErrorCode, AssemblyError::None);
    // A lowest address above the highest is how an empty range shows. A constant and a move of the
    // program counter write no bytes, so the range stays that way.
    EXPECT_GT(unit.Written.LowestAddress, unit.Written.HighestAddress);
}

}  // namespace

}  // namespace karvel

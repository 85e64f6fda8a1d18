// Operand shapes, the zero-page rule, and the bytes of each instruction.

#include <gtest/gtest.h>

#include "assembler/line_forms.h"
#include "assembler/operand.h"
#include "assembler_test_support.h"

namespace karvel {

namespace {

using enum AssemblyError;

// Bytes is hex text and stays empty when encoding failed, so Error has to be read as well.
// Pass1Length is the size settled from the operand's shape before encoding.
struct Encoded {
    std::string Bytes;
    AssemblyError Error;
    unsigned Pass1Length;
};

// Assembles one instruction line at the address, with a few names defined.
Encoded EncodeLine(const std::string& line, std::uint16_t pc = 0xC000) {
    // The image is shared by all calls while the unit is new each time, so names and errors do not
    // carry over. Filling the image with $EE keeps bytes of an earlier line from matching by
    // chance.
    static assembler_test::Assembly assembly;
    SourceUnit unit((assembly.Dir / "X.ASM").string(), *assembly.Image, nullptr, {});
    unit.GlobalConstants->Add("ZP", 0x10, 0);
    unit.GlobalLabels->Add("A", 0x2345, 0);
    unit.GlobalLabels->Add("TARGET", 0xC010, 0);
    assembly.Image->Bytes.fill(0xEE);
    std::string text;
    MakeWorkLine(line, text);
    std::string_view work = text;
    const Token mnemonic = TakeToken(work);
    const Mnemonic instruction = MnemonicOfToken(mnemonic.Text);
    std::string operand(work);
    RemoveBlanksOutsideQuotes(operand);
    unit.PC = pc;
    unit.SetWorkLine(operand);
    const unsigned length = InstructionLength[ClassifyOperand(instruction, unit)];
    EXPECT_EQ(unit.ErrorCode, AssemblyError::None) << line;
    // Set anew so that encoding starts from the whole operand, whatever classification has read of
    // it.
    unit.SetWorkLine(operand);
    EncodeInstruction(instruction, unit);
    Encoded result{"", unit.ErrorCode, length};
    // The mask undoes a wrap of the program counter: three bytes from $FFFF end at $0002, and 2 -
    // 65535 masks to 3.
    if (!unit.Failed()) result.Bytes = assembly.Bytes(pc, static_cast<unsigned>(unit.NextPC - pc) & 0xFFFF);
    return result;
}

TEST(OperandTest, BytesOfTheEdgeCaseTable) {
    struct Case {
        std::string Line, Bytes;
    };
    // For LDA a literal up to 255 takes zero page, but the name ZP stays absolute although it is
    // $10. LDA $10,Y is absolute because the 6502 has no zero-page,Y form of LDA. A bare A is the
    // accumulator for ASL and the label at $2345 for LDA and INC.
    const Case cases[] = {
        {"ASL", "0A"},
        {"ASL A", "0A"},
        {"ROR A", "6A"},
        {"LDA A", "AD 45 23"},
        {"INC A", "EE 45 23"},
        {"LDA $10", "A5 10"},
        {"LDA $0010", "A5 10"},
        {"LDA 255", "A5 FF"},
        {"LDA 256", "AD 00 01"},
        {"LDA ZP", "AD 10 00"},
        {"LDA <ZP", "AD 10 00"},
        {"JMP $10", "4C 10 00"},
        {"JMP ($1234)", "6C 34 12"},
        {"LDA ($12)", "A5 12"},
        {"LDA ($12),Y", "B1 12"},
        {"LDA ($12,X)", "A1 12"},
        {"STX $10,Y", "96 10"},
        {"LDX $10,Y", "B6 10"},
        {"LDA $10,Y", "B9 10 00"},
        {"LDA $10,X", "B5 10"},
        {"LDA #<$1234", "A9 34"},
        {"LDA #<-1", "A9 FF"},
        {"BNE *", "D0 FE"},
        {"LDA ( $12 ) , Y", "B1 12"},
        {"LDA (ZP),Y", "B1 10"},
        {"RTS", "60"},
        {"LDA #'A'", "A9 41"},
        {"BEQ TARGET", "F0 0E"},
        {"LDA (2*8)+1", "A5 11"},
        {"STA $D020", "8D 20 D0"},
    };
    for (const Case& c : cases) {
        const Encoded encoded = EncodeLine(c.Line);
        EXPECT_EQ(encoded.Error, AssemblyError::None) << c.Line;
        EXPECT_EQ(encoded.Bytes, c.Bytes) << c.Line;
        // n bytes print as 3n - 1 characters, so a length of 3 must match 8, as in "AD 45 23".
        EXPECT_EQ(encoded.Pass1Length * 3 - 1, c.Bytes.size()) << c.Line;
    }
}

TEST(OperandTest, ErrorsFoundOnlyInPassTwo) {
    struct Case {
        std::string Line;
        AssemblyError Error;
        unsigned Pass1Length;
    };
    // The length follows from the shape even where the line is wrong: NOP 5 counts 3 and a bare
    // LDA counts 1.
    const Case cases[] = {
        {"LDA ($1234),Y", ByteOperandExpected, 2}, {"LDX $10,X", InvalidAddressingMode, 3},
        {"NOP 5", InvalidAddressingMode, 3},       {"LDA", InvalidAddressingMode, 1},
        {"LDA #256", ByteOperandExpected, 2},      {"LDA #-1", ByteOperandExpected, 2},
        {"LDA NOPE", UndefinedSymbol, 3},          {"LDA #(1", ClosingParenthesisExpected, 2},
        {"BNE $C000+2+128", BranchOutOfRange, 2},  {"BNE $C000+2-129", BranchOutOfRange, 2},
        {"JMP ($10),Y", InvalidAddressingMode, 2},
    };
    for (const Case& c : cases) {
        const Encoded encoded = EncodeLine(c.Line);
        EXPECT_EQ(encoded.Error, c.Error) << c.Line;
        EXPECT_EQ(encoded.Pass1Length, c.Pass1Length) << c.Line;
    }
}

// Offsets count from the address after the branch: $C002 in the first two lines, and $FFF2 in the
// third, where $0005 lies $13 ahead across the wrap.
TEST(OperandTest, BranchLimitsAndWrapAroundTheAddressSpace) {
    EXPECT_EQ(EncodeLine("BNE $C000+2+127").Bytes, "D0 7F");
    EXPECT_EQ(EncodeLine("BNE $C000+2-128").Bytes, "D0 80");
    EXPECT_EQ(EncodeLine("BNE $0005", 0xFFF0).Bytes, "D0 13");
    // Operand bytes of an instruction at $FFFF land at $0000 and $0001.
    EXPECT_EQ(EncodeLine("LDA $1234", 0xFFFF).Bytes, "AD 34 12");
}

TEST(OperandTest, StarGivesZeroPageOnlyInsideZeroPage) {
    EXPECT_EQ(EncodeLine("LDA *", 0x0080).Bytes, "A5 80");
    EXPECT_EQ(EncodeLine("LDA *", 0x0100).Bytes, "AD 00 01");
}

}  // namespace

}  // namespace karvel

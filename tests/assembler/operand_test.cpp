// Operand shapes, the zero-page rule, and the bytes of each instruction.

#include <gtest/gtest.h>

#include "assembler/operand.h"
#include "assembler/pass1.h"
#include "assembler_test_support.h"

namespace {

struct Encoded {
    std::string Bytes;
    unsigned Error;
    unsigned Pass1Length;
};

// Assembles one instruction line at the address, with a few names defined.
Encoded EncodeLine(const std::string& line, std::uint16_t pc = 0xC000) {
    static assembler_test::Assembly assembly;
    SourceUnit unit((assembly.Dir / "X.ASM").string(), *assembly.Image, nullptr, {});
    unit.GlobalConstants->Add("ZP", 0x10, 0);
    unit.GlobalLabels->Add("A", 0x2345, 0);
    unit.GlobalLabels->Add("TARGET", 0xC010, 0);
    assembly.Image->Bytes.fill(0xEE);
    std::string work;
    MakeWorkLine(line, work);
    const Token mnemonic = TakeToken(work);
    const Mnemonic instruction = MnemonicOfToken(mnemonic.Text);
    RemoveBlanksOutsideQuotes(work);
    unit.PC = pc;
    unit.WorkLine = work;
    const unsigned length = InstructionLength[ClassifyOperand(instruction, unit)];
    EXPECT_EQ(unit.ErrorCode, 0) << line;
    unit.WorkLine = work;
    EncodeInstruction(instruction, unit);
    Encoded result{"", unit.ErrorCode, length};
    if (unit.ErrorCode == 0) result.Bytes = assembly.Bytes(pc, static_cast<unsigned>(unit.NextPC - pc) & 0xFFFF);
    return result;
}

TEST(OperandTest, BytesOfTheEdgeCaseTable) {
    struct Case {
        std::string Line, Bytes;
    };
    const Case cases[] = {
        {"ASL", "0A"},              {"ASL A", "0A"},            {"ROR A", "6A"},
        {"LDA A", "AD 45 23"},      {"INC A", "EE 45 23"},      {"LDA $10", "A5 10"},
        {"LDA $0010", "A5 10"},     {"LDA 255", "A5 FF"},       {"LDA 256", "AD 00 01"},
        {"LDA ZP", "AD 10 00"},     {"LDA <ZP", "AD 10 00"},    {"JMP $10", "4C 10 00"},
        {"JMP ($1234)", "6C 34 12"}, {"LDA ($12)", "A5 12"},    {"LDA ($12),Y", "B1 12"},
        {"LDA ($12,X)", "A1 12"},   {"STX $10,Y", "96 10"},     {"LDX $10,Y", "B6 10"},
        {"LDA $10,Y", "B9 10 00"},  {"LDA $10,X", "B5 10"},     {"LDA #<$1234", "A9 34"},
        {"LDA #<-1", "A9 FF"},      {"BNE *", "D0 FE"},         {"LDA ( $12 ) , Y", "B1 12"},
        {"LDA (ZP),Y", "B1 10"},    {"RTS", "60"},              {"LDA #'A'", "A9 41"},
        {"BEQ TARGET", "F0 0E"},    {"LDA (2*8)+1", "A5 11"},   {"STA $D020", "8D 20 D0"},
    };
    for (const Case& c : cases) {
        const Encoded encoded = EncodeLine(c.Line);
        EXPECT_EQ(encoded.Error, 0u) << c.Line;
        EXPECT_EQ(encoded.Bytes, c.Bytes) << c.Line;
        EXPECT_EQ(encoded.Pass1Length * 3 - 1, c.Bytes.size()) << c.Line;
    }
}

TEST(OperandTest, ErrorsFoundOnlyInPassTwo) {
    struct Case {
        std::string Line;
        unsigned Error, Pass1Length;
    };
    const Case cases[] = {
        {"LDA ($1234),Y", 12, 2}, {"LDX $10,X", 11, 3}, {"NOP 5", 11, 3},   {"LDA", 11, 1},
        {"LDA #256", 12, 2},      {"LDA #-1", 12, 2},   {"LDA NOPE", 5, 3}, {"LDA #(1", 3, 2},
        {"BNE $C000+2+128", 13, 2}, {"BNE $C000+2-129", 13, 2}, {"JMP ($10),Y", 11, 2},
    };
    for (const Case& c : cases) {
        const Encoded encoded = EncodeLine(c.Line);
        EXPECT_EQ(encoded.Error, c.Error) << c.Line;
        EXPECT_EQ(encoded.Pass1Length, c.Pass1Length) << c.Line;
    }
}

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

/*
 * Checks the 6502 instruction tables against known totals and against each other. An opcode leads
 * to a packed entry of mnemonic and addressing mode, and FindOpcode goes the opposite way, so the
 * tests walk the tables in both directions. Mnemonics are numbered from 1, with 0 for none, which
 * lets an entry of 0 stand for an opcode without an instruction. Changing the order of the
 * mnemonics or modes breaks the packed values and the per-mode lists expected here.
 */
#include "common/instruction_set.h"

#include <gtest/gtest.h>

using enum AddressingMode;

TEST(InstructionSet, TableShapes) {
    EXPECT_EQ(MnemonicTable.size(), 224u);
    int opcodes = 0;
    std::array<int, AddressingModeCount> perMode{};
    for (int opcode = 0; opcode < 256; ++opcode) {
        // The low four bits hold the mode and the bits above them the mnemonic's number.
        std::uint16_t entry = OpcodeTable[static_cast<std::size_t>(opcode)];
        if (entry == 0) continue;
        ++opcodes;
        ++perMode[entry & 0x0F];
        // Every pair of mnemonic and mode occurs once, so the reverse search finds this opcode.
        EXPECT_EQ(FindOpcode(static_cast<Mnemonic>(entry >> 4), static_cast<AddressingMode>(entry & 0x0F)), opcode);
    }
    // The documented instruction set has 151 opcodes, which is also the sum of the per-mode counts
    // below.
    EXPECT_EQ(opcodes, 151);
    const std::array<int, AddressingModeCount> expected = {25, 4, 11, 21, 16, 2, 23, 15, 9, 8, 8, 8, 1};
    EXPECT_EQ(perMode, expected);
    // Indexed by mode like the counts above, with the opcode byte included: the last mode, with a
    // single opcode, is the indirect jump of three bytes.
    const std::array<std::uint8_t, AddressingModeCount> lengths = {1, 1, 2, 2, 2, 2, 3, 3, 3, 2, 2, 2, 3};
    EXPECT_EQ(InstructionLength, lengths);
}

TEST(InstructionSet, DecodeOpcode) {
    struct Case {
        std::uint8_t Opcode;
        const char* Mnemonic;
        AddressingMode Mode;
        int Length;
    };
    const Case cases[] = {
        {0x00, "BRK", Implied, 1},   {0x6C, "JMP", Indirect, 3},        {0x20, "JSR", Absolute, 3},
        {0xB6, "LDX", ZeroPageY, 2}, {0x96, "STX", ZeroPageY, 2},       {0xBE, "LDX", AbsoluteY, 3},
        {0xA9, "LDA", Immediate, 2}, {0xB1, "LDA", IndirectIndexed, 2},
    };
    for (const auto& c : cases) {
        DecodedOpcode decoded = DecodeOpcode(c.Opcode);
        EXPECT_EQ(MnemonicText(decoded.Mnemonic), c.Mnemonic) << int(c.Opcode);
        EXPECT_EQ(decoded.Mode, c.Mode) << int(c.Opcode);
        EXPECT_EQ(decoded.Length, c.Length) << int(c.Opcode);
    }
    // 0x1E2 splits into mnemonic 0x1E, or 30, for LDA and mode 2 for immediate; 0xB0 is mnemonic
    // 11, BRK, with mode 0.
    EXPECT_EQ(OpcodeTable[0xA9], 0x1E2);
    EXPECT_EQ(OpcodeTable[0x00], 0xB0);
    DecodedOpcode invalid = DecodeOpcode(0x02);
    EXPECT_EQ(invalid.Mnemonic, Mnemonic::None);
    EXPECT_EQ(invalid.Mode, Implied);
    // Length 1 lets a caller that steps through memory by length move past an unknown byte.
    EXPECT_EQ(invalid.Length, 1);
}

TEST(InstructionSet, FindOpcodeAndModesThatExistOnlyForSome) {
    // LDX is indexed by Y, not X, and STX has the Y form only in the zero page.
    EXPECT_FALSE(FindOpcode(Mnemonic::LDX, ZeroPageX));
    EXPECT_FALSE(FindOpcode(Mnemonic::LDX, AbsoluteX));
    EXPECT_FALSE(FindOpcode(Mnemonic::STX, AbsoluteY));
    // None with Implied packs to 0, the value of every unused table entry, so a plain search would
    // wrongly stop at the first of those.
    EXPECT_FALSE(FindOpcode(Mnemonic::None, Implied));

    std::vector<std::string> accumulator, relative, indirect, shift, branch, jump;
    // Starts at 1 to pass over None. The lists fill in numbering order, which the expected lists
    // must follow.
    for (int number = 1; number <= MnemonicCount; ++number) {
        const auto m = static_cast<Mnemonic>(number);
        if (FindOpcode(m, Accumulator)) accumulator.emplace_back(MnemonicText(m));
        if (FindOpcode(m, Relative)) relative.emplace_back(MnemonicText(m));
        if (FindOpcode(m, Indirect)) indirect.emplace_back(MnemonicText(m));
        if (ClassOf(m) == MnemonicClass::Shift) shift.emplace_back(MnemonicText(m));
        if (ClassOf(m) == MnemonicClass::Branch) branch.emplace_back(MnemonicText(m));
        if (ClassOf(m) == MnemonicClass::Jump) jump.emplace_back(MnemonicText(m));
    }
    EXPECT_EQ(accumulator, (std::vector<std::string>{"ASL", "LSR", "ROL", "ROR"}));
    EXPECT_EQ(relative, (std::vector<std::string>{"BCC", "BCS", "BEQ", "BMI", "BNE", "BPL", "BVC", "BVS"}));
    EXPECT_EQ(indirect, (std::vector<std::string>{"JMP"}));
    // The class column says the same: shifts have the accumulator form, branches the
    // relative one; the jumps are JMP and JSR.
    EXPECT_EQ(shift, accumulator);
    EXPECT_EQ(branch, relative);
    EXPECT_EQ(jump, (std::vector<std::string>{"JMP", "JSR"}));
    EXPECT_EQ(FindOpcode(Mnemonic::ASL, Accumulator), 0x0A);
}

TEST(InstructionSet, FindMnemonic) {
    EXPECT_EQ(FindMnemonic("ADC"), Mnemonic::ADC);
    // Pins the numbering, since the packed opcode entries contain these numbers.
    EXPECT_EQ(static_cast<int>(FindMnemonic("TYA")), 56);
    EXPECT_EQ(FindMnemonic("XYZ"), Mnemonic::None);
    EXPECT_EQ(FindMnemonic("nop"), Mnemonic::None);
    EXPECT_EQ(FindMnemonic("C A"), Mnemonic::None);  // straddles ADC and AND
    // Only a whole three-letter name counts; matching just the start would find LDA.
    EXPECT_EQ(FindMnemonic("LDAX"), Mnemonic::None);
    EXPECT_EQ(MnemonicText(Mnemonic::None), "");
    for (int number = 1; number <= MnemonicCount; ++number)
        EXPECT_EQ(FindMnemonic(MnemonicText(static_cast<Mnemonic>(number))), static_cast<Mnemonic>(number));
}

TEST(InstructionSet, OpcodesNamedByValueAreTheirInstructions) {
    const struct {
        std::uint8_t Opcode;
        Mnemonic Instruction;
        AddressingMode Mode;
    } cases[] = {
        {BrkOpcode, Mnemonic::BRK, Implied}, {JsrOpcode, Mnemonic::JSR, Absolute},
        {RtiOpcode, Mnemonic::RTI, Implied}, {JmpAbsoluteOpcode, Mnemonic::JMP, Absolute},
        {RtsOpcode, Mnemonic::RTS, Implied}, {JmpIndirectOpcode, Mnemonic::JMP, Indirect},
    };
    // Compares each named constant with the search result, so a constant cannot drift away from
    // the table.
    for (const auto& c : cases) EXPECT_EQ(FindOpcode(c.Instruction, c.Mode), c.Opcode) << MnemonicText(c.Instruction);
}

// Cycles and flags of the 6510's documented instructions.

#include "common/instruction_timing.h"

#include <gtest/gtest.h>

namespace {

// A cycle count of zero is the marker for an opcode without timing, and it has to agree with
// DecodeOpcode giving no mnemonic. The timing table and the decoding table thus cannot drift apart
// unnoticed.
TEST(InstructionTiming, EveryDocumentedOpcodeHasCyclesAndNoOtherHas) {
    for (int opcode = 0; opcode < 256; ++opcode) {
        const bool documented = DecodeOpcode(static_cast<std::uint8_t>(opcode)).Mnemonic != Mnemonic::None;
        EXPECT_EQ(TimingOf(static_cast<std::uint8_t>(opcode)).Cycles != 0, documented) << opcode;
    }
}

TEST(InstructionTiming, CyclesAndExtraCyclesOfEachKind) {
    // Cycles is the base count. PageCrossing marks a further cycle that is due when indexing
    // leaves the page, so LDA abs,X is 4 with the mark, while STA abs,X has its fifth cycle
    // counted in and no mark.
    struct Case {
        std::uint8_t Opcode;
        int Cycles;
        bool PageCrossing;
        bool Branch;
    };
    const Case table[] = {
        {0xA9, 2, false, false},  // LDA #
        {0xBD, 4, true, false},   // LDA abs,X
        {0xB1, 5, true, false},   // LDA (zp),Y
        {0x9D, 5, false, false},  // STA abs,X: the extra cycle always
        {0x91, 6, false, false},  // STA (zp),Y
        {0xFE, 7, false, false},  // INC abs,X
        {0xBE, 4, true, false},   // LDX abs,Y
        {0xD0, 2, false, true},   // BNE
        {0x6C, 5, false, false},  // JMP (ind)
        {0x20, 6, false, false},  // JSR
        {0x00, 7, false, false},  // BRK
        {0x28, 4, false, false},  // PLP
    };
    for (const Case& row : table) {
        const InstructionTiming timing = TimingOf(row.Opcode);
        // Braces turn the opcode into an int, since a std::uint8_t would be streamed as a
        // character.
        EXPECT_EQ(timing.Cycles, row.Cycles) << int{row.Opcode};
        EXPECT_EQ(timing.PageCrossing, row.PageCrossing) << int{row.Opcode};
        EXPECT_EQ(timing.Branch, row.Branch) << int{row.Opcode};
    }
}

// The letters follow the status register from its top bit down, and no change gives an empty
// string.
TEST(InstructionTiming, FlagsAndModeNames) {
    EXPECT_EQ(FlagsChangedBy(Mnemonic::ADC), "NVZC");
    EXPECT_EQ(FlagsChangedBy(Mnemonic::BIT), "NVZ");
    EXPECT_EQ(FlagsChangedBy(Mnemonic::PLP), "NVBDIZC");
    EXPECT_EQ(FlagsChangedBy(Mnemonic::TXS), "");
    EXPECT_EQ(FlagsChangedBy(Mnemonic::TYA), "NZ");
    EXPECT_EQ(AddressingModeName(AddressingMode::IndirectIndexed), "(indirect),Y");
}

}  // namespace

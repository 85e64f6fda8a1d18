/*
 * Checks how one instruction in a memory image is printed, as a listing line with address and
 * bytes and as bare source text. Both forms must report the same length.
 */
#include "common/instruction_text.h"

#include <gtest/gtest.h>

TEST(InstructionText, ListingAndSourceForms) {
    struct Case {
        std::uint16_t Address;
        std::vector<std::uint8_t> Bytes;
        const char* Listing;
        const char* Source;
        int Length;
    };
    // The bytes are padded to the width of three, so the mnemonic stays in one column. Branches
    // print their target: address plus 2 plus the signed offset, modulo 0x10000. At $FFFE an
    // offset of $10 gives $0010, and at $0000 an offset of $80, or -128, gives $FF82.
    const Case cases[] = {
        {0xC000, {0xA9, 0x00}, "C000  A9 00     LDA #$00", "LDA #$00", 2},
        {0xC002, {0x8D, 0x20, 0xD0}, "C002  8D 20 D0  STA $D020", "STA $D020", 3},
        {0xC005, {0x60}, "C005  60        RTS", "RTS", 1},
        {0xC006, {0x02}, "C006  02        ???", "???", 1},
        {0xC007, {0x0A}, "C007  0A        ASL A", "ASL A", 1},
        {0xC010, {0xD0, 0xFE}, "C010  D0 FE     BNE $C010", "BNE $C010", 2},
        {0xFFFE, {0xD0, 0x10}, "FFFE  D0 10     BNE $0010", "BNE $0010", 2},
        {0xC020, {0xB1, 0xFB}, "C020  B1 FB     LDA ($FB),Y", "LDA ($FB),Y", 2},
        {0xC022, {0x6C, 0xFC, 0xFF}, "C022  6C FC FF  JMP ($FFFC)", "JMP ($FFFC)", 3},
        {0xC025, {0xB6, 0x10}, "C025  B6 10     LDX $10,Y", "LDX $10,Y", 2},
        {0xFFFF, {0xA9, 0x05}, "FFFF  A9 05     LDA #$05", "LDA #$05", 2},
        {0x1000, {0xA1, 0x12}, "1000  A1 12     LDA ($12,X)", "LDA ($12,X)", 2},
        {0x1000, {0xBD, 0x34, 0x12}, "1000  BD 34 12  LDA $1234,X", "LDA $1234,X", 3},
        {0x1000, {0xB9, 0x34, 0x12}, "1000  B9 34 12  LDA $1234,Y", "LDA $1234,Y", 3},
        {0x1000, {0xB5, 0x12}, "1000  B5 12     LDA $12,X", "LDA $12,X", 2},
        {0x1000, {0xA5, 0x12}, "1000  A5 12     LDA $12", "LDA $12", 2},
        {0x0000, {0x10, 0x80}, "0000  10 80     BPL $FF82", "BPL $FF82", 2},
    };
    for (const auto& c : cases) {
        MemoryImage image;
        // The cast wraps the address: for the case at $FFFF the operand byte goes to $0000, where
        // the formatter has to fetch it.
        for (std::size_t i = 0; i < c.Bytes.size(); ++i) image[static_cast<std::uint16_t>(c.Address + i)] = c.Bytes[i];
        InstructionText listing = FormatInstructionListing(image, c.Address);
        InstructionText source = FormatInstructionSource(image, c.Address);
        EXPECT_EQ(listing.Text(), c.Listing);
        EXPECT_EQ(source.Text(), c.Source);
        EXPECT_EQ(listing.Length(), c.Length);
        EXPECT_EQ(source.Length(), c.Length);
    }
}

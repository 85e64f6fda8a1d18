// The table of the C64's names: every name must survive as a name in the source
// that --labels writes, and an address finds the name that covers it.
#include "disassembler/system_names.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "common/instruction_set.h"

namespace dormik {

namespace {

// L and four hex digits is the writer's label for an address in the range.
bool LooksLikeLabel(std::string_view name) {
    return name.size() == 5 && name[0] == 'L' &&
           name.substr(1).find_first_not_of("0123456789ABCDEF") == std::string_view::npos;
}

TEST(SystemNames, EveryNameIsAUsableAssemblerName) {
    std::set<std::string> mnemonics;
    for (int m = 1; m <= 56; ++m) mnemonics.insert(std::string(MnemonicText(static_cast<Mnemonic>(m))));
    std::set<std::string> seen;
    std::uint32_t nextFree = 0;
    for (const SystemName& entry : SystemNames()) {
        const std::string name(entry.Name);
        SCOPED_TRACE(name);
        ASSERT_FALSE(name.empty());
        EXPECT_LE(name.size(), 16u);  // the assembler tells names apart by 16 characters
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0])));  // "_" would make it local
        EXPECT_EQ(name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"), std::string::npos);
        EXPECT_FALSE(mnemonics.count(name));
        EXPECT_NE(name, "A");  // the accumulator operand
        EXPECT_NE(name, "START");
        EXPECT_FALSE(LooksLikeLabel(name));
        EXPECT_NE(name.rfind("ZP_", 0), 0u);
        EXPECT_TRUE(seen.insert(name).second) << "twice";
        EXPECT_GE(entry.Address, nextFree) << "out of order or overlapping";
        EXPECT_GE(entry.Size, 1u);
        nextFree = entry.Address + entry.Size;
        EXPECT_LE(nextFree, 0x10000u);
    }
}

TEST(SystemNames, AnAddressGetsTheNameThatCoversIt) {
    const struct {
        std::uint32_t Address;
        const char* Text;
    } cases[] = {
        {0x0000, "D6510"},
        {0x0002, ""},
        {0x002C, "TXTTAB+1"},
        {0x00FB, ""},
        {0x0314, "CINV"},
        {0x0315, "CINV+1"},
        {0x0400, "SCREEN_RAM"},
        {0x07E7, "SCREEN_RAM+999"},
        {0x07F9, "SPRITE_POINTERS+1"},
        {0xD000, "SPRITE0_X"},
        {0xD02E, "SPRITE7_COLOR"},
        {0xD02F, ""},
        {0xD401, "VOICE1_FREQ+1"},
        {0xDBFF, "COLOUR_RAM+1023"},
        {0xDC0D, "CIA1_ICR"},
        {0xDD00, "CIA2_PORT_A"},
        {0xFFD2, "CHROUT"},
        {0xFFD4, "CHROUT+2"},
        {0xFFF6, ""},
        {0xFFFF, "IRQ_VECTOR+1"},
        {0x10000, ""},
        {0xFFFFFFFF, ""},  // a branch below $0000
    };
    for (const auto& c : cases) EXPECT_EQ(SystemNameText(c.Address), c.Text) << std::hex << c.Address;
}

}  // namespace

}  // namespace dormik

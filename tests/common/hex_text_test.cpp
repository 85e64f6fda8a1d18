/*
 * Checks hexadecimal output into new strings, onto existing text and into a raw buffer, and the
 * way back from digits to values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/hex_text.h"

TEST(HexText, FixedWidthDigits) {
    EXPECT_EQ(HexByte(0), "00");
    EXPECT_EQ(HexByte(255), "FF");
    EXPECT_EQ(HexByte(0x1AB), "AB");
    EXPECT_EQ(HexWord(0xABCD), "ABCD");
    EXPECT_EQ(HexWord(10), "000A");
}

TEST(HexText, DigitsWithoutAllocationAndTheirValues) {
    std::string text = "$";
    AppendHexWord(text, 0x1ABCD);
    AppendHexByte(text, 0x1F0);
    EXPECT_EQ(text, "$ABCDF0");
    // Four characters exactly: PutHexWord returns the position after the last digit and has no
    // room here for a terminating NUL.
    char buffer[4];
    EXPECT_EQ(PutHexWord(buffer, 0x0C0D), buffer + 4);
    EXPECT_EQ(std::string(buffer, 4), "0C0D");
    for (char digit : HexDigits) EXPECT_EQ(HexDigits[static_cast<std::size_t>(HexDigitValue(digit))], digit);
    // Neighbours of the digit ranges: '/' and ':' enclose 0 to 9, '@' and 'G' enclose A to F, and
    // 0xC1 is 'A' with its top bit set. Lower case is refused here, although ParseHexWord takes
    // "c0De".
    for (char other : {'a', 'f', 'G', '/', ':', '@', '\0', '\xC1'}) EXPECT_EQ(HexDigitValue(other), -1) << other;
}

TEST(HexText, ParseHexWord) {
    struct Case {
        const char* Text;
        bool Result;
        std::uint16_t Value;
    };
    const Case cases[] = {{"ffff", true, 0xFFFF}, {"0", true, 0},    {"", false, 0x5555},   {"12345", false, 0x5555},
                          {"1G", false, 1},       {"$C0", false, 0}, {"c0De", true, 0xC0DE}};
    for (const auto& c : cases) {
        std::uint16_t value = 0x5555;
        EXPECT_EQ(ParseHexWord(c.Text, value), c.Result) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
    }
}

/*
 * Checks ASCII case folding at the edges of the letter ranges, where a wrong bound would also
 * change '@', '[', '`' or '{'.
 */
#include <gtest/gtest.h>

#include "common/ascii_case.h"

TEST(AsciiCase, OnlyAsciiLettersChange) {
    EXPECT_EQ(UpperAsciiText("az AZ 09 _@[`{ \x84\x8E\xE1"), "AZ AZ 09 _@[`{ \x84\x8E\xE1");
    EXPECT_EQ(LowerAscii('A'), 'a');
    EXPECT_EQ(LowerAscii('Z'), 'z');
    EXPECT_EQ(LowerAscii('@'), '@');
    EXPECT_EQ(LowerAscii('['), '[');
    EXPECT_EQ(LowerAscii('\x8E'), '\x8E');
    EXPECT_TRUE(EqualIgnoringAsciiCase("Demo.Asm", "DEMO.ASM"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("DEMO.ASM", "DEMO.AS"));
    EXPECT_FALSE(EqualIgnoringAsciiCase("\x84", "\x8E"));  // code page 437 letters keep their case
    // The two differ only in bit 0x20, so plain masking would call them equal.
    EXPECT_FALSE(EqualIgnoringAsciiCase("@", "`"));
}

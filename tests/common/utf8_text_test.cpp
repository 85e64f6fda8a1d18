/*
 * Checks the conversion of single bytes to UTF-8, from code page 437 and from PETSCII graphics.
 * Fixed strings cover the known glyphs, and the upper half of the code page is also compared with
 * the system's iconv where that is available. PETSCII bytes without a glyph of their own give an
 * empty string, so a caller can tell them from drawn ones.
 */
#include "common/utf8_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/test_support.h"

namespace {

// Both ends are included. The counter is unsigned int because a byte would wrap from 0xFF to 0 and
// the loop would not end.
std::string Utf8OfRange(unsigned first, unsigned last) {
    std::string utf8;
    for (unsigned byte = first; byte <= last; ++byte) utf8 += Utf8OfCp437(static_cast<std::uint8_t>(byte));
    return utf8;
}

TEST(Utf8OfCp437, ControlCodesBecomeTheGlyphsCodePage437Draws) {
    EXPECT_EQ(Utf8OfRange(0x00, 0x1F), "␀☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼");
    EXPECT_EQ(Utf8OfCp437(0x7F), "⌂");
}

TEST(Utf8OfCp437, PrintableAsciiStaysAsItIs) {
    for (unsigned byte = 0x20; byte <= 0x7E; ++byte)
        EXPECT_EQ(Utf8OfCp437(static_cast<std::uint8_t>(byte)), std::string(1, static_cast<char>(byte))) << byte;
}

TEST(Utf8OfCp437, UpperHalfAsIconvConvertsIt) {
    // Without iconv still: the separator of the dumps, the pound sign that PETSCII
    // $5C becomes, the full block and the no-break space.
    EXPECT_EQ(Utf8OfCp437(0xB3), "│");
    EXPECT_EQ(Utf8OfCp437(0x9C), "£");
    EXPECT_EQ(Utf8OfCp437(0xDB), "█");
    EXPECT_EQ(Utf8OfCp437(0xFF), "\u00A0");

    std::string upperHalf;
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) upperHalf += static_cast<char>(byte);
    const std::optional<std::string> expected = test_support::IconvCp437ToUtf8(upperHalf);
    // Skips just the comparison below, as the fixed checks above have already run.
    if (!expected) GTEST_SKIP() << "no iconv with code page 437";
    EXPECT_EQ(Utf8OfRange(0x80, 0xFF), *expected);
}

TEST(Utf8OfCp437, AppendConvertsEveryByteOfTheText) {
    // The text already present must stay in front, which shows that the function appends.
    std::string utf8 = "<";
    // The length of 5 keeps the NUL in the middle, which becomes a visible glyph like the other
    // control codes. CR and LF also turn into glyphs and not into line ends.
    AppendUtf8OfCp437(std::string("A\0\xE1\r\n", 5), utf8);
    EXPECT_EQ(utf8, "<A␀ß♪◙");
}

TEST(Utf8OfPetsciiGraphic, GraphicsAsTheUpperCaseSetDrawsThem) {
    EXPECT_EQ(Utf8OfPetsciiGraphic(0xFF), "π");
    EXPECT_EQ(Utf8OfPetsciiGraphic(0x7E), "π");
    EXPECT_EQ(Utf8OfPetsciiGraphic(0xDE), "π");
    EXPECT_EQ(Utf8OfPetsciiGraphic(0xC1), "♠");
    EXPECT_EQ(Utf8OfPetsciiGraphic(0xDB), "┼");
    EXPECT_EQ(Utf8OfPetsciiGraphic(0xDC), "\xF0\x9F\xAE\x8C");  // U+1FB8C, four bytes
    EXPECT_EQ(Utf8OfPetsciiGraphic(0xA6), "▒");
    // PETSCII repeats $C0 to $DF at $60 to $7F, so $7E must match $DE.
    for (unsigned byte = 0x60; byte <= 0x7F; ++byte)
        EXPECT_EQ(Utf8OfPetsciiGraphic(static_cast<std::uint8_t>(byte)),
                  Utf8OfPetsciiGraphic(static_cast<std::uint8_t>(byte + 0x60)));
    // $E0 to $FE repeat $A0 to $BE. The loop stops before $FF, which draws π and would not match
    // $BF.
    for (unsigned byte = 0xE0; byte <= 0xFE; ++byte)
        EXPECT_EQ(Utf8OfPetsciiGraphic(static_cast<std::uint8_t>(byte)),
                  Utf8OfPetsciiGraphic(static_cast<std::uint8_t>(byte - 0x40)));
    // No glyph of its own: the shifted blank, letters, signs, control codes.
    for (unsigned byte : {0x00u, 0x0Du, 0x41u, 0x5Cu, 0x93u, 0xA0u, 0xE0u}) EXPECT_EQ(Utf8OfPetsciiGraphic(byte), "");
}

}  // namespace

/*
 * Fixes the conversions between PC bytes, PETSCII and C64 screen codes, by sample values and by
 * rules over whole ranges. The samples go through the conversion functions, while the range tests
 * read the tables directly, so a change to one table entry can fail in both places.
 */
#include "common/charsets.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Charsets, ConversionRule) {
    // Both cases of a letter give the same PETSCII code, so converting back cannot restore the
    // case.
    EXPECT_EQ(PcToPetscii(0x61), 0x41);
    EXPECT_EQ(PcToPetscii(0x41), 0x41);
    EXPECT_EQ(PcToPetscii(0x0D), 0x0D);  // no mapping passes through
    EXPECT_EQ(PcToPetscii(0xDB), 0xDB);
    EXPECT_EQ(PcToPetscii(0x2E), 0x2E);
    EXPECT_EQ(PcToPetscii(0x00), 0x00);
    EXPECT_EQ(PcToPetscii(0x5C), 0x6A);
    EXPECT_EQ(PcToPetscii(0xFF), 0x20);

    EXPECT_EQ(PcToScreenLower(0x61), 0x01);
    EXPECT_EQ(PcToScreenLower(0x41), 0x41);
    EXPECT_EQ(PcToScreenLower(0x40), 0x00);
    EXPECT_EQ(PcToScreenLower(0xF9), 0xF9);
    EXPECT_EQ(PcToScreenUpper(0x61), 0x01);
    EXPECT_EQ(PcToScreenUpper(0x41), 0x01);

    // With true a control code becomes a dot, 2E; with false it comes back unchanged, as 93 does
    // below.
    EXPECT_EQ(PetsciiToPc(0x00, true), 0x2E);
    EXPECT_EQ(PetsciiToPc(0x00, false), 0x00);
    EXPECT_EQ(PetsciiToPc(0x93, true), 0x2E);
    EXPECT_EQ(PetsciiToPc(0x93, false), 0x93);
    EXPECT_EQ(PetsciiToPc(0x41, true), 0x41);
    EXPECT_EQ(PetsciiToPc(0x40, false), 0x40);
    EXPECT_EQ(PetsciiToPc(0xC1, false), 0xFE);
    EXPECT_EQ(PetsciiToPc(0x5C, false), 0x9C);
    EXPECT_EQ(PetsciiToPc(0x2E, true), 0x2E);
}

TEST(Charsets, PetsciiShiftedRangesRepeatTheirOriginals) {
    for (int i = 0; i < 32; ++i) {
        // For i = 1 this pairs C1 with 61.
        EXPECT_EQ(PetsciiToPcTable[0xC0 + i], PetsciiToPcTable[0x60 + i]);
        EXPECT_EQ(PetsciiToPcTable[0xE0 + i], PetsciiToPcTable[0xA0 + i]);
    }
    for (int i = 0x01; i <= 0x1F; ++i) EXPECT_EQ(PetsciiToPcTable[i], 0x2E);
    for (int i = 0x80; i <= 0x9F; ++i) EXPECT_EQ(PetsciiToPcTable[i], 0x2E);
    for (int i = 0x20; i <= 0x5B; ++i) EXPECT_EQ(PetsciiToPcTable[i], i);
}

TEST(Charsets, ScreenTablesDifferOnlyWhereTheCharacterSetsDo) {
    std::vector<int> differences;
    for (int i = 1; i < 256; ++i)
        if (PcToScreenLowerTable[i] != PcToScreenUpperTable[i]) differences.push_back(i);
    // Built in ascending order like differences, since the vectors are compared element by
    // element: first the capitals, then the code page 437 characters.
    std::vector<int> expected;
    for (int i = 0x41; i <= 0x5A; ++i) expected.push_back(i);
    for (int i : {0x80, 0x8E, 0x8F, 0x90, 0x92, 0x99, 0x9A, 0x9D, 0x9E, 0x9F, 0xA5, 0xE1, 0xE2,
                  0xE3, 0xE4, 0xE8, 0xE9, 0xEA, 0xEC, 0xED, 0xEE, 0xF4, 0xF5, 0xF8, 0xFB})
        expected.push_back(i);
    EXPECT_EQ(differences, expected);
    EXPECT_EQ(PcToScreenUpperTable[0x40], 0x00);
    EXPECT_EQ(PcToScreenUpperTable[0xE2], 0x4F);
    EXPECT_EQ(PcToScreenLowerTable[0xE2], 0x47);
}

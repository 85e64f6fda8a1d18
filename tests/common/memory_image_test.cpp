#include "common/memory_image.h"

#include <gtest/gtest.h>

// Callers keep addresses wider than 16 bits, so a word read at $FFFF or beyond must
// still take both bytes from inside the 64 KiB.
TEST(MemoryImage, WordsAreLowByteFirstAndWrapPastTheTop) {
    auto image = std::make_unique<MemoryImage>();
    (*image)[0xC000] = 0x34;
    (*image)[0xC001] = 0x12;
    (*image)[0xFFFF] = 0xCD;
    (*image)[0x0000] = 0xAB;
    EXPECT_EQ(image->WordAt(0xC000), 0x1234);
    EXPECT_EQ(image->WordAt(0xFFFF), 0xABCD);
    EXPECT_EQ(image->WordAt(0x1FFFF), 0xABCD);
    EXPECT_EQ(image->WordAt(0x1C000), 0x1234);
}

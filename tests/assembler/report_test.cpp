// The lines of the report, made in process.

#include <gtest/gtest.h>

#include <string>

#include "assembler/report.h"

namespace karvel {

namespace {

// The line number fills five places after the code column. With 40 characters of code the column
// overflows, and one blank still separates it from the padded number.
TEST(CompilingListTest, CodeColumnIsPaddedToThirtyTwoButKeepsOneBlank) {
    EXPECT_EQ(CompilingListText("", 9, "; c"), std::string(32, ' ') + "    9)  ; c");
    EXPECT_EQ(CompilingListText(std::string(31, 'x'), 12345, "r"), std::string(31, 'x') + " 12345)  r");
    EXPECT_EQ(CompilingListText(std::string(40, 'x'), 1, ""), std::string(40, 'x') + "     1)  ");
    EXPECT_EQ(CompilingListText("", 65535, "top"), std::string(32, ' ') + "65535)  top");
}

}  // namespace

}  // namespace karvel

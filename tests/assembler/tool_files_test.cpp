// The label file for the VICE monitor, made from the names of an assembled unit.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "assembler/errors.h"
#include "assembler/tool_files.h"
#include "assembler_test_support.h"

namespace karvel {

namespace {

using assembler_test::Assembly;

// A local label is named after the first global label at its scope's address, so
// ALPHA's _LOOP goes under ZED, which opened that scope; locals before any global
// label of their file have no owner.
TEST(ViceLabels, LabelsOnlyLocalsUnderTheirOwnerSortedByAddressAndName) {
    Assembly a;
    a.Write("PART.ASM", "_IN NOP\r\nPART NOP\r\n_IN NOP\r\n");
    SourceUnit& unit = a.Assemble(
        " *=$1000\r\n"
        "_EARLY NOP\r\n"
        "ZED *=*\r\nALPHA NOP\r\n"
        "_LOOP DEX\r\n BNE _LOOP\r\n"
        "BETA NOP\r\n_LOOP NOP\r\n"
        "CONST = $C000\r\nVAR := 1\r\n .LABEL AGAIN\r\n"
        " .INCLUDE PART\r\n");  // found beside MAIN.ASM
    ASSERT_FALSE(unit.Failed()) << ErrorNumber(unit.ErrorCode);
    const std::vector<std::string> lines = ViceLabelLines(unit);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "al C:1000 ._EARLY",
                         "al C:1001 .ALPHA",
                         "al C:1001 .ZED",
                         "al C:1002 .ZED:_LOOP",
                         "al C:1005 .BETA",
                         "al C:1006 .BETA:_LOOP",
                         "al C:1007 ._IN",
                         "al C:1008 .PART",
                         "al C:1009 .PART:_IN",
                     }));
    const std::regex loadable(R"(^al C:[0-9a-f]{4} \.[_@?:A-Za-z][_@?:A-Za-z0-9]*$)");
    for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, loadable)) << line;
}

}  // namespace

}  // namespace karvel

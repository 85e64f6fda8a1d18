/*
 * Checks the hex and character dumps of a memory image. ImageWith places bytes in an otherwise
 * uniform image, and Dump sends an address range through one of the two writers and collects the
 * lines. The tests compare whole lines, or just their addresses and lengths. The single-line
 * formatters are also called directly, with an address and a byte count, to check columns and
 * characters apart from how a range is cut into lines.
 */
#include "disassembler/dumps.h"

#include <gtest/gtest.h>

#include "common/charsets.h"
#include "support/test_support.h"

namespace dormik {

using test_support::Bytes;

namespace {

const std::string Bar = "\xB3";

// The fill value $EE differs from the zero padding in the test data, so a dump that reads past the
// given bytes shows it. Addresses wrap at 16 bits.
MemoryImage ImageWith(std::uint16_t address, const std::string& bytes) {
    MemoryImage image;
    image.Bytes.fill(0xEE);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        image[static_cast<std::uint16_t>(address + i)] = static_cast<std::uint8_t>(bytes[i]);
    return image;
}

// End is inclusive: $0801 to $0813 is 19 bytes.
std::vector<std::string> Dump(const MemoryImage& image, unsigned start, unsigned end, bool hex) {
    DisassemblerSettings settings;
    settings.Start = static_cast<std::uint16_t>(start);
    settings.End = static_cast<std::uint16_t>(end);
    std::vector<std::string> lines;
    LineSink file(lines);
    if (hex)
        WriteHexDump(image, settings, file);
    else
        WriteAsciiDump(image, settings, file);
    return lines;
}

// The 19 bytes split into 16 and 3. The 13 missing bytes of the second hex line take three columns
// each, hence the 39 blanks before the second bar.
TEST(DormikDumps, HexDumpOfNineteenBytes) {
    MemoryImage image = ImageWith(0x0801, Bytes("0B 08 0A 00 9E 32 30 36 31 00 00 00 41 42 43 3F 31 32 33"));
    EXPECT_EQ(Dump(image, 0x0801, 0x0813, true),
              (std::vector<std::string>{
                  "0801 " + Bar + " 0B 08 0A 00 9E 32 30 36 31 00 00 00 41 42 43 3F " + Bar + " .....2061...ABC?",
                  "0811 " + Bar + " 31 32 33" + std::string(39, ' ') + " " + Bar + " 123"}));
    EXPECT_EQ(Dump(image, 0x0801, 0x0813, false), (std::vector<std::string>{"0801 " + Bar + " .....2061...ABC?123"}));
}

TEST(DormikDumps, LineLengthsAndCuts) {
    MemoryImage image = ImageWith(0, "");
    struct Case {
        unsigned Start, End;
        bool Hex;
        std::vector<std::pair<unsigned, std::size_t>> Lines;  // address and length of each line
    };
    // A hex line has 57 fixed columns plus one character per byte: 58 for one byte, 65 for eight,
    // 73 for sixteen. A character line has 7 plus up to 64, so 71 at most. Lines count from the
    // start address and not from a multiple of 16, and ranges ending at $FFFF must stop there
    // instead of wrapping.
    const std::vector<Case> cases = {
        {0x1000, 0x1000, true, {{0x1000, 58}}},
        {0x1000, 0x100F, true, {{0x1000, 73}}},
        {0x1000, 0x1010, true, {{0x1000, 73}, {0x1010, 58}}},
        {0x1003, 0x1022, true, {{0x1003, 73}, {0x1013, 73}}},
        {0xFFF8, 0xFFFF, true, {{0xFFF8, 65}}},
        {0xFFF0, 0xFFFF, true, {{0xFFF0, 73}}},
        {0xFFEF, 0xFFFF, true, {{0xFFEF, 73}, {0xFFFF, 58}}},
        {0x1000, 0x1000, false, {{0x1000, 8}}},
        {0x1000, 0x103F, false, {{0x1000, 71}}},
        {0x1000, 0x1040, false, {{0x1000, 71}, {0x1040, 8}}},
        {0xFF80, 0xFFFF, false, {{0xFF80, 71}, {0xFFC0, 71}}},
        {0xFFFE, 0xFFFF, false, {{0xFFFE, 9}}},
    };
    for (const auto& c : cases) {
        auto lines = Dump(image, c.Start, c.End, c.Hex);
        ASSERT_EQ(lines.size(), c.Lines.size()) << std::hex << c.Start << "-" << c.End;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            char address[5];
            std::snprintf(address, sizeof address, "%04X", c.Lines[i].first);
            EXPECT_EQ(lines[i].substr(0, 4), address) << std::hex << c.Start;
            EXPECT_EQ(lines[i].size(), c.Lines[i].second) << std::hex << c.Start << " line " << i;
        }
    }
}

TEST(DormikDumps, OneByteLineKeepsTheCharacterColumn) {
    MemoryImage image = ImageWith(0xC000, Bytes("41"));
    EXPECT_EQ(FormatHexDumpLine(image, 0xC000, 1), "C000 " + Bar + " 41" + std::string(45, ' ') + " " + Bar + " A");
    EXPECT_EQ(FormatAsciiDumpLine(image, 0xC000, 1), "C000 " + Bar + " A");
}

TEST(DormikDumps, CharactersFollowThePetsciiTable) {
    MemoryImage image = ImageWith(0x2000, Bytes("00 01 1F 80 9F 40 5C 41 C1"));
    std::string line = FormatAsciiDumpLine(image, 0x2000, 9);
    // Column 7 is the first character after address, bar and blanks. The literal is split after
    // \x9C because the A would otherwise be read as a further hex digit.
    EXPECT_EQ(line.substr(7),
              ".....@\x9C"
              "A" +
                  std::string(1, static_cast<char>(PetsciiToPc(0xC1, true))));
}

}  // namespace

}  // namespace dormik

/*
 * Runs the disassembler over small programs placed in a memory image and compares its output line
 * by line, as a listing with addresses and as assembler source. Walk is the common entry: it fills
 * the image, sets the options and collects the file lines and the screen lines apart from each
 * other. ReadSourceLine goes the opposite way and parses a source line back to mnemonic, mode and
 * value, which shows that the text of each valid opcode is unambiguous. A last test checks random
 * ranges for gaps, overlaps and lines outside the range.
 */
#include "disassembler/disassembly.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/instruction_set.h"
#include "common/instruction_text.h"
#include "support/test_support.h"

namespace dormik {

using test_support::Bytes;
using enum AddressingMode;

namespace {

struct WalkResult {
    std::vector<std::string> File;
    std::vector<std::string> Screen;
};

struct Options {
    bool Brk = false, Invalid = false, Skip = false;
};

// The range runs from start to end inclusive and need not match the bytes given: whatever lies
// beyond them is NOP, and the empty string gives an image of nothing but NOPs.
WalkResult Walk(const std::string& bytes, unsigned start, unsigned end, Options options, bool source,
                unsigned loadAddress = 0xC000) {
    MemoryImage image;
    image.Bytes.fill(0xEA);  // NOP: bytes outside the program must never show
    for (std::size_t i = 0; i < bytes.size(); ++i)
        image[static_cast<std::uint16_t>(loadAddress + i)] = static_cast<std::uint8_t>(bytes[i]);
    DisassemblerSettings settings;
    settings.Start = static_cast<std::uint16_t>(start);
    settings.End = static_cast<std::uint16_t>(end);
    settings.StopAtBrk = options.Brk;
    settings.StopAtInvalid = options.Invalid;
    settings.SkipInvalid = options.Skip;
    WalkResult result;
    LineSink file(result.File);
    LineSink screen(result.Screen);
    if (source)
        WriteAssemblySource(image, settings, file, screen);
    else
        WriteDisassemblyListing(image, settings, file, screen);
    return result;
}

using Lines = std::vector<std::string>;
const std::string Example = Bytes("A9 00 02 60");

TEST(DormikListing, ExampleProgram) {
    auto plain = Walk(Example, 0xC000, 0xC003, {}, false);
    EXPECT_EQ(plain.File, (Lines{"C000  A9 00     LDA #$00", "C002  02        ???", "C003  60        RTS"}));
    EXPECT_TRUE(plain.Screen.empty());

    auto skip = Walk(Example, 0xC000, 0xC003, {.Skip = true}, false);
    EXPECT_EQ(skip.File, (Lines{"C000  A9 00     LDA #$00", "", "C003  60        RTS"}));

    // Stopping wins over skipping. The address of the stop goes to the screen, while the file gets
    // the message without it.
    auto stop = Walk(Example, 0xC000, 0xC003, {.Invalid = true, .Skip = true}, false);
    EXPECT_EQ(stop.File, (Lines{"C000  A9 00     LDA #$00", "Invalid instruction reached."}));
    EXPECT_EQ(stop.Screen, (Lines{"Invalid instruction reached at $C002"}));
}

// Source lines carry no addresses, and the value after .BYTE is decimal. Each invalid byte gets
// its own comment line, even when several follow each other.
TEST(DormikSource, ExampleProgram) {
    const Lines expected = {"LDA #$00", "; Invalid instruction follows:", ".BYTE 2", "RTS"};
    EXPECT_EQ(Walk(Example, 0xC000, 0xC003, {}, true).File, expected);
    // /S does not change the source.
    EXPECT_EQ(Walk(Example, 0xC000, 0xC003, {.Skip = true}, true).File, expected);

    auto stop = Walk(Example, 0xC000, 0xC003, {.Invalid = true}, true);
    // Unlike the listing, the source gets no message line, since that text would not assemble. The
    // screen is told in both cases.
    EXPECT_EQ(stop.File, (Lines{"LDA #$00"}));
    EXPECT_EQ(stop.Screen, (Lines{"Invalid instruction reached at $C002"}));

    EXPECT_EQ(
        Walk(Bytes("FF 02 EA"), 0xC000, 0xC002, {}, true).File,
        (Lines{"; Invalid instruction follows:", ".BYTE 255", "; Invalid instruction follows:", ".BYTE 2", "NOP"}));
}

// An empty line stands for a whole skipped run, whatever its length. The run at the end leaves
// nothing, as no instruction follows it.
TEST(DormikListing, SkippedRunsGiveOneEmptyLineExceptAtTheEnd) {
    // Invalid bytes at the start, in the middle (a run of three) and at the end.
    const std::string bytes = Bytes("02 12 E8 03 04 07 C8 FF 22");
    EXPECT_EQ(Walk(bytes, 0xC000, 0xC008, {.Skip = true}, false).File,
              (Lines{"", "C002  E8        INX", "", "C006  C8        INY"}));
    // Skipping never hides the source form.
    EXPECT_EQ(Walk(bytes, 0xC000, 0xC008, {.Skip = true}, true).File.size(), 2u * 7 + 2);
}

TEST(DormikListing, BrkStopsOnlyWithTheOption) {
    const std::string bytes = Bytes("EA 00 EA 02");
    auto plain = Walk(bytes, 0xC000, 0xC003, {}, false);
    EXPECT_EQ(plain.File.size(), 4u);
    EXPECT_TRUE(plain.Screen.empty());

    auto brk = Walk(bytes, 0xC000, 0xC003, {.Brk = true, .Invalid = true}, false);
    // The BRK itself is still written before the walk stops, whereas an invalid byte is not. The
    // $02 at $C003 is then out of reach, so its message does not appear.
    EXPECT_EQ(brk.File, (Lines{"C000  EA        NOP", "C001  00        BRK"}));
    EXPECT_EQ(brk.Screen, (Lines{"BRK instruction reached at $C001"}));

    auto source = Walk(bytes, 0xC000, 0xC003, {.Brk = true}, true);
    EXPECT_EQ(source.File, (Lines{"NOP", "BRK"}));
    EXPECT_EQ(source.Screen, (Lines{"BRK instruction reached at $C001"}));

    // /B with /L: the invalid byte comes first here.
    auto invalid = Walk(Bytes("EA 02 00"), 0xC000, 0xC002, {.Brk = true, .Invalid = true}, false);
    EXPECT_EQ(invalid.File, (Lines{"C000  EA        NOP", "Invalid instruction reached."}));
    EXPECT_EQ(invalid.Screen, (Lines{"Invalid instruction reached at $C001"}));
}

// An instruction is written when its last byte is at or before the end. STA abs at $C000 needs
// $C002: with end $C002 it gives one line, with end $C001 none. The cut-off rest produces no
// message and no .BYTE line, in either form.
TEST(DormikListing, InstructionsThatDoNotFitAreLeftOut) {
    struct Case {
        std::string Bytes;
        unsigned Start, End;
        std::size_t Lines;
    };
    const std::vector<Case> cases = {
        {"A9", 0xC000, 0xC000, 0},    {"8D 20", 0xC000, 0xC001, 0},       {"EA 8D 20", 0xC000, 0xC002, 1},
        {"EA A9", 0xC000, 0xC001, 1}, {"8D 20 D0 EA", 0xC000, 0xC002, 1},
    };
    for (const auto& c : cases) {
        auto result = Walk(Bytes(c.Bytes), c.Start, c.End, {}, false);
        EXPECT_EQ(result.File.size(), c.Lines) << c.Bytes;
        EXPECT_TRUE(result.Screen.empty()) << c.Bytes;
        EXPECT_EQ(Walk(Bytes(c.Bytes), c.Start, c.End, {}, true).File.size(), c.Lines) << c.Bytes;
    }
}

TEST(DormikListing, NothingWrapsPastTheTopOfMemory) {
    // LDA #$05 at $FFFE fits; a 3-byte STA at $FFFE would need $0000.
    EXPECT_EQ(Walk(Bytes("EA A9 05"), 0xFFFD, 0xFFFF, {}, false, 0xFFFD).File,
              (Lines{"FFFD  EA        NOP", "FFFE  A9 05     LDA #$05"}));
    // The $8D at $FFFF would need two more bytes, so the output ends before it.
    EXPECT_EQ(Walk(Bytes("EA EA 8D"), 0xFFFD, 0xFFFF, {}, false, 0xFFFD).File,
              (Lines{"FFFD  EA        NOP", "FFFE  EA        NOP"}));
    EXPECT_EQ(Walk(Bytes("EA 8D 20"), 0xFFFD, 0xFFFF, {}, true, 0xFFFD).File, (Lines{"NOP"}));
    // A whole image of one-byte instructions ends at $FFFF exactly.
    auto all = Walk("", 0x0000, 0xFFFF, {}, false);
    // The walk has to stop after $FFFF although a 16-bit address would go on to $0000, which is
    // not past the end.
    EXPECT_EQ(all.File.size(), 65536u);
    EXPECT_EQ(all.File.back(), "FFFF  EA        NOP");
}

// The source form, read with the assembler's operand syntax, names the same
// mnemonic and addressing mode again, so the opcode comes back through the tables.
struct ReadBack {
    ::Mnemonic Mnemonic = ::Mnemonic::None;
    AddressingMode Mode = Implied;
    unsigned Value = 0;
    bool Ok = false;
};

// Works from the outside in: the first three characters are the mnemonic, the start of the operand
// picks the family, and its tail or the number of digits picks the mode. Ok stays false for a form
// that is not recognised or a number of the wrong width.
ReadBack ReadSourceLine(const std::string& line) {
    ReadBack result;
    result.Mnemonic = FindMnemonic(line.substr(0, 3));
    if (result.Mnemonic == Mnemonic::None) return result;
    std::string operand = line.substr(3);
    // Demands the exact number of digits and capitals, as the disassembler writes them. The check
    // comes before std::stoul, which would throw on text without a number.
    auto hexValue = [&](const std::string& text, std::size_t digits) {
        if (text.size() != digits) return false;
        for (char c : text)
            if (!std::isxdigit(static_cast<unsigned char>(c)) || std::islower(static_cast<unsigned char>(c)))
                return false;
        result.Value = static_cast<unsigned>(std::stoul(text, nullptr, 16));
        return true;
    };
    auto ends = [&](const std::string& tail) {
        return operand.size() >= tail.size() && operand.compare(operand.size() - tail.size(), tail.size(), tail) == 0;
    };
    // Head and tail are characters the callers have already matched and that do not overlap, so
    // the subtraction cannot go below zero.
    auto middle = [&](std::size_t head, std::size_t tail) {
        return operand.substr(head, operand.size() - head - tail);
    };
    // A branch is written with its four-digit target, just like an absolute operand. The mnemonic
    // has to decide, because the text alone cannot.
    const bool branch = FindOpcode(result.Mnemonic, Relative).has_value();
    if (operand.empty()) {
        result.Mode = Implied;
        result.Ok = true;
    } else if (operand == " A") {
        result.Mode = Accumulator;
        result.Ok = true;
    } else if (operand.rfind(" #$", 0) == 0) {
        result.Mode = Immediate;
        result.Ok = hexValue(middle(3, 0), 2);
    } else if (operand.rfind(" ($", 0) == 0) {
        if (ends(",X)")) {
            result.Mode = IndexedIndirect;
            result.Ok = hexValue(middle(3, 3), 2);
        } else if (ends("),Y")) {
            result.Mode = IndirectIndexed;
            result.Ok = hexValue(middle(3, 3), 2);
        } else if (ends(")")) {
            result.Mode = Indirect;
            result.Ok = hexValue(middle(3, 1), 4);
        }
    } else if (operand.rfind(" $", 0) == 0) {
        bool x = ends(",X"), y = ends(",Y");
        std::string number = middle(2, x || y ? 2 : 0);
        // Four digits mean an absolute address and two a zero page one, so $0012 and $12 are
        // different modes. This is why the leading zeros must be written.
        bool word = number.size() == 4;
        if (branch && !x && !y)
            result.Mode = Relative;
        else if (x)
            result.Mode = word ? AbsoluteX : ZeroPageX;
        else if (y)
            result.Mode = word ? AbsoluteY : ZeroPageY;
        else
            result.Mode = word ? Absolute : ZeroPage;
        result.Ok = hexValue(number, word ? 4 : 2);
    }
    return result;
}

TEST(DormikSource, EverySourceLineReadsBackToItsOpcode) {
    int valid = 0;
    // The low bytes sit at the edges of a signed branch offset: $7F is +127, $80 is -128 and $FE
    // is -2, a branch to itself. The high byte 0 makes absolute addresses that look like zero page
    // ones if their zeros get lost.
    const std::vector<std::pair<std::uint8_t, std::uint8_t>> operands = {
        {0x00, 0x00}, {0x7F, 0x12}, {0x80, 0xFF}, {0xFE, 0x01}, {0xFF, 0xD0}};
    for (int opcode = 0; opcode < 256; ++opcode) {
        DecodedOpcode decoded = DecodeOpcode(static_cast<std::uint8_t>(opcode));
        if (decoded.Mnemonic == Mnemonic::None) continue;
        ++valid;
        for (auto [low, high] : operands) {
            MemoryImage image;
            const std::uint16_t address = 0xC000;
            image[address] = static_cast<std::uint8_t>(opcode);
            image[address + 1] = low;
            image[address + 2] = high;
            InstructionText text = FormatInstructionSource(image, address);
            ReadBack back = ReadSourceLine(std::string(text.Text()));
            ASSERT_TRUE(back.Ok) << text.Text();
            EXPECT_EQ(back.Mnemonic, decoded.Mnemonic) << text.Text();
            EXPECT_EQ(back.Mode, decoded.Mode) << text.Text();
            // Getting the same opcode back needs each pair of mnemonic and mode to belong to one
            // opcode in the tables.
            EXPECT_EQ(FindOpcode(back.Mnemonic, back.Mode), std::optional<std::uint8_t>(opcode)) << text.Text();
            EXPECT_EQ(text.Length(), decoded.Length);
            // The operand value gives the instruction's bytes back.
            unsigned expected = decoded.Length == 3 ? low + 256u * high : low;
            // Offsets count from the next instruction at $C002: $7F leads to $C002 + 127 = $C081,
            // and $80 to $C002 - 128 = $BF82.
            if (decoded.Mode == Relative)
                expected = static_cast<std::uint16_t>(address + 2 + static_cast<std::int8_t>(low));
            if (decoded.Length > 1) {
                EXPECT_EQ(back.Value, expected) << text.Text();
            }
        }
    }
    // The 6510 has 151 documented opcodes. The count also catches a loop that skipped too many of
    // them.
    EXPECT_EQ(valid, 151);
}

}  // namespace

namespace {

// Random images and ranges, many of them near the top of memory: the plain listing
// covers the range with consecutive whole instructions and nothing outside it.
TEST(DormikListing, RandomRangesAreCoveredExactly) {
    // The fixed seed gives the same images and ranges in every run, so a failure can be repeated.
    std::uint32_t seed = 2024;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped.
        return seed >> 8;
    };
    MemoryImage image;
    for (auto& byte : image.Bytes) byte = static_cast<std::uint8_t>(next());
    for (int round = 0; round < 3000; ++round) {
        // Every third round starts within the last 16 bytes of memory. The end is cut at $FFFF,
        // and odd rounds stay within 7 bytes of the start, so that cut-off instructions come up
        // often.
        unsigned start = round % 3 == 0 ? 0xFFF0 + next() % 16 : next() % 65536;
        unsigned end = std::min(0xFFFFu, start + next() % (round % 2 ? 8 : 400));
        DisassemblerSettings settings;
        settings.Start = static_cast<std::uint16_t>(start);
        settings.End = static_cast<std::uint16_t>(end);
        std::vector<std::string> lines, screen;
        LineSink file(lines), console(screen);
        WriteDisassemblyListing(image, settings, file, console);
        unsigned expected = start;
        for (const std::string& line : lines) {
            unsigned address = static_cast<unsigned>(std::stoul(line.substr(0, 4), nullptr, 16));
            ASSERT_EQ(address, expected) << std::hex << start << "-" << end;
            // Each line must start where the one before ended. For an invalid byte this relies on
            // DecodeOpcode giving a length of 1, as the listing moves on by one byte there.
            expected += static_cast<unsigned>(DecodeOpcode(image[static_cast<std::uint16_t>(address)]).Length);
        }
        // After a range that was covered completely, expected is end + 1. It is an unsigned int,
        // so this also holds for end $FFFF.
        ASSERT_LE(expected, end + 1) << std::hex << start << "-" << end;
        if (expected <= end) {
            // What is left is the start of an instruction that does not fit.
            unsigned length = static_cast<unsigned>(DecodeOpcode(image[static_cast<std::uint16_t>(expected)]).Length);
            ASSERT_GT(expected + length - 1, end) << std::hex << start << "-" << end;
        }
        ASSERT_TRUE(screen.empty());
    }
}

}  // namespace

}  // namespace dormik

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "basiclister/control_names.h"
#include "basiclister/detokenizer.h"
#include "common/charsets.h"
#include "support/test_support.h"

namespace listra {

namespace {

using test_support::Bytes;

struct BasicLine {
    unsigned Number;
    std::string Text;  // PETSCII and token bytes
};

// A well-formed program at start: linked lines, each with its end byte 0, and the
// end link.
std::string Program(unsigned start, const std::vector<BasicLine>& lines) {
    std::string bytes;
    unsigned address = start;
    for (const BasicLine& line : lines) {
        const unsigned link = address + 4 + static_cast<unsigned>(line.Text.size()) + 1;
        bytes += static_cast<char>(link & 0xFF);
        bytes += static_cast<char>(link >> 8);
        bytes += static_cast<char>(line.Number & 0xFF);
        bytes += static_cast<char>(line.Number >> 8);
        bytes += line.Text;
        bytes += '\0';
        address = link;
    }
    return bytes + std::string(2, '\0');
}

struct Listing {
    std::vector<std::string> Lines;
    std::vector<std::string> Messages;
};

// Lists the bytes loaded at start; options is any of "LPS:", N for
// --control-names, W for --lower and R for --relink.
Listing List(const std::string& bytes, unsigned start = 0x0801, std::string_view options = "",
             std::uint8_t filler = 0x41) {
    MemoryImage image;
    // Bytes outside the loaded range, which would show if the walk read them.
    image.Bytes.fill(filler);
    for (std::size_t i = 0; i < bytes.size(); ++i) image.Bytes[start + i] = static_cast<std::uint8_t>(bytes[i]);
    BasicListerSettings settings;
    settings.LoadStart = static_cast<std::uint16_t>(start);
    settings.LoadEnd = static_cast<std::uint16_t>(start + bytes.size() - 1);
    settings.NoLineNumbers = options.find('L') != std::string_view::npos;
    settings.NoConversionInQuotes = options.find('P') != std::string_view::npos;
    settings.NoBlanksAroundKeywords = options.find('S') != std::string_view::npos;
    settings.NewLineAtColons = options.find(':') != std::string_view::npos;
    settings.ControlNames = options.find('N') != std::string_view::npos;
    settings.LowerCaseSet = options.find('W') != std::string_view::npos;
    settings.Relink = options.find('R') != std::string_view::npos;
    Listing listing;
    const BasicListingSinks sinks{
        [&](std::string_view line) { listing.Lines.emplace_back(line); },
        [&](std::string_view message) { listing.Messages.emplace_back(message); },
    };
    ListBasicProgram(image, settings, sinks);
    return listing;
}

using Lines = std::vector<std::string>;

TEST(ListBasicProgram, PrintLineUnderEachOption) {
    const std::string program = Bytes("0B 08 0A 00 99 22 48 49 22 00 00 00");
    EXPECT_EQ(List(program).Lines, Lines{"10 PRINT \"HI\""});
    EXPECT_EQ(List(program, 0x0801, "S").Lines, Lines{"10 PRINT\"HI\""});
    EXPECT_EQ(List(program, 0x0801, "L").Lines, Lines{"PRINT \"HI\""});
    EXPECT_TRUE(List(program).Messages.empty());
}

TEST(ListBasicProgram, ColonsAndKeywordBlanks) {
    const std::string program = Program(0x0801, {{20,
                                                  "A\xB2"
                                                  "1:B\xB2"
                                                  "2"}});
    EXPECT_EQ(List(program).Lines, Lines{"20 A = 1:B = 2"});
    EXPECT_EQ(List(program, 0x0801, ":").Lines, (Lines{"20 A = 1", "B = 2"}));
    EXPECT_EQ(List(program, 0x0801, "LS:").Lines, (Lines{"A=1", "B=2"}));
}

struct TextCase {
    std::string Text;
    std::string_view Options;
    Lines Expected;
};

TEST(ListBasicProgram, LineTexts) {
    const std::vector<TextCase> cases = {
        // one blank before a keyword after a user blank, two after a keyword before one
        {"A \x89 1", "", {"1 A GOTO  1"}},
        {"A \x89 1", "S", {"1 A GOTO 1"}},
        // a keyword at the end leaves its blank; keywords in a row share one blank
        {"\x80", "", {"1 END "}},
        {"\x99\xA8(1)\x89\x8A", "", {"1 PRINT NOT (1) GOTO RUN "}},
        // no conversion and no tokens outside quotes; zero bytes do not end the text
        {std::string("\x5C\x01\x1F\xAF\x41\0\x42", 7), "", {"1 \x5C\x01\x1F AND A" + std::string("\0B", 2)}},
        // inside quotes: mapped bytes converted unless /P, control codes and tokens kept
        {"\"\x5C\x01\xC1\x99\x93\"\x99", "", {"1 \"\x9C\x01\xFE\x99\x93\" PRINT "}},
        {"\"\x5C\x01\xC1\x99\x93\"\x99", "P", {"1 \"\x5C\x01\xC1\x99\x93\" PRINT "}},
        // quoted colons stay; the others break the line and are dropped
        {"\x99\"A:B\":\x99", ":", {"1 PRINT \"A:B\"", " PRINT "}},
        {"\x99\"A:B\":\x99", "S:", {"1 PRINT\"A:B\"", "PRINT"}},
        // colons at the very start and end still end output lines
        {":A:", ":", {"1 ", "A", ""}},
        {":A:", "L:", {"", "A", ""}},
        {"::", "L:", {"", "", ""}},
        // token $FF is no keyword; $CC stands for itself between keyword blanks
        {"\xFF\x89\xCC\xCD", "", {"1 \xFF GOTO \xCC FOR "}},
        // REM and DATA get no special treatment
        {"\x8F\x99\x83\x41", "", {"1 REM PRINT DATA A"}},
        // an empty text
        {"", "", {"1 "}},
        {"", "L", {""}},
    };
    for (const TextCase& text : cases) {
        EXPECT_EQ(List(Program(0x0801, {{1, text.Text}}), 0x0801, text.Options).Lines, text.Expected)
            << "text " << text.Text << " options " << text.Options;
    }
}

TEST(ListBasicProgram, UnclosedQuoteEndsWithItsLine) {
    const std::string program = Program(0x0801, {{1, "\x99\"\x99:\x5C"}, {2, "\x99\x5C"}});
    EXPECT_EQ(List(program, 0x0801, ":").Lines, (Lines{"1 PRINT \"\x99:\x9C", "2 PRINT \x5C"}));
}

TEST(ListBasicProgram, LongLinesAreNeverCut) {
    const std::string program = Program(0x0801, {{7, std::string(240, '\xA3')}});
    const Listing listing = List(program);
    ASSERT_EQ(listing.Lines.size(), 1u);
    std::string expected = "7 ";
    for (int i = 0; i < 240; ++i) expected += "TAB( ";
    EXPECT_EQ(listing.Lines[0], expected);
}

TEST(ListBasicProgram, ControlNamesForEveryByteInQuotes) {
    const std::map<unsigned, std::string> names = {
        {0x03, "stop"}, {0x05, "wht"},  {0x08, "dish"}, {0x09, "ensh"}, {0x0E, "swlc"}, {0x11, "down"}, {0x12, "rvon"},
        {0x13, "home"}, {0x14, "del"},  {0x1C, "red"},  {0x1D, "rght"}, {0x1E, "grn"},  {0x1F, "blu"},  {0x81, "orng"},
        {0x85, "f1"},   {0x86, "f3"},   {0x87, "f5"},   {0x88, "f7"},   {0x89, "f2"},   {0x8A, "f4"},   {0x8B, "f6"},
        {0x8C, "f8"},   {0x8D, "sret"}, {0x8E, "swuc"}, {0x90, "blk"},  {0x91, "up"},   {0x92, "rvof"}, {0x93, "clr"},
        {0x94, "inst"}, {0x95, "brn"},  {0x96, "lred"}, {0x97, "gry1"}, {0x98, "gry2"}, {0x99, "lgrn"}, {0x9A, "lblu"},
        {0x9B, "gry3"}, {0x9C, "pur"},  {0x9D, "left"}, {0x9E, "yel"},  {0x9F, "cyn"},
    };
    // Every byte but the quote, between quotes.
    std::string text = "\"";
    std::string named = "1 \"";
    std::string plain = "1 \"";
    for (unsigned byte = 0; byte <= 0xFF; ++byte) {
        if (byte == 0x22) continue;
        text += static_cast<char>(byte);
        const std::string converted(1, static_cast<char>(PetsciiToPc(static_cast<std::uint8_t>(byte), false)));
        plain += converted;
        const auto name = names.find(byte);
        if (name != names.end()) {
            named += "{" + name->second + "}";
        } else if (GraphicName(static_cast<std::uint8_t>(byte))) {
            named += *GraphicName(static_cast<std::uint8_t>(byte));
        } else if (byte < 0x20 || (byte >= 0x60 && byte <= 0x7F) || (byte >= 0x80 && byte <= 0xA0) || byte >= 0xDE) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "{$%02x}", byte);
            named += hex;
        } else {
            named += converted;
        }
    }
    text += "\"";
    named += "\"";
    plain += "\"";
    const std::string program = Program(0x0801, {{1, text}});
    EXPECT_EQ(List(program, 0x0801, "N").Lines, Lines{named});
    EXPECT_EQ(List(program).Lines, Lines{plain});
    EXPECT_NE(named.find("{$00}{$01}{$02}{stop}{$04}{wht}"), std::string::npos);
    EXPECT_NE(named.find("{cyn}{$a0}"), std::string::npos);
    // The graphics by the keys that type them; the bytes no key types by their code.
    EXPECT_NE(named.find("{CBM-K}{CBM-I}{CBM-T}{CBM-@}"), std::string::npos);
    EXPECT_NE(named.find("{CBM-POUND}{SHIFT-POUND}"), std::string::npos);
    EXPECT_NE(named.find("{CBM-B}{SHIFT-*}{SHIFT-A}"), std::string::npos);
    EXPECT_NE(named.find("{SHIFT-Z}{SHIFT-+}{CBM--}{SHIFT--}{$de}{CBM-*}{$e0}"), std::string::npos);
    EXPECT_NE(named.find("{$fe}{pi}\""), std::string::npos);
    EXPECT_NE(named.find("\xAE{$60}{$61}"), std::string::npos) << "$5F as code page 437 has it";
}

TEST(ListBasicProgram, ControlNamesInQuotesAndForControlCodesOutside) {
    const std::vector<TextCase> cases = {
        // outside quotes control codes are named too, so that the text tokenises back
        {"\x93\x05\"\x93\x05\"\x05", "N", {"1 LOAD {wht}\"{clr}{wht}\"{wht}"}},
        // /P keeps the bytes in quotes as they are
        {"\x99\"\x93\x05\"", "NP", {"1 PRINT \"\x93\x05\""}},
        // with the other options: the names are not keywords, and a quoted colon stays
        {"\x99\"\x12:\x92\":\x99\"\x1D\"", "NLS:", {"PRINT\"{rvon}:{rvof}\"", "PRINT\"{rght}\""}},
    };
    for (const TextCase& text : cases) {
        EXPECT_EQ(List(Program(0x0801, {{1, text.Text}}), 0x0801, text.Options).Lines, text.Expected)
            << "options " << text.Options;
    }
}

TEST(ListBasicProgram, LineNumberOrder) {
    const std::string notAscending = "Line numbers were not ascending in input file.";
    struct OrderCase {
        std::vector<unsigned> Numbers;
        bool Ascending;
    };
    for (const OrderCase& order :
         {OrderCase{{10, 20, 20}, false}, OrderCase{{10, 5}, false}, OrderCase{{0, 10, 0, 5}, true},
          OrderCase{{0, 0, 65535}, true}, OrderCase{{65535, 1}, false}}) {
        std::vector<BasicLine> lines;
        Lines expected;
        for (unsigned number : order.Numbers) {
            lines.push_back({number, "\x80"});
            expected.push_back(std::to_string(number) + " END ");
        }
        const Listing listing = List(Program(0x0801, lines));
        EXPECT_EQ(listing.Lines, expected);
        EXPECT_EQ(listing.Messages, order.Ascending ? Lines{} : Lines{notAscending});
    }
}

TEST(ListBasicProgram, FaultyLinksStopTheWalk) {
    struct LinkCase {
        std::string Bytes;
        Lines ExpectedLines;
        std::string Message;
    };
    // One line at $0801 whose link leads to a second line at $0807.
    const std::string good = Program(0x0801, {{10, "A"}}).substr(0, 6);
    const std::vector<LinkCase> cases = {
        {good + Bytes("07 08 14 00 41 00 00 00"), {"10 A"}, "backwards at $0807"},    // to itself
        {good + Bytes("0B 08 14 00 41 00 00 00"), {"10 A"}, "backwards at $0807"},    // into its header
        {good + Bytes("01 08 14 00 41 00 00 00"), {"10 A"}, "backwards at $0807"},    // to the first line
        {good + Bytes("00 08 14 00 41 00 00 00"), {"10 A"}, "out of file at $0807"},  // below the start
        {good + Bytes("0E 08 14 00 41 00 00 00"), {"10 A"}, "out of file at $0807"},  // the last byte
        {good + Bytes("0C 08 14 00 00 00 10 08"), {"10 A", "20 "}, "out of file at $080C"},
        {Bytes("FF FF 0A 00 41 00 00 00"), {}, "out of file at $0801"},
    };
    for (const LinkCase& link : cases) {
        const Listing listing = List(link.Bytes);
        EXPECT_EQ(listing.Lines, link.ExpectedLines) << link.Message;
        EXPECT_EQ(listing.Messages, Lines{"Error in input file: line pointer points " + link.Message});
    }
    // A link to the last byte but one is still inside: its end link follows.
    const Listing inside = List(good + Bytes("0D 08 14 00 41 00 00 00"));
    EXPECT_EQ(inside.Lines, (Lines{"10 A", "20 A"}));
    EXPECT_TRUE(inside.Messages.empty());
}

TEST(ListBasicProgram, BytesAfterTheEndLinkAreCounted) {
    Listing listing = List(Program(0x0801, {{10, "A"}}) + "XYZ");
    EXPECT_EQ(listing.Lines, Lines{"10 A"});
    EXPECT_EQ(listing.Messages, Lines{"BASIC program ended at $0808, 3 bytes before the end of inputfile"});

    listing = List(Program(0x0801, {{10, "A"}, {20, "B"}}) + "X");
    EXPECT_EQ(listing.Messages, Lines{"BASIC program ended at $080E, 1 bytes before the end of inputfile"});

    // An end link right at the start, with the rest of the bytes after it.
    listing = List(Bytes("00 00 0A 00 99 00 00 00 00"));
    EXPECT_TRUE(listing.Lines.empty());
    EXPECT_EQ(listing.Messages, Lines{"BASIC program ended at $0802, 7 bytes before the end of inputfile"});

    // Not ascending and trailing bytes: both messages, in that order.
    listing = List(Program(0x0801, {{10, "A"}, {5, "B"}}) + "XY");
    EXPECT_EQ(listing.Messages, (Lines{"Line numbers were not ascending in input file.",
                                       "BASIC program ended at $080E, 2 bytes before the end of inputfile"}));
}

TEST(ListBasicProgram, ProgramEndingAtFFFF) {
    const std::string program = Program(0xFFF0, {{1, std::string(9, '\x80')}});
    ASSERT_EQ(0xFFF0 + program.size() - 1, 0xFFFFu);
    Listing listing = List(program, 0xFFF0, "S");
    EXPECT_EQ(listing.Lines, Lines{"1 ENDENDENDENDENDENDENDENDEND"});
    EXPECT_TRUE(listing.Messages.empty());

    // The last link is not 0 and may only point out of the file.
    std::string pointing = program;
    pointing[pointing.size() - 2] = '\x01';
    listing = List(pointing, 0xFFF0);
    EXPECT_EQ(listing.Messages, Lines{"Error in input file: line pointer points out of file at $FFFE"});
    pointing[pointing.size() - 1] = '\xFF';
    pointing[pointing.size() - 2] = '\xFF';
    EXPECT_EQ(List(pointing, 0xFFF0).Messages, Lines{"Error in input file: line pointer points out of file at $FFFE"});
}

TEST(ListBasicProgram, AnyBytesEndTheWalkWithinTheLoadedRange) {
    std::mt19937 random(6);
    int longWalks = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::size_t size = 8 + random() % 64;
        std::string bytes(size, '\0');
        for (char& byte : bytes) byte = static_cast<char>(random());
        const unsigned start = random() % 2 ? 0x0800 : 0x10000 - static_cast<unsigned>(size);
        // A chain of links with random texts; now and then a link that points anywhere.
        for (unsigned offset = 0; offset + 1 < size;) {
            unsigned link = start + offset + 5 + static_cast<unsigned>(random() % 12);
            if (random() % 8 == 0) link = start + static_cast<unsigned>(random() % (size + 4));
            if (random() % 16 == 0) link = static_cast<unsigned>(random());
            bytes[offset] = static_cast<char>(link & 0xFF);
            bytes[offset + 1] = static_cast<char>((link >> 8) & 0xFF);
            if ((link & 0xFFFF) < start + offset + 1) break;
            offset = (link & 0xFFFF) - start;
        }
        const std::string_view options = round % 2 ? ":" : "";
        const Listing listing = List(bytes, start, options, 0x00);
        const Listing other = List(bytes, start, options, 0x99);
        ASSERT_EQ(listing.Lines, other.Lines) << "read outside the loaded range, round " << round;
        ASSERT_EQ(listing.Messages, other.Messages) << "round " << round;
        EXPECT_LE(listing.Messages.size(), 2u);
        if (listing.Lines.size() >= 3) ++longWalks;
    }
    EXPECT_GT(longWalks, 100) << "the random programs should reach past their second line";
}

}  // namespace

}  // namespace listra

namespace listra {

namespace {

TEST(ListBasicProgram, LowerCaseSetAndNamesThatTokeniseBack) {
    const std::vector<TextCase> cases = {
        // PRINT "{swlc}Mixed Case": unshifted letters and keywords lower, shifted ones upper
        {"\x99\"\x0E\xCDIXED \xC3\x41SE\":A\xB2\x31", "NW", {"1 print \"{swlc}Mixed Case\":a = 1"}},
        {"\x99\"\xCDIX\"", "W", {"1 print \"Mix\""}},
        // in the upper-case/graphics set the shifted letters are graphics
        {"\x99\"\xCDIX\"", "N", {"1 PRINT \"{SHIFT-M}IX\""}},
        // after REM and in DATA up to its colon the bytes are what was typed
        {"\x8F\xC1\x99\"\xB0", "NS", {"1 REM{SHIFT-A}{lgrn}\"{CBM-A}"}},
        {"\x83\xC1,\"\xC1:\",\xC1:\xC1", "NSW", {"1 dataA,\"A:\",A:atn"}},
        // outside quotes: codes for what would not read back, pi by name
        {"\x13\x61\xCD\xFF", "N", {"1 {home}{$61}{$cd}{pi}"}},
        // letters of a keyword left untokenised: the line by its codes
        {"PRINT\"A\"", "NS", {"1 {$50}{$52}{$49}{$4e}{$54}\"A\""}},
        {"PRINT\"A\"", "N", {"1 PRINT\"A\""}},  // with keyword blanks it tokenises back in no case
    };
    for (const TextCase& text : cases) {
        EXPECT_EQ(List(Program(0x0801, {{1, text.Text}}), 0x0801, text.Options).Lines, text.Expected)
            << "options " << text.Options;
    }
}

TEST(ListBasicProgram, RelinkFollowsTheZeroBytes) {
    // Dummy links, as some tools save them: the C64 relinks the lines on LOAD.
    const std::string dummy = Bytes("01 01 0A 00 99 22 48 49 22 00 01 01 14 00 80 00 00 00");
    Listing listing = List(dummy);
    EXPECT_TRUE(listing.Lines.empty());
    EXPECT_EQ(listing.Messages, Lines{"Error in input file: line pointer points out of file at $0801"});
    listing = List(dummy, 0x0801, "R");
    EXPECT_EQ(listing.Lines, (Lines{"10 PRINT \"HI\"", "20 END "}));
    EXPECT_TRUE(listing.Messages.empty());

    // A zero byte inside a line ends it there; the next "link" $0041 has a high byte
    // of 0, which ends the program.
    listing = List(Bytes("01 01 0A 00 9E 32 00 41 00 00 00 00"), 0x0801, "R");
    EXPECT_EQ(listing.Lines, (Lines{"10 SYS 2"}));
    EXPECT_EQ(listing.Messages, Lines{"BASIC program ended at $0809, 3 bytes before the end of inputfile"});
    // A last line without its zero byte points out of the file.
    listing = List(Bytes("01 01 0A 00 99 41 41 41"), 0x0801, "R");
    EXPECT_EQ(listing.Messages, Lines{"Error in input file: line pointer points out of file at $0801"});
}

}  // namespace

}  // namespace listra

#include "basiclister/tokenizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "basiclister/detokenizer.h"
#include "common/memory_image.h"
#include "support/test_support.h"

namespace listra {

namespace {

using test_support::Bytes;

std::string Crunched(std::string_view text, bool capitalsUnshifted = false) {
    const CrunchedLine line = CrunchLineText(text, capitalsUnshifted);
    if (!line.Failure.empty()) return "failure: " + line.Failure;
    return {line.Bytes.begin(), line.Bytes.end()};
}

struct CrunchCase {
    std::string_view Text;
    std::string Expected;  // hex pairs of the crunched bytes
    bool CapitalsUnshifted = false;
};

TEST(CrunchLineText, KeywordsAsTheC64FindsThem) {
    const std::vector<CrunchCase> cases = {
        {"print\"hi\"", "99 22 48 49 22"},
        {"?a", "99 41"},
        // blanks stay; keywords are looked for from each character on, so "ifor" is IF OR
        {"a = 1 to 2", "41 20 B2 20 31 20 A4 20 32"},
        {"ifor", "8B B0"},
        // table order: the first keyword that matches wins (INPUT# before INPUT, GOTO before GO)
        {"input#1", "84 31"},
        {"input a", "85 20 41"},
        {"goto10", "89 31 30"},
        {"go to", "CB 20 A4"},
        // abbreviations: first letters, the last one shifted
        {"pO53280,0", "97 35 33 32 38 30 2C 30"},
        {"fOi=0to9:nEi", "81 49 B2 30 A4 39 3A 82 49"},
        {"gO", "89"},  // GOTO comes before GO in the table
        {"P", "97"},   // a shifted letter alone abbreviates the first keyword it begins
        // operators are tokens; digits, colon and semicolon never start one
        {"a+b*c", "41 AA 42 AC 43"},
        {"1;2:3", "31 3B 32 3A 33"},
        // nothing in quotes, the rest of a REM, DATA up to its colon outside quotes
        {"print\"print\"print", "99 22 50 52 49 4E 54 22 99"},
        {"print\"to", "99 22 54 4F"},
        {"rem print \"to", "8F 20 50 52 49 4E 54 20 22 54 4F"},
        {"rem:print", "8F 3A 50 52 49 4E 54"},
        {"data to,\"a:to\",to:to", "83 20 54 4F 2C 22 41 3A 54 4F 22 2C 54 4F 3A A4"},
        {"a:data:to", "41 3A 83 3A A4"},
        // a name is one byte as it is, never part of a keyword, but quotes it gives count
        {"pr{$49}nt", "50 52 49 4E 54"},
        {"{$c1}", "C1"},
        {"{SHIFT-A}", "C1"},
        {"{$22}to\"", "22 54 4F 22"},
        // names and counts, in any case; the other spellings
        {"\"{clr}{3 down}{CBM-A}{shift-@}{pi}\"", "22 93 11 11 11 B0 BA FF 22"},
        {"\"{rvs on}{RVSOFF}{white}{$A0}{$5}\"", "22 12 92 05 A0 05 22"},
        // symbols: pound, arrows, pi in ASCII and beyond
        {"\"\\^_~\"", "22 5C 5E 5F FF 22"},
        {"\"£↑←π\"", "22 5C 5E 5F FF 22"},
        // both letter cases, and the other way round with capitals unshifted
        {"\"aZ\"", "22 41 DA 22"},
        {"\"aZ\"", "22 C1 5A 22", true},
        {"PRINT\"HI\"", "99 22 48 49 22", true},
        {"pRINT", "97 52 B5", true},  // a shifted P is POKE's abbreviation, then R and INT
        // a shifted letter alone abbreviates the first keyword it begins: D is DATA
        {"enD", "45 4E 83"},
    };
    for (const CrunchCase& crunch : cases) {
        EXPECT_EQ(Crunched(crunch.Text, crunch.CapitalsUnshifted), Bytes(std::string(crunch.Expected))) << crunch.Text;
    }
}

struct FailureCase {
    std::string Text;
    std::size_t TextLine;
    std::string_view Message;
};

TEST(TokenizeBasicText, RefusedTexts) {
    const std::vector<FailureCase> cases = {
        {"print", 1, "no line number at the start of the line"},
        {"10 end\n\n  print", 3, "no line number at the start of the line"},
        {"10 end\n10 end", 2, "line number 10 does not follow 10"},
        {"20 end\n10 end", 2, "line number 10 does not follow 20"},
        {"64000 end", 1, "line number above 63999"},
        {"99999999999999999999 end", 1, "line number above 63999"},
        {"10 print\"{clr\"", 1, "'{' without its '}'"},
        {"10 print\"{clr{down}\"", 1, "'{' without its '}'"},
        {"10 print\"{clear screen}\"", 1, "unknown name {clear screen}"},
        {"10 print\"{$100}\"", 1, "unknown name {$100}"},
        {"10 print\"}\"", 1, "'}' is no character of the C64 (write its byte as {$xx})"},
        {"10 a=b|c", 1, "'|' is no character of the C64 (write its byte as {$xx})"},
        {"10 print\"é\"", 1, "'é' is no character of the C64 (write its byte as {$xx})"},
        {"10 rem" + std::string(250, 'x'), 1, "the line takes 256 bytes, the C64 holds at most 255"},
        {"; only a header ==0801==\n", 1, "no numbered BASIC line in the text"},
        {"", 0, "no numbered BASIC line in the text"},
    };
    for (const FailureCase& failure : cases) {
        const TokenizerResult result = TokenizeBasicText(failure.Text, {});
        EXPECT_FALSE(result.Program) << failure.Text;
        EXPECT_EQ(result.Failure.TextLine, failure.TextLine) << failure.Text;
        EXPECT_EQ(result.Failure.Message, failure.Message) << failure.Text;
    }
    TokenizerSettings high;
    high.LoadAddress = 0xFFF0;
    EXPECT_EQ(TokenizeBasicText("1 rem 123456789", high).Failure.Message, "the program does not fit below $10000");
    EXPECT_TRUE(TokenizeBasicText("1 rem" + std::string(249, 'x'), {}).Program) << "255 bytes fit";
}

TEST(TokenizeBasicText, LinksHeaderAndLoadAddress) {
    const std::string text = "\r\n;demo.prg ==1001==\r\n   10 print\"hi\"\r\n\r\n; a comment\r\n20  goto10\r\n";
    TokenizerResult result = TokenizeBasicText(text, {});
    ASSERT_TRUE(result.Program);
    EXPECT_EQ(result.Program->LoadAddress, 0x1001);
    // one blank after the number parts it from the text, the next one is the line's
    const std::vector<std::uint8_t> expected = {0x0B, 0x10, 0x0A, 0x00, 0x99, 0x22, 0x48, 0x49, 0x22, 0x00, 0x14,
                                                0x10, 0x14, 0x00, 0x20, 0x89, 0x31, 0x30, 0x00, 0x00, 0x00};
    EXPECT_EQ(result.Program->Bytes, expected);

    TokenizerSettings settings;
    settings.LoadAddress = 0x0801;
    result = TokenizeBasicText(text, settings);
    ASSERT_TRUE(result.Program);
    EXPECT_EQ(result.Program->LoadAddress, 0x0801);
    EXPECT_EQ(result.Program->Bytes[0], 0x0B);
    EXPECT_EQ(result.Program->Bytes[1], 0x08);

    // a text in code page 437: $9C is the pound sign, a CR alone ends a line, Ctrl-Z the text
    result = TokenizeBasicText(
        "0 \"\x9C\"\r1 end\x1A"
        "2 end",
        {});
    ASSERT_TRUE(result.Program);
    EXPECT_EQ(result.Program->Bytes, (std::vector<std::uint8_t>{0x09, 0x08, 0x00, 0x00, 0x22, 0x5C, 0x22, 0x00, 0x0F,
                                                                0x08, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00}));
}

// Random programs, listed with names and tokenised again, come back byte for byte:
// lines of any bytes, crunched first from random typed text so that they are lines
// the C64 could hold.
TEST(TokenizeBasicText, ListingWithNamesTokenisesBackToTheSameBytes) {
    std::mt19937 random(20261226);
    const std::string alphabet = "abcdefghijklmnopqrstuvwxyzAZPOGTN0123456789 :;,.\"?+-*/^=<>()$#%&'@[]\\_~";
    for (int program = 0; program < 300; ++program) {
        std::string text;
        unsigned number = 0;
        const int lines = 1 + static_cast<int>(random() % 6);
        for (int line = 0; line < lines; ++line) {
            number += 1 + random() % 3000;
            text += std::to_string(number) + " ";
            const int length = static_cast<int>(random() % 40);
            for (int i = 0; i < length; ++i) {
                if (random() % 8 == 0) {
                    char name[8];
                    std::snprintf(name, sizeof name, "{$%02x}", static_cast<unsigned>(random() % 256));
                    text += name;
                } else {
                    text += alphabet[random() % alphabet.size()];
                }
            }
            text += "\n";
        }
        const TokenizerResult first = TokenizeBasicText(text, {});
        ASSERT_TRUE(first.Program) << text << first.Failure.Message;
        for (const bool lower : {true, false}) {
            MemoryImage image;
            const std::vector<std::uint8_t>& bytes = first.Program->Bytes;
            for (std::size_t i = 0; i < bytes.size(); ++i) image.Bytes[0x0801 + i] = bytes[i];
            BasicListerSettings settings;
            settings.LoadStart = 0x0801;
            settings.LoadEnd = static_cast<std::uint16_t>(0x0801 + bytes.size() - 1);
            settings.ControlNames = true;
            settings.NoBlanksAroundKeywords = true;
            settings.LowerCaseSet = lower;
            std::string listing;
            const BasicListingSinks sinks{[&](std::string_view line) { (listing += line) += "\r\n"; },
                                          [](std::string_view) {}};
            ListBasicProgram(image, settings, sinks);
            TokenizerSettings again;
            again.CapitalsUnshifted = !lower;
            const TokenizerResult second = TokenizeBasicText(listing, again);
            ASSERT_TRUE(second.Program) << listing << second.Failure.Message;
            EXPECT_EQ(second.Program->Bytes, bytes) << text << "listed as\n" << listing;
        }
    }
}

}  // namespace

}  // namespace listra

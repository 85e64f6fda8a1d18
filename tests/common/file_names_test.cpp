#include <gtest/gtest.h>

#include "common/ascii_case.h"
#include "common/file_names.h"
#include "common/hex_text.h"
#include "support/test_support.h"

TEST(HexText, FixedWidthDigits) {
    EXPECT_EQ(HexByte(0), "00");
    EXPECT_EQ(HexByte(255), "FF");
    EXPECT_EQ(HexByte(0x1AB), "AB");
    EXPECT_EQ(HexWord(0xABCD), "ABCD");
    EXPECT_EQ(HexWord(10), "000A");
}

TEST(HexText, DigitsWithoutAllocationAndTheirValues) {
    std::string text = "$";
    AppendHexWord(text, 0x1ABCD);
    AppendHexByte(text, 0x1F0);
    EXPECT_EQ(text, "$ABCDF0");
    char buffer[4];
    EXPECT_EQ(PutHexWord(buffer, 0x0C0D), buffer + 4);
    EXPECT_EQ(std::string(buffer, 4), "0C0D");
    for (char digit : HexDigits) EXPECT_EQ(HexDigits[static_cast<std::size_t>(HexDigitValue(digit))], digit);
    for (char other : {'a', 'f', 'G', '/', ':', '@', '\0', '\xC1'}) EXPECT_EQ(HexDigitValue(other), -1) << other;
}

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
    EXPECT_FALSE(EqualIgnoringAsciiCase("@", "`"));
}

TEST(HexText, ParseHexWord) {
    struct Case {
        const char* Text;
        bool Result;
        std::uint16_t Value;
    };
    const Case cases[] = {{"ffff", true, 0xFFFF}, {"0", true, 0},       {"", false, 0x5555},
                          {"12345", false, 0x5555}, {"1G", false, 1}, {"$C0", false, 0},
                          {"c0De", true, 0xC0DE}};
    for (const auto& c : cases) {
        std::uint16_t value = 0x5555;
        EXPECT_EQ(ParseHexWord(c.Text, value), c.Result) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
    }
}

TEST(FileNames, CompleteAndDefaultExtension) {
    // The name part is never cut; an added extension follows the case of the name
    // part; DefaultExtension is the same name upper-cased.
    struct Case {
        const char* Name;
        const char* Completed;
    };
    const Case cases[] = {
        {"prog", "prog.asm"},
        {"PROG", "PROG.ASM"},
        {"Prog", "Prog.asm"},
        {"prog.", "prog."},
        {"c:\\src.old\\PROG", "c:\\src.old\\PROG.ASM"},
        {"SRC.OLD/prog", "SRC.OLD/prog.asm"},
        {"longfilename", "longfilename.asm"},
        {"LONGFILENAME", "LONGFILENAME.ASM"},
        {"longfilename.s", "longfilename.s"},
        {"a:B", "a:B.ASM"},
        {"2024", "2024.asm"},
        {"", ".asm"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompleteFileName(c.Name, ".ASM"), c.Completed) << c.Name;
        std::string upper = c.Completed;
        for (char& character : upper) character = UpperAscii(character);
        EXPECT_EQ(DefaultExtension(c.Name, ".ASM"), upper) << c.Name;
    }
}

TEST(FileNames, SplitFileNameCutsOnlyTheExtension) {
    FileNameParts parts = SplitFileName("/home/me\\games.d64/longfilename.t64x");
    EXPECT_EQ(parts.Directory, "/home/me\\games.d64/");
    EXPECT_EQ(parts.Name, "longfilename");
    EXPECT_EQ(parts.Extension, ".t64");
    EXPECT_TRUE(HasExtension("longfilename.t64x", ".T64"));
    EXPECT_FALSE(HasExtension("t64.prg", ".T64"));
    parts = SplitFileName("C:GAME");
    EXPECT_EQ(parts.Directory, "C:");
    EXPECT_EQ(parts.Name, "GAME");
    EXPECT_EQ(parts.Extension, "");
}

TEST(FileNames, FullFileNameIsAbsoluteAndResolved) {
    test_support::ScratchDir scratch;
    std::filesystem::create_directory(scratch / "Src");
    test_support::WriteFile(scratch / "Src" / "main.asm", "");
    const std::string base = std::filesystem::canonical(scratch.Path()).string();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(base);
    // Every component upper case, also behind a folder that does not exist, so the
    // names of one file compare equal whatever their case on disk. The host's own
    // separator joins them: '/' on POSIX, '\\' on Windows.
    std::string upperBase = base;
    for (char& character : upperBase) character = UpperAscii(character);
    const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
    const std::string expected = upperBase + separator + "SRC" + separator;
    EXPECT_EQ(FullFileName("src/main", ".ASM"), expected + "MAIN.ASM");
    EXPECT_EQ(FullFileName("./SRC/../src\\.\\MAIN.ASM", ".ASM"), expected + "MAIN.ASM");
    EXPECT_EQ(FullFileName("nosuch/../src/main", ".ASM"), expected + "MAIN.ASM");
    EXPECT_EQ(FullFileName(base + "/src/other", ".ASM"), expected + "OTHER.ASM");
    std::filesystem::current_path(previous);
}

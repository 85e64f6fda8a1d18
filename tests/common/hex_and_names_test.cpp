/*
 * Checks the fixed-width hexadecimal output and its parser, then the splitting, completing and
 * resolving of file names. All but the last test compare plain strings; the last one needs a real
 * folder and moves the process's working directory there, so it has to move it back before it
 * ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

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

TEST(HexText, ParseHexWord) {
    struct Case {
        const char* Text;
        bool Result;
        std::uint16_t Value;
    };
    // An empty or five-digit text leaves the value at 0x5555, while a bad digit leaves what was
    // read before it: 1 for "1G", 0 for "$C0". The value therefore means something only when the
    // result is true.
    const Case cases[] = {{"ffff", true, 0xFFFF}, {"0", true, 0},       {"", false, 0x5555},
                          {"12345", false, 0x5555}, {"1G", false, 1}, {"$C0", false, 0},
                          {"c0De", true, 0xC0DE}};
    for (const auto& c : cases) {
        std::uint16_t value = 0x5555;
        EXPECT_EQ(ParseHexWord(c.Text, value), c.Result) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
    }
}

TEST(FileNames, DefaultExtension) {
    struct Case {
        const char* Name;
        const char* Result;
    };
    const Case cases[] = {
        {"prog", "PROG.ASM"},
        {"prog.", "PROG."},
        {"c:\\src.old\\prog", "C:\\SRC.OLD\\PROG.ASM"},
        {"src.old/prog", "SRC.OLD/PROG.ASM"},
        {"longfilename", "LONGFILE.ASM"},
        {"longfilename.s", "LONGFILENAME.S"},
        {"a:b", "A:B.ASM"},
        {"", ".ASM"},
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultExtension(c.Name, ".ASM"), c.Result) << c.Name;
}

TEST(FileNames, SplitFileName) {
    // Both separators end a folder, so the dot in games.d64 starts no extension, and ".t64x" keeps
    // three characters after its dot.
    FileNameParts parts = SplitFileName("/home/me\\games.d64/longfilename.t64x");
    EXPECT_EQ(parts.Directory, "/home/me\\games.d64/");
    EXPECT_EQ(parts.Name, "longfile");
    EXPECT_EQ(parts.Extension, ".t64");
    parts = SplitFileName("C:GAME");
    EXPECT_EQ(parts.Directory, "C:");
    EXPECT_EQ(parts.Name, "GAME");
    EXPECT_EQ(parts.Extension, "");
}

TEST(FileNames, FullFileNameIsAbsoluteAndResolved) {
    test_support::ScratchDir scratch;
    std::filesystem::create_directory(scratch / "Src");
    test_support::WriteFile(scratch / "Src" / "main.asm", "");
    // Canonical, because getcwd reports a path with its links resolved and the expected names are
    // built from this one.
    const std::string base = std::filesystem::canonical(scratch.Path()).string();
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(base.c_str()), 0);
    EXPECT_EQ(FullFileName("src/main", ".ASM"), base + "/Src/main.asm");
    EXPECT_EQ(FullFileName("./SRC/../src\\.\\MAIN.ASM", ".ASM"), base + "/Src/main.asm");
    EXPECT_EQ(FullFileName(base + "/src/other", ".ASM"), base + "/Src/OTHER.ASM");
    ASSERT_EQ(chdir(previous), 0);
}

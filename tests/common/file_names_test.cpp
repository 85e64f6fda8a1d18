#include <gtest/gtest.h>

#include <filesystem>

#include "common/ascii_case.h"
#include "common/file_names.h"
#include "support/test_support.h"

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

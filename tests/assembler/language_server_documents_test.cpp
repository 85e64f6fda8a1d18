// File URIs and host paths, and the three ways of counting a line's characters.

#include "assembler/language_server_documents.h"

#include <gtest/gtest.h>

#include "common/host_files.h"

namespace karvel {
namespace {

TEST(LanguageServerDocuments, Utf16OffsetsBytesAndColumns) {
    // "é" is two bytes and one unit, "😀" four bytes and two units.
    const std::string_view line = "A é😀 B";
    struct Case {
        std::size_t Byte;
        std::size_t Utf16;
        unsigned Column;
    };
    const Case table[] = {{0, 0, 1}, {2, 2, 3}, {4, 3, 4}, {8, 5, 5}, {9, 6, 6}, {10, 7, 7}};
    for (const Case& row : table) {
        EXPECT_EQ(Utf16OfByte(line, row.Byte), row.Utf16) << row.Byte;
        EXPECT_EQ(ByteOfUtf16(line, row.Utf16), row.Byte) << row.Byte;
        EXPECT_EQ(ByteOfColumn(line, row.Column), row.Byte) << row.Byte;
    }
    // Past the end, the end; a line that is not UTF-8 counts bytes.
    EXPECT_EQ(ByteOfUtf16(line, 99), line.size());
    EXPECT_EQ(Utf16OfByte("\xE9t\xE9", 2), 2U);
    EXPECT_EQ(ByteOfColumn("\xE9t\xE9", 3), 2U);
}

TEST(LanguageServerDocuments, LinesEndAtCrLfLfAndCr) {
    const std::string_view text = "one\r\ntwo\nthree\rfour";
    EXPECT_EQ(LineOfText(text, 0), "one");
    EXPECT_EQ(LineOfText(text, 1), "two");
    EXPECT_EQ(LineOfText(text, 2), "three");
    EXPECT_EQ(LineOfText(text, 3), "four");
    EXPECT_EQ(LineOfText(text, 4), "");
}

TEST(LanguageServerDocuments, UrisOfFilesOnly) {
    const std::string path = PathKey(AbsoluteHostPath("dir with blank/é#1.asm"));
    const std::string uri = UriOfPath(path);
    EXPECT_EQ(uri.find(' '), std::string::npos);
    EXPECT_NE(uri.find("%20"), std::string::npos);
    EXPECT_EQ(PathOfUri(uri), path);
    for (const char* refused : {"http://host/a.asm", "file://otherhost/a.asm", "file:///a%00b.asm", "file:///a%4",
                                "untitled:Untitled-1", "file:"})
        EXPECT_EQ(PathOfUri(refused), std::nullopt) << refused;
}

}  // namespace
}  // namespace karvel

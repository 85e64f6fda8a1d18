/*
 * Drives the PRG, P00 and T64 loaders and writers through real files in a scratch directory. The
 * fixture's Load writes the given bytes, paints the memory image with 0xEE and loads the file,
 * after which a test can check the result code, the address range and which bytes changed. The end
 * address is inclusive for loaders and writers alike. Both take the file name by reference and
 * complete its extension, so tests that need the final name call them directly. The last tests
 * compare a writer's bytes with the expected layout or feed its files back to the loader.
 */
#include "common/program_files.h"

#include <gtest/gtest.h>

#include "common/hex_text.h"
#include "support/test_support.h"

using test_support::Bytes;
using test_support::ReadFile;
using test_support::ScratchDir;
using test_support::WriteFile;
using enum LoadResult;

namespace {

// Runs the tests of this file inside a scratch directory, since the loaders take
// names relative to the working directory.
class ProgramFiles : public ::testing::Test {
protected:
    // The old directory has to be read before the change, as TearDown goes back to it.
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(scratch_.Path());
    }
    // Runs before the members are destroyed, so the process has left the scratch directory by the
    // time scratch_ goes.
    void TearDown() override { std::filesystem::current_path(previous_); }

    // Each call writes the file anew and repaints the image, so one test can load many times
    // without leftovers. The name is a copy, which means the completed name is lost to the caller.
    // Entries count from 1.
    LoadResult Load(const std::string& bytes, std::string name = "game.prg", std::uint16_t entry = 1) {
        WriteFile(scratch_ / name, bytes);
        image_.Bytes.fill(0xEE);
        return LoadProgramFile(image_, name, start_, end_, entry);
    }
    // Meaningful after a Load that failed: a rejected file must not have changed a single byte of
    // the 0xEE pattern.
    bool ImageUntouched() const {
        for (auto byte : image_.Bytes)
            if (byte != 0xEE) return false;
        return true;
    }

    // A T64 image with the given directory size and entries (type, start, end field, offset).
    static std::string T64(std::uint16_t maximum, const std::vector<std::array<std::uint32_t, 4>>& entries,
                           std::size_t totalSize) {
        // The buffer first gets room for the whole directory, so that the writes below stay inside
        // it even when totalSize is smaller. With 65535 entries it is 64 + 32 * 65535 = 2097184
        // bytes long.
        std::string bytes(std::max<std::size_t>(totalSize, 64 + 32 * maximum), '\0');
        bytes[0x22] = static_cast<char>(maximum & 0xFF);
        bytes[0x23] = static_cast<char>(maximum >> 8);
        for (std::size_t k = 0; k < entries.size(); ++k) {
            std::size_t at = 64 + 32 * k;
            bytes[at] = static_cast<char>(entries[k][0]);
            bytes[at + 2] = static_cast<char>(entries[k][1] & 0xFF);
            bytes[at + 3] = static_cast<char>(entries[k][1] >> 8);
            bytes[at + 4] = static_cast<char>(entries[k][2] & 0xFF);
            bytes[at + 5] = static_cast<char>(entries[k][2] >> 8);
            // The offset takes four bytes, lowest first, because the cast keeps the low byte of
            // each shifted value: 0x80 is stored as 80 00 00 00.
            for (int b = 0; b < 4; ++b) bytes[at + 8 + b] = static_cast<char>(entries[k][3] >> (8 * b));
        }
        // Cuts the image to the size asked for, which may leave a directory that claims more than
        // the file holds.
        bytes.resize(totalSize);
        return bytes;
    }

    ScratchDir scratch_;
    std::filesystem::path previous_;
    MemoryImage image_;
    std::uint16_t start_ = 0, end_ = 0;
};

}  // namespace

// Two bytes of the file are the load address, so the last address is start + size - 3. Three bytes
// at $0801 end at $0801, and at $FFFF they still fit. A fourth byte there would land on $10000,
// which is refused instead of wrapping.
TEST_F(ProgramFiles, PrgSizesAndTheTopOfMemory) {
    EXPECT_EQ(Load(Bytes("01 08")), InvalidPrg);
    EXPECT_TRUE(ImageUntouched());
    EXPECT_EQ(Load(Bytes("01 08 AA")), LoadOk);
    EXPECT_EQ(start_, 0x0801);
    EXPECT_EQ(end_, 0x0801);
    EXPECT_EQ(image_[0x0801], 0xAA);
    EXPECT_EQ(image_[0x0802], 0xEE);
    EXPECT_EQ(Load(Bytes("FF FF 01")), LoadOk);
    EXPECT_EQ(end_, 0xFFFF);
    EXPECT_EQ(Load(Bytes("FF FF 01 02")), InvalidPrg);
    EXPECT_TRUE(ImageUntouched());
    // 65538 bytes from $0000 fill the memory exactly, ending at 65538 - 3 = $FFFF. One more byte
    // is too many.
    std::string whole = Bytes("00 00") + std::string(65536, '\x42');
    EXPECT_EQ(Load(whole), LoadOk);
    EXPECT_EQ(start_, 0x0000);
    EXPECT_EQ(end_, 0xFFFF);
    EXPECT_EQ(Load(whole + "x"), InvalidPrg);
}

TEST_F(ProgramFiles, P00SizesAndTheTopOfMemory) {
    // The length is given because the text holds a NUL, which would otherwise end it. 8 + 18 = 26
    // bytes come before the load address, so the data starts at byte 28 and a file needs at least
    // 29.
    std::string header = std::string("C64File\0", 8) + std::string(18, '\0');
    EXPECT_EQ(Load(header + Bytes("FF FF"), "game.p00"), InvalidP00);  // 28 bytes
    EXPECT_EQ(Load(header + Bytes("FF FF 07"), "game.p00"), LoadOk);
    EXPECT_EQ(start_, 0xFFFF);
    EXPECT_EQ(end_, 0xFFFF);
    EXPECT_EQ(image_[0xFFFF], 0x07);
    EXPECT_EQ(Load(header + Bytes("FF FF 07 08"), "game.p00"), InvalidP00);
    EXPECT_TRUE(ImageUntouched());
}

TEST_F(ProgramFiles, T64HeaderAndEntryChecks) {
    // 96 bytes is too short whatever the entries say.
    EXPECT_EQ(Load(T64(1, {{1, 0xC000, 0xC001, 0x40}}, 96), "game.t64"), InvalidT64);
    // A directory without entries is refused although the file is long enough.
    EXPECT_EQ(Load(T64(0, {}, 200), "game.t64"), InvalidT64);
    // The directory must fit before the end of the file.
    EXPECT_EQ(Load(T64(4, {{1, 0xC000, 0xC001, 0x40}}, 64 + 32 * 4), "game.t64"), InvalidT64);
    // This directory would need 2097184 bytes but the file has 200, so the entry itself does not
    // count.
    EXPECT_EQ(Load(T64(65535, {{1, 0xC000, 0xC001, 0x40}}, 200), "game.t64"), InvalidT64);

    // The end field is one past the last byte: $C002 for the first entry gives end_ $C001. The
    // second entry has type 0. The fourth has end 0, meaning $10000, and so wants $4000 bytes
    // where the file has $80 left after its offset. The last one's offset lies far outside the
    // file, and adding its length overflows 32 bits.
    const std::vector<std::array<std::uint32_t, 4>> entries = {{1, 0xC000, 0xC002, 0x80},
                                                               {0, 0xC000, 0xC002, 0x80},
                                                               {1, 0xC000, 0xC000, 0x80},
                                                               {1, 0xC000, 0x0000, 0x80},
                                                               {1, 0xC000, 0xC002, 0xFFFFFFFF}};
    std::string tape = T64(5, entries, 0x100);
    tape[0x80] = 0x11;
    tape[0x81] = 0x22;
    EXPECT_EQ(Load(tape, "game.t64", 1), LoadOk);
    EXPECT_EQ(start_, 0xC000);
    EXPECT_EQ(end_, 0xC001);
    EXPECT_EQ(image_[0xC000], 0x11);
    EXPECT_EQ(image_[0xC001], 0x22);
    EXPECT_EQ(image_[0xC002], 0xEE);
    // 0, 6 and 65535 lie outside the five directory entries, and 2 to 5 name entries that cannot
    // be loaded.
    for (std::uint16_t entry : {0, 2, 3, 4, 5, 6, 65535}) {
        EXPECT_EQ(Load(tape, "game.t64", entry), InvalidT64Entry) << entry;
        EXPECT_TRUE(ImageUntouched()) << entry;
    }
}

TEST_F(ProgramFiles, T64EndFieldZeroMeansTopOfMemory) {
    // The data follows the one-entry directory at 64 + 32 = 0x60. From $C000 to the top there are
    // exactly 0x4000 bytes, so the file has none to spare.
    std::string tape = T64(1, {{1, 0xC000, 0x0000, 0x60}}, 0x60 + 0x4000);
    EXPECT_EQ(Load(tape, "game.t64"), LoadOk);
    EXPECT_EQ(start_, 0xC000);
    EXPECT_EQ(end_, 0xFFFF);
    // One byte short, the entry is refused as a whole instead of being loaded in part.
    tape.pop_back();
    EXPECT_EQ(Load(tape, "game.t64"), InvalidT64Entry);
}

// The three-byte file tells the readers apart: PRG accepts it, and T64 and P00 each refuse it with
// their own code. "game.T64x" shows that more letters after T64 still choose the T64 reader, while
// "game.p01" is read as PRG.
TEST_F(ProgramFiles, ChoosesTheReaderByExtension) {
    struct Case {
        const char* Given;
        const char* Opened;
        LoadResult IfReadAsPrg;
    };
    // A three-byte PRG: read as T64 or P00 it is too short.
    // The kind follows the extension in any case; the name keeps the case given.
    const Case cases[] = {{"game.t64", "game.t64", InvalidT64}, {"game", "game.prg", LoadOk},
                          {"GAME.P00", "GAME.P00", InvalidP00}, {"game.T64x", "game.T64x", InvalidT64},
                          {"game.p01", "game.p01", LoadOk},     {"Game", "Game.prg", LoadOk}};
    for (const auto& c : cases) {
        WriteFile(scratch_ / c.Opened, Bytes("01 08 AA"));
        // A fresh copy, since the loader completes the name in place.
        std::string name = c.Given;
        EXPECT_EQ(LoadProgramFile(image_, name, start_, end_, 1), c.IfReadAsPrg) << c.Given;
        EXPECT_EQ(name, c.Opened);
    }
    std::string missing = "nothing";
    EXPECT_EQ(LoadProgramFile(image_, missing, start_, end_, 1), CannotOpen);
    // The extension is added even when the file is not there, so a message can show the name that
    // was tried.
    EXPECT_EQ(missing, "nothing.prg");
    // On Linux a directory can be opened for reading and fails at the first read, so it needs a
    // case of its own.
    std::filesystem::create_directory(scratch_ / "folder.prg");
    std::string folder = "folder";
    EXPECT_EQ(LoadProgramFile(image_, folder, start_, end_, 1), CannotOpen);
}

TEST_F(ProgramFiles, T64WriterLayout) {
    MemoryImage image;
    // Each byte is the low byte of its own address, which lets the last two checks recognise the
    // first byte ($01) and the last ($00).
    for (int a = 0x0801; a <= 0x0900; ++a) image[static_cast<std::uint16_t>(a)] = static_cast<std::uint8_t>(a);
    std::string name = "out";
    ASSERT_TRUE(SaveT64File(image, name, 0x0801, 0x0900));
    EXPECT_EQ(name, "out.t64");
    std::string bytes = ReadFile(scratch_ / "out.t64");
    // The data starts at 0x400, after a 64-byte header and 30 entries of 32 bytes (64 + 960 =
    // 1024). The range $0801 to $0900 adds 0x100 bytes.
    ASSERT_EQ(bytes.size(), 0x500u);
    EXPECT_EQ(bytes.substr(0, 32), std::string("C64S tape file\r\nDemo tape\x1A......"));
    // The 1E 00 is the directory size of 30, and the 01 00 after it the number of entries in use.
    EXPECT_EQ(bytes.substr(0x20, 8), Bytes("01 01 1E 00 01 00 00 00"));
    EXPECT_EQ(bytes.substr(0x28, 24), "ASSEMBLED OUT" + std::string(11, ' '));
    // The end field is $0901, one past the inclusive end passed in, and the data offset is 0x400.
    EXPECT_EQ(bytes.substr(0x40, 16), Bytes("01 01 01 08 01 09 00 00 00 04 00 00 00 00 00 00"));
    EXPECT_EQ(bytes.substr(0x50, 16), "OUT" + std::string(13, ' '));
    // The 29 unused entries of 32 bytes are all zero.
    EXPECT_EQ(bytes.substr(0x60, 928), std::string(928, '\0'));
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0x400]), 0x01);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[0x4FF]), 0x00);
}

TEST_F(ProgramFiles, WritersReadBackTheSameRange) {
    MemoryImage image;
    // Neighbouring bytes differ and the pattern repeats after 256 bytes, so data shifted by one or
    // a few addresses would not compare equal.
    for (int a = 0; a < 65536; ++a) image[static_cast<std::uint16_t>(a)] = static_cast<std::uint8_t>(a * 7);
    struct Range {
        std::uint16_t Start, End;
    };
    // A range in the middle, one that touches $FFFF, and a single byte.
    for (Range range : {Range{0x0801, 0x0900}, Range{0xC000, 0xFFFF}, Range{0x1234, 0x1234}}) {
        for (auto save : {&SavePrgFile, &SaveT64File, &SaveP00File}) {
            // A file that was read in this process cannot be written again.
            std::string name = "round" + HexWord(range.Start);
            ASSERT_TRUE(save(image, name, range.Start, range.End));
            MemoryImage loaded;
            std::uint16_t start = 0, end = 0;
            ASSERT_EQ(LoadProgramFile(loaded, name, start, end, 1), LoadOk) << name;
            EXPECT_EQ(start, range.Start) << name;
            EXPECT_EQ(end, range.End) << name;
            // One is added to the pointer and not to the index, because end + 1 would be index
            // 65536 when the range ends at $FFFF.
            EXPECT_TRUE(std::equal(&loaded.Bytes[start], &loaded.Bytes[end] + 1, &image.Bytes[start])) << name;
        }
    }
    std::string p00 = "round";
    ASSERT_TRUE(SaveP00File(image, p00, 0x0801, 0x0801));
    // The name is stored in capitals and padded with NULs up to byte 26, where the load address
    // follows, low byte first.
    EXPECT_EQ(ReadFile(scratch_ / "round.p00").substr(0, 28),
              std::string("C64File\0ROUND", 13) + std::string(13, '\0') + Bytes("01 08"));
}

// Both names cut to SPRITESC, so the two files must be the same byte for byte although their own
// names differ.
TEST_F(ProgramFiles, TheC64NameIsTheFirstEightCharactersOfTheNamePart) {
    MemoryImage image;
    for (auto save : {&SaveT64File, &SaveP00File}) {
        std::string longName = "spritescroll";
        std::string cutName = "SPRITESC";
        ASSERT_TRUE(save(image, longName, 0x0801, 0x0810));
        ASSERT_TRUE(save(image, cutName, 0x0801, 0x0810));
        EXPECT_NE(longName, cutName);
        EXPECT_EQ(ReadFile(scratch_ / longName), ReadFile(scratch_ / cutName)) << longName;
    }
}

// The directory "missing" does not exist, so the file cannot be made. The name is completed all
// the same.
TEST_F(ProgramFiles, WriterCannotCreate) {
    MemoryImage image;
    std::string name = "missing/out";
    EXPECT_FALSE(SavePrgFile(image, name, 0x0801, 0x0801));
    EXPECT_EQ(name, "missing/out.prg");
}

/*
 * Exercises the file-level disk operations: listing a directory, loading a program out of an
 * image, checking options and names, and saving into an image file on the host. Images are built
 * in memory with FormatDiskImage and SaveDiskFile, and SetEntry then patches raw directory bytes
 * to get states such as a locked or unclosed file. The loading tests share a fixture that first
 * writes the image to a scratch directory, because LoadDiskFile takes a file name. Loading and
 * saving return a problem as text and success as nullopt, so the messages are compared whole.
 */
#include "common/disk_files.h"

#include <gtest/gtest.h>

#include "common/ascii_case.h"
#include "common/disk_image_writer.h"
#include "common/host_files.h"
#include "support/test_support.h"

using test_support::ReadFile;
using test_support::ScratchDir;
using test_support::WriteFile;

namespace {

// The data bytes of a block.
constexpr std::size_t DataBytes = 254;

std::string Name(const ScratchDir& scratch, const std::string& file) { return (scratch / file).string(); }

// Sets an entry's type byte and block count as other tools or a C64 may have left them.
void SetEntry(DiskImage& image, std::size_t index, std::uint8_t typeByte, std::uint16_t blocks) {
    // The directory is read again on each call to find the entry's place. The index counts slots
    // from 0 in directory order and must be below the number of entries read.
    std::vector<DirectoryEntry> entries;
    ASSERT_EQ(ReadDirectory(image, entries), std::nullopt);
    const DirectoryEntry& entry = entries[index];
    // Directory entries are 32 bytes long, so the entry in slot 2 of a block begins 64 bytes into
    // it.
    const std::size_t at = BlockOffset(*image.Format, entry.Slot) + std::size_t{32} * entry.SlotIndex;
    image.Bytes[at + 2] = static_cast<char>(typeByte);
    // The block count is stored low byte first: 1000 is 03E8, written as E8 and then 03.
    image.Bytes[at + 0x1E] = static_cast<char>(blocks & 0xFF);
    image.Bytes[at + 0x1F] = static_cast<char>(blocks >> 8);
}

TEST(DiskDirectoryListing, EveryColumnIsAsTheC64ListsIt) {
    DiskImage image = FormatDiskImage("x.d64", NewDiskFormat(DiskFamily::D64), "MY DISK", "42");
    for (const char* name : {"A", "BB", "CCC", "DDDD", "LOCKED", "OPEN", "SIXTEEN CHARS..."})
        ASSERT_EQ(SaveDiskFile(image, name, "ab"), std::nullopt);
    // The name holds a shifted space, A0, which ends the quoted part; what follows it is listed
    // behind the closing quote.
    ASSERT_EQ(SaveDiskFile(image, "SHOWN\xA0,8,1", "ab"), std::nullopt);  // text behind the padding
    SetEntry(image, 1, 0x81, 12);                                         // SEQ
    SetEntry(image, 2, 0x83, 123);                                        // USR
    SetEntry(image, 3, 0x84, 1000);                                       // REL
    SetEntry(image, 4, 0xC2, 1);                                          // locked
    SetEntry(image, 5, 0x02, 1);                                          // left unclosed
    SetEntry(image, 6, 0x80, 0);                                          // DEL
    std::vector<DirectoryEntry> entries;
    ASSERT_EQ(ReadDirectory(image, entries), std::nullopt);
    // The free count comes from the BAM and not from the patched block counts: eight files of one
    // block each leave 664 - 8 = 656.
    EXPECT_EQ(DirectoryListingLines(image, entries), (std::vector<std::string>{
                                                         "0 \"MY DISK         \" 42 2A",
                                                         "1    \"A\"                PRG",
                                                         "12   \"BB\"               SEQ",
                                                         "123  \"CCC\"              USR",
                                                         "1000 \"DDDD\"             REL",
                                                         "1    \"LOCKED\"           PRG<",
                                                         "1    \"OPEN\"            *PRG",
                                                         "0    \"SIXTEEN CHARS...\" DEL",
                                                         "1    \"SHOWN\",8,1        PRG",
                                                         "656 BLOCKS FREE.",
                                                     }));
}

TEST(DiskDirectoryListing, AScratchedEntryIsNotListed) {
    DiskImage image = FormatDiskImage("x.d64", NewDiskFormat(DiskFamily::D64), "D", "00");
    ASSERT_EQ(SaveDiskFile(image, "GONE", "ab"), std::nullopt);
    ASSERT_EQ(SaveDiskFile(image, "KEPT", "ab"), std::nullopt);
    SetEntry(image, 0, 0x00, 1);
    std::vector<DirectoryEntry> entries;
    ASSERT_EQ(ReadDirectory(image, entries), std::nullopt);
    const std::vector<std::string> lines = DirectoryListingLines(image, entries);
    // The header, KEPT and the free count make three lines; a listed GONE would be a fourth and
    // would stand at index 1.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "1    \"KEPT\"             PRG");
}

// Holds a D81 image, the memory to load into and the addresses a load reports. A test calls
// Prepare first, which puts the image on disk, and then Load as often as it likes.
class DiskFileLoad : public ::testing::Test {
protected:
    void SetUp() override {
        image_ = FormatDiskImage("x.d81", NewDiskFormat(DiskFamily::D81), "D", "00");
        // A filler that shows afterwards which bytes a load has written and which it left alone.
        memory_.Bytes.fill(0xEE);
    }
    // Saves the files, sets the types given, and writes the image to disk.
    void Prepare(const std::vector<std::pair<std::string, std::string>>& files, std::size_t typedIndex = 0,
                 std::uint8_t typeByte = 0x82) {
        for (const auto& [name, bytes] : files) ASSERT_EQ(SaveDiskFile(image_, name, bytes), std::nullopt);
        // Only one entry is patched, by default the first, which stays a closed PRG. A test that
        // needs a second type sets it itself and writes the image again.
        SetEntry(image_, typedIndex, typeByte, 1);
        WriteFile(scratch_ / "x.d81", image_.Bytes);
    }
    // Reads the file on disk and not image_, so a change to image_ has no effect here until it is
    // written out.
    DiskProblem Load(std::string_view typed) {
        StartHostProgram();
        return LoadDiskFile(memory_, Name(scratch_, "x.d81"), typed, start_, end_);
    }

    ScratchDir scratch_;
    DiskImage image_;
    MemoryImage memory_;
    // The end address is that of the last byte loaded: three bytes at C000 give C002.
    std::uint16_t start_ = 0, end_ = 0;
};

TEST_F(DiskFileLoad, TheFirstMatchLoadsAsAPrgFileWould) {
    // The length is passed because some of these contents begin with a zero byte, which would end
    // a plain C string. The first two bytes are the load address, low byte first.
    Prepare({{"INTRO", std::string("\x01\x08\xAA", 3)},
             {"MAIN", std::string("\x00\xC0\x01\x02\x03", 5)},
             {"MAIN2", std::string("\x00\xD0\x09", 3)}});
    // The typed name is matched without regard to case. MAIN and MAIN2 both fit, and the earlier
    // entry wins.
    ASSERT_EQ(Load("ma*"), std::nullopt);
    EXPECT_EQ(start_, 0xC000);
    EXPECT_EQ(end_, 0xC002);
    EXPECT_EQ(memory_[0xC000], 1);
    EXPECT_EQ(memory_[0xC002], 3);
    EXPECT_EQ(memory_[0xC003], 0xEE);
    // Five question marks need a name of exactly five characters, so INTRO fits first and MAIN is
    // passed over. In the same way MAIN? below finds only MAIN2.
    ASSERT_EQ(Load("?????"), std::nullopt);
    EXPECT_EQ(start_, 0x0801);
    ASSERT_EQ(Load("MAIN?"), std::nullopt);
    EXPECT_EQ(start_, 0xD000);
}

TEST_F(DiskFileLoad, SeqAndUsrFilesLoadByTheirFirstTwoBytes) {
    for (std::uint8_t type : {std::uint8_t{0x81}, std::uint8_t{0x83}}) {
        // Prepare saves into whatever image_ holds, so each type starts from an empty disk.
        image_ = FormatDiskImage("x.d81", NewDiskFormat(DiskFamily::D81), "D", "00");
        Prepare({{"DATA", std::string("\x00\x20\x05", 3)}}, 0, type);
        ASSERT_EQ(Load("DATA"), std::nullopt);
        EXPECT_EQ(start_, 0x2000);
        EXPECT_EQ(memory_[0x2000], 5);
    }
}

TEST_F(DiskFileLoad, WhatNoPrgFileCouldHoldIsRefusedAndLoadsNothing) {
    Prepare({{"REL", "abc"},
             {"DEL", "abc"},
             {"SHORT", std::string("\x01\x08", 2)},
             {"TOOHIGH", std::string("\xFF\xFF\x01\x02", 4)}},
            0, 0x84);
    // Prepare has already typed entry 0 as REL; entry 1 becomes DEL here, and the file has to be
    // written a second time for Load to see it.
    SetEntry(image_, 1, 0x80, 1);
    WriteFile(scratch_ / "x.d81", image_.Bytes);
    const std::string image = UpperAsciiText(Name(scratch_, "x.d81"));
    EXPECT_EQ(Load("REL"), image + ": \"REL\" is a REL file, not a program");
    EXPECT_EQ(Load("DEL"), image + ": \"DEL\" is a DEL file, not a program");
    // SHORT is a load address with no data behind it. TOOHIGH has two bytes for FFFF, and the
    // second would lie past the end of memory.
    EXPECT_EQ(Load("SHORT"), "Invalid PRG file \"SHORT\"");
    EXPECT_EQ(Load("TOOHIGH"), "Invalid PRG file \"TOOHIGH\"");
    EXPECT_EQ(Load("NONE*"), image + ": no file NONE* on the disk");
    // ASSERT stops at the first changed byte instead of reporting each one.
    for (std::uint8_t byte : memory_.Bytes) ASSERT_EQ(byte, 0xEE);
}

TEST(DiskOptions, TheDiskOptionsNeedADiskImageInputAndExcludeEachOther) {
    // An empty result means the options are accepted. An empty file name and false stand for
    // options that were not given, so any input passes then.
    EXPECT_EQ(DiskOptionsRefusal("game.prg", "", false), "");
    EXPECT_EQ(DiskOptionsRefusal("game.D71", "X", false), "");
    EXPECT_EQ(DiskOptionsRefusal("game.d81", "", true), "");
    EXPECT_EQ(DiskOptionsRefusal("game.prg", "X", false),
              "option '--disk-file' needs an input ending in .d64, .d71 or .d81");
    EXPECT_EQ(DiskOptionsRefusal("game.d64x", "", true),
              "option '--directory' needs an input ending in .d64, .d71 or .d81");
    EXPECT_EQ(DiskOptionsRefusal("game.d64", "X", true), "options '--disk-file' and '--directory' exclude each other");
}

TEST(DiskNamesOnSave, TheProgramsNameIsUpperCaseAndTheDrivesCharactersAreKeptOut) {
    EXPECT_EQ(DiskNameOfProgram("out/demo.prg"), "DEMO");
    // Cut to the 16 characters that a directory entry has room for, after the extension is
    // dropped.
    EXPECT_EQ(DiskNameOfProgram("a-very-long-program-name.t64"), "A-VERY-LONG-PROG");
    EXPECT_TRUE(IsSaveableDiskName("GAME V2.1"));
    // Refused are the empty name, the wildcards, the characters with a meaning in drive commands,
    // the quote that would end the name in a listing, a name of 17 characters and a control
    // character.
    for (const char* bad : {"", "A*", "A?", "A,B", "A:B", "A=B", "A\"B", "SEVENTEEN CHARS..", "A\x01"})
        EXPECT_FALSE(IsSaveableDiskName(bad)) << bad;
}

TEST(DiskImageFiles, AMissingImageIsFormattedAndAFailedSaveLeavesTheFileAsItWas) {
    ScratchDir scratch;
    StartHostProgram();
    bool created = false;
    const std::string name = Name(scratch, "new.D71");
    // Exactly 1000 full blocks. A fresh D71 has 1328 free, which leaves the 328 checked below.
    ASSERT_EQ(SaveIntoImageFile(name, "ONE", "NEW DISK", "77", std::string(DataBytes * 1000, 'x'), created),
              std::nullopt);
    EXPECT_TRUE(created);
    DiskImage image;
    ASSERT_EQ(ReadDiskImageFile(name, image), std::nullopt);
    EXPECT_EQ(image.Format->Family, DiskFamily::D71);
    EXPECT_EQ(TrimmedDiskName(DiskNameField(image)), "NEW DISK");
    EXPECT_EQ(FreeBlocks(image), 328u);

    StartHostProgram();
    const std::string before = ReadFile(scratch / "new.D71");
    // One block more than is free, so the save has to fail without touching the file.
    EXPECT_EQ(SaveIntoImageFile(name, "TWO", "", "", std::string(DataBytes * 329, 'y'), created),
              UpperAsciiText(name) + ": the disk is full (329 blocks needed, 328 free)");
    // The first save left this true, so the second call must have cleared it.
    EXPECT_FALSE(created);
    EXPECT_EQ(ReadFile(scratch / "new.D71"), before);
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"new.D71"});  // no temporary left
}

}  // namespace

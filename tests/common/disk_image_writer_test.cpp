/*
 * Tests saving files into a disk image: which blocks and directory slots are taken, how a file is
 * replaced, and what is refused. Each test formats an image in memory, saves into it and reads the
 * result back through the directory and the block chains. Successful saves are followed by a check
 * that the image still opens, which covers the BAM. For refused saves the bytes are copied
 * beforehand and compared afterwards, since a failed save must leave nothing half done.
 */
#include "common/disk_image_writer.h"

#include <gtest/gtest.h>

#include "common/ascii_case.h"

namespace {

// The data bytes of a block.
constexpr std::size_t DataBytes = 254;

// The extension has to suit the family, and the name comes back in upper case in the messages, as
// DISK.D64.
DiskImage Fresh(DiskFamily family = DiskFamily::D64) {
    const char* name = family == DiskFamily::D64 ? "disk.d64" : family == DiskFamily::D71 ? "disk.d71" : "disk.d81";
    return FormatDiskImage(name, NewDiskFormat(family), "DISK", "01");
}

// Keeps directory order and drops only the unused slots, so an index here is the order of the
// files on the disk.
std::vector<DirectoryEntry> UsedEntries(const DiskImage& image) {
    std::vector<DirectoryEntry> all;
    EXPECT_EQ(ReadDirectory(image, all), std::nullopt);
    std::vector<DirectoryEntry> used;
    for (const DirectoryEntry& entry : all)
        if (entry.Used()) used.push_back(entry);
    return used;
}

std::string Contents(const DiskImage& image, const DirectoryEntry& entry) {
    std::string contents;
    EXPECT_EQ(ReadFileChain(image, entry, contents), std::nullopt);
    return contents;
}

// Bytes rise by 7 and wrap at 256, so each block of 254 starts 14 lower than the one before it.
// Blocks read back in the wrong order therefore give different contents.
std::string Pattern(std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t at = 0; at < size; ++at) bytes[at] = static_cast<char>(seed + at * 7);
    return bytes;
}

// Whatever was saved, the image opens again: the BAM adds up.
void ExpectConsistent(const DiskImage& image) {
    DiskImage reopened;
    EXPECT_EQ(OpenDiskImage(image.Name, image.Bytes, reopened), std::nullopt);
}

TEST(SaveDiskFile, ANewFileTakesTheDrivesBlocksAndEntry) {
    struct Case {
        DiskFamily Family;
        std::vector<DiskBlock> Blocks;  // the first ones of the chain
    };
    // 1541: track 17, ten sectors on, one short of the track at each turn; 1571 the
    // same with six; 1581 one after the other on track 39.
    for (const Case& c : {Case{DiskFamily::D64, {{17, 0}, {17, 10}, {17, 20}, {17, 8}, {17, 18}, {17, 6}}},
                          Case{DiskFamily::D71, {{17, 0}, {17, 6}, {17, 12}, {17, 18}, {17, 2}, {17, 8}}},
                          Case{DiskFamily::D81, {{39, 0}, {39, 1}, {39, 2}, {39, 3}, {39, 4}, {39, 5}}}}) {
        // In the D64 row, 20 + 10 = 30 passes the 21 sectors of track 17; 30 - 21 = 9, less one,
        // gives sector 8. In the D71 row 18 + 6 = 24 gives 2 in the same way.
        DiskImage image = Fresh(c.Family);
        const unsigned freeBefore = FreeBlocks(image);
        // Five full blocks and one byte more, so the sixth block holds a single byte.
        const std::string bytes = Pattern(DataBytes * 5 + 1, 'a');
        ASSERT_EQ(SaveDiskFile(image, "PROGRAM", bytes), std::nullopt);
        const std::vector<DirectoryEntry> entries = UsedEntries(image);
        ASSERT_EQ(entries.size(), 1u);
        // PRG with the closed bit set.
        EXPECT_EQ(entries[0].TypeByte, 0x82);
        EXPECT_EQ(entries[0].Name, "PROGRAM" + std::string(9, '\xA0'));
        EXPECT_EQ(entries[0].Blocks, 6);
        std::vector<DiskBlock> blocks;
        ASSERT_EQ(FileChainBlocks(image, entries[0], blocks), std::nullopt);
        EXPECT_EQ(blocks, c.Blocks);
        EXPECT_EQ(Contents(image, entries[0]), bytes);
        // Only the file's own blocks are taken; the first directory block was already in use after
        // formatting.
        EXPECT_EQ(FreeBlocks(image), freeBefore - 6);
        for (const DiskBlock& block : blocks) EXPECT_FALSE(BlockIsFree(image, block));
        ExpectConsistent(image);
    }
}

TEST(SaveDiskFile, AFileOfTheSameNameIsReplacedInItsSlotAndTheOthersStay) {
    DiskImage image = Fresh();
    ASSERT_EQ(SaveDiskFile(image, "ONE", Pattern(1000, 'a')), std::nullopt);
    ASSERT_EQ(SaveDiskFile(image, "TWO", Pattern(3000, 'b')), std::nullopt);
    ASSERT_EQ(SaveDiskFile(image, "THREE", Pattern(10, 'c')), std::nullopt);
    const std::vector<DirectoryEntry> before = UsedEntries(image);
    std::vector<DiskBlock> twoBlocks;
    // TWO's chain is noted so that the test can show the replacement of ONE did not move it.
    ASSERT_EQ(FileChainBlocks(image, before[1], twoBlocks), std::nullopt);
    const unsigned freeBefore = FreeBlocks(image);

    ASSERT_EQ(SaveDiskFile(image, "ONE", Pattern(300, 'd')), std::nullopt);
    const std::vector<DirectoryEntry> after = UsedEntries(image);
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(TrimmedDiskName(after[0].Name), "ONE");
    EXPECT_EQ(after[0].Blocks, 2);
    EXPECT_EQ(Contents(image, after[0]), Pattern(300, 'd'));
    EXPECT_EQ(Contents(image, after[1]), Pattern(3000, 'b'));
    EXPECT_EQ(Contents(image, after[2]), Pattern(10, 'c'));
    std::vector<DiskBlock> twoAfter;
    ASSERT_EQ(FileChainBlocks(image, after[1], twoAfter), std::nullopt);
    EXPECT_EQ(twoAfter, twoBlocks);
    // The old ONE had 1000 bytes in four blocks, and the new one has 300 bytes in two.
    EXPECT_EQ(FreeBlocks(image), freeBefore + 4 - 2);
    ExpectConsistent(image);

    // Byte 2 of the entry is the type; C2 is a closed PRG with the lock bit set.
    image.Bytes[BlockOffset(*image.Format, after[1].Slot) + 32 * std::size_t{after[1].SlotIndex} + 2] = '\xC2';
    const std::string locked = image.Bytes;
    EXPECT_EQ(SaveDiskFile(image, "TWO", "new"), "DISK.D64, track 18 sector 1: \"TWO\" is locked");
    EXPECT_EQ(image.Bytes, locked);
}

TEST(SaveDiskFile, AFullDiskOrDirectoryLeavesTheImageAsItWas) {
    {
        DiskImage image = Fresh();
        // Takes 600 of the 664 free blocks and leaves 64, one too few for the next file.
        ASSERT_EQ(SaveDiskFile(image, "BIG", std::string(DataBytes * 600, 'x')), std::nullopt);
        const std::string before = image.Bytes;
        EXPECT_EQ(SaveDiskFile(image, "MORE", std::string(DataBytes * 65, 'y')),
                  "DISK.D64: the disk is full (65 blocks needed, 64 free)");
        EXPECT_EQ(image.Bytes, before);
        // Replacing frees the old blocks first, so the same file can grow into them.
        EXPECT_EQ(SaveDiskFile(image, "BIG", std::string(DataBytes * 664, 'z')), std::nullopt);
        EXPECT_EQ(FreeBlocks(image), 0u);
        ExpectConsistent(image);
    }
    struct Case {
        DiskFamily Family;
        std::size_t Entries;  // what the directory track holds
    };
    // The D64 directory can use sectors 1 to 18, and 18 * 8 = 144. On the D81 it has sectors 3 to
    // 39 of track 40, and 37 * 8 = 296.
    for (const Case& c : {Case{DiskFamily::D64, 144}, Case{DiskFamily::D81, 296}}) {
        DiskImage image = Fresh(c.Family);
        // Each file takes one block, so the directory fills up long before the disk does.
        for (std::size_t file = 0; file < c.Entries; ++file)
            ASSERT_EQ(SaveDiskFile(image, "F" + std::to_string(file), "ab"), std::nullopt) << file;
        EXPECT_EQ(UsedEntries(image).size(), c.Entries);
        const std::string before = image.Bytes;
        EXPECT_EQ(SaveDiskFile(image, "ONE MORE", "ab"), UpperAsciiText(image.Name) + ": the directory is full");
        EXPECT_EQ(image.Bytes, before);
        ExpectConsistent(image);
    }
}

TEST(SaveDiskFile, TheDirectoryGrowsWithTheDrivesInterleave) {
    DiskImage image = Fresh();
    // 25 files need a fourth directory block, whose other seven slots stay unused but still count
    // in the 32 entries.
    for (int file = 0; file < 8 * 3 + 1; ++file)
        ASSERT_EQ(SaveDiskFile(image, "F" + std::to_string(file), "ab"), std::nullopt);
    std::vector<DirectoryEntry> all;
    ASSERT_EQ(ReadDirectory(image, all), std::nullopt);
    ASSERT_EQ(all.size(), 32u);
    // Each new directory block lies three sectors on: 1, 4, 7 and 10.
    for (std::size_t block = 0; block < 4; ++block)
        EXPECT_EQ(all[8 * block].Slot, (DiskBlock{18, static_cast<std::uint8_t>(1 + 3 * block)}));
}

TEST(SaveDiskFile, A1571FillsTheSecondSideWhenTheFirstIsFull) {
    DiskImage image = Fresh(DiskFamily::D71);
    const std::string bytes = Pattern(DataBytes * 700, 'q');
    ASSERT_EQ(SaveDiskFile(image, "LONG", bytes), std::nullopt);
    const std::vector<DirectoryEntry> entries = UsedEntries(image);
    std::vector<DiskBlock> blocks;
    ASSERT_EQ(FileChainBlocks(image, entries[0], blocks), std::nullopt);
    // The first side has 664 free blocks, so index 663 is its last. The second side then begins on
    // track 52, next to its reserved track 53, as track 17 is next to 18.
    EXPECT_EQ(blocks[663].Track, 35);
    EXPECT_EQ(blocks[664].Track, 52);
    for (const DiskBlock& block : blocks) EXPECT_TRUE(block.Track != 18 && block.Track != 53);
    EXPECT_EQ(Contents(image, entries[0]), bytes);
    ExpectConsistent(image);
}

TEST(SaveDiskFile, AFileWhoseBlocksAreNotItsOwnRefusesTheWrite) {
    // The second file's entry pointed at the block given; or the first file's block
    // freed in the BAM.
    struct Case {
        DiskBlock SecondStartsAt;
        std::string Message;
    };
    // Track 0 in the first row is no start block but a mark for the other damage, freeing OLD's
    // block. The other rows point OTHER at OLD's block, at the directory and at the BAM.
    for (const Case& c :
         {Case{{0, 0}, "DISK.D64, track 17 sector 0: the block of \"OLD\" is free in the BAM"},
          Case{{17, 0},
               "DISK.D64, track 17 sector 0: the chain of \"OTHER\" shares the block with "
               "\"OLD\""},
          Case{{18, 1}, "DISK.D64, track 18 sector 1: the chain of \"OTHER\" runs through the BAM or the directory"},
          Case{{18, 0}, "DISK.D64, track 18 sector 0: the chain of \"OTHER\" runs through the BAM or the directory"}}) {
        DiskImage image = Fresh();
        ASSERT_EQ(SaveDiskFile(image, "OLD", "abc"), std::nullopt);
        ASSERT_EQ(SaveDiskFile(image, "OTHER", "abc"), std::nullopt);
        if (c.SecondStartsAt.Track == 0) {
            SetBlockFree(image, {17, 0}, true);
        } else {
            // OTHER is the second entry of the first directory block, hence 32. Bytes 3 and 4 of
            // an entry hold the track and sector of its first block.
            const std::size_t entry = BlockOffset(*image.Format, {18, 1}) + 32;
            image.Bytes[entry + 3] = static_cast<char>(c.SecondStartsAt.Track);
            image.Bytes[entry + 4] = static_cast<char>(c.SecondStartsAt.Sector);
        }
        const std::string before = image.Bytes;
        // NEW has nothing to do with the damaged file, yet the save is refused: the chains of the
        // files already on the disk are checked before anything is written.
        EXPECT_EQ(SaveDiskFile(image, "NEW", "abc"), c.Message);
        EXPECT_EQ(image.Bytes, before);
    }
}

}  // namespace

/*
 * Tests the reading side of disk images: recognising a format by size and name, checking the BAM,
 * following directory and file chains, and matching names. Images come from FormatDiskImage and
 * SaveDiskFile, so the writer has to work for these tests to mean anything. Put then damages
 * single bytes, and the tests expect a message that names the image, the block and the fault. BAM
 * faults are found when the image is opened, chain faults when the directory or the file is read.
 */
#include "common/disk_image.h"

#include <gtest/gtest.h>

#include "common/disk_image_writer.h"

namespace {

// Returns a reference into DiskFormats itself, because a test compares addresses with it. An
// unknown size gives the first format, so the caller checks ImageSize afterwards.
const DiskFormat& FormatOf(std::size_t size) {
    for (const DiskFormat& format : DiskFormats())
        if (ImageSize(format) == size) return format;
    return DiskFormats()[0];
}

// Writes the raw byte and nothing else; the BAM and the links are not adjusted, which is what lets
// the tests build damaged images.
void Put(DiskImage& image, DiskBlock block, std::size_t offset, std::uint8_t value) {
    image.Bytes[BlockOffset(*image.Format, block) + offset] = static_cast<char>(value);
}

// A formatted D64 with one file of three blocks on it, and that file's entry.
struct DiskWithFile {
    DiskImage Image = FormatDiskImage("game.d64", NewDiskFormat(DiskFamily::D64), "GAMES", "01");
    DirectoryEntry Entry;
    // 600 bytes fill two blocks of 254 and leave 92 for a third. EXPECT is used since the ASSERT
    // macros return from the function, which a constructor does not allow. An empty optional
    // counts as false, so EXPECT_FALSE means no problem.
    DiskWithFile() {
        EXPECT_FALSE(SaveDiskFile(Image, "PART", std::string(600, 'x')));
        std::vector<DirectoryEntry> entries;
        EXPECT_FALSE(ReadDirectory(Image, entries));
        Entry = entries[0];
    }
};

TEST(DiskFormats, EachKnownSizeFormatsToTheDrivesFreeCountAndOpensAgain) {
    struct Case {
        std::size_t Size;
        const char* Name;
        unsigned Free;
    };
    // The 40-track 1541 disk has its extra tracks outside the BAM, as the stock drive.
    for (const Case& known : {Case{174848, "a.d64", 664}, Case{175531, "a.D64", 664}, Case{196608, "a.d64", 664},
                              Case{197376, "a.d64", 664}, Case{349696, "a.d71", 1328}, Case{351062, "a.d71", 1328},
                              Case{819200, "a.d81", 3160}, Case{822400, "a.D81", 3160}}) {
        SCOPED_TRACE(known.Size);
        const DiskFormat& format = FormatOf(known.Size);
        ASSERT_EQ(ImageSize(format), known.Size);
        DiskImage formatted = FormatDiskImage(known.Name, format, "NAME", "ID");
        EXPECT_EQ(FreeBlocks(formatted), known.Free);
        DiskImage opened;
        ASSERT_EQ(OpenDiskImage(known.Name, formatted.Bytes, opened), std::nullopt);
        // The opened image must point to the very entry of DiskFormats, not to an equal one.
        EXPECT_EQ(opened.Format, &format);
        EXPECT_EQ(TrimmedDiskName(DiskNameField(opened)), "NAME");
        EXPECT_EQ(DiskIdField(opened), "ID");
        EXPECT_EQ(DosTypeField(opened), format.Family == DiskFamily::D81 ? "3D" : "2A");
    }
}

TEST(DiskFormats, TheHeaderAndBamBlocksBeginAsTheDriveFormatsThem) {
    auto begins = [](const DiskImage& image, DiskBlock block, std::size_t count) {
        return image.Bytes.substr(BlockOffset(*image.Format, block), count);
    };
    const DiskImage d64 = FormatDiskImage("a.d64", NewDiskFormat(DiskFamily::D64), "N", "AB");
    // The first two bytes link to the first directory block, track 18 sector 1. The fourth byte is
    // 00 here and 80 on the D71, where it marks a double-sided disk.
    EXPECT_EQ(begins(d64, {18, 0}, 4), std::string("\x12\x01\x41\x00", 4));
    // Track 0 ends a chain, and FF says that the whole block is in use.
    EXPECT_EQ(begins(d64, {18, 1}, 2), std::string("\x00\xFF", 2));
    const DiskImage d71 = FormatDiskImage("a.d71", NewDiskFormat(DiskFamily::D71), "N", "AB");
    EXPECT_EQ(begins(d71, {18, 0}, 4), std::string("\x12\x01\x41\x80", 4));
    const DiskImage d81 = FormatDiskImage("a.d81", NewDiskFormat(DiskFamily::D81), "N", "AB");
    EXPECT_EQ(begins(d81, {40, 0}, 4), std::string("\x28\x03\x44\x00", 4));
    // BB is the complement of the format byte 44. The literal is split before AB because A and B
    // are hex digits and would be read as part of the escape. The first BAM block links to the
    // second, which ends the chain.
    EXPECT_EQ(begins(d81, {40, 1}, 8), std::string("\x28\x02\x44\xBB"
                                                   "AB\xC0\x00",
                                                   8));
    EXPECT_EQ(begins(d81, {40, 2}, 8), std::string("\x00\xFF\x44\xBB"
                                                   "AB\xC0\x00",
                                                   8));
    EXPECT_EQ(begins(d81, {40, 3}, 2), std::string("\x00\xFF", 2));
}

TEST(DiskFormats, ASizeOfNoFormatOrOfAnotherFamilyIsRefused) {
    struct Case {
        const char* Name;
        std::size_t Size;
        const char* Message;
    };
    // The name's extension narrows the sizes allowed: 819200 is a valid D81 size but is refused
    // for a .d64 name. A name with another extension may be any family, and the message then lists
    // all three.
    for (const Case& bad : {Case{"x.d64", 174847, "X.D64: 174847 bytes is the size of no D64 image"},
                            Case{"x.d64", 819200, "X.D64: 819200 bytes is the size of no D64 image"},
                            Case{"x.img", 0, "X.IMG: 0 bytes is the size of no D64, D71 or D81 image"},
                            Case{"x.d81", 349696, "X.D81: 349696 bytes is the size of no D81 image"}}) {
        DiskImage image;
        EXPECT_EQ(OpenDiskImage(bad.Name, std::string(bad.Size, '\0'), image), bad.Message);
    }
}

TEST(DiskImageChecks, ABamWhoseCountsDoNotAddUpNamesTheBamBlock) {
    struct Case {
        DiskFamily Family;
        DiskBlock Bam;       // where the bitmap of the track is kept
        std::size_t Bitmap;  // its first byte there
        unsigned Track;
    };
    // On the D64 and the D81 the byte before the bitmap holds the track's free count. The D71
    // keeps the bitmap of track 36 in a block of its own, apart from the count.
    for (const Case& c : {Case{DiskFamily::D64, {18, 0}, 0x05, 1}, Case{DiskFamily::D71, {53, 0}, 0x00, 36},
                          Case{DiskFamily::D81, {40, 2}, 0x11, 41}}) {
        DiskImage image = FormatDiskImage("x.img", NewDiskFormat(c.Family), "N", "ID");
        // A set bit means free, so FE takes sector 0 alone. On track 1 the count still says 21
        // while the bitmap marks 20.
        Put(image, c.Bam, c.Bitmap, 0xFE);  // sector 0 taken without its count
        DiskImage opened;
        EXPECT_EQ(OpenDiskImage("x.img", image.Bytes, opened),
                  "X.IMG, track " + std::to_string(c.Bam.Track) + " sector " + std::to_string(c.Bam.Sector) +
                      ": the BAM counts " + std::to_string(SectorsOnTrack(*image.Format, c.Track)) +
                      " free blocks on track " + std::to_string(c.Track) + " but marks " +
                      std::to_string(SectorsOnTrack(*image.Format, c.Track) - 1));
    }
}

TEST(DiskImageChecks, DirectoryChainsThatLoopOrLeaveTheDiskAreProblems) {
    DiskImage image = FormatDiskImage("x.d64", NewDiskFormat(DiskFamily::D64), "N", "ID");
    std::vector<DirectoryEntry> entries;
    // The only directory block now links to itself.
    Put(image, {18, 1}, 0, 18);
    Put(image, {18, 1}, 1, 1);
    EXPECT_EQ(ReadDirectory(image, entries), "X.D64, track 18 sector 1: the directory chain loops");
    // Track 18 has 19 sectors, 0 to 18, so 19 is the first one that does not exist.
    Put(image, {18, 1}, 1, 19);
    EXPECT_EQ(ReadDirectory(image, entries),
              "X.D64, track 18 sector 1: the directory links to track 18 sector 19, which is not on the disk");
    Put(image, {18, 1}, 0, 0);
    Put(image, {18, 1}, 1, 0xFF);
    EXPECT_EQ(ReadDirectory(image, entries), std::nullopt);
    // All eight slots of the block are returned although no file was saved; callers have to skip
    // the unused ones.
    EXPECT_EQ(entries.size(), 8u);
}

TEST(DiskImageChecks, FileChainsThatLoopOrLeaveTheDiskAreProblems) {
    const DiskWithFile disk;
    const DiskBlock first = disk.Entry.First;
    const std::size_t firstOffset = BlockOffset(*disk.Image.Format, first);
    // The first two bytes of a block are the track and sector of the next. The cast keeps values
    // from 80 up from turning negative where char is signed.
    const DiskBlock second{static_cast<std::uint8_t>(disk.Image.Bytes[firstOffset]),
                           static_cast<std::uint8_t>(disk.Image.Bytes[firstOffset + 1])};
    auto text = [](DiskBlock block) {
        return "GAME.D64, track " + std::to_string(block.Track) + " sector " + std::to_string(block.Sector) + ": ";
    };
    // The second block's link changed to each of these.
    struct Case {
        DiskBlock Link;
        std::string Message;
    };
    // A loop is reported at the block reached a second time, so the first row names the first
    // block. A link off the disk is reported at the block that holds the link. Track 36 is past
    // the last track, and track 17 has sectors 0 to 20.
    for (const Case& bad : {Case{first, text(first) + "the chain of \"PART\" loops"},
                            Case{second, text(second) + "the chain of \"PART\" loops"},
                            Case{{36, 0},
                                 text(second) + "the chain of \"PART\" links to track 36 sector 0, which is "
                                                "not on the disk"},
                            Case{{17, 21},
                                 text(second) + "the chain of \"PART\" links to track 17 sector 21, which "
                                                "is not on the disk"}}) {
        // Each row damages its own copy, so one bad link does not carry over into the next.
        DiskImage image = disk.Image;
        Put(image, second, 0, bad.Link.Track);
        Put(image, second, 1, bad.Link.Sector);
        std::string contents;
        EXPECT_EQ(ReadFileChain(image, disk.Entry, contents), bad.Message);
    }
    DirectoryEntry nowhere = disk.Entry;
    // With no chain block to blame, the message names the directory block that holds the entry.
    nowhere.First = {0, 0};
    std::string contents;
    EXPECT_EQ(ReadFileChain(disk.Image, nowhere, contents),
              "GAME.D64, track 18 sector 1: \"PART\" starts at track 0 sector 0, which is not on the disk");
}

TEST(DiskImageChecks, TheLastBlocksSectorByteCountsItsBytes) {
    DiskWithFile disk;
    std::string contents;
    // The data starts at offset 2, so the 92 bytes of the third block end at offset 93, and that
    // number is its sector byte. Reading one byte too many or too few would change the length
    // compared below.
    ASSERT_EQ(ReadFileChain(disk.Image, disk.Entry, contents), std::nullopt);
    EXPECT_EQ(contents, std::string(600, 'x'));
    EXPECT_EQ(disk.Entry.Blocks, 3);
}

TEST(DiskNames, WildcardsMatchAsTheDriveMatchesThem) {
    struct Case {
        const char* Pattern;
        const char* Name;
        bool Matches;
    };
    // A star ends the comparison, so G*X matches GAME although it has no X. A question mark stands
    // for exactly one character, and an empty pattern matches nothing here.
    for (const Case& c : {Case{"GAME", "GAME", true}, Case{"GAME", "GAMES", false}, Case{"GAMES", "GAME", false},
                          Case{"GA*", "GAME", true}, Case{"*", "ANY", true}, Case{"GAME*", "GAME", true},
                          Case{"G?ME", "GAME", true}, Case{"G?ME", "GME", false}, Case{"????", "GAME", true},
                          Case{"???", "GAME", false}, Case{"G*X", "GAME", true}, Case{"", "GAME", false}}) {
        // The name is compared in its stored form, padded with shifted spaces, so the match has to
        // find where the name ends.
        const std::string field = PaddedDiskName(c.Name);
        EXPECT_EQ(MatchesDiskName(c.Pattern, field), c.Matches) << c.Pattern << " " << c.Name;
    }
    EXPECT_EQ(TypedNameToPetscii("part-2.a"), "PART-2.A");
}

}  // namespace

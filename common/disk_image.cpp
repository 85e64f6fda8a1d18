/*
 * Interprets a disk image held as one string of bytes: it finds the format, checks the free-block
 * map, follows block chains and builds empty disks. OpenDiskImage or FormatDiskImage must fill the
 * DiskImage first, because the other functions read its Format pointer without a test. Blocks are
 * addressed by track and sector, which BlockOffset turns into a byte position; links read from the
 * image go through IsOnDisk before that. The map holds a count and a bitmap for each track it
 * covers, and SetBlockFree changes both together so that CheckBam's comparison keeps holding.
 */
#include "common/disk_image.h"

#include <array>

#include "common/ascii_case.h"

namespace {

// Two link bytes and up to 254 data bytes. Error bytes come after all blocks, so they do not shift
// any block's offset.
constexpr std::size_t BlockSize = 256;

// Family, tracks, error bytes, directory track, header, first directory block, file
// and directory interleave, tracks in the BAM. A 40-track 1541 disk keeps tracks 36
// to 40 outside the BAM, as the stock drive does.
constexpr std::array<DiskFormat, 8> DiskFormatTable = {{
    {DiskFamily::D64, 35, false, 18, 0, 1, 10, 3, 35},
    {DiskFamily::D64, 35, true, 18, 0, 1, 10, 3, 35},
    {DiskFamily::D64, 40, false, 18, 0, 1, 10, 3, 35},
    {DiskFamily::D64, 40, true, 18, 0, 1, 10, 3, 35},
    {DiskFamily::D71, 70, false, 18, 0, 1, 6, 3, 70},
    {DiskFamily::D71, 70, true, 18, 0, 1, 6, 3, 70},
    {DiskFamily::D81, 80, false, 40, 0, 3, 1, 1, 80},
    {DiskFamily::D81, 80, true, 40, 0, 3, 1, 1, 80},
}};

// Where a track's free count and bitmap are kept.
struct BamPlace {
    // Offset of a single byte, counted from the start of the image and not of the block.
    std::size_t Count;
    // Offset of the first bitmap byte. Sector 0 is its lowest bit and a set bit means free, so
    // sector 10 is bit 2 of the second byte.
    std::size_t Bitmap;
};

// The track must lie between 1 and BamTracks. Nothing here checks that, and a higher track would
// give the place of unrelated bytes.
BamPlace BamPlaceOf(const DiskFormat& format, unsigned track) {
    if (format.Family == DiskFamily::D81) {
        // Each of the two blocks covers 40 tracks with six-byte entries, a count and five bitmap
        // bytes for 40 sectors. Track 40 is at 0x10 + 6 * 39 = 0xFA of sector 1, its entry ending
        // with the block; track 41 starts again at 0x10 of sector 2.
        const DiskBlock block{40, static_cast<std::uint8_t>(track <= 40 ? 1 : 2)};
        const std::size_t entry = BlockOffset(format, block) + 0x10 + std::size_t{6} * ((track - 1) % 40);
        return {entry, entry + 1};
    }
    const std::size_t bam = BlockOffset(format, {18, 0});
    // Entries of four bytes, a count and three bitmap bytes. Multiplying by the track itself skips
    // the first four bytes of the block: track 1 is at 4, track 18 at 72.
    if (track <= 35) return {bam + std::size_t{4} * track, bam + std::size_t{4} * track + 1};
    // On the second side the two parts lie in different blocks. Track 36 has its count at 0xDD of
    // track 18 sector 0 and its bitmap at 0 of track 53 sector 0; track 70 has them at 0xFF and
    // 102.
    return {bam + 0xDD + (track - 36), BlockOffset(format, {53, 0}) + std::size_t{3} * (track - 36)};
}

// The cast matters where char is signed: $FF would otherwise become -1 and spoil counts, shifts
// and comparisons.
std::uint8_t At(const DiskImage& image, std::size_t offset) { return static_cast<std::uint8_t>(image.Bytes[offset]); }

// DiskFamilyOfName builds the extensions it compares from these texts, so they must stay
// upper-case and three letters long.
std::string FamilyText(DiskFamily family) {
    switch (family) {
        case DiskFamily::D64: return "D64";
        case DiskFamily::D71: return "D71";
        case DiskFamily::D81: return "D81";
    }
    return {};
}

// Some tools keep only the bitmaps of a 1571's second side and leave its counts in
// the first BAM block at zero; the counts are then taken from the bitmaps, as the
// drive would have kept them.
void CompleteSecondSideCounts(DiskImage& image) {
    const DiskFormat& format = *image.Format;
    if (format.Family != DiskFamily::D71) return;
    // One count other than zero shows that the counts are kept, and then none is touched; a wrong
    // one is left for CheckBam to report. If the side really is full, the bitmaps give zeros again
    // and nothing changes.
    for (unsigned track = 36; track <= 70; ++track)
        if (At(image, BamPlaceOf(format, track).Count) != 0) return;
    for (unsigned track = 36; track <= 70; ++track) {
        const BamPlace place = BamPlaceOf(format, track);
        unsigned free = 0;
        for (unsigned sector = 0; sector < SectorsOnTrack(format, track); ++sector)
            free += (At(image, place.Bitmap + sector / 8) >> (sector % 8)) & 1U;
        image.Bytes[place.Count] = static_cast<char>(free);
    }
}

// Stops at the first track whose count differs from its set bits. Bits past the track's last
// sector are not looked at, and tracks beyond BamTracks have no entry to compare.
DiskProblem CheckBam(const DiskImage& image) {
    const DiskFormat& format = *image.Format;
    for (unsigned track = 1; track <= format.BamTracks; ++track) {
        const BamPlace place = BamPlaceOf(format, track);
        const unsigned sectors = SectorsOnTrack(format, track);
        unsigned free = 0;
        for (unsigned sector = 0; sector < sectors; ++sector)
            free += (At(image, place.Bitmap + sector / 8) >> (sector % 8)) & 1U;
        if (free != At(image, place.Count)) {
            // For the second side of a 1571 the message names the block with the bitmap, although
            // the count it quotes is stored in track 18 sector 0.
            const DiskBlock bamBlock = format.Family == DiskFamily::D81
                                           ? DiskBlock{40, track <= 40 ? std::uint8_t{1} : std::uint8_t{2}}
                                       : track > 35 ? DiskBlock{53, 0}
                                                    : DiskBlock{18, 0};
            return BlockProblem(image, bamBlock,
                                "the BAM counts " + std::to_string(At(image, place.Count)) + " free blocks on track " +
                                    std::to_string(track) + " but marks " + std::to_string(free));
        }
    }
    return std::nullopt;
}

// The offset counts from the start of the header block, whose place differs between the families.
std::string Field(const DiskImage& image, std::size_t offset, std::size_t length) {
    return image.Bytes.substr(
        BlockOffset(*image.Format, {image.Format->DirectoryTrack, image.Format->HeaderSector}) + offset, length);
}

}  // namespace

std::span<const DiskFormat> DiskFormats() { return DiskFormatTable; }

// The indexes depend on the order of DiskFormatTable: 0, 4 and 6 are each family's first row, the
// smallest size without error bytes. Rows inserted before them would change what new images look
// like.
const DiskFormat& NewDiskFormat(DiskFamily family) {
    switch (family) {
        case DiskFamily::D71: return DiskFormatTable[4];
        case DiskFamily::D81: return DiskFormatTable[6];
        case DiskFamily::D64: break;
    }
    return DiskFormatTable[0];
}

unsigned SectorsOnTrack(const DiskFormat& format, unsigned track) {
    if (format.Family == DiskFamily::D81) return 40;
    // The second side repeats the zones of the first: track 53 counts as 18 and so has 19 sectors.
    if (format.Family == DiskFamily::D71 && track > 35) track -= 35;
    // Outer tracks hold more sectors. The last value also serves tracks 36 to 40 of a 40-track
    // D64.
    return track <= 17 ? 21 : track <= 24 ? 19 : track <= 30 ? 18 : 17;
}

// For 35 tracks this is 17 * 21 + 7 * 19 + 6 * 18 + 5 * 17 = 683 blocks. ImageSize makes 174848
// bytes of that, or 175531 with one error byte per block.
unsigned BlocksOn(const DiskFormat& format) {
    unsigned blocks = 0;
    for (unsigned track = 1; track <= format.Tracks; ++track) blocks += SectorsOnTrack(format, track);
    return blocks;
}

std::size_t ImageSize(const DiskFormat& format) { return BlocksOn(format) * (BlockSize + (format.ErrorBytes ? 1 : 0)); }

// Only the last four characters count, so "A.d64" is compared as ".D64". A shorter name is
// compared whole and cannot match.
std::optional<DiskFamily> DiskFamilyOfName(std::string_view name) {
    // The name's end, not its extension cut to four characters: "game.d64x" is no image.
    const std::string end = UpperAsciiText(std::string(name.substr(name.size() < 4 ? 0 : name.size() - 4)));
    for (DiskFamily family : {DiskFamily::D64, DiskFamily::D71, DiskFamily::D81})
        if (end == "." + FamilyText(family)) return family;
    return std::nullopt;
}

bool IsOnDisk(const DiskFormat& format, DiskBlock block) {
    // Track 0 is refused, so callers must treat it as the end of a chain before asking. The sector
    // limit depends on the track: on track 18 of a D64, sector 18 is the last one accepted.
    return block.Track >= 1 && block.Track <= format.Tracks && block.Sector < SectorsOnTrack(format, block.Track);
}

// Adds up the sectors of the tracks before this one, since their lengths differ. Track 18 sector 1
// of a D64 comes after 357 + 1 blocks, at byte 91648. The block is not checked here, so one taken
// from the image has to pass IsOnDisk first.
std::size_t BlockOffset(const DiskFormat& format, DiskBlock block) {
    std::size_t blocks = 0;
    for (unsigned track = 1; track < block.Track; ++track) blocks += SectorsOnTrack(format, track);
    return (blocks + block.Sector) * BlockSize;
}

std::string BlockProblem(const DiskImage& image, DiskBlock block, std::string_view what) {
    return UpperAsciiText(image.Name) + ", track " + std::to_string(block.Track) + " sector " +
           std::to_string(block.Sector) + ": " + std::string(what);
}

DiskProblem OpenDiskImage(std::string name, std::string bytes, DiskImage& image) {
    // A disk extension binds the image to its family, so a file named .d71 with the size of a D64
    // is refused. With another name the size alone decides.
    const std::optional<DiskFamily> named = DiskFamilyOfName(name);
    image.Name = std::move(name);
    // Cleared so that a reused image cannot keep the format of an earlier one. The table's sizes
    // all differ, so at most one row sets it again, and the pointer stays valid because the table
    // is static.
    image.Format = nullptr;
    for (const DiskFormat& format : DiskFormatTable)
        if (ImageSize(format) == bytes.size() && (!named || *named == format.Family)) image.Format = &format;
    if (image.Format == nullptr)
        return UpperAsciiText(image.Name) + ": " + std::to_string(bytes.size()) + " bytes is the size of no " +
               (named ? FamilyText(*named) : std::string("D64, D71 or D81")) + " image";
    image.Bytes = std::move(bytes);
    // The counts have to be filled in before the check, or a 1571 image with zero counts and free
    // blocks on its second side would be refused.
    CompleteSecondSideCounts(image);
    return CheckBam(image);
}

// The steps build on each other: the fixed bytes are written into zeros, then each BAM track is
// marked free, and then SetBlockFree takes out the blocks in use, which needs the counts and bits
// already there.
DiskImage FormatDiskImage(std::string name, const DiskFormat& format, std::string_view diskName,
                          std::string_view diskId) {
    DiskImage image{std::move(name), &format, std::string(ImageSize(format), '\0')};
    auto put = [&image](std::size_t offset, std::string_view bytes) {
        // Replaces as many bytes as it is given, so the image keeps its size.
        image.Bytes.replace(offset, bytes.size(), bytes);
    };
    const std::string name16 = PaddedDiskName(diskName);
    const std::string id = PaddedDiskName(diskId, 2);
    const std::size_t header = BlockOffset(format, {format.DirectoryTrack, 0});
    if (format.Family == DiskFamily::D81) {
        // The explicit length keeps the zero byte, at which a plain literal would end. The parts
        // put the name at 0x04, the id at 0x16 and the DOS type at 0x19, where the field readers
        // below look for them.
        put(header, std::string("\x28\x03\x44\x00", 4) + name16 + "\xA0\xA0" + id + "\xA0\x33\x44\xA0\xA0");
        const std::string bamHead = "\x44\xBB" + id + std::string("\xC0\x00", 2);
        // The first BAM block links to sector 2; the second begins with track 0, which ends the
        // chain.
        put(BlockOffset(format, {40, 1}), "\x28\x02" + bamHead);
        put(BlockOffset(format, {40, 2}), std::string("\x00\xFF", 2) + bamHead);
    } else {
        const bool doubleSided = format.Family == DiskFamily::D71;
        put(header, std::string("\x12\x01\x41", 3) + (doubleSided ? "\x80" : std::string(1, '\0')));
        // From 0x90 the 16 name bytes and two padding bytes lead to the id at 0xA2, and one more
        // padding byte to the DOS type at 0xA5.
        put(header + 0x90, name16 + "\xA0\xA0" + id + "\xA0\x32\x41\xA0\xA0\xA0\xA0");
    }
    for (unsigned track = 1; track <= format.BamTracks; ++track) {
        const BamPlace place = BamPlaceOf(format, track);
        // Track 53 gets no free sectors at all, so its count and its bits are both zero. This
        // reserves the whole track, not just its BAM block.
        const unsigned sectors = (format.Family == DiskFamily::D71 && track == 53) ? 0 : SectorsOnTrack(format, track);
        image.Bytes[place.Count] = static_cast<char>(sectors);
        for (unsigned sector = 0; sector < sectors; ++sector)
            image.Bytes[place.Bitmap + sector / 8] =
                static_cast<char>(At(image, place.Bitmap + sector / 8) | (1U << (sector % 8)));
    }
    // The header, the BAM and the first directory block are in use from the start.
    for (std::uint8_t sector = 0; sector <= format.FirstDirectory; ++sector)
        SetBlockFree(image, {format.DirectoryTrack, sector}, false);
    // The link's track byte is still zero, which makes this the last directory block, and its
    // zeroed slots read as empty.
    image.Bytes[BlockOffset(format, {format.DirectoryTrack, format.FirstDirectory}) + 1] = '\xFF';
    return image;
}

// On failure the entries read so far stay in the list, so callers must look at the result first.
DiskProblem ReadDirectory(const DiskImage& image, std::vector<DirectoryEntry>& entries) {
    const DiskFormat& format = *image.Format;
    entries.clear();
    std::vector<bool> visited(BlocksOn(format), false);
    DiskBlock block{format.DirectoryTrack, format.FirstDirectory};
    while (true) {
        const std::size_t offset = BlockOffset(format, block);
        // The offset divided by the block size is the block's number on the disk. Since no block
        // is read twice, a damaged chain cannot run forever.
        if (visited[offset / BlockSize]) return BlockProblem(image, block, "the directory chain loops");
        visited[offset / BlockSize] = true;
        for (std::uint8_t slot = 0; slot < 8; ++slot) {
            // Slots are 32 bytes apart and their fields start at byte 2, because the first two
            // bytes of slot 0 are the block's own link. Slot 7 ends with byte 255, the last of the
            // block.
            const std::size_t entry = offset + std::size_t{32} * slot;
            DirectoryEntry found;
            found.TypeByte = At(image, entry + 2);
            found.First = {At(image, entry + 3), At(image, entry + 4)};
            found.Name = image.Bytes.substr(entry + 5, DiskNameLength);
            // Low byte first. This is the count the directory states; it is not compared with the
            // length of the chain.
            found.Blocks = static_cast<std::uint16_t>(At(image, entry + 0x1E) | (At(image, entry + 0x1F) << 8));
            found.Slot = block;
            found.SlotIndex = slot;
            entries.push_back(std::move(found));
        }
        const DiskBlock next{At(image, offset), At(image, offset + 1)};
        if (next.Track == 0) return std::nullopt;
        if (!IsOnDisk(format, next))
            return BlockProblem(image, block,
                                "the directory links to track " + std::to_string(next.Track) + " sector " +
                                    std::to_string(next.Sector) + ", which is not on the disk");
        block = next;
    }
}

DiskProblem FileChainBlocks(const DiskImage& image, const DirectoryEntry& entry, std::vector<DiskBlock>& blocks) {
    const DiskFormat& format = *image.Format;
    const std::string shown = "\"" + std::string(TrimmedDiskName(entry.Name)) + "\"";
    blocks.clear();
    // A bad first block is reported against the directory block that holds the entry, since that
    // is where the link is stored.
    if (!IsOnDisk(format, entry.First))
        return BlockProblem(image, entry.Slot,
                            shown + " starts at track " + std::to_string(entry.First.Track) + " sector " +
                                std::to_string(entry.First.Sector) + ", which is not on the disk");
    std::vector<bool> visited(BlocksOn(format), false);
    DiskBlock block = entry.First;
    while (true) {
        const std::size_t offset = BlockOffset(format, block);
        if (visited[offset / BlockSize]) return BlockProblem(image, block, "the chain of " + shown + " loops");
        visited[offset / BlockSize] = true;
        blocks.push_back(block);
        const DiskBlock next{At(image, offset), At(image, offset + 1)};
        // Track 0 marks the last block, which is already in the list, so a successful chain has at
        // least one block.
        if (next.Track == 0) return std::nullopt;
        if (!IsOnDisk(format, next))
            return BlockProblem(image, block,
                                "the chain of " + shown + " links to track " + std::to_string(next.Track) + " sector " +
                                    std::to_string(next.Sector) + ", which is not on the disk");
        block = next;
    }
}

DiskProblem ReadFileChain(const DiskImage& image, const DirectoryEntry& entry, std::string& contents) {
    std::vector<DiskBlock> blocks;
    // The whole chain is checked before the contents are cleared, so a broken file leaves the
    // caller's string as it was.
    if (DiskProblem problem = FileChainBlocks(image, entry, blocks)) return problem;
    contents.clear();
    for (const DiskBlock& block : blocks) {
        const std::size_t offset = BlockOffset(*image.Format, block);
        // The last block's sector byte is the position of its last byte.
        const std::size_t end = At(image, offset) == 0 ? At(image, offset + 1) + std::size_t{1} : BlockSize;
        // A last block with sector byte $10 gives an end of 17 and 15 data bytes, from position 2
        // to 16. A sector byte of 0 or 1 means no data, and the test keeps end - 2 from wrapping
        // around.
        if (end > 2) contents.append(image.Bytes, offset + 2, end - 2);
    }
    return std::nullopt;
}

std::string TypedNameToPetscii(std::string_view typed) {
    std::string name(typed);
    for (char& character : name) character = UpperAscii(character);
    return name;
}

// The length may be at most 16, the size of the padding string; a longer one would return a field
// that is too short. The id "A" with length 2 becomes "A" and one $A0.
std::string PaddedDiskName(std::string_view text, std::size_t length) {
    static constexpr std::string_view Padding = "\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0\xA0";
    static_assert(Padding.size() == DiskNameLength);
    std::string field(text.substr(0, length));
    field += Padding.substr(0, length - field.size());
    return field;
}

std::string_view TrimmedDiskName(std::string_view nameField) {
    const std::size_t pad = nameField.find(static_cast<char>(NamePadByte));
    // Without padding the search gives npos and the whole field is returned. The result is a view
    // into the caller's string and must not outlive it.
    return nameField.substr(0, pad);
}

bool MatchesDiskName(std::string_view pattern, std::string_view nameField) {
    const std::string_view name = TrimmedDiskName(nameField);
    std::size_t at = 0;
    for (; at < pattern.size(); ++at) {
        // Whatever follows the star is ignored. "GA*" matches "GAME" and also "GA" itself, as the
        // star may stand for nothing.
        if (pattern[at] == '*') return true;
        if (at >= name.size() || (pattern[at] != '?' && pattern[at] != name[at])) return false;
    }
    // Without a star the lengths must agree: "GA?E" matches "GAME" but not "GAMES", and an empty
    // pattern matches only an empty name.
    return at == name.size();
}

// Adds the stored counts, not the bits. A newly formatted 35-track D64 gives 683 - 19 = 664.
unsigned FreeBlocks(const DiskImage& image) {
    const DiskFormat& format = *image.Format;
    unsigned free = 0;
    for (unsigned track = 1; track <= format.BamTracks; ++track)
        if (TrackHoldsFiles(format, track)) free += At(image, BamPlaceOf(format, track).Count);
    return free;
}

// The offsets here and in the next two functions must agree with the ones FormatDiskImage writes.
std::string DiskNameField(const DiskImage& image) {
    return Field(image, image.Format->Family == DiskFamily::D81 ? 0x04 : 0x90, DiskNameLength);
}

std::string DiskIdField(const DiskImage& image) {
    return Field(image, image.Format->Family == DiskFamily::D81 ? 0x16 : 0xA2, 2);
}

std::string DosTypeField(const DiskImage& image) {
    return Field(image, image.Format->Family == DiskFamily::D81 ? 0x19 : 0xA5, 2);
}

bool TrackHoldsFiles(const DiskFormat& format, unsigned track) {
    return track != format.DirectoryTrack && !(format.Family == DiskFamily::D71 && track == 53);
}

// The first directory block is not in the list, although FormatDiskImage marks it as used too.
std::vector<DiskBlock> BamBlocks(const DiskFormat& format) {
    switch (format.Family) {
        case DiskFamily::D71: return {{18, 0}, {53, 0}};
        case DiskFamily::D81: return {{40, 0}, {40, 1}, {40, 2}};
        case DiskFamily::D64: break;
    }
    return {{18, 0}};
}

bool BlockIsFree(const DiskImage& image, DiskBlock block) {
    // Also keeps BamPlaceOf within its range: tracks 36 to 40 of a 40-track D64 have no entry and
    // count as used.
    if (block.Track > image.Format->BamTracks) return false;
    return ((At(image, BamPlaceOf(*image.Format, block.Track).Bitmap + block.Sector / 8) >> (block.Sector % 8)) & 1U) !=
           0;
}

void SetBlockFree(DiskImage& image, DiskBlock block, bool free) {
    // Returning when nothing would change keeps the count right: freeing a free block twice would
    // otherwise raise it twice while only one bit is set.
    if (block.Track > image.Format->BamTracks || BlockIsFree(image, block) == free) return;
    const BamPlace place = BamPlaceOf(*image.Format, block.Track);
    const auto bit = static_cast<std::uint8_t>(1U << (block.Sector % 8));
    char& bits = image.Bytes[place.Bitmap + block.Sector / 8];
    bits = static_cast<char>(free ? (static_cast<std::uint8_t>(bits) | bit) : (static_cast<std::uint8_t>(bits) & ~bit));
    // The count moves by one with the bit just changed; without this CheckBam would refuse the
    // image the next time it is opened.
    image.Bytes[place.Count] = static_cast<char>(At(image, place.Count) + (free ? 1 : -1));
}

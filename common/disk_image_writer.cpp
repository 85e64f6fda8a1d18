/*
 * Writes one PRG file into an in-memory disk image as an all-or-nothing step. SaveDiskFile reads
 * the directory and checks it against the BAM, then does everything else on a copy that takes the
 * place of the caller's image at the end. The order on that copy matters: a replaced file's blocks
 * are released first, then a directory slot is found, free blocks are counted, new blocks are
 * taken, and the chain and directory entry are written. The helpers share the copy's BAM as their
 * state: a block is marked used as soon as it is taken, so the next search passes over it.
 */
#include "common/disk_image_writer.h"

#include <algorithm>
#include <vector>

#include "common/ascii_case.h"

namespace {

std::string UpperAsciiName(const DiskImage& image) { return UpperAsciiText(image.Name); }

// A block is 256 bytes; the first two link to the next block, which leaves 254 for data.
constexpr std::size_t DataPerBlock = 254;
constexpr std::uint8_t ClosedPrgType = 0x82;

// The drive's next sector: the interleave on from the last one, wrapping one short
// of the track so that a full turn starts one sector later; then the first free one
// from there. None when the track is full.
std::optional<std::uint8_t> NextFreeSector(const DiskImage& image, unsigned track, unsigned from, bool afterInterleave,
                                           unsigned interleave) {
    const unsigned sectors = SectorsOnTrack(*image.Format, track);
    unsigned sector = from;
    if (afterInterleave) {
        sector += interleave;
        // With 21 sectors and an interleave of 10, sector 15 leads to 25, wraps to 4 and steps
        // back to 3. Sector 11 wraps to exactly 0 and stays there, since decrementing an unsigned
        // 0 would give a huge number.
        if (sector >= sectors) {
            sector -= sectors;
            if (sector > 0) --sector;
        }
    }
    // Tries each sector of the track once, going round past the last one, so a full track ends the
    // loop after one turn.
    for (unsigned tried = 0; tried < sectors; ++tried, sector = (sector + 1) % sectors)
        if (BlockIsFree(image, {static_cast<std::uint8_t>(track), static_cast<std::uint8_t>(sector)}))
            return static_cast<std::uint8_t>(sector);
    return std::nullopt;
}

bool TrackHasFree(const DiskImage& image, unsigned track) {
    return NextFreeSector(image, track, 0, false, 0).has_value();
}

// Tracks 35 and 36 of a 1571 image have neighbouring numbers but lie on different sides, so the
// step outward must not cross between them.
bool SameSide(const DiskFormat& format, unsigned track, int other) {
    return format.Family != DiskFamily::D71 || (track <= 35) == (other <= 35);
}

// The tracks that take files, nearest to the directory first (below before above);
// a 1571's second side comes after the first.
std::vector<unsigned> TrackPreference(const DiskFormat& format) {
    std::vector<unsigned> order;
    auto side = [&](unsigned centre, unsigned first, unsigned last) {
        // For centre 18 on tracks 1 to 35 the order is 17, 19, 16, 20 and so on to 1, 35. The
        // centre itself is left out, and testing by addition keeps the unsigned subtraction from
        // going below zero.
        for (unsigned distance = 1; distance <= last - first; ++distance) {
            if (centre >= first + distance) order.push_back(centre - distance);
            if (centre + distance <= last) order.push_back(centre + distance);
        }
    };
    if (format.Family == DiskFamily::D71) {
        side(18, 1, 35);
        side(53, 36, 70);
    } else {
        side(format.DirectoryTrack, 1, format.BamTracks);
    }
    return order;
}

// Takes count free blocks: the first on the nearest track with room, each next one
// the interleave on along the same track, then on the next track outward.
std::vector<DiskBlock> AllocateFileBlocks(DiskImage& image, std::size_t count) {
    const DiskFormat& format = *image.Format;
    const std::vector<unsigned> preference = TrackPreference(format);
    std::vector<DiskBlock> blocks;
    // Track 0 means that no block has been taken yet, so the first pass goes straight to the
    // preference list.
    unsigned track = 0;
    unsigned sector = 0;
    int direction = 0;
    while (blocks.size() < count) {
        std::optional<std::uint8_t> next;
        if (track != 0) next = NextFreeSector(image, track, sector, true, format.FileInterleave);
        // On a full track only the direct neighbour away from the directory is tried. If that is
        // off the disk, on the other side, not for files or full, the search starts again from the
        // preference list, which may also reverse the direction.
        if (!next && track != 0 && direction != 0) {
            const int outward = static_cast<int>(track) + direction;
            if (outward >= 1 && outward <= static_cast<int>(format.BamTracks) && SameSide(format, track, outward) &&
                TrackHoldsFiles(format, outward) && TrackHasFree(image, static_cast<unsigned>(outward))) {
                track = static_cast<unsigned>(outward);
                next = NextFreeSector(image, track, 0, false, 0);
            }
        }
        if (!next) {
            for (unsigned candidate : preference)
                if (TrackHasFree(image, candidate)) {
                    const unsigned centre =
                        format.Family == DiskFamily::D71 && candidate > 35 ? 53 : format.DirectoryTrack;
                    direction = candidate < centre ? -1 : 1;
                    track = candidate;
                    next = NextFreeSector(image, track, 0, false, 0);
                    break;
                }
        }
        if (!next) break;  // counted before: cannot happen
        sector = *next;
        const DiskBlock block{static_cast<std::uint8_t>(track), *next};
        SetBlockFree(image, block, false);
        blocks.push_back(block);
    }
    return blocks;
}

// Free blocks on tracks that TrackHoldsFiles rejects do not count, so a disk can be full for files
// while those tracks still have room.
std::size_t FreeFileBlocks(const DiskImage& image) {
    std::size_t free = 0;
    for (unsigned track = 1; track <= image.Format->BamTracks; ++track)
        if (TrackHoldsFiles(*image.Format, track))
            for (unsigned sector = 0; sector < SectorsOnTrack(*image.Format, track); ++sector)
                free += BlockIsFree(image, {static_cast<std::uint8_t>(track), static_cast<std::uint8_t>(sector)});
    return free;
}

void PutByte(DiskImage& image, std::size_t offset, unsigned value) {
    image.Bytes[offset] = static_cast<char>(static_cast<std::uint8_t>(value));
}

// Every file of the directory must have its blocks in use in the BAM and to itself
// alone, apart from the BAM's and the directory's, or saving would write over them.
DiskProblem CheckFilesInBam(const DiskImage& image, const std::vector<DirectoryEntry>& entries) {
    // Holds one owner per block, indexed by byte offset divided by 256: null while unclaimed, the
    // address of the local directory entry for reserved blocks, otherwise the file whose chain
    // claimed it. The pointers refer into entries, which must not be resized meanwhile.
    std::vector<const DirectoryEntry*> owner(BlocksOn(*image.Format), nullptr);
    const DirectoryEntry directory;  // stands for the BAM's and the directory's blocks
    for (const DirectoryEntry& entry : entries) owner[BlockOffset(*image.Format, entry.Slot) / 256] = &directory;
    for (const DiskBlock& block : BamBlocks(*image.Format)) owner[BlockOffset(*image.Format, block) / 256] = &directory;
    std::vector<DiskBlock> blocks;
    for (const DirectoryEntry& entry : entries) {
        // Only closed entries of the other types have a chain followed here; SaveDiskFile leaves
        // the same DEL and CBM types out when it releases blocks.
        if (!entry.Closed() || entry.Type() == DiskFileType::Del || entry.Type() == DiskFileType::Cbm) continue;
        if (DiskProblem problem = FileChainBlocks(image, entry, blocks)) return problem;
        const std::string shown = "\"" + std::string(TrimmedDiskName(entry.Name)) + "\"";
        for (const DiskBlock& block : blocks) {
            if (BlockIsFree(image, block))
                return BlockProblem(image, block, "the block of " + shown + " is free in the BAM");
            const DirectoryEntry*& taken = owner[BlockOffset(*image.Format, block) / 256];
            if (taken == &directory)
                return BlockProblem(image, block, "the chain of " + shown + " runs through the BAM or the directory");
            if (taken != nullptr && taken != &entry)
                return BlockProblem(image, block,
                                    "the chain of " + shown + " shares the block with \"" +
                                        std::string(TrimmedDiskName(taken->Name)) + "\"");
            taken = &entry;
        }
    }
    return std::nullopt;
}

// A slot for the entry: the replaced file's, the first empty one, or the first of a
// new directory block. None when the directory track is full.
std::optional<DirectoryEntry> DirectorySlot(DiskImage& image, const std::vector<DirectoryEntry>& entries,
                                            const DirectoryEntry* replaced) {
    if (replaced != nullptr) return *replaced;
    for (const DirectoryEntry& entry : entries)
        if (!entry.Used()) return entry;
    const DiskFormat& format = *image.Format;
    // Needs at least one entry, and relies on the last one lying in the final directory block,
    // because that block's link is overwritten below to point at the new one.
    const DiskBlock last = entries.back().Slot;
    if (last.Track != format.DirectoryTrack) return std::nullopt;
    const std::optional<std::uint8_t> sector =
        NextFreeSector(image, format.DirectoryTrack, last.Sector, true, format.DirectoryInterleave);
    if (!sector) return std::nullopt;
    const DiskBlock block{format.DirectoryTrack, *sector};
    SetBlockFree(image, block, false);
    const std::size_t offset = BlockOffset(format, block);
    image.Bytes.replace(offset, 256, std::string(256, '\0'));
    // The link track stays 0, which ends the chain, and 0xFF marks the whole block as used.
    PutByte(image, offset + 1, 0xFF);
    PutByte(image, BlockOffset(format, last), block.Track);
    PutByte(image, BlockOffset(format, last) + 1, block.Sector);
    DirectoryEntry slot;
    slot.Slot = block;
    return slot;
}

}  // namespace

DiskProblem SaveDiskFile(DiskImage& image, std::string_view name, std::string_view contents) {
    std::vector<DirectoryEntry> entries;
    if (DiskProblem problem = ReadDirectory(image, entries)) return problem;
    if (DiskProblem problem = CheckFilesInBam(image, entries)) return problem;

    // From here on every refusal just drops the copy, so blocks already released or a directory
    // block already added never reach the caller's image.
    DiskImage work = image;
    const DirectoryEntry* replaced = nullptr;
    // The trimmed name must match byte for byte. The first match is the one replaced, and any
    // later entry of the same name stays as it is.
    for (const DirectoryEntry& entry : entries)
        if (entry.Used() && entry.Closed() && TrimmedDiskName(entry.Name) == name) {
            replaced = &entry;
            break;
        }
    // The drive does not replace a locked file either.
    if (replaced != nullptr && replaced->Locked())
        return BlockProblem(image, replaced->Slot, "\"" + std::string(name) + "\" is locked");
    // Releasing the old chain before the count lets the new contents reuse its blocks: on a full
    // disk, a 10-block file can still be replaced by one of up to 10 blocks.
    if (replaced != nullptr && replaced->Type() != DiskFileType::Del && replaced->Type() != DiskFileType::Cbm) {
        std::vector<DiskBlock> old;
        if (DiskProblem problem = FileChainBlocks(work, *replaced, old)) return problem;
        for (const DiskBlock& block : old) SetBlockFree(work, block, true);
    }

    const std::optional<DirectoryEntry> slot = DirectorySlot(work, entries, replaced);
    if (!slot) return UpperAsciiName(image) + ": the directory is full";
    // Rounds up, so 300 bytes need (300 + 253) / 254 = 2 blocks. An empty file still takes one,
    // because the directory entry must point at a block.
    const std::size_t count = contents.empty() ? 1 : (contents.size() + DataPerBlock - 1) / DataPerBlock;
    if (count > FreeFileBlocks(work))
        return UpperAsciiName(image) + ": the disk is full (" + std::to_string(count) + " blocks needed, " +
               std::to_string(FreeFileBlocks(work)) + " free)";

    const std::vector<DiskBlock> blocks = AllocateFileBlocks(work, count);
    for (std::size_t at = 0; at < blocks.size(); ++at) {
        const std::size_t offset = BlockOffset(*work.Format, blocks[at]);
        const std::string_view data = contents.substr(std::min(contents.size(), at * DataPerBlock), DataPerBlock);
        const bool last = at + 1 == blocks.size();
        PutByte(work, offset, last ? 0 : blocks[at + 1].Track);
        // In the last block, track 0 ends the chain and the second byte is the position of the
        // last byte in use: 300 bytes leave 46 for the second block, giving 47. An empty file
        // gives 1.
        PutByte(work, offset + 1, last ? data.size() + 1 : blocks[at + 1].Sector);
        work.Bytes.replace(offset + 2, DataPerBlock, std::string(DataPerBlock, '\0'));
        work.Bytes.replace(offset + 2, data.size(), data);
    }

    const std::size_t entry = BlockOffset(*work.Format, slot->Slot) + std::size_t{32} * slot->SlotIndex;
    const std::string field = PaddedDiskName(name);
    // Clearing starts at byte 2 because the first two bytes of slot 0 are the directory block's
    // own link, which must survive.
    work.Bytes.replace(entry + 2, 30, std::string(30, '\0'));
    PutByte(work, entry + 2, ClosedPrgType);
    PutByte(work, entry + 3, blocks.front().Track);
    PutByte(work, entry + 4, blocks.front().Sector);
    // The field must be exactly DiskNameLength bytes long; any other length would shift the rest
    // of the image.
    work.Bytes.replace(entry + 5, DiskNameLength, field);
    // The block count is stored low byte first: 300 blocks become 0x2C, 0x01.
    PutByte(work, entry + 0x1E, count & 0xFF);
    PutByte(work, entry + 0x1F, count >> 8);
    image = std::move(work);
    return std::nullopt;
}

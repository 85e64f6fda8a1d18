// Fuzz target: the disk image reader and writer on images whose directory track and
// the track before it (where the first files lie) come from the input. Whatever
// opens is listed and read whole; a file saved into it must read back, and every
// file that read before must read the same after.

#include <cstdint>
#include <string>
#include <vector>

#include "common/disk_files.h"
#include "common/disk_image.h"
#include "common/disk_image_writer.h"
#include "fuzz_scratch.h"

namespace {

// The contents of every closed file that reads, by directory slot: what saving must
// keep (a DEL entry or an unclosed file owns no blocks in the BAM).
std::vector<std::pair<std::size_t, std::string>> ReadableFiles(const DiskImage& image) {
    std::vector<std::pair<std::size_t, std::string>> files;
    std::vector<DirectoryEntry> entries;
    if (ReadDirectory(image, entries)) return files;
    for (std::size_t at = 0; at < entries.size(); ++at) {
        std::string contents;
        const DiskFileType type = entries[at].Type();
        const bool kept = entries[at].Closed() && type != DiskFileType::Del && type != DiskFileType::Cbm;
        if (kept && !ReadFileChain(image, entries[at], contents)) files.emplace_back(at, contents);
        (void)MatchesDiskName("?A*", entries[at].Name);
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const DiskFormat& format = DiskFormats()[data[0] % DiskFormats().size()];
    const std::size_t saved = data[1] * std::size_t{97};
    data += 2;
    size -= 2;

    DiskImage image = FormatDiskImage("fuzz.img", format, "FUZZ", "ID");
    if (SaveDiskFile(image, "ONE", std::string(600, 'x')) || SaveDiskFile(image, "TWO", "abc")) __builtin_trap();
    const std::size_t from = BlockOffset(format, {static_cast<std::uint8_t>(format.DirectoryTrack - 1), 0});
    for (std::size_t at = 0; at < size; ++at)
        image.Bytes[(from + at) % image.Bytes.size()] = static_cast<char>(data[at]);

    DiskImage opened;
    if (OpenDiskImage(image.Name, image.Bytes, opened)) return 0;
    std::vector<DirectoryEntry> entries;
    if (!ReadDirectory(opened, entries)) (void)DirectoryListingLines(opened, entries);
    const std::vector<std::pair<std::size_t, std::string>> before = ReadableFiles(opened);

    const std::string contents(saved, 'n');
    if (SaveDiskFile(opened, "NEW", contents)) return 0;
    DiskImage reopened;
    if (OpenDiskImage(opened.Name, opened.Bytes, reopened)) __builtin_trap();
    if (ReadDirectory(reopened, entries)) __builtin_trap();
    bool found = false;
    for (const DirectoryEntry& entry : entries) {
        if (!entry.Closed() || TrimmedDiskName(entry.Name) != "NEW") continue;
        std::string back;
        if (ReadFileChain(reopened, entry, back) || back != contents) __builtin_trap();
        found = true;
        break;
    }
    if (!found) __builtin_trap();
    const std::vector<std::pair<std::size_t, std::string>> after = ReadableFiles(reopened);
    for (const auto& [slot, bytes] : before) {
        if (TrimmedDiskName(entries[slot].Name) == "NEW") continue;
        bool same = false;
        for (const auto& [slotAfter, bytesAfter] : after) same = same || (slotAfter == slot && bytesAfter == bytes);
        if (!same) __builtin_trap();
    }
    return 0;
}

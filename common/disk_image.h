#pragma once
// Disk images of the Commodore drives: D64 (1541, 35 or 40 tracks), D71 (1571, both
// sides) and D81 (1581), each with or without the block of error bytes at the end.
// The image is held whole in memory; reading checks every block link, the directory
// chain and the BAM, and a failure is a message that names the image and the block.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class DiskFamily : std::uint8_t { D64, D71, D81 };

// One known image size and the drive geometry behind it.
struct DiskFormat {
    DiskFamily Family;
    std::uint8_t Tracks;
    bool ErrorBytes;              // one byte per block after the blocks
    std::uint8_t DirectoryTrack;  // header, BAM and directory
    std::uint8_t HeaderSector;    // the disk name and id
    std::uint8_t FirstDirectory;  // sector of the first directory block
    std::uint8_t FileInterleave;  // sectors skipped between the blocks of a file
    std::uint8_t DirectoryInterleave;
    std::uint8_t BamTracks;  // tracks 1 to this are kept in the BAM
};

std::span<const DiskFormat> DiskFormats();
// The format of a family that is created when an image does not exist yet.
const DiskFormat& NewDiskFormat(DiskFamily family);
unsigned SectorsOnTrack(const DiskFormat& format, unsigned track);
unsigned BlocksOn(const DiskFormat& format);
std::size_t ImageSize(const DiskFormat& format);

// The family a name stands for by its extension (.d64, .d71, .d81 in any case).
std::optional<DiskFamily> DiskFamilyOfName(std::string_view name);

struct DiskBlock {
    std::uint8_t Track = 0;
    std::uint8_t Sector = 0;
    bool operator==(const DiskBlock&) const = default;
};

// The file types of the directory's type byte (its low bits).
enum class DiskFileType : std::uint8_t { Del = 0, Seq = 1, Prg = 2, Usr = 3, Rel = 4, Cbm = 5 };

inline constexpr std::size_t DiskNameLength = 16;
inline constexpr std::uint8_t NamePadByte = 0xA0;  // fills names up to 16 bytes

struct DirectoryEntry {
    std::uint8_t TypeByte = 0;  // type, bit 6 locked, bit 7 closed; 0 for an empty slot
    DiskBlock First;
    std::string Name;  // the 16 bytes, padding included
    std::uint16_t Blocks = 0;
    DiskBlock Slot;              // the directory block that holds it
    std::uint8_t SlotIndex = 0;  // 0 to 7 in that block

    DiskFileType Type() const { return static_cast<DiskFileType>(TypeByte & 0x07); }
    bool Closed() const { return (TypeByte & 0x80) != 0; }
    bool Locked() const { return (TypeByte & 0x40) != 0; }
    bool Used() const { return TypeByte != 0; }
};

// The printed name of the image goes into every message.
struct DiskImage {
    std::string Name;
    const DiskFormat* Format = nullptr;
    std::string Bytes;
};

// Empty when it went well, else the message (without "Error:  ").
using DiskProblem = std::optional<std::string>;

// Takes the bytes read from a file: the format by the size (and the family of the
// name's extension when it has one), then the checks of the header and the BAM.
DiskProblem OpenDiskImage(std::string name, std::string bytes, DiskImage& image);
// A fresh image as the drive formats it.
DiskImage FormatDiskImage(std::string name, const DiskFormat& format, std::string_view diskName,
                          std::string_view diskId);

std::size_t BlockOffset(const DiskFormat& format, DiskBlock block);
bool IsOnDisk(const DiskFormat& format, DiskBlock block);

// Every slot of the directory, empty ones included, in order.
DiskProblem ReadDirectory(const DiskImage& image, std::vector<DirectoryEntry>& entries);
// The bytes of the file whose chain starts at the entry's first block.
DiskProblem ReadFileChain(const DiskImage& image, const DirectoryEntry& entry, std::string& contents);
// The blocks of the chain, in order.
DiskProblem FileChainBlocks(const DiskImage& image, const DirectoryEntry& entry, std::vector<DiskBlock>& blocks);

// A name as the C64 types it: letters of either case are PETSCII's unshifted ones.
std::string TypedNameToPetscii(std::string_view typed);
// CBM DOS matching: '?' takes any one character, '*' the rest of the name.
bool MatchesDiskName(std::string_view pattern, std::string_view nameField);
// The text cut or filled up with padding to the length (a name field, an id).
std::string PaddedDiskName(std::string_view text, std::size_t length = DiskNameLength);
// The name without its padding.
std::string_view TrimmedDiskName(std::string_view nameField);

// Free blocks as the drive counts them (the directory track left out), and the
// header's disk name, id and DOS type (the 16, 2 and 2 bytes, padding as it is).
unsigned FreeBlocks(const DiskImage& image);
std::string DiskNameField(const DiskImage& image);
std::string DiskIdField(const DiskImage& image);
std::string DosTypeField(const DiskImage& image);

// Tracks 18 (40 on a 1581) and a 1571's track 53 hold the directory and the BAM.
bool TrackHoldsFiles(const DiskFormat& format, unsigned track);
// The header and BAM blocks, which no file may use.
std::vector<DiskBlock> BamBlocks(const DiskFormat& format);
// By the BAM; a block outside the BAM is never free.
bool BlockIsFree(const DiskImage& image, DiskBlock block);
void SetBlockFree(DiskImage& image, DiskBlock block, bool free);

// The message for a block, as every check gives it.
std::string BlockProblem(const DiskImage& image, DiskBlock block, std::string_view what);

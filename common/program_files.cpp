/*
 * Moves C64 programs between host files and the memory image. A load completes the name in place,
 * checks the header against the file's size, sets start and end and then copies the data to the
 * image; a result other than LoadOk leaves start, end and image as they were, though the name
 * stays completed. A save builds the whole header as a string, then writes it and the image bytes
 * after it. Both ends of a range are inclusive in memory, while a T64 entry stores the address
 * after the last byte.
 */
#include "common/program_files.h"

#include <array>

#include "common/ascii_case.h"
#include "common/file_names.h"
#include "common/host_files.h"
#include "common/little_endian.h"

using enum LoadResult;

namespace {

// The name a program file holds for the C64: the name part, upper case, at most 8
// characters, however long the host's name is.
std::string C64NameOf(const std::string& fileName) { return UpperAsciiText(SplitFileName(fileName).Name.substr(0, 8)); }

constexpr std::uint64_t PrgHeaderSize = 2;
constexpr std::uint64_t P00HeaderSize = 0x1C;
constexpr std::uint64_t T64HeaderSize = 64;
constexpr std::uint64_t T64EntrySize = 32;
constexpr std::uint16_t T64WrittenEntries = 30;
// The data follow the header and the full directory: 64 + 30 * 32 = 1024 = $400. Changing the
// number of written entries moves this offset too.
constexpr std::uint32_t T64WrittenDataOffset = 0x400;

// Low byte first. Each byte is widened before its shift, since a plain byte becomes a signed int
// and the top one could reach the sign bit.
std::uint32_t DoubleWord(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
           (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// Low byte first; bits above the sixteenth are dropped.
void AppendWord(std::string& bytes, unsigned value) {
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Cuts or fills to exactly width characters, so the header fields after a name keep their offsets.
std::string PaddedName(const std::string& name, std::size_t width, char fill) {
    std::string padded = name.substr(0, width);
    padded.resize(width, fill);
    return padded;
}

// Reads count bytes from the file position into the image from start on.
void ReadIntoImage(InputFile& file, std::uint64_t offset, MemoryImage& image, std::uint16_t start,
                   std::uint64_t count) {
    // The caller has checked that start + count stays within the 65536 bytes of the image.
    if (count > 0) file.ReadAt(offset, &image.Bytes[start], static_cast<std::size_t>(count));
}

// Loads "data after a header holding the load address" formats: PRG and P00.
LoadResult LoadWithLoadAddress(MemoryImage& image, std::string& fileName, const char* extension,
                               std::uint64_t headerSize, std::uint64_t addressOffset, LoadResult invalid,
                               std::uint16_t& start, std::uint16_t& end) {
    fileName = CompleteFileName(fileName, extension);
    InputFile file;
    if (!file.Open(fileName)) return CannotOpen;
    const std::uint64_t size = file.Size();
    // At least one data byte must follow the header, which also keeps dataSize - 1 below from
    // wrapping.
    if (size <= headerSize) {
        file.Close();
        return invalid;
    }
    std::uint8_t address[2];
    file.ReadAt(addressOffset, address, 2);
    const std::uint64_t dataSize = size - headerSize;
    const std::uint64_t loadAddress = LittleEndianWordAt(address);
    // Summed in 64 bits, so an overlong file cannot wrap: $C000 with 16384 bytes ends at $FFFF and
    // fits, one byte more is refused.
    if (loadAddress + dataSize - 1 > 0xFFFF) {
        file.Close();
        return invalid;
    }
    start = static_cast<std::uint16_t>(loadAddress);
    end = static_cast<std::uint16_t>(loadAddress + dataSize - 1);
    ReadIntoImage(file, headerSize, image, start, dataSize);
    file.Close();
    return LoadOk;
}

// Writes the header and the bytes from start to end, both included. An end below start gives a
// file with the header alone.
bool SaveWithHeader(const MemoryImage& image, const std::string& fileName, const std::string& header,
                    std::uint16_t start, std::uint16_t end) {
    OutputFile file;
    if (!file.Create(fileName)) return false;
    file.Write(header);
    // Widened before the 1 is added: $0000 to $FFFF is 65536 bytes, which a 16-bit count could not
    // hold.
    if (end >= start) file.Write(&image.Bytes[start], static_cast<std::size_t>(end - start) + 1);
    file.Commit();
    return true;
}

}  // namespace

// LoadOk shares the text of CannotOpen, so callers test for success first.
std::string LoadFailureMessage(LoadResult result, const std::string& completedName) {
    switch (result) {
        case InvalidPrg: return "Invalid PRG file";
        case InvalidT64: return "Invalid T64 file";
        case InvalidT64Entry: return "Invalid or nonexisting entry in T64 file";
        case InvalidP00: return "Invalid P00 file";
        case CannotOpen:
        case LoadOk: break;
    }
    return "Cannot open " + UpperAsciiText(completedName);
}

bool ParseEntryNumber(std::string_view text, std::uint16_t& entryNumber) {
    if (text.empty()) return false;
    unsigned long value = 0;
    for (char digit : text) {
        if (digit < '0' || digit > '9') return false;
        value = value * 10 + static_cast<unsigned long>(digit - '0');
        // Tested after each digit, so value never exceeds 655359 and a long row of digits cannot
        // overflow it.
        if (value > 65535) return false;
    }
    // Zero is refused only here, after all digits, so that "007" still gives 7.
    if (value == 0) return false;
    entryNumber = static_cast<std::uint16_t>(value);
    return true;
}

// Any other extension counts as PRG.
ProgramFileKind ProgramFileKindOf(const std::string& completedName) {
    if (HasExtension(completedName, ".T64")) return ProgramFileKind::T64;
    if (HasExtension(completedName, ".P00")) return ProgramFileKind::P00;
    return ProgramFileKind::Prg;
}

// The extension is completed before the kind is chosen, so a name given without one is read as
// PRG. The entry number matters only for T64.
LoadResult LoadProgramFile(MemoryImage& image, std::string& fileName, std::uint16_t& start, std::uint16_t& end,
                           std::uint16_t entryNumber) {
    fileName = CompleteFileName(fileName, ".PRG");
    switch (ProgramFileKindOf(fileName)) {
        case ProgramFileKind::T64: return LoadT64File(image, fileName, start, end, entryNumber);
        case ProgramFileKind::P00: return LoadP00File(image, fileName, start, end);
        case ProgramFileKind::Prg: break;
    }
    return LoadPrgFile(image, fileName, start, end);
}

LoadResult LoadPrgFile(MemoryImage& image, std::string& fileName, std::uint16_t& start, std::uint16_t& end) {
    return LoadWithLoadAddress(image, fileName, ".PRG", PrgHeaderSize, 0, InvalidPrg, start, end);
}

// The load address is the last word of the header, at $1A, directly before the data at $1C.
LoadResult LoadP00File(MemoryImage& image, std::string& fileName, std::uint16_t& start, std::uint16_t& end) {
    return LoadWithLoadAddress(image, fileName, ".P00", P00HeaderSize, 0x1A, InvalidP00, start, end);
}

// Checks from the outside in: the file's size, the directory's size, the entry number, then the
// entry itself. Damage to the container gives InvalidT64, a bad number or entry InvalidT64Entry.
LoadResult LoadT64File(MemoryImage& image, std::string& fileName, std::uint16_t& start, std::uint16_t& end,
                       std::uint16_t entryNumber) {
    fileName = CompleteFileName(fileName, ".T64");
    InputFile file;
    if (!file.Open(fileName)) return CannotOpen;
    const std::uint64_t size = file.Size();
    // Every return after the file is open goes through here, so that it is closed.
    auto finish = [&file](LoadResult result) {
        file.Close();
        return result;
    };
    if (size <= T64HeaderSize + T64EntrySize) return finish(InvalidT64);

    std::uint8_t header[T64HeaderSize];
    file.ReadAt(0, header, sizeof header);
    const std::uint64_t maximumEntries = LittleEndianWordAt(header + 0x22);
    // The whole directory and at least one byte more must be there: with 30 entries the file has
    // to be longer than 1024 bytes. This also keeps the entry read below inside the file.
    if (maximumEntries == 0 || size <= T64HeaderSize + T64EntrySize * maximumEntries) return finish(InvalidT64);
    if (entryNumber == 0 || entryNumber > maximumEntries) return finish(InvalidT64Entry);

    std::uint8_t entry[T64EntrySize];
    // Entries count from 1: entry 3 lies at 64 + 2 * 32 = 128.
    file.ReadAt(T64HeaderSize + T64EntrySize * (entryNumber - 1u), entry, sizeof entry);
    const std::uint16_t entryStart = LittleEndianWordAt(entry + 2);
    // The stored end is one past the last byte. A stored $0000 wraps to $FFFF, which is how a
    // program reaching the top of memory is kept.
    const auto entryEnd = static_cast<std::uint16_t>(LittleEndianWordAt(entry + 4) - 1);
    const std::uint64_t dataOffset = DoubleWord(entry + 8);
    // A stored end equal to a nonzero start means no data and is refused here, so count below is
    // at least 1.
    if (entry[0] != 1 || entryEnd < entryStart) return finish(InvalidT64Entry);
    const std::uint64_t count = static_cast<std::uint64_t>(entryEnd - entryStart) + 1;
    // The sum is 64 bits wide; in 32 bits a huge offset could wrap and pass.
    if (dataOffset + count > size) return finish(InvalidT64Entry);

    start = entryStart;
    end = entryEnd;
    ReadIntoImage(file, dataOffset, image, start, count);
    return finish(LoadOk);
}

bool SavePrgFile(const MemoryImage& image, std::string& fileName, std::uint16_t start, std::uint16_t end) {
    fileName = CompleteFileName(fileName, ".PRG");
    std::string header;
    AppendWord(header, start);
    return SaveWithHeader(image, fileName, header, start, end);
}

// The header comes to 8 + 16 + 2 + 2 = 28 bytes, the $1C that LoadP00File skips, with the start
// address at $1A.
bool SaveP00File(const MemoryImage& image, std::string& fileName, std::uint16_t start, std::uint16_t end) {
    fileName = CompleteFileName(fileName, ".P00");
    std::string header("C64File", 7);
    header.push_back('\0');
    header += PaddedName(C64NameOf(fileName), 16, '\0');
    header.push_back('\0');  // end of name
    header.push_back('\0');  // record size
    AppendWord(header, start);
    return SaveWithHeader(image, fileName, header, start, end);
}

// Writes a tape image with one program in a directory of 30 entries. The order and width of the
// appended fields make up the layout, so none can be left out or resized alone.
bool SaveT64File(const MemoryImage& image, std::string& fileName, std::uint16_t start, std::uint16_t end) {
    fileName = CompleteFileName(fileName, ".T64");
    const std::string name = C64NameOf(fileName);
    // These 32 characters put the version at $20 and the directory size at $22, where LoadT64File
    // reads it.
    std::string header = "C64S tape file\r\nDemo tape\x1A......";
    AppendWord(header, 0x0101);             // version
    AppendWord(header, T64WrittenEntries);  // directory size
    AppendWord(header, 1);                  // entries used
    AppendWord(header, 0);
    // 10 + 8 + 6 = 24 characters fill the header up to its 64 bytes.
    header += "ASSEMBLED " + PaddedName(name, 8, ' ') + std::string(6, ' ');
    // Directory entry 1.
    header.push_back('\x01');  // normal tape file
    header.push_back('\x01');  // C64 file type
    AppendWord(header, start);
    // One past the last byte; an end of $FFFF is stored as $0000, which LoadT64File turns back.
    AppendWord(header, static_cast<std::uint16_t>(end + 1));
    // Fills bytes 6 and 7, so that the data offset lands at byte 8 of the entry.
    AppendWord(header, 0);
    // The 32-bit offset as two words, low word first.
    AppendWord(header, T64WrittenDataOffset & 0xFFFF);
    AppendWord(header, T64WrittenDataOffset >> 16);
    header.append(4, '\0');
    header += PaddedName(name, 16, ' ');
    // The 29 empty entries bring the header to $400 bytes, where entry 1 says the data begin.
    header.append(T64EntrySize * (T64WrittenEntries - 1), '\0');
    return SaveWithHeader(image, fileName, header, start, end);
}

/*
 * Moves programs between disk images and C64 memory, and turns a disk's directory into printable
 * lines. The reading paths start at ReadDiskImageFile, which yields a checked DiskImage, go on to
 * ReadDirectory, and then either follow one entry's block chain or format the entries as text.
 * Saving works on an image held in memory and writes the host file as its last step, so a refused
 * save leaves that file as it was. A failure travels up as the message text in a DiskProblem, and
 * an empty one means success.
 */
#include "common/disk_files.h"

#include <algorithm>

#include "common/ascii_case.h"
#include "common/charsets.h"
#include "common/disk_image_writer.h"
#include "common/file_names.h"
#include "common/host_files.h"
#include "common/program_files.h"

namespace {

// The type column: "*" for a file left unclosed, the type, "<" for a locked one.
std::string TypeColumn(const DirectoryEntry& entry) {
    // The mask leaves 0 to 7, so the table needs all eight entries. LoadDiskFile cuts the type out
    // by position and relies on one leading marker and three-letter names.
    static constexpr std::array<std::string_view, 8> TypeNameTable = {"DEL", "SEQ", "PRG", "USR",
                                                                      "REL", "CBM", "???", "???"};
    return std::string(entry.Closed() ? " " : "*") + std::string(TypeNameTable[entry.TypeByte & 0x07]) +
           (entry.Locked() ? "<" : "");
}

// Converts byte for byte, so the text is as long as the field and the columns built from it keep
// their width.
std::string PcText(std::string_view petscii) {
    std::string text;
    for (char byte : petscii) text.push_back(static_cast<char>(PetsciiToPc(static_cast<std::uint8_t>(byte), true)));
    return text;
}

// The 16 bytes between quotes as the drive lists them: the closing quote takes the
// place of the first padding byte, what follows it shows as it is, and a blank
// keeps the width.
std::string QuotedName(std::string_view field) {
    // With "AB" and 14 padding bytes the result is a quote, AB, a quote, 13 converted bytes and a
    // blank: 18 characters, the same as a full 16-byte name between its two quotes.
    const std::size_t pad = field.find(static_cast<char>(NamePadByte));
    if (pad == std::string_view::npos) return "\"" + PcText(field) + "\"";
    return "\"" + PcText(field.substr(0, pad)) + "\"" + PcText(field.substr(pad + 1)) + " ";
}

std::string TrimmedRight(std::string text) {
    // For text that is all blanks the search gives npos, and npos + 1 wraps to 0, so the whole
    // text is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

DiskProblem ReadDiskImageFile(const std::string& name, DiskImage& image, bool toUpdate) {
    std::string bytes;
    // The flag only picks the reader; both fill the same bytes, which are then moved into the
    // image.
    if (!(toUpdate ? ReadFileToUpdate(name, bytes) : ReadWholeFile(name, bytes)))
        return "Cannot open " + UpperAsciiText(name);
    return OpenDiskImage(name, std::move(bytes), image);
}

// The start and end addresses and the memory are written only after the last check, so a refused
// file leaves the caller's values untouched.
DiskProblem LoadDiskFile(MemoryImage& memory, const std::string& imageName, std::string_view typedName,
                         std::uint16_t& start, std::uint16_t& end) {
    DiskImage image;
    if (DiskProblem problem = ReadDiskImageFile(imageName, image)) return problem;
    std::vector<DirectoryEntry> entries;
    if (DiskProblem problem = ReadDirectory(image, entries)) return problem;
    const std::string pattern = TypedNameToPetscii(typedName);
    // Slots come in directory order, so a wildcard pattern takes the earliest match. The Used test
    // is needed because a slot with type byte 0 can still hold name bytes that would match.
    const auto found = std::find_if(entries.begin(), entries.end(), [&pattern](const DirectoryEntry& entry) {
        return entry.Used() && MatchesDiskName(pattern, entry.Name);
    });
    if (found == entries.end())
        return UpperAsciiText(imageName) + ": no file " + std::string(typedName) + " on the disk";
    const std::string shown = "\"" + PcText(TrimmedDiskName(found->Name)) + "\"";
    // The first match decides: if it has another type the load fails, even when a later entry
    // would also match. The substr call skips the closed marker and drops the lock sign, so
    // "*REL<" is shown as REL.
    if (found->Type() != DiskFileType::Prg && found->Type() != DiskFileType::Seq && found->Type() != DiskFileType::Usr)
        return UpperAsciiText(imageName) + ": " + shown + " is a " + TypeColumn(*found).substr(1, 3) +
               " file, not a program";
    std::string contents;
    if (DiskProblem problem = ReadFileChain(image, *found, contents)) return problem;
    // As a PRG file: the load address, at least one data byte, nothing past $FFFF.
    if (contents.size() < 3) return LoadFailureMessage(LoadResult::InvalidPrg, imageName) + " " + shown;
    // The address is stored low byte first: 01 08 gives $0801. The casts keep bytes from $80 up
    // from being sign-extended where char is signed.
    const unsigned loadAddress =
        static_cast<std::uint8_t>(contents[0]) | (static_cast<unsigned>(static_cast<std::uint8_t>(contents[1])) << 8);
    // This must come before the copy, which has no range check of its own. Four bytes with load
    // address $FFFE hold two data bytes and end at $FFFF, which passes; a fifth byte would end at
    // $10000 and is refused.
    if (loadAddress + (contents.size() - 2) - 1 > 0xFFFF)
        return LoadFailureMessage(LoadResult::InvalidPrg, imageName) + " " + shown;
    std::copy(contents.begin() + 2, contents.end(), memory.Bytes.begin() + loadAddress);
    start = static_cast<std::uint16_t>(loadAddress);
    // The end is the address of the last byte loaded, not the one after it: 10 bytes for $0801 are
    // 8 data bytes, so 0x0801 + 10 - 3 gives $0808.
    end = static_cast<std::uint16_t>(loadAddress + contents.size() - 3);
    return std::nullopt;
}

DiskProblem LoadProgramInput(MemoryImage& memory, std::string& inputName, std::string_view diskFileName,
                             std::uint16_t entry, std::uint16_t& start, std::uint16_t& end) {
    // With a disk file name the T64 entry number plays no part, and the input name stays as it was
    // given.
    if (!diskFileName.empty()) return LoadDiskFile(memory, inputName, diskFileName, start, end);
    const LoadResult result = LoadProgramFile(memory, inputName, start, end, entry);
    if (result != LoadResult::LoadOk) return LoadFailureMessage(result, inputName);
    return std::nullopt;
}

std::vector<std::string> DirectoryListingLines(const DiskImage& image, const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> lines;
    // The disk name is shown whole, padding and all.
    lines.push_back("0 \"" + PcText(DiskNameField(image)) + "\" " + PcText(DiskIdField(image)) + " " +
                    PcText(DosTypeField(image)));
    for (const DirectoryEntry& entry : entries) {
        if (!entry.Used()) continue;
        // A count of 7 gives "7 ", filled up to five characters; 1234 fits exactly with its blank.
        // A five-digit count takes six characters and pushes its name one column to the right.
        std::string line = std::to_string(entry.Blocks) + " ";
        // The names line up in the column after the widest block count the drive pads for.
        if (line.size() < 5) line.append(5 - line.size(), ' ');
        line += QuotedName(entry.Name) + TypeColumn(entry);
        lines.push_back(TrimmedRight(std::move(line)));
    }
    lines.push_back(std::to_string(FreeBlocks(image)) + " BLOCKS FREE.");
    return lines;
}

DiskProblem ListDirectory(const std::string& imageName, std::vector<std::string>& lines) {
    DiskImage image;
    if (DiskProblem problem = ReadDiskImageFile(imageName, image)) return problem;
    std::vector<DirectoryEntry> entries;
    if (DiskProblem problem = ReadDirectory(image, entries)) return problem;
    // The caller's lines are replaced only here, so they keep their old contents when reading
    // fails.
    lines = DirectoryListingLines(image, entries);
    return std::nullopt;
}

std::string DiskOptionsRefusal(std::string_view inputName, std::string_view diskFileName, bool directory) {
    // Without either option the input name is not looked at, so ordinary program files pass.
    if (diskFileName.empty() && !directory) return {};
    if (!diskFileName.empty() && directory) return "options '--disk-file' and '--directory' exclude each other";
    if (!DiskFamilyOfName(inputName))
        return std::string(directory ? "option '--directory'" : "option '--disk-file'") +
               " needs an input ending in .d64, .d71 or .d81";
    return {};
}

std::string DiskNameOfProgram(std::string_view programFileName) {
    std::string name = UpperAsciiText(SplitFileName(programFileName).Name);
    // The cut comes after the upper-casing and only shortens: the 20 letters of
    // "averylongprogramname" become "AVERYLONGPROGRAM". The characters are not checked here; that
    // is the job of IsSaveableDiskName.
    if (name.size() > DiskNameLength) name.resize(DiskNameLength);
    return name;
}

bool IsSaveableDiskName(std::string_view petsciiName) {
    if (petsciiName.empty() || petsciiName.size() > DiskNameLength) return false;
    return std::all_of(petsciiName.begin(), petsciiName.end(), [](char character) {
        const auto byte = static_cast<std::uint8_t>(character);
        // The upper bound also keeps out the padding byte $A0, at which TrimmedDiskName would end
        // the name early. The range is tested on the unsigned value because char may be signed.
        return byte >= 0x20 && byte < 0x7F && std::string_view("*?,:=\"").find(character) == std::string_view::npos;
    });
}

DiskProblem SaveIntoImageFile(const std::string& imageName, std::string_view diskFileName, std::string_view diskName,
                              std::string_view diskId, std::string_view contents, bool& created) {
    DiskImage image;
    // This is set before anything can fail, so it says whether the image was missing, not whether
    // the save succeeded.
    created = FileIdentityOf(imageName).empty();
    if (created) {
        // A name without a disk extension falls back to a D64, which NewDiskFormat makes with 35
        // tracks and no error bytes.
        const DiskFamily family = DiskFamilyOfName(imageName).value_or(DiskFamily::D64);
        image = FormatDiskImage(imageName, NewDiskFormat(family), diskName, diskId);
    } else if (DiskProblem problem = ReadDiskImageFile(imageName, image, true)) {
        return problem;
    }
    // Only the copy in memory changes here. A failure returns before the output file is created,
    // so the image on the host is not touched.
    if (DiskProblem problem = SaveDiskFile(image, diskFileName, contents)) return problem;
    OutputFile output;
    if (!output.Create(imageName)) return "Cannot create " + UpperAsciiText(imageName);
    output.Write(image.Bytes);
    output.Commit();
    return std::nullopt;
}

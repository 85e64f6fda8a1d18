#pragma once
// What DORMIK, LISTRA and KARVEL do with a disk image file on the host: load one of
// its files as a PRG file is loaded, list its directory, save a program into it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/disk_image.h"
#include "common/memory_image.h"

// Reads and checks the image file; for an image that the run replaces afterwards
// (the file is not counted as an input).
DiskProblem ReadDiskImageFile(const std::string& name, DiskImage& image, bool toUpdate = false);

// The first file whose name matches the typed pattern, loaded as its bytes would be
// from a PRG file: a load address, then the data. DEL and REL files are refused.
DiskProblem LoadDiskFile(MemoryImage& memory, const std::string& imageName, std::string_view typedName,
                         std::uint16_t& start, std::uint16_t& end);

// The input of DORMIK and LISTRA: the file of the disk image that the typed name
// matches when one is given, else the program file itself (entry of a T64 file),
// whose name the loader completes.
DiskProblem LoadProgramInput(MemoryImage& memory, std::string& inputName, std::string_view diskFileName,
                             std::uint16_t entry, std::uint16_t& start, std::uint16_t& end);

// The directory as LOAD"$",8 and LIST show it, in code page 437.
std::vector<std::string> DirectoryListingLines(const DiskImage& image, const std::vector<DirectoryEntry>& entries);
DiskProblem ListDirectory(const std::string& imageName, std::vector<std::string>& lines);

// The note that refuses a command line with --disk-file or --directory: not both, and
// only for an input named as a disk image. Empty when it is fine.
std::string DiskOptionsRefusal(std::string_view inputName, std::string_view diskFileName, bool directory);

// The name a program is saved under: upper-case ASCII (PETSCII's letters), at most 16 bytes.
std::string DiskNameOfProgram(std::string_view programFileName);
// Whether a name can be saved: 1 to 16 printable characters, none of the ones that
// the drive reads as wildcards or separators.
bool IsSaveableDiskName(std::string_view petsciiName);

// The program file's bytes saved under the name; a missing image is formatted first
// with the disk name and id. The image file is replaced only when all went well.
DiskProblem SaveIntoImageFile(const std::string& imageName, std::string_view diskFileName, std::string_view diskName,
                              std::string_view diskId, std::string_view contents, bool& created);

#pragma once
// Reading and writing C64 program files: plain PRG, T64 tape images and P00 files.
// File names are completed with their default extension in place, in the case they
// were given (CompleteFileName); callers show them upper-cased.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/memory_image.h"

enum class ProgramFileKind { Prg, T64, P00 };

// Scoped: CannotOpen and the Invalid names are words that other code uses too.
enum class LoadResult : std::uint8_t {
    LoadOk = 0,
    InvalidPrg = 1,
    InvalidT64 = 2,
    InvalidT64Entry = 3,
    InvalidP00 = 4,
    CannotOpen = 5,
};

// The message that DORMIK and LISTRA print after "Error:  " for a failed load.
std::string LoadFailureMessage(LoadResult result, const std::string& completedName);

// The entry number of an /E= option: decimal digits only (leading zeros allowed),
// 1 to 65535. False for anything else, which leaves entryNumber unchanged.
bool ParseEntryNumber(std::string_view text, std::uint16_t& entryNumber);

// The kind a completed file name is read as: by its extension, cut to 4 characters,
// in any case.
ProgramFileKind ProgramFileKindOf(const std::string& completedName);

LoadResult LoadProgramFile(MemoryImage& image, std::string& fileName, std::uint16_t& start, std::uint16_t& end,
                           std::uint16_t entryNumber);
LoadResult LoadPrgFile(MemoryImage& image, std::string& fileName, std::uint16_t& start, std::uint16_t& end);
LoadResult LoadT64File(MemoryImage& image, std::string& fileName, std::uint16_t& start, std::uint16_t& end,
                       std::uint16_t entryNumber);
LoadResult LoadP00File(MemoryImage& image, std::string& fileName, std::uint16_t& start, std::uint16_t& end);

// False when the file cannot be created.
bool SavePrgFile(const MemoryImage& image, std::string& fileName, std::uint16_t start, std::uint16_t end);
bool SaveT64File(const MemoryImage& image, std::string& fileName, std::uint16_t start, std::uint16_t end);
bool SaveP00File(const MemoryImage& image, std::string& fileName, std::uint16_t start, std::uint16_t end);

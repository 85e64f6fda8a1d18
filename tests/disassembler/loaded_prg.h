#pragma once
// What the round-trip tests compare against: a program as the loader reads it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "common/memory_image.h"
#include "common/program_files.h"

// The program file of one input (an entry of a T64 file) as a PRG: load address,
// then the bytes; empty when it does not load.
inline std::string LoadedAsPrg(const std::filesystem::path& file, std::uint16_t entry) {
    auto image = std::make_unique<MemoryImage>();
    std::uint16_t start = 0, end = 0;
    std::string name = file.string();
    if (LoadProgramFile(*image, name, start, end, entry) != LoadResult::LoadOk) return {};
    std::string prg{static_cast<char>(start & 0xFF), static_cast<char>(start >> 8)};
    for (unsigned address = start; address <= end; ++address) prg += static_cast<char>(image->Bytes[address]);
    return prg;
}

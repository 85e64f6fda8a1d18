#pragma once
// The 64 KiB image of the C64 address space that every program works on.

#include <array>
#include <cstdint>
#include <memory>

#include "common/little_endian.h"

struct MemoryImage {
    std::array<std::uint8_t, 65536> Bytes{};

    std::uint8_t& operator[](std::uint16_t address) { return Bytes[address]; }
    std::uint8_t operator[](std::uint16_t address) const { return Bytes[address]; }
    // The word at the address; its high byte at the next address, which wraps from
    // $FFFF to $0000 as on the C64.
    std::uint16_t WordAt(std::uint32_t address) const {
        return LittleEndianWord(Bytes[static_cast<std::uint16_t>(address)],
                                Bytes[static_cast<std::uint16_t>(address + 1)]);
    }
};

// Takes the image together with the 4 KiB reserve that the programs keep for the
// rest of their run. Returns nullptr when that memory is not available; the caller
// prints "Not enough memory".
std::unique_ptr<MemoryImage> ObtainMemoryImage();

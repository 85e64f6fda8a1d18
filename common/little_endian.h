#pragma once
// Words as the 6510 keeps them, and the C64's files with it: low byte first.

#include <cstdint>

constexpr std::uint16_t LittleEndianWord(std::uint8_t low, std::uint8_t high) {
    return static_cast<std::uint16_t>(low | (high << 8));
}

// The word in the first two of the bytes.
constexpr std::uint16_t LittleEndianWordAt(const std::uint8_t* bytes) { return LittleEndianWord(bytes[0], bytes[1]); }

#pragma once
// One instruction of the image as text: the listing form (address, bytes, mnemonic,
// operand) and the source form (mnemonic and operand, as the assembler reads it).

#include <array>
#include <cstdint>
#include <string_view>

#include "common/memory_image.h"

// The text of one instruction, held in place: the compiling list and the
// disassembler format one per line, so formatting allocates nothing.
class InstructionText {
public:
    static constexpr std::size_t Capacity = 27;  // the longest listing form

    std::string_view Text() const { return {characters_.data(), size_}; }
    int Length() const { return length_; }  // 1, 2 or 3 bytes

    void SetLength(int length) { length_ = length; }
    void Append(std::string_view text);
    void AppendHexByte(unsigned value);
    void AppendHexWord(unsigned value);

private:
    std::array<char, Capacity> characters_{};
    std::uint8_t size_ = 0;
    int length_ = 1;
};

InstructionText FormatInstructionListing(const MemoryImage& image, std::uint16_t address);
InstructionText FormatInstructionSource(const MemoryImage& image, std::uint16_t address);

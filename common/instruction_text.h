#pragma once
// One instruction of the image as text: the listing form (address, bytes, mnemonic,
// operand) and the source form (mnemonic and operand, as the assembler reads it).

#include <cstdint>
#include <string>

#include "common/memory_image.h"

struct InstructionText {
    std::string Text;
    int Length;  // 1, 2 or 3
};

InstructionText FormatInstructionListing(const MemoryImage& image, std::uint16_t address);
InstructionText FormatInstructionSource(const MemoryImage& image, std::uint16_t address);

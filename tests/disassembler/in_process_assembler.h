#pragma once
// KARVEL's passes, linked in, over a source text: the disassembler tests check what
// their sources assemble to without starting the program.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct InProcessAssembly {
    int ErrorCode = 0;
    unsigned ErrorLine = 0;
    std::string ErrorText;
    unsigned LowestAddress = 0;
    unsigned HighestAddress = 0;
    std::unique_ptr<std::array<std::uint8_t, 65536>> Image;
};

// Assembles the text as the main file MAIN.ASM of a scratch folder.
InProcessAssembly AssembleInProcess(const std::string& text);

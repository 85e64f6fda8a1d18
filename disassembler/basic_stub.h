#pragma once
// A tokenised BASIC program at the start of a disassembled range, such as the line
// "10 SYS 2061" in front of most machine-code programs: its lines, their text and
// the addresses its SYS commands start.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/memory_image.h"

namespace dormik {

struct BasicStubLine {
    std::uint32_t Address = 0;  // the link of the line
    std::uint32_t Size = 0;     // link, line number, text and the 0 that ends it
    std::string Text;           // as listed: number, blank, keywords spelled out
};

struct BasicStub {
    std::vector<BasicStubLine> Lines;
    std::uint32_t EndLink = 0;  // the two 0 bytes that end the program
    std::uint32_t End = 0;      // the first address after them
    // The numbers of SYS commands that lie in the range after the program, in the
    // order of the text, each once.
    std::vector<std::uint16_t> SysTargets;
};

// The BASIC program that starts at start, as LOAD links it: lines one after the other,
// each up to its 0, to an end link of 0 inside start..end; each stored link at most a
// few bytes from where the line really ends, and the line numbers ascending.
// Otherwise nothing.
std::optional<BasicStub> FindBasicStub(const MemoryImage& image, std::uint32_t start, std::uint32_t end);

}  // namespace dormik

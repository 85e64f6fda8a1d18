#pragma once
// Lists a tokenised BASIC program from the memory image as text lines.

#include <functional>
#include <string_view>

#include "basiclister/settings.h"
#include "common/memory_image.h"

namespace listra {

// Where the listing goes: the text lines of the output file (code page 437, or
// UTF-8 with --utf8), and the messages about the program for the screen.
struct BasicListingSinks {
    std::function<void(std::string_view)> OutputLine;
    std::function<void(std::string_view)> ScreenLine;
};

// Walks the lines from LoadStart along their links and reads only LoadStart to
// LoadEnd, which must hold at least 8 bytes.
void ListBasicProgram(const MemoryImage& image, const BasicListerSettings& settings, const BasicListingSinks& sinks);

}  // namespace listra

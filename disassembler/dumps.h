#pragma once
// Hex dump (16 bytes a line, in hex and as characters) and ASCII dump (64 bytes a
// line, as characters) of the effective range.

#include <cstdint>
#include <string>

#include "common/line_sink.h"
#include "common/memory_image.h"
#include "disassembler/settings.h"

namespace dormik {

// The code page 437 single vertical line between the columns.
inline constexpr char DumpSeparator = '\xB3';

// The line of count bytes (1 to 16) from address on.
std::string FormatHexDumpLine(const MemoryImage& image, std::uint16_t address, int count);
// The line of count bytes (1 to 64) from address on.
std::string FormatAsciiDumpLine(const MemoryImage& image, std::uint16_t address, int count);

void WriteHexDump(const MemoryImage& image, const DisassemblerSettings& settings, LineSink& file);
void WriteAsciiDump(const MemoryImage& image, const DisassemblerSettings& settings, LineSink& file);

}  // namespace dormik

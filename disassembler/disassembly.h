#pragma once
// The instruction walks over the effective range: the disassembly listing and the
// assembly source that the assembler reads back.

#include "common/line_sink.h"
#include "common/memory_image.h"
#include "disassembler/settings.h"

namespace dormik {

// Body lines go to file, the stop messages of /B and /L to screen.
void WriteDisassemblyListing(const MemoryImage& image, const DisassemblerSettings& settings, LineSink& file,
                             LineSink& screen);
void WriteAssemblySource(const MemoryImage& image, const DisassemblerSettings& settings, LineSink& file,
                         LineSink& screen);

}  // namespace dormik

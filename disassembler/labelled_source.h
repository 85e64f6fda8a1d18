#pragma once
// The assembly source of --labels: an address line, the instructions that a walk of
// the program reaches, everything else as data, and labels for the addresses the
// instructions name, so that the assembler gives back exactly the range's bytes.

#include <vector>

#include "common/line_sink.h"
#include "common/memory_image.h"
#include "disassembler/hints.h"
#include "disassembler/settings.h"

namespace dormik {

// Writes the body for the range Start..End of the settings; the header is the
// caller's. Gives the hints of the settings that did not hold.
std::vector<HintWarning> WriteLabelledSource(const MemoryImage& image, const DisassemblerSettings& settings,
                                             LineSink& file);

}  // namespace dormik

#pragma once
// What a run tells about its input: the effective range, the header of the output
// file and the information lines on the screen.

#include <string>
#include <vector>

#include "disassembler/settings.h"

namespace dormik {

// Sets Start and End from the requested range and the loaded range.
void ComputeEffectiveRange(DisassemblerSettings& settings);

// "Listing " for the dumps, "Disassembling " otherwise.
std::string HeadingWord(const DisassemblerSettings& settings);
// " (Entry: n)" for a T64 input, empty otherwise.
std::string EntryPart(const DisassemblerSettings& settings);

std::vector<std::string> OutputHeaderLines(const DisassemblerSettings& settings);
// The screen lines after the output file was created (not with /I).
std::vector<std::string> HeadingScreenLines(const DisassemblerSettings& settings);
// The screen lines of /I.
std::vector<std::string> InfoScreenLines(const DisassemblerSettings& settings);

}  // namespace dormik

#pragma once
// The include recursion: one source unit through both passes and its part of the
// report, and the .INCLUDE line of each pass, which runs the included file's unit.

namespace karvel {

class SourceUnit;
struct Directive;

// Pass 1, the report head, pass 2 and the unit's closing lines of the report.
void AssembleUnit(SourceUnit& unit);

// .INCLUDE in pass 1: the included file's pass 1; its names and report options are
// taken over.
void IncludePass1(SourceUnit& unit, const Directive& directive);
// .INCLUDE in pass 2: the included file assembled in place; what it wrote is added up.
void IncludePass2(SourceUnit& unit, const Directive& directive);

// Whether a file including this one closed its compiling list after an error: the
// report then holds nothing of this file, as a run that stopped at that error would.
bool IncludedAfterListingClosed(const SourceUnit& unit);

}  // namespace karvel

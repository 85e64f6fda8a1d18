#pragma once
// Errors for editors and build tools (--error-format=gnu): besides the screen lines,
// each error goes to standard error as "PATH:LINE: error: TEXT", the source line
// after it indented by one blank, and one "note" line per including file.

#include <string_view>

namespace karvel {

class SourceUnit;

// The error that stopped the main unit, as the screen shows it.
void ReportAssemblyErrorGnu(const SourceUnit& unit);

// An error that belongs to no source line: "karvel: error: TEXT NAME".
void ReportRunErrorGnu(std::string_view text, std::string_view name);

}  // namespace karvel

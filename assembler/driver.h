#pragma once
// The assembler's driver: one source unit through both passes and its report parts,
// and the whole run from command line to program file.

#include <string>
#include <vector>

class SourceUnit;

void AssembleUnit(SourceUnit& unit);

namespace karvel {

// The whole run, from the banner to the exit code. The arguments come without the
// program name.
int RunKarvel(const std::vector<std::string>& arguments);

}  // namespace karvel

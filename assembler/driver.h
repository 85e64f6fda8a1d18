#pragma once
// The assembler's driver: the command line, the run of the main unit and the files
// written after it.

#include <string>
#include <vector>

namespace karvel {

// The whole run, from the banner to the exit code. The arguments come without the
// program name.
int RunKarvel(const std::vector<std::string>& arguments);

}  // namespace karvel

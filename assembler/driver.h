#pragma once
// The assembler's driver: one source unit through both passes and its report parts,
// and the whole run from command line to program file.

#include <string>
#include <vector>

class SourceUnit;

void AssembleUnit(SourceUnit& unit);

// The whole run after the banner; returns the exit code.
int RunAssembler(const std::vector<std::string>& arguments);

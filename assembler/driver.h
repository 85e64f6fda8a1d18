#pragma once
// The assembler's driver: the command line, the run of the main unit and the files
// written after it.

#include <string>
#include <vector>

// The whole run after the banner; returns the exit code.
int RunAssembler(const std::vector<std::string>& arguments);

#pragma once
// LISTRA from its command line to its exit code.

#include <string_view>
#include <vector>

inline constexpr int ExitListed = 0;
inline constexpr int ExitUsage = 1;
inline constexpr int ExitError = 2;

// Runs one listing: banner, command line, load, output, screen messages. The
// arguments exclude the program name. Returns the exit code.
int RunBasicLister(const std::vector<std::string_view>& arguments);

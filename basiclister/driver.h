#pragma once
// LISTRA from its command line to its exit code.

#include <string_view>
#include <vector>

// Runs one listing: banner, command line, load, output, screen messages. The
// arguments exclude the program name. Returns the exit code: 0 listed, 1 usage
// text, 2 error message.
int RunBasicLister(const std::vector<std::string_view>& arguments);

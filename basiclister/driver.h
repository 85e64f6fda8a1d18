#pragma once
// LISTRA from its command line to its exit code.

#include <string>
#include <vector>

namespace listra {

// The whole run, from the banner to the exit code: 0 listed, 1 usage text, 2 error
// message. The arguments come without the program name.
int RunListra(const std::vector<std::string>& arguments);

}  // namespace listra

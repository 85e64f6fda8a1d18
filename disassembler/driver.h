#pragma once
// DORMIK from its command line to its exit code.

#include <string>
#include <vector>

namespace dormik {

// The whole run, from the banner to the exit code: 0 done, 1 usage text, 2 error
// message. The arguments come without the program name.
int RunDormik(const std::vector<std::string>& arguments);

}  // namespace dormik

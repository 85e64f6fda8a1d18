#pragma once
// One run of DORMIK, from the banner to the exit code.

#include <string>
#include <vector>

// The arguments come without the program name. Returns the exit code: 0 done,
// 1 usage text, 2 error message.
int RunDormik(const std::vector<std::string>& arguments);

#include <string_view>
#include <vector>

#include "basiclister/driver.h"
#include "common/host_files.h"

int main(int argc, char** argv) {
    StartHostProgram();
    const std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return FinishHostProgram(RunBasicLister(arguments));
}

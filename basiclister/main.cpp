#include <string>
#include <string_view>
#include <vector>

#include "basiclister/driver.h"
#include "common/host_files.h"

int main(int argc, char** argv) {
    StartHostProgram();
    const std::vector<std::string> texts = HostArguments(argc, argv);
    const std::vector<std::string_view> arguments(texts.begin(), texts.end());
    return FinishHostProgram(RunBasicLister(arguments));
}

#include <string>
#include <vector>

#include "common/host_files.h"
#include "disassembler/driver.h"

int main(int argc, char** argv) {
    StartHostProgram();
    std::vector<std::string> arguments = HostArguments(argc, argv);
    return FinishHostProgram(RunDormik(arguments));
}

#include <string>
#include <vector>

#include "assembler/banner.h"
#include "assembler/driver.h"
#include "common/host_files.h"

int main(int argc, char** argv) {
    StartHostProgram();
    ConsoleLine(KarvelBanner);
    ConsoleLine("");
    const std::vector<std::string> arguments = HostArguments(argc, argv);
    return FinishHostProgram(RunAssembler(arguments));
}

/*
 * Passes the host's arguments to RunDormik and its result to FinishHostProgram.
 */
#include "common/host_files.h"
#include "disassembler/driver.h"

int main(int argc, char** argv) {
    StartHostProgram();
    return FinishHostProgram(dormik::RunDormik(HostArguments(argc, argv)));
}

/*
 * Passes the host's arguments to RunKarvel and its result to FinishHostProgram.
 */
#include "assembler/driver.h"
#include "common/host_files.h"

int main(int argc, char** argv) {
    StartHostProgram();
    return FinishHostProgram(karvel::RunKarvel(HostArguments(argc, argv)));
}

/*
 * Hands the arguments to RunListra and its result to FinishHostProgram.
 */
#include "basiclister/driver.h"
#include "common/host_files.h"

int main(int argc, char** argv) {
    StartHostProgram();
    return FinishHostProgram(listra::RunListra(HostArguments(argc, argv)));
}

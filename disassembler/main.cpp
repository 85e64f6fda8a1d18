#include "disassembler/banner.h"
#include "common/host_files.h"

int main() {
    StartHostProgram();
    ConsoleLine(DormikBanner);
    ConsoleLine("");
    return FinishHostProgram(1);
}

#include "assembler/banner.h"
#include "common/host_files.h"

int main() {
    StartHostProgram();
    ConsoleLine(KarvelBanner);
    ConsoleLine("");
    return FinishHostProgram(1);
}

#include "basiclister/banner.h"
#include "common/host_files.h"

int main() {
    StartHostProgram();
    ConsoleLine(ListraBanner);
    ConsoleLine("");
    return FinishHostProgram(1);
}

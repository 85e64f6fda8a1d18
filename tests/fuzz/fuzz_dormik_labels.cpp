// Fuzz target: dormik --labels and then karvel, whole runs in-process, on a fuzzed
// program file. The source must assemble to the very same program file. Input: the
// load address (2 bytes, low first), a byte whose low two bits count the entry
// points, that many entry points (2 bytes each), then the program's bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/driver.h"
#include "common/hex_text.h"
#include "common/host_files.h"
#include "disassembler/driver.h"
#include "fuzz_scratch.h"

namespace {

std::string ReadBytes(const char* name) {
    std::string bytes;
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return bytes;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
    std::fclose(file);
    return bytes;
}

int RunInProcess(int (*program)(const std::vector<std::string>&), const std::vector<std::string>& arguments) {
    fuzz_scratch::ProgramRun run;
    StartHostProgram();
    const int exitCode = program(arguments);
    FinishHostProgram(0);
    return exitCode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return -1;
    const unsigned start = data[0] | (data[1] << 8);
    const std::size_t entryCount = data[2] & 3;
    std::size_t at = 3 + 2 * entryCount;
    if (size <= at) return -1;
    std::vector<std::string> arguments{"game.prg", "labels.asm", "--labels"};
    for (std::size_t k = 0; k < entryCount; ++k)
        arguments.push_back("--entry=$" + HexWord(data[3 + 2 * k] | (data[4 + 2 * k] << 8)));
    // The program ends at $FFFF at the latest.
    const std::size_t length = std::min<std::size_t>(size - at, 0x10000 - start);
    std::string prg{static_cast<char>(data[0]), static_cast<char>(data[1])};
    prg.append(reinterpret_cast<const char*>(data + at), length);

    fuzz_scratch::InScratchDirectory scratch;
    fuzz_scratch::WriteBytes("game.prg", prg);
    if (RunInProcess(dormik::RunDormik, arguments) != 0) std::abort();
    if (RunInProcess(karvel::RunKarvel, {"labels.asm", "back.prg"}) != 0) std::abort();
    if (ReadBytes("back.prg") != prg) {
        std::fprintf(stderr, "==fuzz== the labelled source does not assemble to the program file\n");
        std::abort();
    }
    fuzz_scratch::RemoveAllBut({});
    return 0;
}

// Fuzz target: dormik --labels and then karvel, whole runs in-process, on a fuzzed
// program file and, now and then, a fuzzed hints file beside it. The source must
// assemble to the very same program file. Input: the load address (2 bytes, low
// first), a byte whose low two bits count the entry points and whose high bit asks
// for hints, that many entry points (2 bytes each), then with hints a byte whose low
// four bits count them and whose bit 6 takes them as raw text, the hints (4 bytes
// each: kind and name, offset from the load address low and high, length; or that
// many raw bytes), then the program's bytes. A hints file that cannot be read may
// end the run with exit code 2 and no source; every other run must succeed.

#include <algorithm>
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

// One hint line from four bytes: the kind, where it starts (from the load address),
// how long it is; the names include the C64's and DORMIK's own, to meet their clashes.
std::string HintLine(const std::uint8_t* bytes, unsigned start) {
    static constexpr std::string_view Kinds[] = {"entry", "label",    "code",    "bytes",  "words",
                                                 "table", "rtstable", "petscii", "screen", "comment"};
    static constexpr std::string_view Names[] = {"MAIN", "LOOP", "START", "CHROUT", "BORDER", "DATA", "N1", "N2"};
    const std::string_view kind = Kinds[bytes[0] % 10];
    const unsigned first = (start + (bytes[1] | (bytes[2] << 8))) & 0xFFFF;
    std::string line = std::string(kind) + " $" + HexWord(first);
    if (kind == "label") return line + " " + std::string(Names[(bytes[0] / 10) % 8]);
    if (kind == "comment") return line + " note " + std::to_string(bytes[3]) + "; more";
    if (kind != "entry") line += "-$" + HexWord(std::min(0xFFFFu, first + bytes[3] % 64));
    return line;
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
    std::string hints;
    bool rawHints = false;
    if (data[2] & 0x80) {
        const std::size_t count = data[at] & 15;
        rawHints = (data[at] & 0x40) != 0;
        const std::size_t hintBytes = rawHints ? count : 4 * count;
        ++at;
        if (size <= at + hintBytes) return -1;
        if (rawHints)
            hints.assign(reinterpret_cast<const char*>(data + at), count);
        else
            for (std::size_t k = 0; k < count; ++k) hints += HintLine(data + at + 4 * k, start) + "\n";
        at += hintBytes;
        arguments.push_back("--hints=game.hints");
    }
    // The program ends at $FFFF at the latest.
    const std::size_t length = std::min<std::size_t>(size - at, 0x10000 - start);
    std::string prg{static_cast<char>(data[0]), static_cast<char>(data[1])};
    prg.append(reinterpret_cast<const char*>(data + at), length);

    fuzz_scratch::InScratchDirectory scratch;
    fuzz_scratch::WriteBytes("game.prg", prg);
    if (data[2] & 0x80) fuzz_scratch::WriteBytes("game.hints", hints);
    const int exitCode = RunInProcess(dormik::RunDormik, arguments);
    if (rawHints && exitCode == 2) {
        // Only a hints file that cannot be read ends a run so, and it leaves no source.
        if (std::FILE* source = std::fopen("labels.asm", "rb")) {
            std::fclose(source);
            std::fprintf(stderr, "==fuzz== a refused hints file left a source behind\n");
            std::abort();
        }
        fuzz_scratch::RemoveAllBut({});
        return 0;
    }
    if (exitCode != 0) std::abort();
    if (RunInProcess(karvel::RunKarvel, {"labels.asm", "back.prg"}) != 0) std::abort();
    if (ReadBytes("back.prg") != prg) {
        std::fprintf(stderr, "==fuzz== the labelled source does not assemble to the program file\n");
        std::abort();
    }
    fuzz_scratch::RemoveAllBut({});
    return 0;
}

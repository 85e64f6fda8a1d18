// Fuzz target: a whole DORMIK run in-process. The first input line picks the input
// file's extension and the output name (its first byte) and gives the options (the
// rest of the line); the bytes after it are the input file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/host_files.h"
#include "disassembler/driver.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view firstLine, file;
    fuzz_scratch::SplitAtFirstLine(data, size, firstLine, file);
    const unsigned selector = firstLine.empty() ? 0 : static_cast<unsigned char>(firstLine.front());
    if (!firstLine.empty()) firstLine.remove_prefix(1);

    static const char* const extensions[] = {".prg", ".t64", ".p00", ".bin"};
    const std::string input = fuzz_scratch::ScratchDirectory() + "game" + extensions[selector % 4];
    fuzz_scratch::WriteBytes(input, file);

    std::vector<std::string> arguments{input};
    switch ((selector / 4) % 3) {
        case 1: arguments.push_back(fuzz_scratch::ScratchDirectory() + "out"); break;
        case 2: arguments.push_back(fuzz_scratch::ScratchDirectory() + "out.lst"); break;
        default: break;
    }
    for (std::string& word : fuzz_scratch::OptionWords(firstLine)) arguments.push_back(std::move(word));

    {
        fuzz_scratch::ProgramRun run;
        StartHostProgram();
        dormik::RunDormik(arguments);
        FinishHostProgram(0);
    }
    fuzz_scratch::RemoveAllBut({});
    return 0;
}

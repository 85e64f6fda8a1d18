// Fuzz target: a whole LISTRA run in-process. The first input line picks the input
// file's extension (its first byte) and gives the options (the rest of the line);
// the bytes after it are the input file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "basiclister/driver.h"
#include "common/host_files.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view firstLine, file;
    fuzz_scratch::SplitAtFirstLine(data, size, firstLine, file);
    const unsigned selector = firstLine.empty() ? 0 : static_cast<unsigned char>(firstLine.front());
    if (!firstLine.empty()) firstLine.remove_prefix(1);

    static const char* const extensions[] = {".prg", ".t64", ".p00", ".bas"};
    const std::string input = fuzz_scratch::ScratchDirectory() + "prog" + extensions[selector % 4];
    fuzz_scratch::WriteBytes(input, file);

    const std::vector<std::string> words = fuzz_scratch::OptionWords(firstLine);
    std::vector<std::string> arguments{input};
    const std::string output = fuzz_scratch::ScratchDirectory() + "out.asm";
    if ((selector / 4) % 2 == 1) arguments.emplace_back(output);
    for (const std::string& word : words) arguments.emplace_back(word);

    {
        fuzz_scratch::ProgramRun run;
        StartHostProgram();
        listra::RunListra(arguments);
        FinishHostProgram(0);
    }
    fuzz_scratch::RemoveAllBut({});
    return 0;
}

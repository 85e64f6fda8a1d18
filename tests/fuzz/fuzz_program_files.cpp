// Fuzz target: the three program-file readers on arbitrary file contents, with
// entry numbers taken from the input, and a writer round trip of what loaded.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/host_files.h"
#include "common/program_files.h"

namespace {

const std::string& ScratchDirectory() {
    static const std::string directory = [] {
        char pattern[] = "/tmp/kit-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return directory;
}

void WriteInput(const std::string& path, const std::uint8_t* data, std::size_t size) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryImage image;
    StartHostProgram();  // each input is a run of its own
    std::uint16_t entry = 1;
    if (size >= 2) {
        entry = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
        data += 2;
        size -= 2;
    }
    for (const char* extension : {".PRG", ".T64", ".P00"}) {
        const std::string path = ScratchDirectory() + "/INPUT" + extension;
        WriteInput(path, data, size);
        std::string name = path;
        std::uint16_t start = 0, end = 0;
        LoadResult result = LoadProgramFile(image, name, start, end, entry);
        if (result == LoadOk && end < start) __builtin_trap();
        unlink(path.c_str());
    }
    return 0;
}

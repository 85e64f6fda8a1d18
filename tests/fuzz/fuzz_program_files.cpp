// Fuzz target: the three program-file readers on arbitrary file contents, with
// entry numbers taken from the input, and a writer round trip of what loaded.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/host_files.h"
#include "common/program_files.h"
#include "fuzz_scratch.h"

namespace {

// Each writer's file, loaded again, gives back the range and its bytes.
void RoundTrip(const MemoryImage& image, std::uint16_t start, std::uint16_t end) {
    static MemoryImage reloaded;
    using Writer = bool (*)(const MemoryImage&, std::string&, std::uint16_t, std::uint16_t);
    for (Writer writer : {Writer{SavePrgFile}, Writer{SaveT64File}, Writer{SaveP00File}}) {
        fuzz_scratch::ProgramRun run;
        StartHostProgram();  // the file saved before was read back: a new run
        std::string name = fuzz_scratch::ScratchDirectory() + "SAVED";
        if (!writer(image, name, start, end)) __builtin_trap();
        std::uint16_t loadedStart = 0, loadedEnd = 0;
        std::string loadName = name;
        if (LoadProgramFile(reloaded, loadName, loadedStart, loadedEnd, 1) != LoadResult::LoadOk) __builtin_trap();
        if (loadedStart != start || loadedEnd != end) __builtin_trap();
        if (std::memcmp(&image.Bytes[start], &reloaded.Bytes[start], std::size_t{end} - start + 1) != 0)
            __builtin_trap();
        unlink((fuzz_scratch::ScratchDirectory() + name.substr(name.rfind('/') + 1)).c_str());
    }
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
        const std::string path = fuzz_scratch::ScratchDirectory() + "INPUT" + extension;
        fuzz_scratch::WriteBytes(path, std::string_view(reinterpret_cast<const char*>(data), size));
        std::string name = path;
        std::uint16_t start = 0, end = 0;
        LoadResult result;
        {
            fuzz_scratch::ProgramRun run;
            result = LoadProgramFile(image, name, start, end, entry);
        }
        if (result == LoadResult::LoadOk) {
            if (end < start) __builtin_trap();
            RoundTrip(image, start, end);
        }
        unlink(path.c_str());
    }
    return 0;
}

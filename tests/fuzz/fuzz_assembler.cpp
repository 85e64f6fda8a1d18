// Fuzz target: a whole KARVEL run in-process on a fuzzed main source. The first
// input line gives the command-line options; the rest is MAIN.ASM. A few include and
// binary files lie beside it, so .INCLUDE and .INCBIN reach real files, nested
// includes, an include loop, a directory and files that do not load.

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/driver.h"
#include "common/ascii_case.h"
#include "common/host_files.h"
#include "fuzz_scratch.h"

namespace {

std::string Prg(std::uint16_t start, std::string_view data) {
    std::string bytes{static_cast<char>(start & 0xFF), static_cast<char>(start >> 8)};
    return bytes.append(data);
}

// The files beside MAIN.ASM.
void WriteNeighbours() {
    using fuzz_scratch::WriteBytes;
    WriteBytes("inc.asm",
               "; included\r\n.OPT S,L\r\nVALUE = $20\r\n_local lda #VALUE\r\nINCLABEL sta $d020\r\n"
               ".LABEL back\r\n  rts\r\n");
    WriteBytes("nest.asm", ".include inc\r\nNESTED .word INCLABEL, *\r\n.incbin bin.p00\r\n");
    WriteBytes("loop.asm", ".include main.asm\r\n");
    WriteBytes("bad.asm", " lda (\r\n");
    WriteBytes("bin.prg", Prg(0x2000, std::string("\x01\x02\x03\x04", 4)));
    WriteBytes("top.prg", Prg(0xFFFE, "\xEA\xEA"));
    WriteBytes("short.prg", "\x01");
    std::string p00("C64File\0BIN", 11);
    p00.resize(0x1A, '\0');
    WriteBytes("bin.p00", p00 + Prg(0x3000, "\xAA"));
    std::string tape = "C64S tape file\r\nDemo tape\x1A......";
    tape += std::string("\x01\x01\x01\x00\x01\x00\x00\x00", 8) + std::string(24, ' ');
    tape += std::string("\x01\x01\x00\x40\x02\x40\x00\x00\x60\x00\x00\x00\x00\x00\x00\x00", 16) + std::string(16, ' ');
    tape += "\x60\x61";
    WriteBytes("bin.t64", tape);
    mkdir("dir.asm", 0755);
}

const std::set<std::string> Neighbours = {"inc.asm", "nest.asm", "loop.asm", "bad.asm", "bin.prg",   "top.prg",
                                          "short.prg", "bin.p00", "bin.t64",  "dir.asm", "main.asm"};

// Identity of every neighbour as last written. A run may replace one (.OPT O=inc.asm
// writes a program file in its place), which gives it a new inode.
struct Written {
    ino_t Inode;
    off_t Size;
};
std::map<std::string, Written>& WrittenNeighbours() {
    static std::map<std::string, Written> written;
    return written;
}

bool NeighboursIntact() {
    if (WrittenNeighbours().empty()) return false;
    for (const auto& [name, written] : WrittenNeighbours()) {
        struct stat status;
        if (stat(name.c_str(), &status) != 0 || status.st_ino != written.Inode || status.st_size != written.Size)
            return false;
    }
    return true;
}

void RestoreNeighbours() {
    if (NeighboursIntact()) return;
    fuzz_scratch::RemoveAllBut({});
    rmdir("dir.asm");
    WriteNeighbours();
    WrittenNeighbours().clear();
    for (const std::string& name : Neighbours) {
        struct stat status;
        if (name != "main.asm" && stat(name.c_str(), &status) == 0)
            WrittenNeighbours()[name] = {status.st_ino, status.st_size};
    }
}

// Sources whose file names could leave the scratch directory are refused: an
// absolute name after a directive or "=" (.INCLUDE /dev/zero would block, .OPT
// O=/etc/... would write there) and any "..".
bool StaysInScratchDirectory(std::string_view source) {
    std::string packed;
    for (char character : source)
        if (character != ' ' && character != '\t') packed += UpperAscii(character);
    if (packed.find("..") != std::string::npos) return false;
    for (const char* opening : {"=", "INCLUDE", "INCBIN"})
        for (const char* separator : {"/", "\\"})
            if (packed.find(std::string(opening) + separator) != std::string::npos) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view firstLine, source;
    fuzz_scratch::SplitAtFirstLine(data, size, firstLine, source);
    if (!StaysInScratchDirectory(source) || !StaysInScratchDirectory(firstLine)) return -1;

    fuzz_scratch::InScratchDirectory scratch;
    RestoreNeighbours();
    fuzz_scratch::WriteBytes("main.asm", source);
    std::vector<std::string> arguments{"main"};
    for (std::string& word : fuzz_scratch::OptionWords(firstLine)) arguments.push_back(std::move(word));

    {
        fuzz_scratch::ProgramRun run;
        StartHostProgram();
        karvel::RunKarvel(arguments);
        FinishHostProgram(0);
    }
    fuzz_scratch::RemoveAllBut(Neighbours);
    return 0;
}

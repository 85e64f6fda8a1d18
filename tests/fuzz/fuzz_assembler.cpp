// Fuzz target: a whole KARVEL run in-process on a fuzzed main source. The first
// input line gives the command-line options, slash options and long ones; the rest
// is MAIN.ASM. A few include and binary files lie beside it, so .INCLUDE and .INCBIN
// reach real files, nested includes, an include loop, a directory and files that do
// not load. Every file the run moves into place is watched: a label or dependency
// file never lands on the file of another output, and no file is created under a
// name with a control byte or under a name from the source cut at a NUL.

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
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

const std::set<std::string> Neighbours = {"inc.asm",   "nest.asm", "loop.asm", "bad.asm", "bin.prg", "top.prg",
                                          "short.prg", "bin.p00",  "bin.t64",  "dir.asm", "main.asm"};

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

// The arguments of the first input line: a word that begins with "--" is a long
// option as it stands, any other an option made to begin with "/". A word that
// could name a file outside the working directory ("/", "\\" or "..") is dropped.
std::vector<std::string> ArgumentWords(std::string_view text) {
    std::vector<std::string> words;
    for (std::string& word : fuzz_scratch::BlankSeparatedWords(text)) {
        if (word.starts_with("--")) {
            if (word.find_first_of("/\\") == std::string::npos && word.find("..") == std::string::npos)
                words.push_back(std::move(word));
        } else if (std::optional<std::string> option = fuzz_scratch::AsOptionWord(std::move(word))) {
            words.push_back(std::move(*option));
        }
    }
    return words;
}

// The value of the last argument with the prefix, as the command line keeps it.
std::string LastValue(const std::vector<std::string>& arguments, std::string_view prefix) {
    std::string value;
    for (const std::string& argument : arguments)
        if (argument.starts_with(prefix)) value = argument.substr(prefix.size());
    return value;
}

// The text before the NUL of every O= and R= item of the source that holds one: the
// name a host that cuts at the NUL would create.
std::vector<std::string> NamesCutAtANul(std::string_view source) {
    std::string packed;
    for (char character : source)
        if (character != ' ' && character != '\t') packed += LowerAscii(character);
    std::vector<std::string> cut;
    for (std::size_t at = packed.find('='); at != std::string::npos; at = packed.find('=', at + 1)) {
        if (at == 0 || (packed[at - 1] != 'o' && packed[at - 1] != 'r')) continue;
        const std::size_t end = std::min(packed.find_first_of(",;\r\n", at), packed.size());
        const std::string item = packed.substr(at + 1, end - at - 1);
        const std::size_t nul = item.find('\0');
        if (nul != std::string::npos && nul > 0) cut.push_back(item.substr(0, nul));
    }
    return cut;
}

// Names moved into the scratch directory since the last call (outputs are written
// to a temporary file and moved over their target when complete), lower-cased. The
// moves out of the temporary names are watched too: the kernel would merge two
// moves to one name that follow each other.
std::vector<std::string> NamesMovedIn() {
    static const int watch = [] {
        const int descriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (descriptor < 0 ||
            inotify_add_watch(descriptor, fuzz_scratch::ScratchDirectory().c_str(), IN_MOVED_FROM | IN_MOVED_TO) < 0)
            std::abort();
        return descriptor;
    }();
    std::vector<std::string> names;
    alignas(inotify_event) char buffer[16384];
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0) names.push_back(LowerAsciiText(event->name));
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return names;
}

[[noreturn]] void Broken(const char* promise, const std::string& name) {
    std::fprintf(stderr, "==fuzz== %s: \"%s\"\n", promise, name.c_str());
    std::abort();
}

// What the run moved into place against what it promises.
void CheckOutputs(const std::vector<std::string>& moved, const std::vector<std::string>& arguments,
                  std::string_view source) {
    std::vector<std::string> toolFiles;
    for (std::string_view prefix : {"--deps=", "--vice-labels="})
        if (std::string name = LastValue(arguments, prefix); !name.empty()) toolFiles.push_back(LowerAsciiText(name));
    const std::vector<std::string> cut = NamesCutAtANul(source);
    for (const std::string& name : moved) {
        if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            Broken("a file was created under a name with a control byte", name);
        const bool toolFile = std::find(toolFiles.begin(), toolFiles.end(), name) != toolFiles.end();
        if (!toolFile && std::find(cut.begin(), cut.end(), name) != cut.end())
            Broken("a file was created under a name cut at a NUL", name);
        // Only the program file may land on another output's file (on a report of its name).
        if (toolFile && std::count(moved.begin(), moved.end(), name) > 1)
            Broken("two outputs of the run went to one file", name);
    }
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
    for (std::string& word : ArgumentWords(firstLine)) arguments.push_back(std::move(word));

    NamesMovedIn();
    {
        fuzz_scratch::ProgramRun run;
        StartHostProgram();
        karvel::RunKarvel(arguments);
        FinishHostProgram(0);
    }
    CheckOutputs(NamesMovedIn(), arguments, source);
    fuzz_scratch::RemoveAllBut(Neighbours);
    return 0;
}

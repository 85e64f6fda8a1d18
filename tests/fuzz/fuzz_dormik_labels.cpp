// Fuzz target: dormik --labels for each --syntax, whole runs in-process, on a fuzzed
// program file and, now and then, a fuzzed hints file beside it, and the source
// assembled again: by karvel in-process, by 64tass, ACME and ca65 (cl65) as programs
// where they are on the PATH. Each must give the very same program file. Input: the
// load address (2 bytes, low first), a byte whose low two bits count the entry points
// and whose high bit asks for hints, that many entry points (2 bytes each), then with
// hints a byte whose low four bits count them and whose bit 6 takes them as raw text,
// the hints (4 bytes each: kind and name, offset from the load address low and high,
// length; or that many raw bytes), then the program's bytes. A hints file that cannot
// be read may end the run with exit code 2 and no source; every other run must succeed.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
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

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream directories(path != nullptr ? path : "");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        directory += '/';
        directory += program;
        if (directory.size() > program.size() + 1 && access(directory.c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Runs a program of the PATH in the current directory, its output thrown away; its
// exit code, or -1 when it could not start.
int RunPeer(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    // libFuzzer's timer signal may interrupt the wait.
    int status = 0;
    pid_t waited = 0;
    do {
        waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A syntax of --syntax and the command that assembles its labels.asm into back.prg;
// no command for KARVEL, which runs in-process.
struct Assembler {
    const char* Syntax;
    std::vector<std::string> Command;
};

const std::vector<Assembler>& Assemblers() {
    static const std::vector<Assembler> assemblers = [] {
        std::vector<Assembler> found = {{"karvel", {}}};
        const std::vector<Assembler> peers = {
            {"64tass", {"64tass", "--quiet", "-o", "back.prg", "labels.asm"}},
            {"acme", {"acme", "-f", "cbm", "-o", "back.prg", "labels.asm"}},
            {"ca65", {"cl65", "-t", "none", "-o", "back.prg", "labels.asm"}},
        };
        for (const Assembler& peer : peers)
            if (OnPath(peer.Command.front())) found.push_back(peer);
        return found;
    }();
    return assemblers;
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
    for (const Assembler& assembler : Assemblers()) {
        std::vector<std::string> withSyntax = arguments;
        withSyntax.push_back(std::string("--syntax=") + assembler.Syntax);
        const int written = RunInProcess(dormik::RunDormik, withSyntax);
        if (rawHints && written == 2) {
            // Only a hints file that cannot be read ends a run so, and it leaves no source.
            if (std::FILE* source = std::fopen("labels.asm", "rb")) {
                std::fclose(source);
                std::fprintf(stderr, "==fuzz== a refused hints file left a source behind\n");
                std::abort();
            }
            break;
        }
        if (written != 0) std::abort();
        std::remove("back.prg");
        const int exitCode = assembler.Command.empty() ? RunInProcess(karvel::RunKarvel, {"labels.asm", "back.prg"})
                                                       : RunPeer(assembler.Command);
        if (exitCode != 0 || ReadBytes("back.prg") != prg) {
            std::fprintf(stderr,
                         "==fuzz== the labelled source for %s does not assemble to the program file (exit code %d)\n",
                         assembler.Syntax, exitCode);
            std::abort();
        }
    }
    fuzz_scratch::RemoveAllBut({});
    return 0;
}

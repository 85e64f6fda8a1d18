/*
 * Starts child programs for the tests, captures their output streams and exit code, and turns code
 * page 437 text into the UTF-8 that outputs are compared with. Most of it serves RunProgram, which
 * gets the command words from CommandOf, forks, sets up the child's user and limits, and lets
 * ReadBothStreams drain both pipes before it waits for the child. The conversion functions build
 * on that by running iconv in a scratch directory. The path of iconv and the copies made for the
 * user nobody are kept in static variables, so each is worked out once per process.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace test_support {

namespace {

// Null when the host has no such user. The C library may reuse the record, so callers take the ids
// out of it early.
const passwd* NobodyUser() { return getpwnam("nobody"); }

// Compares the exact text: another spelling of the same path counts as foreign, gets no runner and
// keeps its CR LF line ends.
bool IsKitProgram(const std::string& program) {
    return program == KarvelPath || program == DormikPath || program == ListraPath;
}

// A copy of the program in a folder that every user can enter: the build may lie
// where the user nobody cannot (a clone under /root or under mktemp -d).
std::string CopyForAllUsers(const std::string& program) {
    // Static, so the copies outlive a single run and the folder goes when the process ends.
    static const ScratchDir folder;
    static std::map<std::string, std::string> copies;
    auto known = copies.find(program);
    if (known != copies.end()) return known->second;
    // Entering a path takes the execute right on each directory along it, so the folder and the
    // subfolder below are both opened.
    OpenToAllUsers(folder.Path(), false);
    // The first program lands in folder/0, the second in folder/1: programs with the same file
    // name do not collide, and each keeps its name.
    const std::filesystem::path copy =
        folder / std::to_string(copies.size()) / std::filesystem::path(program).filename();
    std::filesystem::create_directory(copy.parent_path());
    OpenToAllUsers(copy.parent_path(), false);
    std::filesystem::copy_file(program, copy);
    OpenToAllUsers(copy, false);
    return copies.emplace(program, copy.string()).first->second;
}

// The words that start the program: the runner first for the kit's programs.
std::vector<std::string> CommandOf(const std::string& program) {
    if (ProgramRunner.empty() || !IsKitProgram(program)) return {program};
    return {ProgramRunner, program};
}

std::string WithLfLineEnds(const std::string& text) {
    std::string lf;
    lf.reserve(text.size());
    // Drops a CR only when LF follows at once: "a\r\n" becomes "a\n", while a lone CR or one at
    // the very end stays.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lf += text[i];
    return lf;
}

}  // namespace

std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // An unset PATH is searched like an empty one and finds nothing.
    std::stringstream directories(path != nullptr ? path : "");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        std::string candidate = directory;
        candidate += '/';
        candidate += program;
        // Empty PATH entries, which a shell takes as the current directory, are passed over. The
        // first hit wins.
        if (!directory.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

std::string ProgramCommandText(const std::string& program) {
    std::string text;
    // The words are joined by single blanks without quoting, so a path with blanks would fall
    // apart in a shell.
    for (const std::string& word : CommandOf(program)) text += (text.empty() ? "" : " ") + word;
    return text;
}

std::string ProgramPathArgument(const std::filesystem::path& path) {
    std::string text = path.string();
    // "/tmp/a" becomes "Z:\tmp\a"; a relative path is returned unchanged, with its '/' separators.
    if (!ProgramsRunOnWindows || text.empty() || text.front() != '/') return text;
    std::replace(text.begin(), text.end(), '/', '\\');
    return "Z:" + text;
}

bool NonRootUserAvailable() { return geteuid() != 0 || NobodyUser() != nullptr; }

void OpenToAllUsers(const std::filesystem::path& path, bool writable) {
    using std::filesystem::perms;
    // Gives mode 0755, or 0777 when writable. The mode replaces the old one and, unlike that of a
    // newly created file, is not cut by the umask.
    perms reach = perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec;
    if (writable) reach |= perms::group_write | perms::others_write;
    std::filesystem::permissions(path, reach, std::filesystem::perm_options::replace);
}

namespace {

// Reads standard output and standard error until both end: each on its own, and
// together in the order they arrived.
void ReadBothStreams(int output, int error, ProgramRun& run) {
    pollfd ends[2] = {{output, POLLIN, 0}, {error, POLLIN, 0}};
    std::string* const streams[2] = {&run.StandardOutput, &run.StandardError};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        // Waits without a limit: the loop ends only when every holder of the write ends has closed
        // them, including processes the child started.
        if (poll(ends, 2, -1) < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("poll failed");
        }
        for (int i = 0; i < 2; ++i) {
            // Tests for any event, not just POLLIN, since the end of a pipe may be reported as
            // POLLHUP alone; the read then returns 0 and closes this end.
            if (ends[i].fd < 0 || ends[i].revents == 0) continue;
            const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                streams[i]->append(buffer, static_cast<std::size_t>(got));
                run.Output.append(buffer, static_cast<std::size_t>(got));
            } else {
                close(ends[i].fd);
                // poll ignores a negative descriptor and sets its revents to 0, so a finished
                // stream is not read again.
                ends[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workDir, long fileSizeLimit, bool asNonRootUser,
                      unsigned timeoutSeconds) {
    // Stays null when the tests do not run as root, and the child then keeps the current user.
    const passwd* nobody = (asNonRootUser && geteuid() == 0) ? NobodyUser() : nullptr;
    // The copy is made before the fork, so that the parent's map remembers it for later runs.
    const std::vector<std::string> command = CommandOf(nobody != nullptr ? CopyForAllUsers(program) : program);
    const gid_t nobodyGroup = nobody ? nobody->pw_gid : 0;
    const uid_t nobodyUser = nobody ? nobody->pw_uid : 0;
    int pipeEnds[2];
    int errorEnds[2];
    if (pipe(pipeEnds) != 0 || pipe(errorEnds) != 0) throw std::runtime_error("pipe failed");
    pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(errorEnds[1], STDERR_FILENO);
        for (int end : {pipeEnds[0], pipeEnds[1], errorEnds[0], errorEnds[1]}) close(end);
        // The order matters: after setuid the process no longer has the right to change its
        // groups. Exit code 125 marks a failed switch, 126 a failed chdir and 127 a failed execv.
        if (nobody != nullptr && (setgroups(0, nullptr) != 0 || setgid(nobodyGroup) != 0 || setuid(nobodyUser) != 0))
            _exit(125);
        // Runs after the switch of user, so workDir must be open to nobody in that case.
        if (chdir(workDir.c_str()) != 0) _exit(126);
        if (fileSizeLimit > 0) {
            rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (timeoutSeconds > 0) alarm(timeoutSeconds);  // the timer survives execv
        std::vector<char*> argv;
        argv.reserve(command.size() + arguments.size() + 1);
        // argv only points into command and arguments, which stay alive until execv replaces the
        // process.
        for (const auto& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        // execv does not search PATH, so the program must be given as a path; a relative one is
        // resolved from workDir.
        execv(command.front().c_str(), argv.data());
        _exit(127);
    }
    // While the parent held these write ends, the pipes would never reach their end and
    // ReadBothStreams would hang.
    close(pipeEnds[1]);
    close(errorEnds[1]);
    ProgramRun run;
    // Must come before waitpid: a child that fills a pipe blocks until someone reads it.
    ReadBothStreams(pipeEnds[0], errorEnds[0], run);
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gets 128 plus its number, so SIGALRM (14) gives 142, the value of
    // TimedOutExitCode.
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (ProgramsRunOnWindows && IsKitProgram(program)) {
        run.Output = WithLfLineEnds(run.Output);
        run.StandardOutput = WithLfLineEnds(run.StandardOutput);
        run.StandardError = WithLfLineEnds(run.StandardError);
    }
    return run;
}

namespace {

// The glyphs code page 437 draws for $00-$1F (NUL as its symbol) and for $7F.
const std::vector<std::string> ControlGlyphs = {
    "␀", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};
const std::string HouseGlyph = "⌂";

std::string FindIconv() {
    for (const char* candidate : {"/usr/bin/iconv", "/bin/iconv", "/usr/local/bin/iconv"})
        if (access(candidate, X_OK) == 0) return candidate;
    return "";
}

}  // namespace

std::optional<std::string> IconvCp437ToUtf8(const std::string& cp437) {
    // Looked up once; a missing iconv is remembered too.
    static const std::string iconv = FindIconv();
    if (iconv.empty()) return std::nullopt;
    ScratchDir dir;
    WriteFile(dir / "in.txt", cp437);
    const ProgramRun run = RunProgram(iconv, {"-f", "CP437", "-t", "UTF-8", "-o", "out.txt", "in.txt"}, dir.Path());
    if (run.ExitCode != 0 || !FileExists(dir / "out.txt")) return std::nullopt;
    return ReadFile(dir / "out.txt");
}

std::optional<std::string> Utf8OfCp437Lines(const std::string& crLfLines) {
    const std::optional<std::string> converted = IconvCp437ToUtf8(crLfLines);
    if (!converted) return std::nullopt;
    // iconv passes CR, LF and the other control bytes through, and no byte of a
    // longer UTF-8 sequence is below $80, so they can be replaced afterwards.
    std::string text;
    std::size_t start = 0;
    while (start < converted->size()) {
        std::size_t end = converted->find("\r\n", start);
        if (end == std::string::npos) end = converted->size();
        for (std::size_t i = start; i < end; ++i) {
            // Where char is signed, a byte from $80 up would be negative, pass the test below $20
            // and index outside the table.
            const auto byte = static_cast<unsigned char>((*converted)[i]);
            if (byte < 0x20)
                text += ControlGlyphs[byte];
            else if (byte == 0x7F)
                text += HouseGlyph;
            else
                text += static_cast<char>(byte);
        }
        // A last line without CR LF gets no LF: "A\r\nB" gives "A\nB". A CR that stands alone is
        // drawn as glyph 13, "♪".
        if (end < converted->size()) text += '\n';
        // Steps over CR LF; after an unended last line it passes the size and ends the loop.
        start = end + 2;
    }
    return text;
}

// A tab or a CR makes it false, and empty text is true. The cast keeps bytes from $80 up from
// counting as negative.
bool HoldsNoControlByteButLf(const std::string& text) {
    return std::none_of(text.begin(), text.end(),
                        [](char byte) { return static_cast<unsigned char>(byte) < 0x20 && byte != '\n'; });
}

}  // namespace test_support

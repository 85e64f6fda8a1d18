#pragma once
// Helpers shared by the unit and end-to-end tests.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// A fresh directory under the system's temporary folder, removed with the object.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Names of the entries, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);
bool FileExists(const std::filesystem::path& path);

// Bytes written as hex pairs ("0B 08 0A 00"), for fixtures.
std::string Bytes(const std::string& hexPairs);

// Joins lines with CR LF after each, as the programs write text files.
std::string CrLfLines(const std::vector<std::string>& lines);
// Joins lines with LF after each, as the programs write the console.
std::string LfLines(const std::vector<std::string>& lines);

// Where the tests take the kit's programs from: the native build, or the Windows
// build run through a runner (wine) by the end-to-end tests of make test-windows.
inline const std::string KarvelPath = KARVEL_PATH;
inline const std::string DormikPath = DORMIK_PATH;
inline const std::string ListraPath = LISTRA_PATH;
// Put before the path of a kit program to start it; empty for native programs.
inline const std::string ProgramRunner = KIT_PROGRAM_RUNNER;
// The programs are Windows programs: their console lines end with CR LF, an argument
// that begins with '/' is an option, and POSIX users, permissions, FIFOs and signals
// do not reach them.
inline constexpr bool ProgramsRunOnWindows = KIT_WINDOWS_PROGRAMS;

struct ProgramRun {
    int ExitCode = -1;
    // Standard output and standard error together, as they came, and each alone. The
    // Windows programs' CR LF line ends arrive as LF, so one expectation serves both
    // builds (a test that starts them through ProgramRunner itself sees the CR LF).
    std::string Output;
    std::string StandardOutput;
    std::string StandardError;
};

// The runner and the program as one line for a shell or a makefile.
std::string ProgramCommandText(const std::string& program);
// An absolute path as an argument of the kit's programs; for the Windows programs
// in the form Wine gives it (drive Z: is the root, '\' separates), since there a
// name that begins with '/' is an option.
std::string ProgramPathArgument(const std::filesystem::path& path);

// Runs a program with the arguments in the given directory; a kit program through
// ProgramRunner. fileSizeLimit
// greater than 0 sets RLIMIT_FSIZE for the child; asNonRootUser runs it as the
// user "nobody" when the tests run as root (see NonRootUserAvailable), from a copy
// that nobody can reach.
// timeoutSeconds greater than 0 ends a child that runs longer with SIGALRM; its
// exit code is then TimedOutExitCode.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workDir, long fileSizeLimit = 0, bool asNonRootUser = false,
                      unsigned timeoutSeconds = 0);
inline constexpr int TimedOutExitCode = 128 + 14;

// True when RunProgram can run a program as a user without root's rights: the
// tests run as such a user already, or as root with a "nobody" user to switch to.
// Directories that such a program must reach need to be open to all users.
bool NonRootUserAvailable();
void OpenToAllUsers(const std::filesystem::path& path, bool writable);

// The host's iconv -f CP437 -t UTF-8 applied to the bytes; nothing when there is no
// iconv or it fails. It leaves $00-$1F and $7F as they are.
std::optional<std::string> IconvCp437ToUtf8(const std::string& cp437);

// What the --utf8 outputs must hold for a code page 437 text of CR LF lines: each
// line converted by iconv, with $00-$1F and $7F as the graphic characters code page
// 437 draws for them, and ended with LF. Nothing when iconv is missing.
std::optional<std::string> Utf8OfCp437Lines(const std::string& crLfLines);

// The path of a program on PATH that may be run, or empty: the peer tools some tests
// compare with.
std::string FindOnPath(const std::string& program);

// True when no byte of the text is below $20 except LF.
bool HoldsNoControlByteButLf(const std::string& text);

inline const std::filesystem::path CorpusDir = CORPUS_DIR;
// The reason a corpus test gives for skipping when the folder it reads is missing.
inline std::string NoCorpusAt(const std::filesystem::path& folder) {
    return "no corpus at " + folder.string() + " (configure with -DKIT_CORPUS_DIR=<the corpus folder>)";
}
inline const std::filesystem::path FixtureDir = FIXTURE_DIR;

}  // namespace test_support

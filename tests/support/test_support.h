#pragma once
// Helpers shared by the unit and end-to-end tests.

#include <filesystem>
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

struct ProgramRun {
    int ExitCode = -1;
    std::string Output;  // standard output and standard error together
};

// Runs a built program with the arguments in the given directory. fileSizeLimit
// greater than 0 sets RLIMIT_FSIZE for the child; asNonRootUser runs it as the
// user "nobody" when the tests run as root (see NonRootUserAvailable).
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& workDir, long fileSizeLimit = 0,
                      bool asNonRootUser = false);

// True when RunProgram can run a program as a user without root's rights: the
// tests run as such a user already, or as root with a "nobody" user to switch to.
// Directories that such a program must reach need to be open to all users.
bool NonRootUserAvailable();
void OpenToAllUsers(const std::filesystem::path& path, bool writable);

inline const std::string KarvelPath = KARVEL_PATH;
inline const std::string DormikPath = DORMIK_PATH;
inline const std::string ListraPath = LISTRA_PATH;
inline const std::filesystem::path CorpusDir = CORPUS_DIR;
inline const std::filesystem::path FixtureDir = FIXTURE_DIR;

}  // namespace test_support

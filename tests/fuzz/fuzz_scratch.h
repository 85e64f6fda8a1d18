#pragma once
// Helpers shared by the fuzz targets that run a whole program in-process: a private
// working directory, a silenced console and option texts taken from the input.

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/host_files.h"

// The programs end a failed read or write with _Exit(ExitInputOutputFailed), which
// would end the fuzzer without a word and without keeping the input. The targets
// link with --wrap=_Exit: inside a program run the wrapper aborts instead, which
// libFuzzer reports as a crash and keeps; any other _Exit works as ever.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" [[noreturn]] void __real__Exit(int status);

namespace fuzz_scratch {

inline bool& InProgramRun() {
    static bool inRun = false;
    return inRun;
}

// Marks the span of one program run for the _Exit wrapper.
class ProgramRun {
public:
    ProgramRun() { InProgramRun() = true; }
    ~ProgramRun() { InProgramRun() = false; }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
};

}  // namespace fuzz_scratch

// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" [[noreturn]] void __wrap__Exit(int status) {
    // libFuzzer's own ends (70 for a timeout, 77 for a crash) pass through.
    if (!fuzz_scratch::InProgramRun() || status != ExitInputOutputFailed) __real__Exit(status);
    std::fprintf(stderr, "==fuzz== the program ended itself with _Exit(%d) during the run\n", status);
    fuzz_scratch::InProgramRun() = false;  // libFuzzer's own _Exit after the report
    std::abort();
}

namespace fuzz_scratch {

inline const std::string& ScratchDirectory();

// Removes the scratch directory and what it holds (files and empty directories) at
// the end of a fuzzing run.
inline void RemoveScratchDirectory() {
    const std::string& directory = ScratchDirectory();
    if (DIR* listing = opendir(directory.c_str())) {
        std::vector<std::string> names;
        while (dirent* entry = readdir(listing)) names.emplace_back(entry->d_name);
        closedir(listing);
        for (const std::string& name : names) {
            if (name == "." || name == "..") continue;
            const std::string path = directory + name;
            if (unlink(path.c_str()) != 0) rmdir(path.c_str());
        }
    }
    rmdir(directory.c_str());
}

// A fresh directory under /tmp, made at the first call; its path ends in '/'. The
// first call also sends standard output to /dev/null, where the programs' screen
// lines go.
inline const std::string& ScratchDirectory() {
    static const std::string directory = [] {
        char pattern[] = "/tmp/kit-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (made == nullptr) std::abort();
        int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0) std::abort();
        close(null);
        return std::string(made) + "/";
    }();
    // Registered after the name is made, so that it runs before the name is gone.
    static const bool removedAtExit = std::atexit(RemoveScratchDirectory) == 0;
    (void)removedAtExit;
    return directory;
}

// Runs a program with the scratch directory as its working directory and goes back
// afterwards: libFuzzer reads and writes its corpus by relative names between runs.
class InScratchDirectory {
public:
    InScratchDirectory() : previous_(open(".", O_RDONLY | O_DIRECTORY)) {
        if (previous_ < 0 || chdir(ScratchDirectory().c_str()) != 0) std::abort();
    }
    ~InScratchDirectory() {
        if (fchdir(previous_) != 0) std::abort();
        close(previous_);
    }
    InScratchDirectory(const InScratchDirectory&) = delete;
    InScratchDirectory& operator=(const InScratchDirectory&) = delete;

private:
    int previous_;
};

inline void WriteBytes(const std::string& name, std::string_view bytes) {
    FILE* file = std::fopen(name.c_str(), "wb");
    if (file == nullptr) std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
    if (std::fclose(file) != 0) std::abort();
}

// Removes every file of the scratch directory except the kept names, so that one
// run's outputs never become the next run's inputs.
inline void RemoveAllBut(const std::set<std::string>& kept) {
    DIR* listing = opendir(ScratchDirectory().c_str());
    if (listing == nullptr) std::abort();
    std::vector<std::string> doomed;
    while (dirent* entry = readdir(listing)) {
        std::string name = entry->d_name;
        if (name != "." && name != ".." && kept.count(name) == 0) doomed.push_back(name);
    }
    closedir(listing);
    for (const std::string& name : doomed) unlink((ScratchDirectory() + name).c_str());
}

// The words of the first input line, separated by blanks: at most 16.
inline std::vector<std::string> BlankSeparatedWords(std::string_view text) {
    std::vector<std::string> words;
    std::size_t position = 0;
    while (position <= text.size() && words.size() < 16) {
        std::size_t blank = text.find(' ', position);
        if (blank == std::string_view::npos) blank = text.size();
        std::string word(text.substr(position, blank - position));
        position = blank + 1;
        if (!word.empty()) words.push_back(std::move(word));
    }
    return words;
}

// The word made to begin with '/'; none when it would read as a host path (a further
// '/' or '\'), so that no option can name a file outside the working directory.
inline std::optional<std::string> AsOptionWord(std::string word) {
    if (word.front() != '/') word.insert(word.begin(), '/');
    if (word.find_first_of("/\\", 1) != std::string::npos) return std::nullopt;
    return word;
}

// The option arguments of the first input line, each made to begin with '/'.
inline std::vector<std::string> OptionWords(std::string_view text) {
    std::vector<std::string> words;
    for (std::string& word : BlankSeparatedWords(text))
        if (std::optional<std::string> option = AsOptionWord(std::move(word))) words.push_back(std::move(*option));
    return words;
}

// Splits an input into its first line (the options) and the rest (the file).
inline void SplitAtFirstLine(const std::uint8_t* data, std::size_t size, std::string_view& firstLine,
                             std::string_view& rest) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    std::size_t end = all.find('\n');
    if (end == std::string_view::npos) {
        firstLine = all;
        rest = {};
        return;
    }
    firstLine = all.substr(0, end);
    rest = all.substr(end + 1);
}

}  // namespace fuzz_scratch

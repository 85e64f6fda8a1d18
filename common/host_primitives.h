#pragma once
// The few functions that each host gives the host layer: host_files_posix.cpp or
// host_files_windows.cpp defines them, host_files_shared.cpp builds the input and
// output files, the run's inputs, the pending temporaries and the fatal path on them.
// The programs use host_files.h only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/host_files.h"

namespace host {

// What tells one opened file from every other, as far as the host can tell.
struct FileIdentity {
    std::uint64_t Volume = 0;  // device, or volume serial number
    std::uint64_t Index = 0;   // inode, or file index on the volume
    // The change time (POSIX) or creation time (Windows): tells a file from a later
    // one that reuses the index of a deleted input.
    std::int64_t Time = 0;
    std::int64_t TimeFraction = 0;

    bool operator==(const FileIdentity&) const = default;
};

// Shared: whether an input of this run has the identity.
bool IsInputOfRun(const FileIdentity& identity);

// The separator of path components; the other of '/' and '\\' becomes it.
extern const char Separator;
// The line end of the console and of the fatal message.
extern const std::string_view ConsoleLineEnd;

// Lets writes past a file-size limit or into a closed pipe fail as values, and the
// like; called once when the program starts.
void PrepareProgram();
HostFileHandle StandardOutput();
HostFileHandle StandardError();
HostFileHandle StandardInput();
// Reads at most count bytes from a stream (a pipe or console): how many, 0 at the end
// or on failure.
std::size_t ReadSome(HostFileHandle file, char* bytes, std::size_t count);
// Whether a stream has bytes to read (or has ended, or failed) within the milliseconds.
bool WaitForInput(HostFileHandle file, int milliseconds);

struct OpenedInput {
    HostFileHandle File;
    std::uint64_t Size;
    FileIdentity Identity;
};
// A regular file opened for reading; nothing when there is none under the name.
std::optional<OpenedInput> OpenInput(std::string_view printedName);
// Reads at most count bytes at the offset: how many, 0 at the end or on failure.
std::size_t ReadSomeAt(HostFileHandle file, std::uint64_t offset, char* bytes, std::size_t count);

struct OpenedOutput {
    HostFileHandle File;
    std::string Target;
    // The file written, to be moved over the target; empty when the target (a
    // device or FIFO) is written in place.
    std::string Temporary;
};
// Opens what an output under the name is written to; nothing when the name cannot
// be a file of this run (see OutputFile::Create).
std::optional<OpenedOutput> CreateOutput(std::string_view printedName);
bool WriteAll(HostFileHandle file, const char* bytes, std::size_t count);
bool Close(HostFileHandle file);
// Moves the temporary over the target, replacing what is there.
bool Replace(const std::string& temporary, const std::string& target);
void RemoveFile(const std::string& path);

// The identity of the file the name reaches, if there is one.
std::optional<FileIdentity> IdentityOf(std::string_view name);

}  // namespace host

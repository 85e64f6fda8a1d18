#pragma once
// The host layer: files, names, console and the fatal I/O path, as the programs
// expect them from an MS-DOS style system, mapped onto the host. What is the same on
// every host is in host_files_shared.cpp, built on the few functions of
// host_primitives.h that the build takes from host_files_posix.cpp or
// host_files_windows.cpp.
//
// Names reach this layer as the programs print them (upper case, '\' or '/' as
// separators), in UTF-8 beyond ASCII. Opening resolves each path component exactly,
// or else ignoring ASCII case (on Windows the file system itself does). Outputs go
// to a temporary file beside the target and are moved over it when complete, so a
// failed run never leaves a truncated file in place.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The host's reference to an open file: a descriptor on POSIX, a handle (HANDLE)
// on Windows, where the file functions take handles and no C runtime descriptor
// needs to stand between.
#ifdef _WIN32
using HostFileHandle = void*;
inline constexpr HostFileHandle NoHostFile = nullptr;
#else
using HostFileHandle = int;
inline constexpr HostFileHandle NoHostFile = -1;
#endif

// Exit code of a read, seek, write or close that failed after a file was opened.
inline constexpr int ExitInputOutputFailed = 74;

// Call first in main: begins a run (no file has been read yet) and lets writes
// past a file-size limit or into a closed pipe fail as values instead of signals.
void StartHostProgram();

// The program's arguments after its own name. On Windows they come from the UTF-16
// command line, as UTF-8, so names beyond ASCII reach the wide file functions whole.
std::vector<std::string> HostArguments(int argc, char** argv);

// Prints "Error:  Input or output failed on " and the name, removes the temporary
// files of unfinished outputs and ends the program with ExitInputOutputFailed.
[[noreturn]] void FailInputOutput(std::string_view printedName);

// The host path that opening the printed name would use.
std::string ResolveExistingPath(std::string_view printedName);
// The name with the host's separator; no component resolved.
std::string HostPathOf(std::string_view printedName);
// The absolute form of a host path, "." and ".." resolved (on Windows with the
// current drive, and that drive's current directory for "C:name").
std::string AbsoluteHostPath(std::string_view hostPath);
// The name as given, but its last component spelled as on disk when the file exists:
// names derived from an input take the case the input has there.
std::string SpelledAsOnDisk(std::string_view name);
// The path a file was opened under, for messages and dependency files: relative as
// given and every existing component in its case on disk (POSIX: with '/').
std::string PathAsOpened(std::string_view name);
// What tells one existing file from another whatever name reaches it (device and
// inode, or volume and file index); empty when there is no such file.
std::string FileIdentityOf(std::string_view name);
// What tells the file an output of that name would write from the file of another
// output: the file's identity when it exists, else its directory's and the last
// component ignoring ASCII case (creating the one resolves the other to it). Empty
// when the directory is missing too.
std::string OutputFileIdentity(std::string_view printedName);
// A name with a control byte (below $20) cannot be created, as on MS-DOS: the host
// would otherwise cut it at a NUL or make a file no other program can name.
bool IsCreatableName(std::string_view printedName);
// False for a name that holds a NUL: the host would open the file of the name cut there.
bool NamesAFile(std::string_view printedName);

// An input file read by position. Every file opened here counts as an input of the
// run: no output may replace it.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    // False when the file does not exist, cannot be read or is not a regular file
    // (a directory, FIFO or device). A file the run reads only to replace it does
    // not count as an input.
    bool Open(std::string_view printedName, bool countsAsInput = true);
    std::uint64_t Size() const { return size_; }
    // Reads exactly count bytes; anything less is a fatal I/O failure.
    void ReadAt(std::uint64_t offset, void* buffer, std::size_t count);
    void Close();

private:
    HostFileHandle file_ = NoHostFile;
    std::uint64_t size_ = 0;
    std::string name_;
};

// The whole file in memory; false when it cannot be opened.
bool ReadWholeFile(std::string_view printedName, std::string& contents);
// The same for a file that this run updates and then replaces as an output (a disk
// image): it does not count as an input.
bool ReadFileToUpdate(std::string_view printedName, std::string& contents);

// Walks the lines of a text as the programs read them: a line ends at CR, CR LF or
// LF, a Ctrl-Z byte ends the text, and a final line end starts no further line.
class TextLineCursor {
public:
    explicit TextLineCursor(std::string_view text = {});
    bool AtEnd() const { return position_ >= text_.size(); }
    // The next line, without its end.
    std::string_view Next();
    // Where the next line starts; MoveTo goes back to such a place.
    std::size_t Position() const { return position_; }
    void MoveTo(std::size_t position);

private:
    // Where the line that starts at the position ends: at its CR or LF, or the text's end.
    std::size_t LineEnd() const;

    std::string_view text_;
    std::size_t position_ = 0;
};

// Every line of a text, as TextLineCursor reads them.
std::vector<std::string_view> SplitTextLines(std::string_view text);

// An output file: program file, report, listing, dump or text.
class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // An output that was never committed is discarded.
    ~OutputFile();

    // False when the file cannot be created: its directory is missing or not
    // writable, the name is a directory, or it is an input of this run.
    bool Create(std::string_view printedName);
    bool IsOpen() const { return file_ != NoHostFile; }
    void Write(std::string_view bytes);
    void Write(const void* bytes, std::size_t count);
    // The text followed by CR LF; in UTF-8 mode the text converted from code page
    // 437 to UTF-8 and followed by LF.
    void WriteLine(std::string_view text);
    // The mode of the text lines that follow; it outlasts Create.
    void SetUtf8Lines(bool utf8) { utf8Lines_ = utf8; }
    // Writes what is buffered, closes and moves the file into place.
    void Commit();
    void Discard();

private:
    void Flush();

    HostFileHandle file_ = NoHostFile;
    bool utf8Lines_ = false;
    std::string name_;
    std::string targetPath_;
    // Empty when the target is a device or FIFO, which is written in place.
    std::string temporaryPath_;
    std::string buffer_;
    std::string convertedLine_;  // kept, so that converting a line allocates rarely
};

// One console line, ended with LF (with CR LF on Windows, as on MS-DOS).
void ConsoleLine(std::string_view text);
// Standard input and output as byte streams, for a program that talks a protocol
// over them: the bytes as they are, no line ends added or changed, nothing buffered.
// ReadStandardInput gives how many bytes it read, 0 at the end of input or on failure.
std::size_t ReadStandardInput(char* bytes, std::size_t count);
bool WriteStandardOutput(std::string_view bytes);
// Waits at most the milliseconds for standard input to have bytes (or its end):
// false when the time passed first, or at once when the input cannot be waited on.
bool WaitForStandardInput(int milliseconds);
// Flushes the console; the exit code to end with (ExitInputOutputFailed when the
// console could not be written).
int FinishHostProgram(int exitCode);

// One entry of a folder: its name, and whether it is a folder or a regular file.
// Links (and reparse points) are neither, so a walk that follows only these never
// leaves the tree it started in.
struct FolderEntry {
    std::string Name;
    bool IsFolder = false;
    bool IsFile = false;
};
// The entries of the folder at the host path, "." and ".." left out; empty when it
// cannot be read.
std::vector<FolderEntry> ListFolder(std::string_view hostPath);

// On a host whose separator is '/', an argument that begins with '/' and holds a
// further '/' is a file name, not an option. On Windows an argument that begins
// with '/' is always an option: absolute names there are "C:\..." or "\...".
bool IsHostPathArgument(std::string_view argument);

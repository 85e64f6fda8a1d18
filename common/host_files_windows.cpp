// The host layer on Windows. Names stay UTF-8 inside the programs and become UTF-16
// for the wide file functions; the file system finds names whatever their case, so
// no component needs resolving. Files are kept as the handles the file functions
// return.
#include "common/host_primitives.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

std::wstring Wide(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(std::max(length, 0)), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(std::max(length, 0)), '\0');
    if (length > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

// The volume and the file's index on it, and the creation time.
host::FileIdentity IdentityOfInformation(const BY_HANDLE_FILE_INFORMATION& information) {
    const auto wide = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; };
    return {information.dwVolumeSerialNumber, wide(information.nFileIndexHigh, information.nFileIndexLow),
            static_cast<std::int64_t>(
                wide(information.ftCreationTime.dwHighDateTime, information.ftCreationTime.dwLowDateTime)),
            0};
}

// Where the last component starts: after the last separator or drive colon.
std::size_t LastComponentStart(std::string_view path) {
    const std::size_t end = path.find_last_of("\\/:");
    return end == std::string_view::npos ? 0 : end + 1;
}

// The name of the existing file or folder as the directory holds it.
std::optional<std::string> OnDiskName(const std::string& path) {
    if (path.find_first_of("*?") != std::string::npos) return std::nullopt;  // wildcards, never a name
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(Wide(path).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    FindClose(search);
    return Utf8(found.cFileName);
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The paths that the wide functions take without the "\\?\" form.
constexpr std::size_t LongestPath = MAX_PATH - 1;
constexpr std::size_t LongestComponent = 255;

// The most that one ReadFile or WriteFile is asked for: their counts are 32 bits.
constexpr std::size_t LargestTransfer = std::size_t{1} << 30;

// The temporary file's name is shortened, so only the target's own name tells
// whether the final move can succeed.
bool HostCanHoldName(const std::string& target) {
    const std::wstring wide = Wide(target);
    const std::wstring last = Wide(std::string_view(target).substr(LastComponentStart(target)));
    if (last.size() > LongestComponent) return false;
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    return length > 0 && length - 1 <= LongestPath;
}

// The first bytes of a UTF-8 name, not cut inside a character.
std::string Utf8Prefix(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80) --limit;
    return text.substr(0, limit);
}

}  // namespace

const char host::Separator = '\\';
const std::string_view host::ConsoleLineEnd = "\r\n";

void host::PrepareProgram() {
    // Bytes go to the console as written: no LF becomes CR LF behind the program's back.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // A missing drive or medium is a file that cannot be opened, not a dialog box.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

std::vector<std::string> HostArguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return std::vector<std::string>(argv + 1, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return arguments;
}

HostFileHandle host::StandardOutput() { return GetStdHandle(STD_OUTPUT_HANDLE); }
HostFileHandle host::StandardError() { return GetStdHandle(STD_ERROR_HANDLE); }
HostFileHandle host::StandardInput() { return GetStdHandle(STD_INPUT_HANDLE); }

// A pipe whose writer closed reports ERROR_BROKEN_PIPE: the end of the input, as is 0.
std::size_t host::ReadSome(HostFileHandle file, char* bytes, std::size_t count) {
    DWORD got = 0;
    if (!ReadFile(file, bytes, static_cast<DWORD>(std::min(count, LargestTransfer)), &got, nullptr)) return 0;
    return got;
}

// Under an editor standard input is a pipe, which cannot be waited on: it is
// looked at in short steps. A console can be waited on; a file always has bytes.
bool host::WaitForInput(HostFileHandle file, int milliseconds) {
    switch (GetFileType(file)) {
        case FILE_TYPE_PIPE: {
            constexpr DWORD Step = 5;
            const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(std::max(milliseconds, 0));
            for (;;) {
                DWORD available = 0;
                // A pipe whose writer went away fails the look: the read tells the
                // end. One that cannot be looked at (a POSIX pipe under Wine) has the
                // time passed at once, so that nothing waits for the next message.
                if (!PeekNamedPipe(file, nullptr, 0, nullptr, &available, nullptr))
                    return GetLastError() == ERROR_BROKEN_PIPE;
                if (available > 0) return true;
                if (GetTickCount64() >= until) return false;
                Sleep(Step);
            }
        }
        case FILE_TYPE_CHAR:
            return WaitForSingleObject(file, static_cast<DWORD>(std::max(milliseconds, 0))) != WAIT_TIMEOUT;
        default: return true;
    }
}

bool host::WriteAll(HostFileHandle file, const char* bytes, std::size_t count) {
    while (count > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min(count, LargestTransfer));
        DWORD written = 0;
        if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        count -= written;
    }
    return true;
}

bool host::Close(HostFileHandle file) { return CloseHandle(file) != 0; }

bool host::Replace(const std::string& temporary, const std::string& target) {
    return MoveFileExW(Wide(temporary).c_str(), Wide(target).c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void host::RemoveFile(const std::string& path) { DeleteFileW(Wide(path).c_str()); }

std::string ResolveExistingPath(std::string_view printedName) { return HostPathOf(printedName); }

std::string AbsoluteHostPath(std::string_view hostPath) {
    const std::wstring wide = Wide(hostPath);
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return std::string(hostPath);
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) return std::string(hostPath);
    full.resize(written);
    return Utf8(full);
}

std::string SpelledAsOnDisk(std::string_view name) {
    const std::size_t start = LastComponentStart(name);
    const std::string_view last = name.substr(start);
    if (last.empty()) return std::string(name);
    const std::optional<std::string> onDisk = OnDiskName(HostPathOf(name));
    if (!onDisk || *onDisk == last) return std::string(name);
    return std::string(name.substr(0, start)) + *onDisk;
}

std::string PathAsOpened(std::string_view name) {
    // Both separators are at home here, so the name keeps its own; each component
    // that exists takes its spelling on disk.
    std::string path;
    std::size_t start = 0;
    if (name.size() >= 2 && name[1] == ':') {
        path.assign(name.substr(0, 2));
        start = 2;
    }
    for (;;) {
        const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
        const std::string component(name.substr(start, end - start));
        std::optional<std::string> onDisk;
        if (!component.empty() && component != "." && component != "..")
            onDisk = OnDiskName(HostPathOf(path + component));
        path += onDisk ? *onDisk : component;
        if (end >= name.size()) return path;
        path += name[end];
        start = end + 1;
    }
}

std::optional<host::FileIdentity> host::IdentityOf(std::string_view name) {
    HANDLE file = CreateFileW(Wide(HostPathOf(name)).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    if (!known) return std::nullopt;
    return IdentityOfInformation(information);
}

std::optional<host::OpenedInput> host::OpenInput(std::string_view printedName) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open; a device or pipe
    // opens but is not a file on a disk.
    HANDLE handle = CreateFileW(Wide(ResolveExistingPath(printedName)).c_str(), GENERIC_READ, ShareAll, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return std::nullopt;
    }
    const std::uint64_t size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    return OpenedInput{handle, size, IdentityOfInformation(information)};
}

std::size_t host::ReadSomeAt(HostFileHandle file, std::uint64_t offset, char* bytes, std::size_t count) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(file, bytes, static_cast<DWORD>(std::min(count, LargestTransfer)), &got, &position)) return 0;
    return got;
}

std::optional<host::OpenedOutput> host::CreateOutput(std::string_view printedName) {
    const std::string path = HostPathOf(printedName);
    const std::size_t start = LastComponentStart(path);
    if (start == path.size()) return std::nullopt;
    const std::wstring widePath = Wide(path);
    std::string target = path;

    HANDLE probe = CreateFileW(widePath.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        if (GetFileType(probe) != FILE_TYPE_DISK) {
            // Devices (NUL, CON) and pipes are written in place, never moved over.
            CloseHandle(probe);
            HANDLE device = CreateFileW(widePath.c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
            if (device == INVALID_HANDLE_VALUE) return std::nullopt;
            return OpenedOutput{device, target, {}};
        }
        BY_HANDLE_FILE_INFORMATION information;
        const bool known = GetFileInformationByHandle(probe, &information) != 0;
        CloseHandle(probe);
        // A read-only file cannot be replaced: MoveFileExW would fail after all was written.
        constexpr DWORD Refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY;
        if (!known || (information.dwFileAttributes & Refused) != 0 || IsInputOfRun(IdentityOfInformation(information)))
            return std::nullopt;
        // A file whose name differs only in case is replaced under its own name.
        if (const std::optional<std::string> onDisk = OnDiskName(path)) target = path.substr(0, start) + *onDisk;
    } else if (!HostCanHoldName(target)) {
        return std::nullopt;
    }

    const std::string prefix = target.substr(0, start) + ".kit-" + Utf8Prefix(target.substr(start), 64) + ".";
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::string temporary;
    for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%lX%02X", GetCurrentProcessId(), attempt);
        temporary = prefix + suffix;
        handle =
            CreateFileW(Wide(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return std::nullopt;
    }
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    return OpenedOutput{handle, target, temporary};
}

bool IsHostPathArgument(std::string_view /*argument*/) { return false; }

std::vector<FolderEntry> ListFolder(std::string_view hostPath) {
    std::vector<FolderEntry> entries;
    std::string pattern(hostPath);
    if (pattern.find_first_of("*?") != std::string::npos) return entries;
    if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
    pattern += '*';
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW(Wide(pattern).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        const std::string name = Utf8(found.cFileName);
        if (name == "." || name == "..") continue;
        const DWORD attributes = found.dwFileAttributes;
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            entries.push_back({name, false, false});
            continue;
        }
        const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back({name, folder, !folder && (attributes & FILE_ATTRIBUTE_DEVICE) == 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return entries;
}

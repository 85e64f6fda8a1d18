// The host layer on Windows. Names stay UTF-8 inside the programs and become UTF-16
// for the wide file functions; the file system finds names whatever their case, so
// no component needs resolving. Files are opened as handles and kept as C runtime
// descriptors (_open_osfhandle), which the shared class layout holds.
#include "common/host_files.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

#include "common/ascii_case.h"
#include "common/file_names.h"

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

// Identity of every file this run has read, so that no output replaces one: the
// volume and the file's index on it. The creation time tells a file from a later
// one that reuses the index of a deleted input.
struct FileIdentity {
    DWORD Volume;
    DWORD IndexHigh;
    DWORD IndexLow;
    FILETIME Created;

    bool Is(const BY_HANDLE_FILE_INFORMATION& information) const {
        return Volume == information.dwVolumeSerialNumber && IndexHigh == information.nFileIndexHigh &&
               IndexLow == information.nFileIndexLow &&
               Created.dwLowDateTime == information.ftCreationTime.dwLowDateTime &&
               Created.dwHighDateTime == information.ftCreationTime.dwHighDateTime;
    }
};
std::vector<FileIdentity>& InputsOfRun() {
    static std::vector<FileIdentity> inputs;
    return inputs;
}

bool IsInputOfRun(const BY_HANDLE_FILE_INFORMATION& information) {
    return std::any_of(InputsOfRun().begin(), InputsOfRun().end(),
                       [&](const FileIdentity& input) { return input.Is(information); });
}

void RememberInput(const BY_HANDLE_FILE_INFORMATION& information) {
    if (IsInputOfRun(information)) return;
    InputsOfRun().push_back({information.dwVolumeSerialNumber, information.nFileIndexHigh,
                             information.nFileIndexLow, information.ftCreationTime});
}

// Temporary files of outputs not yet committed, removed on the fatal path.
std::vector<std::string>& PendingTemporaries() {
    static std::vector<std::string> pending;
    return pending;
}

void ForgetTemporary(const std::string& path) {
    auto& pending = PendingTemporaries();
    pending.erase(std::remove(pending.begin(), pending.end(), path), pending.end());
}

std::string HostSeparators(std::string_view printedName) {
    std::string path(printedName);
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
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

// A C runtime descriptor over the handle; the descriptor owns the handle from then on.
int DescriptorOf(HANDLE handle, int flags) {
    const int descriptor = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), flags | _O_BINARY);
    if (descriptor < 0) CloseHandle(handle);
    return descriptor;
}

HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

bool WriteAllTo(HANDLE handle, const char* bytes, std::size_t count) {
    while (count > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1U << 30));
        DWORD written = 0;
        if (!WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0) return false;
        bytes += written;
        count -= written;
    }
    return true;
}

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

constexpr std::size_t OutputBufferSize = 1 << 16;

}  // namespace

void StartHostProgram() {
    InputsOfRun().clear();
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

void FailInputOutput(std::string_view printedName) {
    for (const auto& path : PendingTemporaries()) DeleteFileW(Wide(path).c_str());
    PendingTemporaries().clear();
    std::string message = "Error:  Input or output failed on " + UpperAsciiText(std::string(printedName)) + "\r\n";
    std::fflush(stdout);
    if (!WriteAllTo(GetStdHandle(STD_OUTPUT_HANDLE), message.data(), message.size()))
        WriteAllTo(GetStdHandle(STD_ERROR_HANDLE), message.data(), message.size());
    std::_Exit(ExitInputOutputFailed);
}

std::string ResolveExistingPath(std::string_view printedName) { return HostSeparators(printedName); }

std::string HostPathOf(std::string_view printedName) { return HostSeparators(printedName); }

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
    const std::optional<std::string> onDisk = OnDiskName(HostSeparators(name));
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
            onDisk = OnDiskName(HostSeparators(path + component));
        path += onDisk ? *onDisk : component;
        if (end >= name.size()) return path;
        path += name[end];
        start = end + 1;
    }
}

std::string FileIdentityOf(std::string_view name) {
    HANDLE file = CreateFileW(Wide(HostSeparators(name)).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    if (!known) return {};
    const std::uint64_t index = (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
    return std::to_string(information.dwVolumeSerialNumber) + ':' + std::to_string(index);
}

InputFile::~InputFile() {
    if (descriptor_ >= 0) _close(descriptor_);
}

bool InputFile::Open(std::string_view printedName) {
    Close();
    name_ = std::string(printedName);
    if (!NamesAFile(printedName)) return false;
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder does not open; a device or pipe
    // opens but is not a file on a disk.
    HANDLE handle = CreateFileW(Wide(ResolveExistingPath(printedName)).c_str(), GENERIC_READ, ShareAll, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return false;
    }
    const int descriptor = DescriptorOf(handle, _O_RDONLY);
    if (descriptor < 0) return false;
    RememberInput(information);
    descriptor_ = descriptor;
    size_ = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    return true;
}

void InputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    while (count > 0) {
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFU);
        position.OffsetHigh = static_cast<DWORD>(offset >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(count, 1U << 30));
        DWORD got = 0;
        if (!ReadFile(HandleOf(descriptor_), bytes, chunk, &got, &position) || got == 0) FailInputOutput(name_);
        bytes += got;
        offset += got;
        count -= got;
    }
}

void InputFile::Close() {
    if (descriptor_ < 0) return;
    const int descriptor = std::exchange(descriptor_, -1);
    if (_close(descriptor) != 0) FailInputOutput(name_);
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Create(std::string_view printedName) {
    Discard();
    name_ = std::string(printedName);
    if (!IsCreatableName(printedName)) return false;
    const std::string path = HostSeparators(printedName);
    const std::size_t start = LastComponentStart(path);
    if (start == path.size()) return false;
    const std::wstring widePath = Wide(path);
    std::string target = path;

    HANDLE probe = CreateFileW(widePath.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (probe != INVALID_HANDLE_VALUE) {
        if (GetFileType(probe) != FILE_TYPE_DISK) {
            // Devices (NUL, CON) and pipes are written in place, never moved over.
            CloseHandle(probe);
            HANDLE device = CreateFileW(widePath.c_str(), GENERIC_WRITE, ShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
            if (device == INVALID_HANDLE_VALUE) return false;
            const int descriptor = DescriptorOf(device, _O_WRONLY);
            if (descriptor < 0) return false;
            descriptor_ = descriptor;
            direct_ = true;
            targetPath_ = target;
            return true;
        }
        BY_HANDLE_FILE_INFORMATION information;
        const bool known = GetFileInformationByHandle(probe, &information) != 0;
        CloseHandle(probe);
        // A read-only file cannot be replaced: MoveFileExW would fail after all was written.
        constexpr DWORD Refused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY;
        if (!known || (information.dwFileAttributes & Refused) != 0 || IsInputOfRun(information)) return false;
        // A file whose name differs only in case is replaced under its own name.
        if (const std::optional<std::string> onDisk = OnDiskName(path)) target = path.substr(0, start) + *onDisk;
    } else if (!HostCanHoldName(target)) {
        return false;
    }

    const std::string prefix = target.substr(0, start) + ".kit-" + Utf8Prefix(target.substr(start), 64) + ".";
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::string temporary;
    for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "%lX%02X", GetCurrentProcessId(), attempt);
        temporary = prefix + suffix;
        handle = CreateFileW(Wide(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (handle == INVALID_HANDLE_VALUE) return false;
    const int descriptor = DescriptorOf(handle, _O_WRONLY);
    if (descriptor < 0) {
        DeleteFileW(Wide(temporary).c_str());
        return false;
    }
    PendingTemporaries().push_back(temporary);
    descriptor_ = descriptor;
    direct_ = false;
    targetPath_ = target;
    temporaryPath_ = temporary;
    buffer_.reserve(OutputBufferSize);
    return true;
}

void OutputFile::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > OutputBufferSize) Flush();
    if (bytes.size() >= OutputBufferSize) {
        if (!WriteAllTo(HandleOf(descriptor_), bytes.data(), bytes.size())) FailInputOutput(name_);
        return;
    }
    buffer_.append(bytes);
}

void OutputFile::Flush() {
    if (buffer_.empty()) return;
    if (!WriteAllTo(HandleOf(descriptor_), buffer_.data(), buffer_.size())) FailInputOutput(name_);
    buffer_.clear();
}

void OutputFile::Commit() {
    if (descriptor_ < 0) return;
    Flush();
    const int descriptor = std::exchange(descriptor_, -1);
    if (_close(descriptor) != 0) FailInputOutput(name_);
    if (!direct_) {
        if (!MoveFileExW(Wide(temporaryPath_).c_str(), Wide(targetPath_).c_str(), MOVEFILE_REPLACE_EXISTING))
            FailInputOutput(name_);
        ForgetTemporary(temporaryPath_);
        temporaryPath_.clear();
    }
}

void OutputFile::Discard() {
    if (descriptor_ >= 0) _close(std::exchange(descriptor_, -1));
    if (!temporaryPath_.empty()) {
        DeleteFileW(Wide(temporaryPath_).c_str());
        ForgetTemporary(temporaryPath_);
        temporaryPath_.clear();
    }
    buffer_.clear();
}

void ConsoleLine(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fputs("\r\n", stdout) == EOF)
        FailInputOutput("standard output");
}

bool IsHostPathArgument(std::string_view /*argument*/) { return false; }

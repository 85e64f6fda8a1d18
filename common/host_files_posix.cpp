// The host layer on a POSIX host.
#include "common/host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/ascii_case.h"
#include "common/file_names.h"

namespace {

// Identity of every file this run has read, so that no output replaces one.
// The change time tells a file from a later one that reuses the inode of a
// deleted input.
struct FileIdentity {
    dev_t Device;
    ino_t Inode;
    timespec Changed;

    bool Is(const struct stat& status) const {
        return Device == status.st_dev && Inode == status.st_ino &&
               Changed.tv_sec == status.st_ctim.tv_sec && Changed.tv_nsec == status.st_ctim.tv_nsec;
    }
};
std::vector<FileIdentity>& InputsOfRun() {
    static std::vector<FileIdentity> inputs;
    return inputs;
}

bool IsInputOfRun(const struct stat& status) {
    return std::any_of(InputsOfRun().begin(), InputsOfRun().end(),
                       [&](const FileIdentity& input) { return input.Is(status); });
}

void RememberInput(const struct stat& status) {
    if (IsInputOfRun(status)) return;
    InputsOfRun().push_back({status.st_dev, status.st_ino, status.st_ctim});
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

bool Exists(const std::string& path) {
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

// The entry of the directory that names the component: the exact name when it
// exists, else the first entry in byte order that matches ignoring case, else the
// component itself.
std::string ResolveComponent(const std::string& directory, const std::string& component) {
    if (component.empty() || component == "." || component == "..") return component;
    const std::string prefix = directory.empty() ? std::string() : directory;
    if (Exists(prefix + component)) return component;
    DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
    if (listing == nullptr) return component;
    std::string best;
    bool found = false;
    while (dirent* entry = readdir(listing)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (EqualIgnoringAsciiCase(name, component) && (!found || name < best)) {
            best = std::string(name);
            found = true;
        }
    }
    closedir(listing);
    return found ? best : component;
}

std::string HostSeparators(std::string_view printedName) {
    std::string path(printedName);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Resolves every component before the last; returns the directory prefix (ending in
// '/' unless empty) and the last component as given.
std::pair<std::string, std::string> ResolveDirectory(std::string_view printedName) {
    std::string path = HostSeparators(printedName);
    std::string resolved;
    std::size_t position = 0;
    if (!path.empty() && path.front() == '/') {
        resolved = "/";
        position = 1;
    }
    while (true) {
        std::size_t next = path.find('/', position);
        if (next == std::string::npos) return {resolved, path.substr(position)};
        resolved += ResolveComponent(resolved, path.substr(position, next - position)) + "/";
        position = next + 1;
    }
}

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    return path.substr(0, slash + 1);
}

// Follows a chain of symbolic links to the path that a write would reach.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status;
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::vector<char> target(MaxFileNameLength + 1);
        ssize_t length = readlink(path.c_str(), target.data(), MaxFileNameLength);
        if (length < 0) return path;
        std::string link(target.data(), static_cast<std::size_t>(length));
        if (link.empty() || link.front() != '/') link.insert(0, DirectoryOf(path));
        path = std::move(link);
    }
    return path;
}

// The temporary file's name is shortened, so only the target's own name tells
// whether the final rename can succeed: a last component longer than its
// directory allows, or a path beyond the host's limit, cannot be created.
bool HostCanHoldName(const std::string& target) {
    if (target.size() >= PATH_MAX) return false;
    const std::string directory = DirectoryOf(target);
    const long nameLimit = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    return nameLimit < 0 || target.size() - directory.size() <= static_cast<std::size_t>(nameLimit);
}

bool WriteAll(int descriptor, const char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t written = write(descriptor, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

constexpr std::size_t OutputBufferSize = 1 << 16;

}  // namespace

void StartHostProgram() {
    InputsOfRun().clear();
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

void FailInputOutput(std::string_view printedName) {
    for (const auto& path : PendingTemporaries()) unlink(path.c_str());
    PendingTemporaries().clear();
    // Names are shown upper-cased, whatever case they are created in.
    std::string message = "Error:  Input or output failed on " + UpperAsciiText(std::string(printedName)) + "\n";
    std::fflush(stdout);
    if (!WriteAll(STDOUT_FILENO, message.data(), message.size()))
        WriteAll(STDERR_FILENO, message.data(), message.size());
    std::_Exit(ExitInputOutputFailed);
}

std::string ResolveExistingPath(std::string_view printedName) {
    auto [directory, last] = ResolveDirectory(printedName);
    return directory + ResolveComponent(directory, last);
}

std::string HostPathOf(std::string_view printedName) { return HostSeparators(printedName); }

std::string SpelledAsOnDisk(std::string_view name) {
    auto [directory, last] = ResolveDirectory(name);
    const std::string onDisk = ResolveComponent(directory, last);
    if (onDisk == last || !Exists(directory + onDisk)) return std::string(name);
    return std::string(name.substr(0, name.size() - last.size())) + onDisk;
}

std::string PathAsOpened(std::string_view name) { return ResolveExistingPath(name); }

std::string FileIdentityOf(std::string_view name) {
    struct stat status;
    if (stat(ResolveExistingPath(name).c_str(), &status) != 0) return {};
    return std::to_string(status.st_dev) + ':' + std::to_string(status.st_ino);
}

InputFile::~InputFile() {
    if (descriptor_ >= 0) close(descriptor_);
}

bool InputFile::Open(std::string_view printedName) {
    Close();
    name_ = std::string(printedName);
    if (!NamesAFile(printedName)) return false;
    std::string path = ResolveExistingPath(printedName);
    // Inputs are read by size and position, which only a regular file has: a
    // directory, FIFO or device cannot be opened as an input. O_NONBLOCK keeps the
    // open of a FIFO without a writer from waiting forever; it changes nothing for
    // a regular file.
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return false;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return false;
    }
    RememberInput(status);
    descriptor_ = descriptor;
    size_ = static_cast<std::uint64_t>(status.st_size);
    return true;
}

void InputFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t count) {
    auto* bytes = static_cast<char*>(buffer);
    while (count > 0) {
        ssize_t got = pread(descriptor_, bytes, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) FailInputOutput(name_);
        bytes += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
}

void InputFile::Close() {
    if (descriptor_ < 0) return;
    int descriptor = std::exchange(descriptor_, -1);
    if (close(descriptor) != 0) FailInputOutput(name_);
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Create(std::string_view printedName) {
    Discard();
    name_ = std::string(printedName);
    if (!IsCreatableName(printedName)) return false;
    auto [directory, last] = ResolveDirectory(printedName);
    if (last.empty()) return false;
    std::string target = FollowLinks(directory + ResolveComponent(directory, last));

    mode_t mode = 0666;
    struct stat status;
    if (stat(target.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode) || IsInputOfRun(status)) return false;
        if (!S_ISREG(status.st_mode)) {
            // Devices and FIFOs are written in place, never renamed over.
            int descriptor = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (descriptor < 0) return false;
            descriptor_ = descriptor;
            direct_ = true;
            targetPath_ = target;
            return true;
        }
        mode = status.st_mode & 07777;
    } else {
        if (!HostCanHoldName(target)) return false;
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    std::string pattern = DirectoryOf(target) + ".kit-";
    std::string base = target.substr(DirectoryOf(target).size());
    pattern += base.substr(0, 64) + ".XXXXXX";
    int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) return false;
    PendingTemporaries().push_back(pattern);
    fchmod(descriptor, mode);
    descriptor_ = descriptor;
    direct_ = false;
    targetPath_ = target;
    temporaryPath_ = pattern;
    buffer_.reserve(OutputBufferSize);
    return true;
}

void OutputFile::Write(std::string_view bytes) {
    if (buffer_.size() + bytes.size() > OutputBufferSize) Flush();
    if (bytes.size() >= OutputBufferSize) {
        if (!WriteAll(descriptor_, bytes.data(), bytes.size())) FailInputOutput(name_);
        return;
    }
    buffer_.append(bytes);
}

void OutputFile::Flush() {
    if (buffer_.empty()) return;
    if (!WriteAll(descriptor_, buffer_.data(), buffer_.size())) FailInputOutput(name_);
    buffer_.clear();
}

void OutputFile::Commit() {
    if (descriptor_ < 0) return;
    Flush();
    int descriptor = std::exchange(descriptor_, -1);
    if (close(descriptor) != 0) FailInputOutput(name_);
    if (!direct_) {
        if (rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) FailInputOutput(name_);
        ForgetTemporary(temporaryPath_);
        temporaryPath_.clear();
    }
}

void OutputFile::Discard() {
    if (descriptor_ >= 0) close(std::exchange(descriptor_, -1));
    if (!temporaryPath_.empty()) {
        unlink(temporaryPath_.c_str());
        ForgetTemporary(temporaryPath_);
        temporaryPath_.clear();
    }
    buffer_.clear();
}

void ConsoleLine(std::string_view text) {
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fputc('\n', stdout) == EOF)
        FailInputOutput("standard output");
}

bool IsHostPathArgument(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '/' && argument.find('/', 1) != std::string_view::npos;
}

std::vector<std::string> HostArguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

std::string AbsoluteHostPath(std::string_view hostPath) {
    std::string path(hostPath);
    if (path.empty() || path.front() != '/') {
        std::vector<char> directory(MaxFileNameLength + 1);
        if (getcwd(directory.data(), directory.size()) != nullptr)
            path = std::string(directory.data()) + "/" + path;
    }
    std::vector<std::string> components;
    std::size_t position = 0;
    while (position <= path.size()) {
        std::size_t next = path.find('/', position);
        if (next == std::string::npos) next = path.size();
        std::string component = path.substr(position, next - position);
        if (component == "..") {
            if (!components.empty()) components.pop_back();
        } else if (!component.empty() && component != ".") {
            components.push_back(component);
        }
        position = next + 1;
    }
    std::string full;
    for (const auto& component : components) full += "/" + component;
    return full.empty() ? "/" : full;
}

// The host layer on a POSIX host: descriptors, and names resolved component by
// component ignoring ASCII case where the exact name does not exist.
#include "common/host_primitives.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <utility>

#include "common/ascii_case.h"
#include "common/file_names.h"

namespace {

host::FileIdentity IdentityOfStatus(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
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

// Resolves every component before the last; returns the directory prefix (ending in
// '/' unless empty) and the last component as given.
std::pair<std::string, std::string> ResolveDirectory(std::string_view printedName) {
    std::string path = HostPathOf(printedName);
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

}  // namespace

const char host::Separator = '/';
const std::string_view host::ConsoleLineEnd = "\n";

void host::PrepareProgram() {
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

HostFileHandle host::StandardOutput() { return STDOUT_FILENO; }
HostFileHandle host::StandardError() { return STDERR_FILENO; }
HostFileHandle host::StandardInput() { return STDIN_FILENO; }

std::size_t host::ReadSome(HostFileHandle file, char* bytes, std::size_t count) {
    for (;;) {
        ssize_t got = read(file, bytes, count);
        if (got < 0 && errno == EINTR) continue;
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
}

bool host::WaitForInput(HostFileHandle file, int milliseconds) {
    pollfd watched{file, POLLIN, 0};
    for (;;) {
        const int ready = poll(&watched, 1, milliseconds);
        if (ready < 0 && errno == EINTR) continue;
        // A failed poll lets the read that follows tell what is wrong.
        return ready != 0;
    }
}

bool host::WriteAll(HostFileHandle file, const char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t written = write(file, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

bool host::Close(HostFileHandle file) { return close(file) == 0; }

bool host::Replace(const std::string& temporary, const std::string& target) {
    return rename(temporary.c_str(), target.c_str()) == 0;
}

void host::RemoveFile(const std::string& path) { unlink(path.c_str()); }

std::string ResolveExistingPath(std::string_view printedName) {
    auto [directory, last] = ResolveDirectory(printedName);
    return directory + ResolveComponent(directory, last);
}

std::string SpelledAsOnDisk(std::string_view name) {
    auto [directory, last] = ResolveDirectory(name);
    const std::string onDisk = ResolveComponent(directory, last);
    if (onDisk == last || !Exists(directory + onDisk)) return std::string(name);
    return std::string(name.substr(0, name.size() - last.size())) + onDisk;
}

std::string PathAsOpened(std::string_view name) { return ResolveExistingPath(name); }

std::optional<host::FileIdentity> host::IdentityOf(std::string_view name) {
    struct stat status;
    if (stat(ResolveExistingPath(name).c_str(), &status) != 0) return std::nullopt;
    return IdentityOfStatus(status);
}

std::optional<host::OpenedInput> host::OpenInput(std::string_view printedName) {
    std::string path = ResolveExistingPath(printedName);
    // Inputs are read by size and position, which only a regular file has: a
    // directory, FIFO or device cannot be opened as an input. O_NONBLOCK keeps the
    // open of a FIFO without a writer from waiting forever; it changes nothing for
    // a regular file.
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return std::nullopt;
    }
    return OpenedInput{descriptor, static_cast<std::uint64_t>(status.st_size), IdentityOfStatus(status)};
}

std::size_t host::ReadSomeAt(HostFileHandle file, std::uint64_t offset, char* bytes, std::size_t count) {
    for (;;) {
        ssize_t got = pread(file, bytes, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }
}

std::optional<host::OpenedOutput> host::CreateOutput(std::string_view printedName) {
    auto [directory, last] = ResolveDirectory(printedName);
    if (last.empty()) return std::nullopt;
    std::string target = FollowLinks(directory + ResolveComponent(directory, last));

    mode_t mode = 0666;
    struct stat status;
    if (stat(target.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode) || IsInputOfRun(IdentityOfStatus(status))) return std::nullopt;
        if (!S_ISREG(status.st_mode)) {
            // Devices and FIFOs are written in place, never renamed over.
            int descriptor = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (descriptor < 0) return std::nullopt;
            return OpenedOutput{descriptor, target, {}};
        }
        mode = status.st_mode & 07777;
    } else {
        if (!HostCanHoldName(target)) return std::nullopt;
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    std::string pattern = DirectoryOf(target) + ".kit-";
    std::string base = target.substr(DirectoryOf(target).size());
    pattern += base.substr(0, 64) + ".XXXXXX";
    int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    fchmod(descriptor, mode);
    return OpenedOutput{descriptor, target, pattern};
}

bool IsHostPathArgument(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '/' && argument.find('/', 1) != std::string_view::npos;
}

std::vector<std::string> HostArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

std::string AbsoluteHostPath(std::string_view hostPath) {
    std::string path(hostPath);
    if (path.empty() || path.front() != '/') {
        std::vector<char> directory(MaxFileNameLength + 1);
        if (getcwd(directory.data(), directory.size()) != nullptr) path = std::string(directory.data()) + "/" + path;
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

std::vector<FolderEntry> ListFolder(std::string_view hostPath) {
    std::vector<FolderEntry> entries;
    const std::string folder(hostPath);
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) return entries;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat status {};
        std::string path = folder;
        path += '/';
        path += name;
        if (lstat(path.c_str(), &status) != 0) continue;
        entries.push_back({name, S_ISDIR(status.st_mode), S_ISREG(status.st_mode)});
    }
    closedir(listing);
    return entries;
}

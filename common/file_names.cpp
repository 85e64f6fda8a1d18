#include "common/file_names.h"

#include <unistd.h>

#include <vector>

#include "common/ascii_case.h"
#include "common/host_files.h"

namespace {

constexpr std::size_t NamePartLength = 8;
constexpr std::size_t ExtensionPartLength = 4;

bool EndsDirectoryPart(char character) {
    return character == '\\' || character == '/' || character == ':';
}

}  // namespace

std::string LimitFileName(std::string_view name) {
    return std::string(name.substr(0, MaxFileNameLength));
}

FileNameParts SplitFileName(std::string_view name) {
    FileNameParts parts;
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (EndsDirectoryPart(name[i])) nameStart = i + 1;
    parts.Directory = std::string(name.substr(0, nameStart));
    std::string_view rest = name.substr(nameStart);
    std::size_t stop = rest.find('.');
    parts.Name = std::string(rest.substr(0, std::min(stop, NamePartLength)));
    if (stop != std::string_view::npos)
        parts.Extension = std::string(rest.substr(stop, ExtensionPartLength));
    return parts;
}

std::string DefaultExtension(std::string_view name, std::string_view extension) {
    FileNameParts parts = SplitFileName(name);
    std::string completed;
    if (parts.Extension.empty())
        completed = parts.Directory + parts.Name + std::string(extension);
    else
        completed = std::string(name);
    return UpperAsciiText(LimitFileName(completed));
}

std::string FullFileName(std::string_view name, std::string_view defaultExtension) {
    std::string path = ResolveExistingPath(DefaultExtension(LimitFileName(name), defaultExtension));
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
    return full.empty() ? "/" : LimitFileName(full);
}

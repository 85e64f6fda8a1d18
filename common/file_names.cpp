/*
 * Splits file names into parts and builds completed, upper-cased or absolute names from them.
 * SplitFileName decides what counts as an extension, and completion, derived names and the
 * extension test all rest on it.
 */
#include "common/file_names.h"

#include <algorithm>

#include "common/ascii_case.h"
#include "common/host_files.h"

namespace {

constexpr std::size_t ExtensionPartLength = 4;

bool EndsDirectoryPart(char character) { return character == '\\' || character == '/' || character == ':'; }

}  // namespace

std::string LimitFileName(std::string_view name) { return std::string(name.substr(0, MaxFileNameLength)); }

FileNameParts SplitFileName(std::string_view name) {
    FileNameParts parts;
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (EndsDirectoryPart(name[i])) nameStart = i + 1;
    parts.Directory = std::string(name.substr(0, nameStart));
    const std::string_view rest = name.substr(nameStart);
    // The first full stop decides, so "demo.tar.gz" gives the name "demo" and the extension
    // ".tar", the stop being one of the 4 characters.
    const std::size_t stop = rest.find('.');
    parts.Name = std::string(rest.substr(0, stop));
    if (stop != std::string_view::npos) parts.Extension = std::string(rest.substr(stop, ExtensionPartLength));
    return parts;
}

std::string CompleteFileName(std::string_view name, std::string_view extension) {
    const FileNameParts parts = SplitFileName(name);
    // A lone trailing stop counts as an extension, so "demo." gets nothing added.
    if (!parts.Extension.empty()) return LimitFileName(name);
    const bool hasUpper =
        std::any_of(parts.Name.begin(), parts.Name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    const bool hasLower =
        std::any_of(parts.Name.begin(), parts.Name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    std::string added(extension);
    if (!(hasUpper && !hasLower)) added = LowerAsciiText(std::move(added));
    return LimitFileName(std::string(name) + added);
}

std::string DerivedBaseName(std::string_view input) {
    const FileNameParts parts = SplitFileName(SpelledAsOnDisk(input));
    return parts.Directory + parts.Name;
}

std::string DefaultExtension(std::string_view name, std::string_view extension) {
    return UpperAsciiText(CompleteFileName(name, extension));
}

// The extension is given with its stop. Because the split cuts at 4 characters, "a.prgx" also
// matches ".prg".
bool HasExtension(std::string_view name, std::string_view extension) {
    return EqualIgnoringAsciiCase(SplitFileName(name).Extension, extension);
}

// Limits and upper-cases a second time, because making the path absolute can lengthen it and bring
// in directory names in their own case.
std::string FullFileName(std::string_view name, std::string_view defaultExtension) {
    const std::string path = HostPathOf(DefaultExtension(LimitFileName(name), defaultExtension));
    return UpperAsciiText(LimitFileName(AbsoluteHostPath(path)));
}

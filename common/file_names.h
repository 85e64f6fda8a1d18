#pragma once
// MS-DOS style file names as the programs show them: directory part, a name part
// of at most 8 characters and an extension of at most 4 (with its full stop).
// Both '/' and '\' separate directories; a colon also ends the directory part.

#include <cstddef>
#include <string>
#include <string_view>

// Names are kept up to the host's own path limit.
inline constexpr std::size_t MaxFileNameLength = 4096;

struct FileNameParts {
    std::string Directory;  // up to and including the last separator or colon
    std::string Name;       // up to the first full stop, at most 8 characters
    std::string Extension;  // from that full stop on, at most 4 characters
};

FileNameParts SplitFileName(std::string_view name);

// Adds the extension when the name has none (the name part then cut to 8), then
// upper-cases a to z in the whole name.
std::string DefaultExtension(std::string_view name, std::string_view extension);

// The host's absolute path of the completed name, with "." and ".." resolved and the
// case of existing components resolved as the file layer opens them.
std::string FullFileName(std::string_view name, std::string_view defaultExtension);

// Truncation of arguments and stored names to MaxFileNameLength.
std::string LimitFileName(std::string_view name);

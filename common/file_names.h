#pragma once
// File names as the programs take them: a directory part, a name part and an
// extension. Both '/' and '\' separate directories; a colon also ends the directory
// part. Names keep the case they were given in; the programs show and compare them
// upper-cased.

#include <cstddef>
#include <string>
#include <string_view>

// Names are kept up to the host's own path limit.
inline constexpr std::size_t MaxFileNameLength = 4096;

struct FileNameParts {
    std::string Directory;  // up to and including the last separator or colon
    std::string Name;       // the rest up to its first full stop, never cut
    std::string Extension;  // from that full stop on, at most 4 characters
};

FileNameParts SplitFileName(std::string_view name);

// The name with the extension added when it has none, in the case given. The added
// extension is lower case unless the name part has an upper-case letter and no
// lower-case one (demo gives demo.prg, DEMO gives DEMO.PRG).
std::string CompleteFileName(std::string_view name, std::string_view extension);

// The directory part and name part of an input, the name part spelled as the input is
// on disk: the start of the names derived from it (a source's program file and
// report, a program's listing).
std::string DerivedBaseName(std::string_view input);

// CompleteFileName, upper-cased: the form in which the programs show names.
std::string DefaultExtension(std::string_view name, std::string_view extension);

// Whether the extension part is the given one (".T64", ".P00"), ignoring case.
bool HasExtension(std::string_view name, std::string_view extension);

// The host's absolute path of the completed name, with "." and ".." resolved and
// every component upper-cased, so two names of one file compare equal whatever case
// they were written in.
std::string FullFileName(std::string_view name, std::string_view defaultExtension);

// Truncation of arguments and stored names to MaxFileNameLength.
std::string LimitFileName(std::string_view name);

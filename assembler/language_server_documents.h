#pragma once
// The documents an editor has open, as it holds them, and the translation between
// the editor's terms and the assembler's: file URIs and host paths, and positions
// in UTF-16 code units and the assembler's columns.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace karvel {

// How the server spells an absolute host path, so that two names of one file are one
// text: as given on POSIX, in lower-case ASCII on Windows, whose file names ignore case
// (the assembler opens an include under its upper-case name there).
std::string PathKey(std::string absolutePath);
// The key of a host path, relative or absolute.
std::string PathKeyOf(std::string_view hostPath);

// The absolute host path of a file: URI, as PathKey spells it; none for any other scheme, or a name that
// cannot be a file's (a NUL, a relative path).
std::optional<std::string> PathOfUri(std::string_view uri);
std::string UriOfPath(std::string_view path);

// The texts of the open documents by absolute host path, as the assembler reads them
// instead of the files on disk, and the URI each was opened under.
class DocumentStore {
public:
    void Open(const std::string& path, std::string uri, std::string text);
    // False for a document that is not open.
    bool Change(const std::string& path, std::string text);
    void Close(const std::string& path);
    const std::string* Text(const std::string& path) const;
    // The URI the editor named the file by, else one made from the path.
    std::string UriOf(const std::string& path) const;
    // The paths of the open documents.
    std::vector<std::string> Paths() const;

private:
    std::unordered_map<std::string, std::string> texts_;
    std::unordered_map<std::string, std::string> uris_;
};

// The line of the text by number from 0, as the assembler splits lines (CR LF, LF or
// CR); empty past the end.
std::string_view LineOfText(std::string_view text, std::size_t number);

// The byte index in the line of the character at an assembler column (from 1,
// characters of UTF-8 when the line is UTF-8, else one per byte).
std::size_t ByteOfColumn(std::string_view line, unsigned column);
// The UTF-16 offset of a byte index of the line, and back.
std::size_t Utf16OfByte(std::string_view line, std::size_t index);
std::size_t ByteOfUtf16(std::string_view line, std::size_t offset);

}  // namespace karvel

/*
 * Translates between the editor's view of a document and the assembler's: file URIs to path keys
 * and back, and UTF-16 offsets to bytes and character columns. The store keeps the open texts and
 * the client's URIs under the same path key, so a path must go through PathKeyOf or PathOfUri
 * before it is looked up. The offset functions share one rule: a line that isn't whole UTF-8 is
 * counted byte by byte, so that conversions in both directions agree.
 */
#include "assembler/language_server_documents.h"

#include <algorithm>

#include "common/ascii_case.h"
#include "common/host_files.h"

namespace karvel {

namespace {

// Gives -1 for a character that is no hex digit, which PathOfUri takes as a malformed escape.
int HexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// The slash is included because UriOfPath encodes a whole path at once and its separators must
// stay as they are.
bool IsUnreserved(unsigned char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9') || character == '-' || character == '.' || character == '_' ||
           character == '~' || character == '/';
}

// The length of the UTF-8 sequence that starts with the byte, 1 for a byte that starts none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    return 1;
}

bool IsWholeUtf8(std::string_view line) {
    for (std::size_t at = 0; at < line.size();) {
        const auto lead = static_cast<unsigned char>(line[at]);
        const std::size_t length = SequenceLength(lead);
        // A byte from 0x80 up with length 1 is a continuation byte without a lead, or one that
        // can't start a sequence.
        if (length == 1 && lead >= 0x80) return false;
        // A sequence cut off by the end of the line is refused before its bytes are read.
        if (at + length > line.size()) return false;
        for (std::size_t next = 1; next < length; ++next)
            if ((static_cast<unsigned char>(line[at + next]) & 0xC0) != 0x80) return false;
        at += length;
    }
    return true;
}

}  // namespace

std::string PathKey(std::string absolutePath) {
#ifdef _WIN32
    // Windows file names don't differ by case, so two spellings of one file must give one key.
    for (char& character : absolutePath) character = LowerAscii(character);
#endif
    return absolutePath;
}

std::string PathKeyOf(std::string_view hostPath) { return PathKey(AbsoluteHostPath(hostPath)); }

// Returns the path as a key, or nothing for another scheme, another host or a malformed escape.
std::optional<std::string> PathOfUri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (!uri.starts_with(scheme)) return std::nullopt;
    uri.remove_prefix(scheme.size());
    // Only files of this machine: an empty authority or "localhost".
    if (uri.starts_with("localhost/")) uri.remove_prefix(9);
    if (!uri.starts_with('/')) return std::nullopt;
    std::string path;
    for (std::size_t at = 0; at < uri.size(); ++at) {
        // A query or fragment ends the path. An encoded %23 is not affected, as it is decoded
        // further down and becomes part of the name.
        if (uri[at] == '?' || uri[at] == '#') break;
        if (uri[at] != '%') {
            path += uri[at];
            continue;
        }
        // Both digits must be there: "%4" at the end is refused. "%20" gives 2 * 16 + 0 = 32, a
        // space.
        if (at + 2 >= uri.size()) return std::nullopt;
        const int high = HexDigitValue(uri[at + 1]);
        const int low = HexDigitValue(uri[at + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        at += 2;
    }
    // Checked after decoding, as "%00" can bring in a zero byte, which would end the name early in
    // a host call that takes a C string.
    if (path.find('\0') != std::string::npos) return std::nullopt;
#ifdef _WIN32
    // "/C:/dir/file" names "C:/dir/file".
    if (path.size() >= 3 && path[2] == ':') path.erase(0, 1);
    if (path.size() < 2 || path[1] != ':') return std::nullopt;
#endif
    return PathKeyOf(HostPathOf(path));
}

std::string UriOfPath(std::string_view path) {
    std::string uri = "file://";
#ifdef _WIN32
    uri += '/';
#endif
    constexpr std::string_view hexDigits = "0123456789ABCDEF";
    for (const char character : path) {
        const auto byte = static_cast<unsigned char>(character == '\\' ? '/' : character);
        if (IsUnreserved(byte) || (byte == ':' && uri.size() <= 10)) {
            uri += static_cast<char>(byte);
        } else {
            uri += '%';
            uri += hexDigits[byte >> 4];
            uri += hexDigits[byte & 15];
        }
    }
    return uri;
}

void DocumentStore::Open(const std::string& path, std::string uri, std::string text) {
    texts_[path] = std::move(text);
    uris_[path] = std::move(uri);
}

// A document that isn't open is not created, and false tells the caller that nothing was changed.
bool DocumentStore::Change(const std::string& path, std::string text) {
    const auto open = texts_.find(path);
    if (open == texts_.end()) return false;
    open->second = std::move(text);
    return true;
}

void DocumentStore::Close(const std::string& path) {
    texts_.erase(path);
    uris_.erase(path);
}

// Null means the document is not open. The pointer is good only until the document is closed, and
// its text changes with Change.
const std::string* DocumentStore::Text(const std::string& path) const {
    const auto open = texts_.find(path);
    return open != texts_.end() ? &open->second : nullptr;
}

// An open document answers with the client's own spelling, which may escape characters differently
// from UriOfPath.
std::string DocumentStore::UriOf(const std::string& path) const {
    const auto open = uris_.find(path);
    return open != uris_.end() ? open->second : UriOfPath(path);
}

std::vector<std::string> DocumentStore::Paths() const {
    std::vector<std::string> paths;
    paths.reserve(texts_.size());
    for (const auto& [path, text] : texts_) paths.push_back(path);
    return paths;
}

// Counts from 0, and gives an empty view for a number past the end, the same as for an empty line.
std::string_view LineOfText(std::string_view text, std::size_t number) {
    TextLineCursor cursor(text);
    for (std::size_t line = 0; !cursor.AtEnd(); ++line) {
        const std::string_view read = cursor.Next();
        if (line == number) return read;
    }
    return {};
}

// A four-byte sequence takes two units and any other one. In "é=1" the "=" is at byte 2 and offset
// 1. An index inside a sequence counts that whole character, and one past the end counts as the
// end.
std::size_t Utf16OfByte(std::string_view line, std::size_t index) {
    if (index > line.size()) index = line.size();
    if (!IsWholeUtf8(line)) return index;
    std::size_t units = 0;
    for (std::size_t at = 0; at < index;) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(line[at]));
        units += length == 4 ? 2 : 1;
        at += length;
    }
    return units;
}

// An offset between the two units of one character gives the byte after it, so the result never
// splits a sequence.
std::size_t ByteOfUtf16(std::string_view line, std::size_t offset) {
    if (!IsWholeUtf8(line)) return std::min(offset, line.size());
    std::size_t units = 0;
    std::size_t at = 0;
    while (at < line.size() && units < offset) {
        const std::size_t length = SequenceLength(static_cast<unsigned char>(line[at]));
        units += length == 4 ? 2 : 1;
        at += length;
    }
    return at;
}

std::size_t ByteOfColumn(std::string_view line, unsigned column) {
    // Columns count from 1. Column 0, a place without a column, is treated as the first, which
    // also keeps the subtraction below from wrapping.
    if (column <= 1) return 0;
    const std::size_t characters = column - 1;
    if (!IsWholeUtf8(line)) return std::min(characters, line.size());
    std::size_t at = 0;
    for (std::size_t counted = 0; at < line.size() && counted < characters; ++counted)
        at += SequenceLength(static_cast<unsigned char>(line[at]));
    return at;
}

}  // namespace karvel

// The parts of the host layer that are the same on every host: whole files, text
// lines read and the line forms of output files.
#include "common/host_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/ascii_case.h"
#include "common/utf8_text.h"

bool ReadWholeFile(std::string_view printedName, std::string& contents) {
    InputFile file;
    if (!file.Open(printedName)) return false;
    contents.assign(file.Size(), '\0');
    if (!contents.empty()) file.ReadAt(0, contents.data(), contents.size());
    file.Close();
    return true;
}

std::string OutputFileIdentity(std::string_view printedName) {
    if (std::string identity = FileIdentityOf(printedName); !identity.empty()) return identity;
    const std::size_t separator = printedName.find_last_of("/\\");
    const std::string_view directory = separator == std::string_view::npos ? "." : printedName.substr(0, separator + 1);
    const std::string directoryIdentity = FileIdentityOf(directory);
    if (directoryIdentity.empty()) return {};
    const std::string_view last = separator == std::string_view::npos ? printedName : printedName.substr(separator + 1);
    return directoryIdentity + '/' + LowerAsciiText(std::string(last));
}

bool IsCreatableName(std::string_view printedName) {
    return std::none_of(printedName.begin(), printedName.end(),
                        [](char character) { return static_cast<unsigned char>(character) < 0x20; });
}

bool NamesAFile(std::string_view printedName) { return printedName.find('\0') == std::string_view::npos; }

TextLineCursor::TextLineCursor(std::string_view text) : text_(text.substr(0, text.find('\x1A'))) {}

std::size_t TextLineCursor::NextOf(char character, Found& found) {
    auto search = [this, character](std::size_t from, std::size_t to) {
        const void* at = from < to ? std::memchr(text_.data() + from, character, to - from) : nullptr;
        return at != nullptr ? static_cast<std::size_t>(static_cast<const char*>(at) - text_.data()) : to;
    };
    if (found.At == std::string_view::npos || position_ > found.At) {
        found = {position_, search(position_, text_.size())};
    } else if (position_ < found.SearchedFrom) {
        const std::size_t before = search(position_, found.SearchedFrom);
        found = {position_, before < found.SearchedFrom ? before : found.At};
    }
    return found.At;
}

std::string_view TextLineCursor::Next() {
    if (AtEnd()) return {};
    const std::size_t end = std::min(NextOf('\r', nextCr_), NextOf('\n', nextLf_));
    const std::string_view line = text_.substr(position_, end - position_);
    // A LF right after a CR belongs to the same line end.
    if (end == text_.size())
        position_ = end;
    else
        position_ = end + ((text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n') ? 2 : 1);
    return line;
}

void TextLineCursor::MoveTo(std::size_t position) { position_ = position; }

std::vector<std::string_view> SplitTextLines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (TextLineCursor cursor(text); !cursor.AtEnd();) lines.push_back(cursor.Next());
    return lines;
}

void OutputFile::Write(const void* bytes, std::size_t count) {
    Write(std::string_view(static_cast<const char*>(bytes), count));
}

void OutputFile::WriteLine(std::string_view text) {
    if (!utf8Lines_) {
        Write(text);
        Write(std::string_view("\r\n"));
        return;
    }
    // Converted as a whole line, so a CR or LF inside the text stays a character
    // of the line and only the line end is a LF.
    convertedLine_.clear();
    AppendUtf8OfCp437(text, convertedLine_);
    convertedLine_ += Utf8LineEnd;
    Write(convertedLine_);
}

int FinishHostProgram(int exitCode) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) FailInputOutput("standard output");
    return exitCode;
}

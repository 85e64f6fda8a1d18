// The parts of the host layer that are the same on every host: whole files, text
// lines read and the line forms of output files.
#include "common/host_files.h"

#include <algorithm>
#include <cstring>

#include "common/utf8_text.h"

bool ReadWholeFile(std::string_view printedName, std::string& contents) {
    InputFile file;
    if (!file.Open(printedName)) return false;
    contents.assign(file.Size(), '\0');
    if (!contents.empty()) file.ReadAt(0, contents.data(), contents.size());
    file.Close();
    return true;
}

std::vector<std::string_view> SplitTextLines(std::string_view text) {
    const std::size_t stop = text.find('\x1A');
    if (stop != std::string_view::npos) text = text.substr(0, stop);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    // The next CR and the next LF, each found by memchr and looked for again only once
    // passed, so a file without CR is searched for one once.
    auto next = [end](const char* from, char character) {
        const void* found = from < end ? std::memchr(from, character, static_cast<std::size_t>(end - from)) : nullptr;
        return found != nullptr ? static_cast<const char*>(found) : end;
    };
    // Every line end is a CR or a LF, so their count bounds the number of lines.
    auto count = [&next, end](const char* from, char character) {
        std::size_t found = 0;
        for (const char* at = next(from, character); at != end; at = next(at + 1, character)) ++found;
        return found;
    };
    std::vector<std::string_view> lines;
    lines.reserve(count(begin, '\r') + count(begin, '\n') + 1);
    const char* nextCr = next(begin, '\r');
    const char* nextLf = next(begin, '\n');
    const char* start = begin;
    while (start < end) {
        if (nextCr < start) nextCr = next(start, '\r');
        if (nextLf < start) nextLf = next(start, '\n');
        const char* lineEnd = std::min(nextCr, nextLf);
        lines.emplace_back(start, static_cast<std::size_t>(lineEnd - start));
        if (lineEnd == end) break;
        // A LF right after a CR belongs to the same line end.
        start = lineEnd + ((*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n') ? 2 : 1);
    }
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

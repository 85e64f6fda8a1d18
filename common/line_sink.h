#pragma once
// Where the text lines of a run go: an output file (CR LF lines, or UTF-8 LF lines
// when the file is set to them), the console (LF lines) or, for the tests, a list
// of lines. The report's tables, the listings and the dumps all write through one.

#include <string>
#include <string_view>
#include <vector>

class OutputFile;

class LineSink {
public:
    explicit LineSink(OutputFile& file) : file_(&file) {}
    explicit LineSink(std::vector<std::string>& lines) : lines_(&lines) {}
    // The console.
    LineSink() = default;

    // Writing a line changes where it goes, not the sink, so a const sink writes too.
    void Line(std::string_view text) const;

private:
    OutputFile* file_ = nullptr;
    std::vector<std::string>* lines_ = nullptr;
};

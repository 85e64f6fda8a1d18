#pragma once
// Where the text lines of a run go: an output file (CR LF lines), the console (LF
// lines) or, for the tests, a list of lines.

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

    void Line(std::string_view text);

private:
    OutputFile* file_ = nullptr;
    std::vector<std::string>* lines_ = nullptr;
};

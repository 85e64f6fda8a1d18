/*
 * Writes a line to the output file, else the list, else the console.
 */
#include "common/line_sink.h"

#include "common/host_files.h"

void LineSink::Line(std::string_view text) const {
    if (file_ != nullptr)
        file_->WriteLine(text);
    else if (lines_ != nullptr)
        lines_->emplace_back(text);
    else
        ConsoleLine(text);
}

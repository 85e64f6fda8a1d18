#include "basiclister/detokenizer.h"

#include <cstdint>
#include <string>

#include "basiclister/control_names.h"
#include "common/basic_keywords.h"
#include "common/charsets.h"
#include "common/hex_text.h"

namespace listra {

namespace {

// Addresses are kept wider than 16 bits so that no comparison wraps past $FFFF.
using Address = std::uint32_t;

// Writes the text of one BASIC line, from its first text byte up to its end byte.
class LineWriter {
public:
    LineWriter(const BasicListerSettings& settings, const BasicListingSinks& sinks)
        : settings_(settings), sinks_(sinks), keywordBlank_(settings.NoBlanksAroundKeywords ? "" : " ") {}

    void WriteLine(const MemoryImage& image, unsigned lineNumber, Address text, Address endByte) {
        line_.clear();
        if (!settings_.NoLineNumbers) {
            line_ += std::to_string(lineNumber);
            line_ += ' ';
        }
        bool inQuotes = false;
        KeywordSpacing spacing(keywordBlank_);
        for (Address p = text; p < endByte; ++p) {
            const std::uint8_t c = image[static_cast<std::uint16_t>(p)];
            if (c == QuoteByte) inQuotes = !inQuotes;
            if (inQuotes) {
                WriteQuoted(c);
            } else if (c == ColonByte && settings_.NewLineAtColons) {
                EndOutputLine();
            } else if (IsKeywordToken(c)) {
                spacing.AppendKeyword(c, line_);
                continue;
            } else {
                line_ += static_cast<char>(c);
            }
            spacing.Passed(c);
        }
        EndOutputLine();
    }

private:
    void WriteQuoted(std::uint8_t c) {
        if (settings_.NoConversionInQuotes)
            line_ += static_cast<char>(c);
        else if (settings_.ControlNames && HasControlName(c))
            AppendControlName(c, line_);
        else
            line_ += static_cast<char>(PetsciiToPc(c, false));
    }

    void EndOutputLine() {
        sinks_.OutputLine(line_);
        line_.clear();
    }

    const BasicListerSettings& settings_;
    const BasicListingSinks& sinks_;
    std::string_view keywordBlank_;
    std::string line_;
};

}  // namespace

void ListBasicProgram(const MemoryImage& image, const BasicListerSettings& settings, const BasicListingSinks& sinks) {
    const Address loadStart = settings.LoadStart;
    const Address loadEnd = settings.LoadEnd;
    LineWriter writer(settings, sinks);
    Address p = loadStart;
    unsigned previousLineNumber = 0;
    bool error = false;
    bool notAscending = false;

    do {
        const Address link = image.WordAt(p);
        const bool stop = link == 0 || p + 4 > loadEnd;
        if (link != 0) {
            if (link < loadStart || link >= loadEnd) {
                sinks.ScreenLine("Error in input file: line pointer points out of file at $" + HexWord(p));
                error = true;
                break;
            }
            if (link <= p + 4) {
                sinks.ScreenLine("Error in input file: line pointer points backwards at $" + HexWord(p));
                error = true;
                break;
            }
        }
        if (stop) break;

        const unsigned lineNumber = image.WordAt(p + 2);
        if (lineNumber <= previousLineNumber && lineNumber != 0) notAscending = true;
        previousLineNumber = lineNumber;
        writer.WriteLine(image, lineNumber, p + 4, link - 1);
        p = link;
    } while (p < loadEnd);

    if (notAscending) sinks.ScreenLine("Line numbers were not ascending in input file.");
    if (!error && p + 1 < loadEnd)
        sinks.ScreenLine("BASIC program ended at $" + HexWord(p + 1) + ", " + std::to_string(loadEnd - p - 1) +
                         " bytes before the end of inputfile");
}

}  // namespace listra

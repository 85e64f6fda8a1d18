#include "basiclister/detokenizer.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "basiclister/control_names.h"
#include "basiclister/tokenizer.h"
#include "common/ascii_case.h"
#include "common/basic_keywords.h"
#include "common/charsets.h"
#include "common/hex_text.h"
#include "common/utf8_text.h"

namespace listra {

namespace {

// Addresses are kept wider than 16 bits so that no comparison wraps past $FFFF.
using Address = std::uint32_t;

constexpr std::uint8_t DataToken = 0x83;
constexpr std::uint8_t RemToken = 0x8F;
constexpr std::uint8_t LastTypedToken = 0xCB;  // GO; typing never gives the tokens after it
constexpr std::uint8_t PiByte = 0xFF;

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
        const std::size_t textStart = line_.size();
        WriteText(image, text, endByte, false);
        if (TokenizesBack() && !CrunchesBack(image, text, endByte, textStart)) {
            // A line the C64 could not have crunched from its listing, such as one
            // with keyword letters left untokenised: every byte by its code.
            line_.resize(textStart);
            WriteText(image, text, endByte, true);
        }
        EndOutputLine();
    }

private:
    void WriteText(const MemoryImage& image, Address text, Address endByte, bool everyByteByCode) {
        const bool names = settings_.ControlNames;
        bool inQuotes = false;
        bool inData = false;
        bool inRem = false;
        KeywordSpacing spacing(keywordBlank_);
        for (Address p = text; p < endByte; ++p) {
            const std::uint8_t c = image[static_cast<std::uint16_t>(p)];
            if (c == QuoteByte) inQuotes = !inQuotes;
            // With names, the bytes that crunching copies as they are (a REM's
            // rest, DATA up to its colon) are written as the characters they are.
            const bool copiedWhenCrunched = names && (inRem || (inData && c != ColonByte));
            if (inQuotes || copiedWhenCrunched) {
                WriteQuoted(c);
            } else if (c == ColonByte && settings_.NewLineAtColons) {
                EndOutputLine();
            } else if (c == QuoteByte) {
                line_ += '"';  // the closing quote
            } else if (names && (everyByteByCode || (IsKeywordToken(c) && c > LastTypedToken))) {
                AppendByteCode(c);
            } else if (IsKeywordToken(c)) {
                const std::size_t keywordStart = line_.size();
                spacing.AppendKeyword(c, line_);
                if (settings_.LowerCaseSet) LowerTheLetters(keywordStart);
                NoteCrunchState(c, inQuotes, inData, inRem);
                continue;
            } else {
                WriteUnquoted(c);
            }
            spacing.Passed(c);
            NoteCrunchState(c, inQuotes, inData, inRem);
        }
    }

    // The listing is one that --tokenize reads back: names, no blanks of the
    // lister's own around keywords, each line with its number and in one piece.
    bool TokenizesBack() const {
        return settings_.ControlNames && settings_.NoBlanksAroundKeywords && !settings_.NoLineNumbers &&
               !settings_.NewLineAtColons && !settings_.NoConversionInQuotes;
    }

    bool CrunchesBack(const MemoryImage& image, Address text, Address endByte, std::size_t textStart) const {
        std::string plain;
        for (std::size_t i = textStart; i < line_.size(); ++i) {
            const auto byte = static_cast<std::uint8_t>(line_[i]);
            if (byte < 0x80)
                plain += line_[i];
            else
                plain += Utf8OfCp437(byte);
        }
        const CrunchedLine crunched = CrunchLineText(plain, !settings_.LowerCaseSet);
        if (!crunched.Failure.empty() || crunched.Bytes.size() != endByte - text) return false;
        for (std::size_t i = 0; i < crunched.Bytes.size(); ++i)
            if (crunched.Bytes[i] != image[static_cast<std::uint16_t>(text + i)]) return false;
        return true;
    }

    static void NoteCrunchState(std::uint8_t c, bool inQuotes, bool& inData, bool& inRem) {
        if (inQuotes) return;
        if (c == ColonByte) inData = false;
        if (c == DataToken) inData = true;
        if (c == RemToken) inRem = true;
    }

    void LowerTheLetters(std::size_t from) {
        for (std::size_t i = from; i < line_.size(); ++i) line_[i] = LowerAscii(line_[i]);
    }

    void AppendByteCode(std::uint8_t c) { line_ += "{$" + LowerAsciiText(HexByte(c)) + "}"; }

    // Outside quotes: the byte itself, as the specified listing has it; with names,
    // codes where the byte would not read back as itself.
    void WriteUnquoted(std::uint8_t c) {
        if (settings_.ControlNames) {
            if (c < 0x20) {
                AppendControlName(c, line_);
                return;
            }
            if (c == PiByte) {
                line_ += *GraphicName(c);
                return;
            }
            if (c >= 0x60 && c <= 0x7F) {
                AppendByteCode(c);
                return;
            }
        } else if (c == PiByte && settings_.Utf8Output) {
            glyphs_.emplace_back(line_.size(), Utf8OfPetsciiGraphic(c));
        }
        if (settings_.LowerCaseSet && c >= 'A' && c <= 'Z')
            line_ += LowerAscii(static_cast<char>(c));
        else
            line_ += static_cast<char>(c);
    }

    void WriteQuoted(std::uint8_t c) {
        if (settings_.NoConversionInQuotes) {
            line_ += static_cast<char>(c);
            return;
        }
        if (settings_.LowerCaseSet && c >= 0x41 && c <= 0x5A) {
            line_ += static_cast<char>(c - 0x41 + 'a');
            return;
        }
        if (settings_.LowerCaseSet && c >= 0xC1 && c <= 0xDA) {
            line_ += static_cast<char>(c - 0xC1 + 'A');
            return;
        }
        if (settings_.ControlNames) {
            if (HasControlName(c)) {
                AppendControlName(c, line_);
                return;
            }
            if (const std::optional<std::string_view> name = GraphicName(c)) {
                line_ += *name;
                return;
            }
            // Bytes that no key gives (the copies of the graphics at $60-$7F and
            // $E0-$FE, and $DE, which the screen editor reads back as $FF).
            if ((c >= 0x60 && c <= 0x7F) || c >= 0xDE) {
                AppendByteCode(c);
                return;
            }
        }
        if (settings_.Utf8Output && !settings_.ControlNames) {
            const std::string_view glyph = Utf8OfPetsciiGraphic(c);
            if (!glyph.empty()) glyphs_.emplace_back(line_.size(), glyph);
        }
        line_ += static_cast<char>(PetsciiToPc(c, false));
    }

    // A UTF-8 line is the code page 437 line converted, but for the graphics and pi,
    // which are drawn as the C64 draws them.
    void EndOutputLine() {
        if (settings_.Utf8Output) {
            utf8Line_.clear();
            std::size_t glyph = 0;
            for (std::size_t i = 0; i < line_.size(); ++i) {
                if (glyph < glyphs_.size() && glyphs_[glyph].first == i)
                    utf8Line_ += glyphs_[glyph++].second;
                else
                    utf8Line_ += Utf8OfCp437(static_cast<std::uint8_t>(line_[i]));
            }
            sinks_.OutputLine(utf8Line_);
        } else {
            sinks_.OutputLine(line_);
        }
        line_.clear();
        glyphs_.clear();
    }

    const BasicListerSettings& settings_;
    const BasicListingSinks& sinks_;
    std::string_view keywordBlank_;
    std::string line_;  // code page 437
    // Where a UTF-8 line draws a character of its own in place of line_'s byte.
    std::vector<std::pair<std::size_t, std::string_view>> glyphs_;
    std::string utf8Line_;
};

// The link that LOAD gives the line at p: 0 where the stored link's high byte is 0
// (the end), else the address after the first zero byte from the line's text on;
// past the loaded bytes when there is none.
Address RelinkedLink(const MemoryImage& image, Address p, Address loadEnd) {
    if (p + 1 > loadEnd || image[static_cast<std::uint16_t>(p + 1)] == 0) return 0;
    for (Address q = p + 4; q <= loadEnd; ++q)
        if (image[static_cast<std::uint16_t>(q)] == 0) return q + 1;
    return loadEnd + 1;
}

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
        const Address link = settings.Relink ? RelinkedLink(image, p, loadEnd) : image.WordAt(p);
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

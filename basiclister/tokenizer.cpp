#include "basiclister/tokenizer.h"

#include <array>
#include <utility>

#include "basiclister/control_names.h"
#include "common/ascii_case.h"
#include "common/basic_keywords.h"
#include "common/hex_text.h"
#include "common/host_files.h"
#include "common/utf8_text.h"

namespace listra {

namespace {

constexpr std::uint8_t PrintToken = 0x99;
constexpr std::uint8_t DataToken = 0x83;
constexpr std::uint8_t RemToken = 0x8F;
constexpr std::uint8_t PiByte = 0xFF;
constexpr std::uint8_t LastCrunchedToken = 0xCB;  // GO: the tokens after it are never typed
constexpr unsigned HighestLineNumber = 63999;
// The C64 lists a line by an 8-bit offset from its start: link, number, text and
// end byte must fit in 255 bytes.
constexpr std::size_t LongestLine = 255;

// One PETSCII byte of a line before crunching. A byte given as {...} is taken as
// it is: it never becomes part of a keyword.
struct TypedByte {
    std::uint8_t Byte;
    bool Named;
};

// The keywords as the C64's ROM keeps them: one after the other, the last letter of
// each with bit 7 set, a zero after the last. The crunch loop below depends on that
// form, quirks included.
const std::vector<std::uint8_t>& CrunchTable() {
    static const std::vector<std::uint8_t> table = [] {
        std::vector<std::uint8_t> bytes;
        for (unsigned token = FirstKeywordToken; token <= LastCrunchedToken; ++token) {
            const std::string_view keyword = KeywordOfToken(static_cast<std::uint8_t>(token));
            for (char letter : keyword) bytes.push_back(static_cast<std::uint8_t>(letter));
            bytes.back() |= 0x80;
        }
        bytes.push_back(0);
        return bytes;
    }();
    return table;
}

// The keyword that starts at typed[start], as the C64 finds it: the first in table
// order whose letters all match, or whose letters match up to one typed with shift
// (the abbreviation). Returns the token and the number of bytes it takes.
std::optional<std::pair<std::uint8_t, std::size_t>> FindKeyword(const std::vector<TypedByte>& typed,
                                                                std::size_t start) {
    const std::vector<std::uint8_t>& table = CrunchTable();
    std::size_t y = 0;
    unsigned count = 0;
    std::size_t x = start;
    for (;;) {
        const bool named = x < typed.size() && typed[x].Named;
        const std::uint8_t input = x < typed.size() ? typed[x].Byte : 0;
        const auto difference = static_cast<std::uint8_t>(input - table[y]);
        if (!named && difference == 0 && table[y] != 0) {
            ++x;
            ++y;
            continue;
        }
        if (!named && difference == 0x80) return std::pair{static_cast<std::uint8_t>(0x80 | count), x - start + 1};
        // Not this keyword: on to the byte after the next one with bit 7 set.
        x = start;
        ++count;
        while (y < table.size() && table[y] < 0x80) ++y;
        ++y;
        if (y >= table.size() || table[y] == 0) return std::nullopt;
    }
}

bool IsValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<std::uint8_t>(text[i]);
        std::size_t length = 1;
        if (lead >= 0x80) {
            if (lead >= 0xC2 && lead <= 0xDF)
                length = 2;
            else if (lead >= 0xE0 && lead <= 0xEF)
                length = 3;
            else if (lead >= 0xF0 && lead <= 0xF4)
                length = 4;
            else
                return false;
            if (i + length > text.size()) return false;
            for (std::size_t k = 1; k < length; ++k)
                if ((static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// The characters beyond ASCII that stand for a PETSCII byte, as LISTRA's listings
// write them in code page 437 or UTF-8.
struct SymbolByte {
    std::string_view Utf8;
    std::uint8_t Byte;
};
constexpr std::array<SymbolByte, 7> SymbolTable = {{
    {"£", 0x5C},
    {"↑", 0x5E},
    {"←", 0x5F},
    {"«", 0x5F},  // code page 437 has no left arrow; the listing writes this
    {"π", PiByte},
    {"\u00A0", PiByte},  // $FF written unconverted, read as code page 437
    {"▓", PiByte},       // $FF in quotes, as code page 437 draws it
}};

// Reads the characters of a line's text into typed bytes.
class LineReader {
public:
    LineReader(std::string_view text, bool capitalsUnshifted) : text_(text), capitalsUnshifted_(capitalsUnshifted) {}

    std::string Read(std::vector<TypedByte>& typed) {
        while (position_ < text_.size()) {
            const char character = text_[position_];
            if (character == '{') {
                if (std::string failure = ReadName(typed); !failure.empty()) return failure;
                continue;
            }
            const auto byte = static_cast<std::uint8_t>(character);
            if (byte >= 0x80) {
                if (std::string failure = ReadSymbol(typed); !failure.empty()) return failure;
                continue;
            }
            const std::optional<std::uint8_t> petscii = PetsciiOfAscii(character);
            if (!petscii)
                return "'" + std::string(1, character) + "' is no character of the C64 (write its byte as {$xx})";
            typed.push_back({*petscii, false});
            ++position_;
        }
        return {};
    }

private:
    std::optional<std::uint8_t> PetsciiOfAscii(char character) const {
        if (character >= 'a' && character <= 'z')
            return static_cast<std::uint8_t>(character - 'a' + (capitalsUnshifted_ ? 0xC1 : 0x41));
        if (character >= 'A' && character <= 'Z')
            return static_cast<std::uint8_t>(character - 'A' + (capitalsUnshifted_ ? 0x41 : 0xC1));
        switch (character) {
            case '\\': return 0x5C;  // the pound sign's place in ASCII
            case '^': return 0x5E;
            case '_': return 0x5F;
            case '~': return PiByte;
            case '`':
            case '|':
            case '}':
            case '\x7F': return std::nullopt;
            default: return static_cast<std::uint8_t>(character);  // control codes, blanks, digits, signs
        }
    }

    std::string ReadName(std::vector<TypedByte>& typed) {
        const std::size_t close = text_.find('}', position_);
        const std::size_t nextOpen = text_.find('{', position_ + 1);
        if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close))
            return "'{' without its '}'";
        std::string_view inside = text_.substr(position_ + 1, close - position_ - 1);
        position_ = close + 1;
        // A count in front repeats the name: {3 down}.
        unsigned count = 1;
        std::size_t digits = 0;
        while (digits < inside.size() && inside[digits] >= '0' && inside[digits] <= '9') ++digits;
        if (digits > 0 && digits < inside.size() && inside[digits] == ' ' && digits <= 3) {
            count = 0;
            for (std::size_t i = 0; i < digits; ++i) count = count * 10 + static_cast<unsigned>(inside[i] - '0');
            inside.remove_prefix(digits + 1);
        }
        const std::optional<std::uint8_t> byte = NamedByte(inside);
        if (!byte) return "unknown name {" + std::string(inside) + "}";
        for (unsigned i = 0; i < count; ++i) typed.push_back({*byte, true});
        return {};
    }

    std::string ReadSymbol(std::vector<TypedByte>& typed) {
        const std::string_view rest = text_.substr(position_);
        for (const SymbolByte& symbol : SymbolTable) {
            if (rest.starts_with(symbol.Utf8)) {
                typed.push_back({symbol.Byte, false});
                position_ += symbol.Utf8.size();
                return {};
            }
        }
        std::size_t length = 1;
        while (position_ + length < text_.size() &&
               (static_cast<std::uint8_t>(text_[position_ + length]) & 0xC0) == 0x80)
            ++length;
        return "'" + std::string(rest.substr(0, length)) + "' is no character of the C64 (write its byte as {$xx})";
    }

    std::string_view text_;
    bool capitalsUnshifted_;
    std::size_t position_ = 0;
};

// The C64's crunch of a typed line: blanks kept, strings and the rest of a REM
// copied as they are, DATA copied up to the next colon outside quotes, '?' for
// PRINT, and keywords looked for at every other character but digits, ':' and ';'.
std::vector<std::uint8_t> Crunch(const std::vector<TypedByte>& typed) {
    std::vector<std::uint8_t> out;
    bool inData = false;
    std::size_t i = 0;
    while (i < typed.size()) {
        const TypedByte current = typed[i];
        std::uint8_t stored = current.Byte;
        std::size_t taken = 1;
        if (current.Byte == QuoteByte) {
            out.push_back(QuoteByte);
            ++i;
            while (i < typed.size() && typed[i].Byte != QuoteByte) out.push_back(typed[i++].Byte);
            if (i == typed.size()) break;
        } else if (current.Byte != BlankByte && !inData && !current.Named) {
            if (current.Byte == '?') {
                stored = PrintToken;
            } else if (current.Byte < '0' || current.Byte >= '<') {
                if (const auto keyword = FindKeyword(typed, i)) {
                    stored = keyword->first;
                    taken = keyword->second;
                }
            }
        }
        out.push_back(stored);
        i += taken;
        if (stored == ColonByte) inData = false;
        if (stored == DataToken) inData = true;
        if (stored == RemToken)
            while (i < typed.size()) out.push_back(typed[i++].Byte);
    }
    return out;
}

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The XXXX of a ";NAME ==XXXX==" header line.
std::optional<std::uint16_t> HeaderLoadAddress(std::string_view line) {
    const std::size_t mark = line.find("==");
    if (mark == std::string_view::npos || mark + 8 > line.size() || line.substr(mark + 6, 2) != "==")
        return std::nullopt;
    unsigned address = 0;
    for (char digit : line.substr(mark + 2, 4)) {
        const int value = HexDigitValue(UpperAscii(digit));
        if (value < 0) return std::nullopt;
        address = address * 16 + static_cast<unsigned>(value);
    }
    return static_cast<std::uint16_t>(address);
}

}  // namespace

CrunchedLine CrunchLineText(std::string_view text, bool capitalsUnshifted) {
    std::vector<TypedByte> typed;
    CrunchedLine line;
    line.Failure = LineReader(text, capitalsUnshifted).Read(typed);
    if (line.Failure.empty()) line.Bytes = Crunch(typed);
    return line;
}

TokenizerResult TokenizeBasicText(std::string_view text, const TokenizerSettings& settings) {
    // A text that is not UTF-8 is code page 437, as LISTRA writes without --utf8.
    std::string converted;
    if (!IsValidUtf8(text)) {
        for (char byte : text) {
            if (static_cast<std::uint8_t>(byte) < 0x80)
                converted += byte;
            else
                converted += Utf8OfCp437(static_cast<std::uint8_t>(byte));
        }
        text = converted;
    }

    TokenizerResult result;
    auto fail = [&result](std::size_t textLine, std::string message) {
        result.Failure = {textLine, std::move(message)};
        return result;
    };
    std::optional<std::uint16_t> headerAddress;
    struct NumberedLine {
        unsigned Number;
        std::vector<std::uint8_t> Bytes;
    };
    std::vector<NumberedLine> lines;
    std::size_t textLine = 0;
    for (std::string_view line : SplitTextLines(text)) {
        ++textLine;
        if (IsBlankLine(line)) continue;
        if (line.front() == ';') {
            if (!headerAddress && lines.empty()) headerAddress = HeaderLoadAddress(line);
            continue;
        }
        std::size_t p = line.find_first_not_of(' ');
        const std::size_t digitsStart = p;
        unsigned number = 0;
        while (p < line.size() && line[p] >= '0' && line[p] <= '9') {
            number = number * 10 + static_cast<unsigned>(line[p] - '0');
            if (number > HighestLineNumber) return fail(textLine, "line number above 63999");
            ++p;
        }
        if (p == digitsStart) return fail(textLine, "no line number at the start of the line");
        if (!lines.empty() && number <= lines.back().Number)
            return fail(textLine, "line number " + std::to_string(number) + " does not follow " +
                                      std::to_string(lines.back().Number));
        // One blank parts the number from the text, as listings write it.
        if (p < line.size() && line[p] == ' ') ++p;
        CrunchedLine crunched = CrunchLineText(line.substr(p), settings.CapitalsUnshifted);
        if (!crunched.Failure.empty()) return fail(textLine, crunched.Failure);
        if (crunched.Bytes.size() + 5 > LongestLine)
            return fail(textLine, "the line takes " + std::to_string(crunched.Bytes.size() + 5) +
                                      " bytes, the C64 holds at most 255");
        lines.push_back({number, std::move(crunched.Bytes)});
    }
    if (lines.empty()) return fail(textLine, "no numbered BASIC line in the text");

    TokenizedProgram program;
    program.LoadAddress = settings.LoadAddress.value_or(headerAddress.value_or(0x0801));
    std::uint32_t address = program.LoadAddress;
    for (const NumberedLine& line : lines) {
        // The link is the address after the line's end byte, as the C64 links the lines.
        address += static_cast<std::uint32_t>(line.Bytes.size() + 5);
        program.Bytes.push_back(static_cast<std::uint8_t>(address & 0xFF));
        program.Bytes.push_back(static_cast<std::uint8_t>(address >> 8));
        program.Bytes.push_back(static_cast<std::uint8_t>(line.Number & 0xFF));
        program.Bytes.push_back(static_cast<std::uint8_t>(line.Number >> 8));
        program.Bytes.insert(program.Bytes.end(), line.Bytes.begin(), line.Bytes.end());
        program.Bytes.push_back(0);
    }
    if (address + 2 > 0x10000) return fail(textLine, "the program does not fit below $10000");
    program.Bytes.push_back(0);
    program.Bytes.push_back(0);
    result.Program = std::move(program);
    return result;
}

}  // namespace listra

/*
 * Reads the text of a hints file into records, stopping at the first line it cannot read.
 * ReadHints hands over one line at a time; ReadHintLine takes words off its front, looks the first
 * up in the keyword table and lets the shape found there decide what may follow the address. Only
 * the form of a line is judged here, without any knowledge of the program, so a hint that reads
 * well may still be dropped later.
 */
#include "disassembler/hints.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "common/ascii_case.h"
#include "common/hex_text.h"
#include "common/host_files.h"
#include "common/instruction_set.h"

namespace dormik {

namespace {

// What a line must hold after its keyword. Only Range allows a dash and a second address, though a
// single address will do for it too.
enum class HintShape : std::uint8_t { Address, AddressAndName, AddressAndText, Range };

struct HintKeyword {
    std::string_view Word;
    HintKind Kind;
    HintShape Shape;
};

// The words are in upper case because the lookup compares them with the upper-cased word of the
// line; a lower-case entry would never match.
constexpr std::array<HintKeyword, 10> HintKeywordTable = {{
    {"ENTRY", HintKind::Entry, HintShape::Address},
    {"LABEL", HintKind::Label, HintShape::AddressAndName},
    {"CODE", HintKind::Code, HintShape::Range},
    {"BYTES", HintKind::Bytes, HintShape::Range},
    {"WORDS", HintKind::Words, HintShape::Range},
    {"TABLE", HintKind::Table, HintShape::Range},
    {"RTSTABLE", HintKind::ReturnTable, HintShape::Range},
    {"PETSCII", HintKind::Petscii, HintShape::Range},
    {"SCREEN", HintKind::Screen, HintShape::Range},
    {"COMMENT", HintKind::Comment, HintShape::AddressAndText},
}};

bool IsBlank(char character) { return character == ' ' || character == '\t'; }

void SkipBlanks(std::string_view& text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
}

// Cuts the next word off the front of text. A ';' ends a word but is left in place, so the result
// is empty both at the end of the line and in front of a remark.
std::string_view TakeWord(std::string_view& text) {
    SkipBlanks(text);
    std::size_t length = 0;
    while (length < text.size() && !IsBlank(text[length]) && text[length] != ';') ++length;
    const std::string_view word = text.substr(0, length);
    text.remove_prefix(length);
    return word;
}

std::string UpperText(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), UpperAscii);
    return upper;
}

// The length limit keeps the value within 16 bits: "FFFF" passes, "10000" is refused.
std::optional<std::uint16_t> HexNumber(std::string_view digits) {
    std::uint16_t value = 0;
    if (digits.empty() || digits.size() > 4 || !ParseHexWord(digits, value)) return std::nullopt;
    return value;
}

bool IsHexDigits(std::string_view text, std::size_t count) {
    return text.size() == count &&
           std::all_of(text.begin(), text.end(), [](char character) { return HexDigitValue(character) >= 0; });
}

// A reading of one line: the hint, or what is wrong with the line.
struct LineReading {
    // Neither member is set for a blank line or one with only a remark; ReadHints then passes over
    // it.
    std::optional<Hint> Read;
    std::string Error;
};

LineReading Refuse(std::string message) { return {std::nullopt, std::move(message)}; }

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

LineReading ReadHintLine(std::string_view line, unsigned lineNumber) {
    // The cast matters where char is signed: a byte from $80 up would be negative and count as a
    // control character.
    for (char character : line)
        if ((static_cast<unsigned char>(character) < 0x20 && character != '\t') || character == 0x7F)
            return Refuse("control character $" + HexByte(static_cast<unsigned char>(character)) + " in the line");
    std::string_view rest = line;
    const std::string_view word = TakeWord(rest);
    if (word.empty()) return {};
    const std::string kindWord = UpperText(word);
    const auto keyword = std::find_if(HintKeywordTable.begin(), HintKeywordTable.end(),
                                      [&](const HintKeyword& entry) { return entry.Word == kindWord; });
    if (keyword == HintKeywordTable.end()) return Refuse("unknown kind of hint " + Quoted(word));

    Hint hint;
    hint.Kind = keyword->Kind;
    hint.Line = lineNumber;
    const std::string_view where = TakeWord(rest);
    if (where.empty()) return Refuse(std::string(word) + " needs an address ($hex)");
    const std::size_t dash = where.find('-');
    // Without a dash, substr gets npos as its length and yields the whole word.
    const std::string_view first = where.substr(0, dash);
    if (first.size() < 2 || first.front() != '$') return Refuse("bad address " + Quoted(first) + " (want $hex)");
    const std::optional<std::uint16_t> start = HexNumber(first.substr(1));
    if (!start) return Refuse("bad address " + Quoted(first) + " (want $hex)");
    // A single address is a range of one byte, so later code can use Last for every kind.
    hint.First = hint.Last = *start;
    if (dash != std::string_view::npos) {
        if (keyword->Shape != HintShape::Range) return Refuse(std::string(word) + " takes one address, not a range");
        std::string_view second = where.substr(dash + 1);
        // The second "$" is optional: $1000-10FF and $1000-$10FF read the same.
        if (second.starts_with('$')) second.remove_prefix(1);
        const std::optional<std::uint16_t> end = HexNumber(second);
        if (!end) return Refuse("bad end of range " + Quoted(where.substr(dash + 1)) + " (want $hex)");
        if (*end < *start)
            return Refuse("the range $" + HexWord(*start) + "-$" + HexWord(*end) + " ends before it starts");
        hint.Last = *end;
    }

    // This must come before the test for trailing text, as a comment runs to the end of the line
    // and keeps any ';' in it.
    if (keyword->Shape == HintShape::AddressAndText) {
        SkipBlanks(rest);
        while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
        if (rest.empty()) return Refuse("comment needs a text after the address");
        hint.Text = rest;
        return {hint, {}};
    }
    if (keyword->Shape == HintShape::AddressAndName) {
        const std::string_view name = TakeWord(rest);
        if (name.empty()) return Refuse("label needs a name after the address");
        if (!IsUsableLabelName(name)) return Refuse(Quoted(name) + " is not a valid label name");
        // Stored in upper case, so "loop" and "LOOP" count as the same name when the hints are
        // compared.
        hint.Text = UpperText(name);
    }
    SkipBlanks(rest);
    if (!rest.empty() && rest.front() != ';') return Refuse("unexpected " + Quoted(TakeWord(rest)));
    return {hint, {}};
}

}  // namespace

// Tests the upper-cased text, so the case in which a name is written makes no difference.
bool IsUsableLabelName(std::string_view name) {
    if (name.empty() || name.size() > LongestHintName) return false;
    const std::string upper = UpperText(name);
    if (upper.front() < 'A' || upper.front() > 'Z') return false;
    for (char character : upper)
        if (!((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9') || character == '_'))
            return false;
    if (FindMnemonic(upper) != Mnemonic::None || upper == "A" || upper == "X" || upper == "Y") return false;
    // DORMIK's own names for the range's lines and for zero-page operands.
    const std::string_view text = upper;
    // LFACE is refused, since FACE is four hex digits and the name could be the generated label of
    // $FACE. LOOP and L123 pass.
    if (text.front() == 'L' && IsHexDigits(text.substr(1), 4)) return false;
    // ZP_1F is refused; ZP_1 and ZP_100 pass, as only exactly two digits can clash.
    return !(text.starts_with("ZP_") && IsHexDigits(text.substr(3), 2));
}

// All or nothing: one bad line empties the result, so a caller never gets part of a file.
HintsReading ReadHints(std::string_view text) {
    HintsReading reading;
    TextLineCursor cursor(text);
    unsigned lineNumber = 0;
    while (!cursor.AtEnd()) {
        // Blank lines count as well, so the numbers agree with the file as an editor shows it.
        ++lineNumber;
        LineReading line = ReadHintLine(cursor.Next(), lineNumber);
        if (!line.Error.empty()) {
            reading.Hints.clear();
            reading.ErrorLine = lineNumber;
            reading.Error = std::move(line.Error);
            return reading;
        }
        if (line.Read) reading.Hints.push_back(std::move(*line.Read));
    }
    return reading;
}

}  // namespace dormik

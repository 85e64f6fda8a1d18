#include "assembler/line_tokens.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/ascii_case.h"

namespace karvel {

namespace {

constexpr std::uint64_t EveryByte(std::uint8_t value) { return 0x0101010101010101ULL * value; }

// The high bit of each byte of the word that equals the value. Every such byte is
// marked; a borrow may also mark bytes above one, never below.
constexpr std::uint64_t ByteMatches(std::uint64_t word, char value) {
    const std::uint64_t matches = word ^ EveryByte(static_cast<std::uint8_t>(value));
    return (matches - EveryByte(1)) & ~matches & EveryByte(0x80);
}

// Whether any of the eight bytes of the word equals the value.
constexpr bool HasByte(std::uint64_t word, char value) { return ByteMatches(word, value) != 0; }

// How far into the word its blanks reach: 0 for none, else at least past the last one.
std::size_t BlanksEndInWord(std::uint64_t word) {
    const std::uint64_t blanks = ByteMatches(word, ' ') | ByteMatches(word, '\t');
    if (blanks == 0) return 0;
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(63 - std::countl_zero(blanks)) / 8 + 1;
    return 8;
}

// What a character does inside a token: end it, or make it no name. As bits, so
// that the token loop needs one table look-up a character.
enum CharacterClass : std::uint8_t { NameCharacter = 0, EndsToken = 1, NoNameCharacter = 2 };

constexpr std::array<std::uint8_t, 256> CharacterClassTable = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned character = 0; character < 256; ++character) {
        const auto c = static_cast<char>(character);
        table[character] = IsIdentifierChar(c) ? NameCharacter : NoNameCharacter;
        if (c == ' ' || c == '\t' || c == ':' || c == '=') table[character] = EndsToken | NoNameCharacter;
    }
    return table;
}();

std::uint8_t ClassOf(char character) { return CharacterClassTable[static_cast<unsigned char>(character)]; }

constexpr std::array<bool, 256> BlankOrQuoteTable = [] {
    std::array<bool, 256> table{};
    table[' '] = table['\t'] = table['"'] = true;
    return table;
}();

bool IsBlankOrQuote(char character) { return BlankOrQuoteTable[static_cast<unsigned char>(character)]; }

}  // namespace

void TrimLeadingBlanks(std::string_view& text) {
    std::size_t count = 0;
    while (count < text.size() && IsBlank(text[count])) ++count;
    text.remove_prefix(count);
}

std::size_t MakeWorkLine(std::string_view rawLine, char* work, std::size_t& blanksEnd) {
    TrimLeadingBlanks(rawLine);
    const char* const in = rawLine.data();
    const std::size_t size = rawLine.size();
    // Eight characters at a time up to the first double quote or ";" (most lines have
    // neither), then one by one.
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + i, 8);
        if (HasByte(word, '"') || HasByte(word, ';')) break;
        word = UpperAscii8(word);
        std::memcpy(work + i, &word, 8);
    }
    // The rest of a line of eight or more as the last eight characters: those done
    // already are done again alike, and nothing is written past the line. Only these
    // are looked at for blanks: an operand mostly lies within them.
    if (i < size && size >= 8 && i + 8 > size) {
        std::uint64_t word;
        std::memcpy(&word, in + size - 8, 8);
        if (!HasByte(word, '"') && !HasByte(word, ';')) {
            blanksEnd = size - 8 + BlanksEndInWord(word);
            word = UpperAscii8(word);
            std::memcpy(work + size - 8, &word, 8);
            return size;
        }
    }
    // One by one, each character kept in its place up to a ";" outside quotes.
    blanksEnd = i;
    bool inQuotes = false;
    for (; i < size; ++i) {
        char character = in[i];
        if (character == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes) {
            if (character == ';') break;
            character = UpperAscii(character);
        }
        if (IsBlank(character)) blanksEnd = i + 1;
        work[i] = character;
    }
    return i;
}

std::size_t MakeWorkLine(std::string_view rawLine, char* work) {
    std::size_t blanksEnd = 0;
    return MakeWorkLine(rawLine, work, blanksEnd);
}

void MakeWorkLine(std::string_view rawLine, std::string& work) {
    work.resize(rawLine.size());
    work.resize(MakeWorkLine(rawLine, work.data()));
}

Token TakeToken(std::string_view& text) {
    Token token;
    if (text.empty()) return token;
    std::uint8_t seen = NameCharacter;
    std::size_t length = 1;
    for (; length < text.size(); ++length) {
        const std::uint8_t kind = ClassOf(text[length]);
        if ((kind & EndsToken) != 0) break;
        seen |= kind;
    }
    token.Valid = IsIdentifierStart(text[0]) && seen == NameCharacter;
    token.Text = text.substr(0, length);
    std::size_t rest = length;
    while (rest < text.size() && IsBlank(text[rest])) ++rest;
    text.remove_prefix(rest);
    return token;
}

std::string_view TakeItem(std::string_view& text) {
    bool inQuotes = false;
    std::size_t length = 0;
    while (length < text.size() && (inQuotes || text[length] != ',')) {
        if (text[length] == '"') inQuotes = !inQuotes;
        ++length;
    }
    const std::string_view item = text.substr(0, length);
    text.remove_prefix(length < text.size() ? length + 1 : length);
    return item;
}

std::size_t RemoveBlanksOutsideQuotes(char* text, std::size_t size) {
    // Up to the first blank or double quote nothing moves; most operands have neither.
    std::size_t kept = 0;
    while (kept < size && !IsBlankOrQuote(text[kept])) ++kept;
    bool inQuotes = false;
    for (std::size_t i = kept; i < size; ++i) {
        const char character = text[i];
        if (character == '"') inQuotes = !inQuotes;
        if (!inQuotes && IsBlank(character)) continue;
        text[kept++] = character;
    }
    return kept;
}

void RemoveBlanksOutsideQuotes(std::string& text) { text.resize(RemoveBlanksOutsideQuotes(text.data(), text.size())); }

}  // namespace karvel

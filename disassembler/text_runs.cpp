#include "disassembler/text_runs.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "common/charsets.h"

namespace dormik {

namespace {

constexpr std::size_t MinimumTextLength = 5;

constexpr std::uint8_t LetterA = 0x41;
constexpr std::uint8_t LetterZ = 0x5A;

bool IsBetween(std::uint8_t byte, std::uint8_t low, std::uint8_t high) { return byte >= low && byte <= high; }

bool IsScreenEncoding(TextEncoding encoding) {
    return encoding == TextEncoding::ScreenUpper || encoding == TextEncoding::ScreenLower;
}

// The bytes that are text for each directive: PETSCII's printable characters, the
// screen codes of the characters that both character sets show alike, and for
// .SCRL the capital letters of the lower/upper-case set (graphics in the other set).
// The graphics characters that a directive could write as well do not count.
bool IsTextByte(TextEncoding encoding, std::uint8_t byte) {
    if (!IsScreenEncoding(encoding)) return PrintablePetscii(byte);
    return byte <= 0x3F || (encoding == TextEncoding::ScreenLower && IsBetween(byte, LetterA, LetterZ));
}

// The source character that writes each byte (0 where none does). Only printable
// ASCII goes between the quotes, and never the double quote itself, so that the line
// reads back the same whatever the file's code page; where both letter cases give the
// same byte, the case that the C64 shows is written.
std::array<char, 256> MakeSourceTable(TextEncoding encoding, CharacterConversion conversion) {
    std::array<char, 256> table{};
    auto add = [&](char character) {
        const std::uint8_t byte = conversion(static_cast<std::uint8_t>(character));
        if (table[byte] == 0 && IsTextByte(encoding, byte)) table[byte] = character;
    };
    for (char character = 'a'; character <= 'z'; ++character) add(character);
    for (char character = ' '; character <= '~'; ++character)
        if (character != '"') add(character);
    return table;
}

std::uint8_t Unchanged(std::uint8_t byte) { return byte; }

// The letter of a byte in lower case, and whether the C64 shows it as a capital; 0
// for a byte that is no letter.
struct ShownLetter {
    char Lower = 0;
    bool Capital = false;
};

ShownLetter LetterOf(TextEncoding encoding, std::uint8_t byte) {
    const char lower = static_cast<char>('a' + (byte & 0x1F) - 1);
    // .ASC text is ASCII, whose letter case reads the other way round.
    if (encoding == TextEncoding::Asc && (IsBetween(byte, LetterA, LetterZ) || IsBetween(byte, 0x61, 0x7A)))
        return {lower, byte <= LetterZ};
    if (IsBetween(byte, LetterA, LetterZ)) return {lower, IsScreenEncoding(encoding)};
    if (IsScreenEncoding(encoding) ? IsBetween(byte, 0x01, 0x1A)
                                   : IsBetween(byte, 0x61, 0x7A) || IsBetween(byte, 0xC1, 0xDA))
        return {lower, !IsScreenEncoding(encoding)};
    return {};
}

bool IsVowel(char lower) {
    return lower == 'a' || lower == 'e' || lower == 'i' || lower == 'o' || lower == 'u' || lower == 'y';
}

// Whether the bytes read as text rather than as a table that happens to hold such
// values: long enough, mostly letters, digits and blanks, not one byte repeated,
// vowels among the letters, and no capital right after a small letter. Small numbers
// are screen-code letters too, so screen codes need a blank as well.
bool ReadsAsText(TextEncoding encoding, std::span<const std::uint8_t> bytes) {
    if (bytes.size() < MinimumTextLength) return false;
    std::size_t letters = 0, vowels = 0, words = 0, blanks = 0;
    bool varied = false;
    bool afterSmallLetter = false;
    for (std::uint8_t byte : bytes) {
        const ShownLetter letter = LetterOf(encoding, byte);
        if (afterSmallLetter && letter.Lower != 0 && letter.Capital) return false;
        afterSmallLetter = letter.Lower != 0 && !letter.Capital;
        letters += letter.Lower != 0;
        vowels += IsVowel(letter.Lower);
        blanks += byte == BlankByte;
        words += letter.Lower != 0 || byte == BlankByte || IsBetween(byte, '0', '9');
        varied = varied || byte != bytes[0];
    }
    if (letters == 0 || 5 * vowels < letters || !varied || 4 * words < 3 * bytes.size()) return false;
    return !IsScreenEncoding(encoding) || blanks > 0;
}

std::size_t LeadingCount(std::span<const std::uint8_t> bytes, auto&& holds) {
    std::size_t count = 0;
    while (count < bytes.size() && holds(bytes[count])) ++count;
    return count;
}

}  // namespace

bool PrintablePetscii(std::uint8_t byte) {
    return IsBetween(byte, 0x20, 0x5F) || IsBetween(byte, 0x61, 0x7A) || IsBetween(byte, 0xC1, 0xDA);
}

TextDirectives::TextDirectives(const std::array<CharacterConversion, TextEncodingCount>& conversions) {
    for (std::size_t k = 1; k < TextEncodingCount; ++k)
        if (conversions[k] != nullptr) tables_[k] = MakeSourceTable(static_cast<TextEncoding>(k), conversions[k]);
}

bool TextDirectives::Has(TextEncoding encoding) const {
    const SourceTable& table = TableOf(encoding);
    return std::any_of(table.begin(), table.end(), [](char character) { return character != 0; });
}

std::optional<TextRun> TextDirectives::RunAt(std::span<const std::uint8_t> bytes) const {
    bytes = bytes.first(std::min(bytes.size(), LongestTextRun));
    // The shifted letters at $C1-$DA, the capitals of most PETSCII text: where the
    // PETSCII directive cannot write them, such text stays .BYTE lines as a whole
    // rather than being cut into directive lines around each capital.
    const std::size_t printable = LeadingCount(bytes, PrintablePetscii);
    const auto printed = bytes.first(printable);
    if (TableOf(TextEncoding::Text)[0xC1] == 0 &&
        LeadingCount(printed, [](std::uint8_t byte) { return !IsBetween(byte, 0xC1, 0xDA); }) < printable &&
        ReadsAsText(TextEncoding::Petscii, printed))
        return TextRun{TextEncoding::Petscii, printable};

    // The longest run that a directive writes; on a tie PETSCII before screen codes.
    std::optional<TextRun> best;
    for (TextEncoding encoding :
         {TextEncoding::Text, TextEncoding::Asc, TextEncoding::ScreenUpper, TextEncoding::ScreenLower}) {
        const SourceTable& table = TableOf(encoding);
        std::size_t length = LeadingCount(bytes, [&](std::uint8_t byte) { return table[byte] != 0; });
        // The screen code of @ is 0, which ends most texts: it belongs to a screen
        // text only inside it.
        if (IsScreenEncoding(encoding)) {
            if (!bytes.empty() && bytes[0] == 0) continue;
            while (length > 0 && bytes[length - 1] == 0) --length;
        }
        if ((!best || length > best->Length) && ReadsAsText(encoding, bytes.first(length)))
            best = TextRun{encoding, length};
    }
    return best;
}

std::string TextDirectives::Characters(TextEncoding encoding, std::span<const std::uint8_t> bytes) const {
    const SourceTable& table = TableOf(encoding);
    std::string characters;
    for (std::uint8_t byte : bytes) characters += table[byte];
    return characters;
}

std::size_t TextDirectives::Prefix(TextEncoding encoding, std::span<const std::uint8_t> bytes) const {
    if (encoding == TextEncoding::Petscii) return 0;
    const SourceTable& table = TableOf(encoding);
    return LeadingCount(bytes, [&](std::uint8_t byte) { return table[byte] != 0; });
}

const TextDirectives& KarvelTextDirectives() {
    static const TextDirectives directives({nullptr, PcToPetscii, Unchanged, PcToScreenUpper, PcToScreenLower});
    return directives;
}

std::optional<TextRun> TextRunAt(std::span<const std::uint8_t> bytes) { return KarvelTextDirectives().RunAt(bytes); }

std::string TextDirectiveLine(TextEncoding encoding, std::span<const std::uint8_t> bytes) {
    static constexpr std::array<const char*, TextEncodingCount> Directives = {"", ".TEXT", ".ASC", ".SCRU", ".SCRL"};
    return std::string(Directives[static_cast<std::size_t>(encoding)]) + " \"" +
           KarvelTextDirectives().Characters(encoding, bytes) + '"';
}

std::size_t DirectivePrefix(TextEncoding encoding, std::span<const std::uint8_t> bytes) {
    return KarvelTextDirectives().Prefix(encoding, bytes);
}

std::string PetsciiAsShown(std::span<const std::uint8_t> bytes) {
    std::string text;
    for (std::uint8_t byte : bytes) {
        // The lower/upper-case set shows $41-$5A in lower case and the shifted
        // letters in capitals.
        if (IsBetween(byte, LetterA, LetterZ))
            text += static_cast<char>(byte + ('a' - 'A'));
        else if (IsBetween(byte, 0x61, 0x7A) || IsBetween(byte, 0xC1, 0xDA))
            text += static_cast<char>('A' + (byte & 0x1F) - 1);
        else
            text += PrintablePetscii(byte) ? static_cast<char>(PetsciiToPc(byte, true)) : '.';
    }
    return text;
}

}  // namespace dormik

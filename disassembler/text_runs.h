#pragma once
// Text in the data of --labels: the runs of bytes that read as text, the assembler's
// text directive that writes exactly those bytes when one does, and the text as the
// C64 shows it (in its lower/upper-case character set) for the comments of .BYTE lines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace dormik {

enum class TextEncoding : std::uint8_t {
    Petscii,      // no directive writes these bytes: .BYTE lines with the text as comments
    Text,         // .TEXT
    Asc,          // .ASC
    ScreenUpper,  // .SCRU
    ScreenLower,  // .SCRL
};

inline constexpr std::size_t TextEncodingCount = 5;

struct TextRun {
    TextEncoding Encoding;
    std::size_t Length;
};

// The most characters of one directive line; longer runs go on over several lines.
inline constexpr std::size_t TextCharactersPerLine = 64;
// The most bytes that one run takes; a longer one is several runs.
inline constexpr std::size_t LongestTextRun = 4 * TextCharactersPerLine;

// A character that the C64 prints from PETSCII: the blank, digits, punctuation,
// [ £ ] ↑ ←, and the letters of both cases (the shifted ones at $61-$7A and $C1-$DA).
bool PrintablePetscii(std::uint8_t byte);

// What an assembler's text directive makes of each character between its quotes.
using CharacterConversion = std::uint8_t (*)(std::uint8_t character);

// The text directives of one assembler: for each encoding, the source character that
// writes each byte. Assemblers convert characters differently, and some lack a
// directive, so each has its own tables.
class TextDirectives {
public:
    // One conversion per encoding, in the order of TextEncoding (Petscii's is not
    // used); null where the assembler has no such directive.
    explicit TextDirectives(const std::array<CharacterConversion, TextEncodingCount>& conversions);

    bool Has(TextEncoding encoding) const;

    // The text run that starts at the first of the bytes, which end where a data line
    // must end anyway (a label, an instruction, the end of the range); none when they
    // do not start with text.
    std::optional<TextRun> RunAt(std::span<const std::uint8_t> bytes) const;

    // The characters between the quotes that write the bytes, which the encoding
    // (one the assembler has) writes.
    std::string Characters(TextEncoding encoding, std::span<const std::uint8_t> bytes) const;

    // How many of the leading bytes the encoding's directive writes (none where the
    // assembler lacks it).
    std::size_t Prefix(TextEncoding encoding, std::span<const std::uint8_t> bytes) const;

private:
    using SourceTable = std::array<char, 256>;
    const SourceTable& TableOf(TextEncoding encoding) const { return tables_[static_cast<std::size_t>(encoding)]; }

    std::array<SourceTable, TextEncodingCount> tables_{};
};

// KARVEL's .TEXT, .ASC, .SCRU and .SCRL.
const TextDirectives& KarvelTextDirectives();

// KARVEL's text run at the bytes (see TextDirectives::RunAt).
std::optional<TextRun> TextRunAt(std::span<const std::uint8_t> bytes);

// The KARVEL directive with its quoted text, e.g. `.TEXT "hello"`, for bytes that the
// encoding (not Petscii) writes.
std::string TextDirectiveLine(TextEncoding encoding, std::span<const std::uint8_t> bytes);

// How many of the leading bytes the encoding's directive (not Petscii) writes.
std::size_t DirectivePrefix(TextEncoding encoding, std::span<const std::uint8_t> bytes);

// The bytes as the C64 shows them in its lower/upper-case character set, a full stop
// for every byte that does not print.
std::string PetsciiAsShown(std::span<const std::uint8_t> bytes);

}  // namespace dormik

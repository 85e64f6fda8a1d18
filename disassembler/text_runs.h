#pragma once
// Text in the data of --labels: the runs of bytes that read as text, the assembler's
// text directive that writes exactly those bytes when one does, and the text as the
// C64 shows it (in its lower/upper-case character set) for the comments of .BYTE lines.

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

// The text run that starts at the first of the bytes, which end where a data line must
// end anyway (a label, an instruction, the end of the range); none when they do not
// start with text.
std::optional<TextRun> TextRunAt(std::span<const std::uint8_t> bytes);

// The directive with its quoted text, e.g. `.TEXT "hello"`, for bytes that the
// encoding (not Petscii) writes.
std::string TextDirectiveLine(TextEncoding encoding, std::span<const std::uint8_t> bytes);

// How many of the leading bytes the encoding's directive (not Petscii) writes.
std::size_t DirectivePrefix(TextEncoding encoding, std::span<const std::uint8_t> bytes);

// The bytes as the C64 shows them in its lower/upper-case character set, a full stop
// for every byte that does not print.
std::string PetsciiAsShown(std::span<const std::uint8_t> bytes);

}  // namespace dormik

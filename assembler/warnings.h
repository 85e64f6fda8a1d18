#pragma once
// Warnings (--warnings): lines that assemble but may not do what they look like.
// Each kind has a name for --no-warn=NAME and one text; a warning goes to standard
// error as "PATH:LINE:COLUMN: warning: TEXT DETAIL [-WNAME]", once per line and kind,
// and with --warnings-as-errors it is an error that fails the run.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace karvel {

class SourceUnit;
struct SharedRunState;

enum class WarningKind : std::uint8_t {
    BlankInToken,   // ".BYTE 2 3" is 23, "LDA BOR DER" is LDA BORDER
    EmptyItem,      // ".BYTE 2,,3" writes 02 and drops the 3
    Overlap,        // bytes over bytes the run wrote before
    IncbinAddress,  // an .INCBIN block that loads elsewhere than the current address
    AddressWrap,    // bytes past $FFFF, which go on at $0000
    LongName,       // a name taken for another one that differs after its 16th character
    IncludeShadow,  // a name of an included file that the including file has already
};
inline constexpr std::size_t WarningKindCount = 7;

std::string_view WarningName(WarningKind kind);
std::string_view WarningText(WarningKind kind);
std::optional<WarningKind> WarningNamed(std::string_view name);

// Which kinds the run reports, and whether they count as errors.
struct WarningSettings {
    std::array<bool, WarningKindCount> On{};
    bool AsErrors = false;

    bool Wants(WarningKind kind) const { return On[static_cast<std::size_t>(kind)]; }
};

// The checks, each called where the assembler meets what it looks at; each does
// nothing when its kind is off.
// Before the blanks of the current statement's operands are removed (pass 1).
void CheckBlanksInTokens(SourceUnit& unit);
// The item list of a .BYTE or .WORD line (pass 1).
void CheckEmptyItem(SourceUnit& unit, std::string_view list);
// An .INCBIN block that loads at start (pass 1).
void CheckIncbinAddress(SourceUnit& unit, std::uint16_t start);
// Bytes that the current line wrote from first on (pass 2).
void CheckWrittenBytes(SourceUnit& unit, std::uint16_t first, unsigned count);
// A name longer than the significant length: defined, or used in an expression.
void NoteLongName(SourceUnit& unit, std::string_view name);
void CheckLongName(SourceUnit& unit, std::string_view used);
// The global names of an included file before they are taken over (pass 1).
void CheckIncludedNames(SourceUnit& unit, const SourceUnit& child);
// Once the run is over: the warnings that the lines after them extended get their detail.
void FinishWarnings(SharedRunState& run);

}  // namespace karvel

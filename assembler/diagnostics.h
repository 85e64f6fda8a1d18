#pragma once
// What went wrong in a run, and where, as values a caller can use: each error with
// its kind, its place (file, line, column) and what only this run knows (the name,
// the distance, the value), collected by the run in the order found. For editors and
// build tools (--error-format=gnu) they go to standard error in source order as
// "PATH:LINE:COLUMN: error: TEXT DETAIL", the source line after each indented by one
// blank, "note" lines for where a name was first defined and for each including
// file, then the count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/errors.h"
#include "assembler/warnings.h"

namespace karvel {

enum class DiagnosticSeverity : std::uint8_t { Error, Warning };

struct DiagnosticPlace {
    std::string Path;  // the file as opened
    std::uint16_t Line = 0;
    unsigned Column = 0;  // from 1, in characters of the line as written; 0: the line as a whole
};

struct DiagnosticNote {
    DiagnosticPlace Place;
    std::string Text;
};

struct Diagnostic {
    DiagnosticSeverity Severity = DiagnosticSeverity::Error;
    AssemblyError Kind = AssemblyError::None;  // None for a warning
    std::optional<WarningKind> Warning;
    DiagnosticPlace Place;
    std::string Detail;      // appended to the error's text; may be empty
    std::string SourceLine;  // as in the file
    std::vector<DiagnosticNote> Notes;
    // The line of the .INCLUDE in each including file, from the main file down, then
    // the diagnostic's own line, counted past 65535 as line numbers are not: source
    // order across files.
    std::vector<std::size_t> Order;

    // The error's text as the screen shows it, then the detail; a warning's text,
    // the detail and its name as "[-WNAME]".
    std::string Message() const;
};

// The diagnostics in source order; those of one line keep the order they were found in.
std::vector<Diagnostic> InSourceOrder(std::vector<Diagnostic> diagnostics);

// Every diagnostic in source order (errors only when asked for), then the count:
// "karvel: N errors", with ", M warnings" when there are any.
void ReportDiagnosticsGnu(const std::vector<Diagnostic>& diagnostics, bool withErrors);

// An error that belongs to no source line: "karvel: error: TEXT NAME".
void ReportRunErrorGnu(std::string_view text, std::string_view name);

// The column of the character at index of the line: characters counted as UTF-8
// when the line is UTF-8, else one per byte.
unsigned CharacterColumn(std::string_view line, std::size_t index);

}  // namespace karvel

/*
 * Turns the diagnostics collected by a run into compiler-style lines on standard error, and works
 * out the character columns such lines show. ReportDiagnosticsGnu takes them through
 * InSourceOrder, builds each line from PlaceText and Message, and closes with a count of what it
 * printed. No state is kept between calls.
 */
#include "assembler/diagnostics.h"

#include <algorithm>

#include "common/host_files.h"
#include "common/program_front_end.h"

namespace karvel {

namespace {

std::string PlaceText(const DiagnosticPlace& place) {
    std::string text = place.Path + ":" + std::to_string(place.Line);
    if (place.Column != 0) text += ":" + std::to_string(place.Column);
    return text;
}

bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Tests the byte pattern only, lead bytes and their continuations, which is what counting
// characters relies on.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80             ? 1
                                   : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4
                                                           : 0;
        // A length of 0 marks a byte that cannot lead a character; it must end the loop here, as i
        // would not advance. The size test keeps the reads below inside the text.
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if (!IsContinuationByte(static_cast<unsigned char>(text[i + k]))) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string Diagnostic::Message() const {
    std::string text(Warning ? WarningText(*Warning) : ErrorMessage(Kind));
    if (!Detail.empty()) text += (text.empty() ? "" : " ") + Detail;
    if (Warning) text += " [-W" + std::string(WarningName(*Warning)) + "]";
    return text;
}

std::vector<Diagnostic> InSourceOrder(std::vector<Diagnostic> diagnostics) {
    // Order compares element by element: {5} comes before {5, 3}, and that before {6}, so an
    // included file's diagnostics follow those of its .INCLUDE line.
    std::stable_sort(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) { return a.Order < b.Order; });
    return diagnostics;
}

void ReportDiagnosticsGnu(const std::vector<Diagnostic>& diagnostics, bool withErrors) {
    unsigned errors = 0;
    unsigned warnings = 0;
    for (const Diagnostic& diagnostic : InSourceOrder(diagnostics)) {
        // Tests the kind, not the severity: a warning raised to an error is still printed and
        // counts as an error.
        if (!diagnostic.Warning && !withErrors) continue;
        const bool error = diagnostic.Severity == DiagnosticSeverity::Error;
        (error ? errors : warnings) += 1;
        StandardErrorLine(PlaceText(diagnostic.Place) + (error ? ": error: " : ": warning: ") + diagnostic.Message());
        if (diagnostic.Place.Line != 0) StandardErrorLine(" " + diagnostic.SourceLine);
        for (const DiagnosticNote& note : diagnostic.Notes)
            StandardErrorLine(PlaceText(note.Place) + ": note: " + note.Text);
    }
    if (errors == 0 && warnings == 0) return;
    std::string count = "karvel: ";
    if (errors != 0) count += std::to_string(errors) + (errors == 1 ? " error" : " errors");
    if (errors != 0 && warnings != 0) count += ", ";
    if (warnings != 0) count += std::to_string(warnings) + (warnings == 1 ? " warning" : " warnings");
    StandardErrorLine(count);
}

void ReportRunErrorGnu(std::string_view text, std::string_view name) {
    StandardErrorLine("karvel: error: " + std::string(text) + " " + std::string(name));
}

unsigned CharacterColumn(std::string_view line, std::size_t index) {
    const std::string_view before = line.substr(0, std::min(index, line.size()));
    // Most lines are ASCII before the place, where bytes are characters.
    const bool ascii = std::none_of(before.begin(), before.end(), [](char c) { return (c & 0x80) != 0; });
    // The whole line decides, so a malformed byte after the place also makes columns count bytes.
    if (ascii || !IsUtf8(line)) return static_cast<unsigned>(before.size()) + 1;
    const auto continuations = std::count_if(before.begin(), before.end(), [](char character) {
        return IsContinuationByte(static_cast<unsigned char>(character));
    });
    // With "é" as C3 A9 and index 2, two bytes less one continuation give column 2.
    return static_cast<unsigned>(before.size() - static_cast<std::size_t>(continuations)) + 1;
}

}  // namespace karvel

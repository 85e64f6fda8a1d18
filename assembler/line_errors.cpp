/*
 * Turns a line that failed into a recorded diagnostic and decides whether the pass goes on. The
 * unit holds the current error, its fault and the first error met, while the run state shared
 * between units collects the diagnostics, the error count and the names whose definitions failed.
 * DefinitionFailed fills that set of names, and GoOnAfterLineError consults it to leave out
 * undefined-name errors that merely follow. NoteDefinition records where a name was defined, so
 * that FailRedefinition can point back to the first place.
 */
#include "assembler/line_errors.h"

#include <string>
#include <utility>

#include "assembler/diagnostics.h"
#include "assembler/source_unit.h"
#include "assembler/warnings.h"

namespace karvel {

namespace {

// Failed names are cut here both when stored and when looked up, so two spellings that differ only
// past the limit count as one name.
std::string SignificantPart(std::string_view name) { return std::string(name.substr(0, SignificantNameLength)); }

// An undefined name that an earlier error left undefined: its definition failed, or
// a file that could not be included might have defined it.
bool FollowsFromEarlierError(const SourceUnit& unit) {
    if (unit.ErrorCode != AssemblyError::UndefinedSymbol) return false;
    const SharedRunState& run = unit.Run();
    return run.IncludeFailed ||
           (!unit.Fault.Name.empty() && run.FailedDefinitions.contains(SignificantPart(unit.Fault.Name)));
}

}  // namespace

Diagnostic DiagnosticAtLine(const SourceUnit& unit, unsigned column, std::string detail) {
    Diagnostic diagnostic;
    diagnostic.Place = {unit.OpenedPath, unit.LineNumber, column != 0 ? column : unit.ColumnOf(nullptr)};
    diagnostic.Detail = std::move(detail);
    diagnostic.SourceLine = std::string(unit.RawLine);
    // Order ends up outermost file first: line index 7 in a file included at index 3 gives 3, 7.
    // The notes run the other way, nearest includer first.
    diagnostic.Order.push_back(unit.CurrentLine().Index);
    for (const SourceUnit* includer = unit.Parent; includer != nullptr; includer = includer->Parent) {
        diagnostic.Notes.push_back({{includer->OpenedPath, includer->LineNumber, 0}, "in file included from here"});
        diagnostic.Order.insert(diagnostic.Order.begin(), includer->CurrentLine().Index);
    }
    return diagnostic;
}

bool GoOnAfterLineError(SourceUnit& unit) {
    SharedRunState& run = unit.Run();
    // An entry already there means this line has failed before: it is not reported twice, and the
    // run is marked as stopped below.
    const bool metAgain = !unit.FailedLines.emplace(unit.CurrentLine().Index, unit.ErrorCode).second;
    // An included file's error has been recorded by that file's unit.
    if (unit.ErrorCode != AssemblyError::ErrorInIncludeFile && !FollowsFromEarlierError(unit) && !metAgain) {
        Diagnostic diagnostic = DiagnosticAtLine(unit, unit.Fault.Column, unit.Fault.Detail);
        diagnostic.Kind = unit.ErrorCode;
        if (unit.Fault.Note) diagnostic.Notes.insert(diagnostic.Notes.begin(), *unit.Fault.Note);
        run.Diagnostics.push_back(std::move(diagnostic));
        ++run.ErrorCount;
    }
    if (!unit.FirstError)
        unit.FirstError = FirstUnitError{unit.ErrorCode, unit.LineNumber, unit.RawLine, unit.IncludeError};
    // Cleared only now, as the diagnostic and the test for a following error both read the fault.
    unit.Fault = {};
    if (unit.ErrorCode == AssemblyError::PossibleEndlessJump || metAgain) run.Stopped = true;
    if (!run.GoesOnAfterErrors() || run.ErrorLimitReached()) return false;
    unit.ListingClosed = true;
    run.ListingClosed = true;
    unit.ErrorCode = AssemblyError::None;
    return true;
}

void RestoreFirstError(SourceUnit& unit) {
    if (!unit.FirstError) return;
    const FirstUnitError& first = *unit.FirstError;
    unit.ErrorCode = first.Code;
    unit.LineNumber = first.Line;
    unit.RawLine = first.RawLine;
    unit.IncludeError = first.IncludeError;
}

void DefinitionFailed(SourceUnit& unit, std::string_view name) {
    if (unit.Run().GoesOnAfterErrors()) unit.Run().FailedDefinitions.insert(SignificantPart(name));
}

void NoteDefinition(SourceUnit& unit, std::string_view name, bool local, std::uint16_t scope, const char* where,
                    std::uint16_t value) {
    SharedRunState& run = unit.Run();
    // Comes before the early return, so a long name is noted even when no places are kept.
    if (name.size() > SignificantNameLength) NoteLongName(unit, name);
    if (!run.KeepDefinitionPlaces) return;
    run.Definitions.Record(name, local, scope, unit.InternedPath(), unit.LineNumber, unit.ColumnOf(where), value);
}

void FailRedefinition(SourceUnit& unit, std::string_view name, bool local, std::uint16_t scope) {
    // An error the line already has stays the one reported.
    if (unit.Failed()) return;
    unit.FailAt(AssemblyError::RedefinedName, name.data(), "'" + std::string(name) + "'");
    if (const DiagnosticPlace* first = unit.Run().Definitions.First(name, local, scope))
        unit.Fault.Note = DiagnosticNote{*first, "first defined here"};
}

void DefinitionPlaces::Record(std::string_view name, bool local, std::uint16_t scope, const std::string* path,
                              std::uint16_t line, unsigned column, std::uint16_t value) {
    places_.push_back({SymbolName::From(name), local, scope, line, static_cast<std::uint16_t>(column), value, path});
}

const DiagnosticPlace* DefinitionPlaces::First(std::string_view name, bool local, std::uint16_t scope) {
    for (; indexed_ < places_.size(); ++indexed_) {
        const Place& place = places_[indexed_];
        // emplace leaves an existing entry alone, so the earliest place wins. With 100 places
        // indexed and 5 more recorded, the next call handles only those 5.
        firstByName_.emplace(Key(place.Name, place.Local, place.Scope),
                             DiagnosticPlace{*place.Path, place.Line, place.Column});
    }
    const auto found = firstByName_.find(Key(SymbolName::From(name), local, scope));
    return found != firstByName_.end() ? &found->second : nullptr;
}

// Global names share one space; a local name belongs to its scope.
std::string DefinitionPlaces::Key(const SymbolName& name, bool local, std::uint16_t scope) {
    std::string key(name.View());
    if (local) {
        // Local "_L" in scope 258 becomes the name, a zero byte, then the bytes 1 and 2; a global
        // name is its own key.
        key += '\0';
        key += static_cast<char>(scope >> 8);
        key += static_cast<char>(scope & 0xFF);
    }
    return key;
}

}  // namespace karvel

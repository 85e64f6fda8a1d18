#pragma once
// What a line that failed leaves behind: its diagnostic (none when it only follows
// from an earlier error), the unit's first error for the screen and the report, and
// whether the pass goes on with the next line. The pass loops ask after each line.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assembler/diagnostics.h"
#include "assembler/symbol_tables.h"

namespace karvel {

class SourceUnit;

// Where each name was defined, in the order met. Recording is one append, as every
// label of a large source passes here; the index that finds a name's first place is
// built only when a second definition asks, and then kept up to date.
class DefinitionPlaces {
public:
    void Record(std::string_view name, bool local, std::uint16_t scope, const std::string* path, std::uint16_t line,
                unsigned column, std::uint16_t value);
    // Room for that many more without growing.
    void Reserve(std::size_t more) { places_.reserve(places_.size() + more); }
    // The first place of the name; null when it was not recorded.
    const DiagnosticPlace* First(std::string_view name, bool local, std::uint16_t scope);

    // Kept small (40 bytes), as one is kept for every name a large source defines. A
    // column is at most one past the longest line read.
    struct Place {
        SymbolName Name;
        bool Local;
        std::uint16_t Scope;
        std::uint16_t Line;
        std::uint16_t Column;
        std::uint16_t Value;  // what the name was given there, or had where it was used
        const std::string* Path;
    };
    // Every place recorded, in the order met.
    const std::vector<Place>& All() const { return places_; }

private:
    static std::string Key(const SymbolName& name, bool local, std::uint16_t scope);
    std::vector<Place> places_;
    std::size_t indexed_ = 0;
    std::unordered_map<std::string, DiagnosticPlace> firstByName_;
};

// A diagnostic at the current line of the unit, at the column (0: the statement's),
// with the notes of the files that include it.
Diagnostic DiagnosticAtLine(const SourceUnit& unit, unsigned column, std::string detail);

// Records the current line's error. True when the pass goes on: the error is cleared
// and the line counts as empty. False when the run stops here, as it does at the
// first error unless more were allowed.
bool GoOnAfterLineError(SourceUnit& unit);

// Once a pass is over: the unit's first error back in place of the last one.
void RestoreFirstError(SourceUnit& unit);

// The definition of the name failed, so its uses are no errors of their own.
void DefinitionFailed(SourceUnit& unit, std::string_view name);

// Where the name (global, or local in the scope) is defined, at the character of the
// work line, and the value it gets there: kept, when the run keeps definition places,
// for the note of a second definition, which FailRedefinition gives.
void NoteDefinition(SourceUnit& unit, std::string_view name, bool local, std::uint16_t scope, const char* where,
                    std::uint16_t value);
void FailRedefinition(SourceUnit& unit, std::string_view name, bool local, std::uint16_t scope);

}  // namespace karvel

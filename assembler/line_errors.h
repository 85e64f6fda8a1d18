#pragma once
// What a line that failed leaves behind: its diagnostic (none when it only follows
// from an earlier error), the unit's first error for the screen and the report, and
// whether the pass goes on with the next line. The pass loops ask after each line.

#include <cstdint>
#include <string_view>

namespace karvel {

class SourceUnit;

// Records the current line's error. True when the pass goes on: the error is cleared
// and the line counts as empty. False when the run stops here, as it does at the
// first error unless more were allowed.
bool GoOnAfterLineError(SourceUnit& unit);

// Once a pass is over: the unit's first error back in place of the last one.
void RestoreFirstError(SourceUnit& unit);

// The definition of the name failed, so its uses are no errors of their own.
void DefinitionFailed(SourceUnit& unit, std::string_view name);

// Where the name (global, or local in the scope) is defined, at the character of the
// work line: kept, when the run keeps definition places, for the note of a second
// definition, which FailRedefinition gives.
void NoteDefinition(SourceUnit& unit, std::string_view name, bool local, std::uint16_t scope, const char* where);
void FailRedefinition(SourceUnit& unit, std::string_view name, bool local, std::uint16_t scope);

}  // namespace karvel

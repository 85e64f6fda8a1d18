/*
 * Turns an error number into the text the user reads. The table is indexed by the enum's value,
 * and a compile-time check compares its length with the last reported error and looks for gaps, so
 * a missing text stops the build. ErrorText puts file and line in front of a table entry.
 */
#include "assembler/errors.h"

#include <array>

namespace karvel {

namespace {

constexpr std::array<std::string_view, LastReportedError + 1> ErrorMessageTable = {
    "",
    "Error in expression",
    "Constant too large",
    ") expected",
    "Operand expected",
    "Undefined symbol",
    "Expression expected",
    "Cannot open source file",
    "Redefiniton of existing constant or label",
    "Syntax error",
    "Division by zero",
    "Invalid addressing mode for this instruction",
    "Byte operand expected",
    "Branch out of range",
    "Invalid compiler directive",
    "Invalid parameter",
    "Error in include file",
    "Endless loop in include file calls",
    "Cannot open include file",
    "Possible endless loop with .GOTO or .IF",
};

// One text per reported error, none missing or empty.
constexpr bool EveryErrorHasItsText() {
    if (ErrorMessageTable.size() != ErrorNumber(AssemblyError::PossibleEndlessJump) + 1) return false;
    // A list shorter than the array leaves empty views at its end, which compiles; this loop turns
    // such a gap into a build failure.
    for (std::size_t code = 1; code < ErrorMessageTable.size(); ++code)
        if (ErrorMessageTable[code].empty()) return false;
    return ErrorMessageTable[0].empty();
}
static_assert(EveryErrorHasItsText(), "the message table needs one text per error");

}  // namespace

std::string_view ErrorMessage(AssemblyError error) {
    const unsigned code = ErrorNumber(error);
    // SymbolNotAllowed is 20, one past the last index, so it gets an empty view instead of a read
    // outside the table.
    return code < ErrorMessageTable.size() ? ErrorMessageTable[code] : std::string_view();
}

std::string ErrorText(AssemblyError error, std::uint16_t lineNumber, std::string_view fileName) {
    if (error == AssemblyError::CannotOpenSource) return std::string(ErrorMessage(error));
    std::string text = "Error in ";
    text += fileName;
    text += " at line ";
    text += std::to_string(lineNumber);
    text += " : ";
    text += ErrorMessage(error);
    return text;
}

}  // namespace karvel

#include "assembler/errors.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 20> ErrorMessageTable = {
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

}  // namespace

std::string_view ErrorMessage(unsigned code) {
    return code < ErrorMessageTable.size() ? ErrorMessageTable[code] : std::string_view();
}

std::string ErrorText(unsigned code, std::uint16_t lineNumber, std::string_view fileName) {
    if (code == CannotOpenSource) return std::string(ErrorMessage(code));
    std::string text = "Error in ";
    text += fileName;
    text += " at line ";
    text += std::to_string(lineNumber);
    text += " : ";
    text += ErrorMessage(code);
    return text;
}

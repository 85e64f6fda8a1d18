#pragma once
// The assembler's errors: one numbered enum, one message table, one text layout.

#include <cstdint>
#include <string>
#include <string_view>

namespace karvel {

// The numbers are the ones the screen and the exit code (number + 4) show.
enum class AssemblyError : std::uint8_t {
    None = 0,
    ErrorInExpression = 1,
    ConstantTooLarge = 2,
    ClosingParenthesisExpected = 3,
    OperandExpected = 4,
    UndefinedSymbol = 5,
    ExpressionExpected = 6,
    CannotOpenSource = 7,
    RedefinedName = 8,
    SyntaxError = 9,
    DivisionByZero = 10,
    InvalidAddressingMode = 11,
    ByteOperandExpected = 12,
    BranchOutOfRange = 13,
    InvalidDirective = 14,
    InvalidParameter = 15,
    ErrorInIncludeFile = 16,
    EndlessIncludeLoop = 17,
    CannotOpenInclude = 18,
    PossibleEndlessJump = 19,
    // Not shown: a name met where the zero-page trial forbids names.
    SymbolNotAllowed = 20,
};

inline constexpr int LastReportedError = 19;

constexpr unsigned ErrorNumber(AssemblyError error) { return static_cast<unsigned>(error); }

// The message of errors 1 to 19; empty for None and SymbolNotAllowed.
std::string_view ErrorMessage(AssemblyError error);

// "Error in FILE at line N : message", or the bare message when the source itself
// could not be opened.
std::string ErrorText(AssemblyError error, std::uint16_t lineNumber, std::string_view fileName);

}  // namespace karvel

#pragma once
// The assembler's error numbers and their one-line texts.

#include <cstdint>
#include <string>
#include <string_view>

enum AssemblyError : std::uint8_t {
    NoError = 0,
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
    // Internal: a name met while the zero-page trial forbids names; always cleared.
    SymbolNotAllowed = 20,
};

// The message of codes 1 to 19; empty for any other code.
std::string_view ErrorMessage(unsigned code);

// "Error in FILE at line N : message", or the bare message for code 7.
std::string ErrorText(unsigned code, std::uint16_t lineNumber, std::string_view fileName);

#pragma once
// Expressions: 16-bit unsigned values, binary operators strictly left to right,
// parentheses the only grouping.

#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/errors.h"

namespace karvel {

class SymbolContext;

// What a message adds to an expression's error; kept as a kind, so that evaluating
// costs no text.
enum class FaultDetail : std::uint8_t {
    None,
    NoOperator,     // the character at the fault
    BeginsNoValue,  // the character at the fault
    NoHexDigit,
    NoBinaryDigit,
    OneCharacter,
    ValueMissing,
    ForParenthesis,
    Over65535,      // Number
    NameUndefined,  // Name
};

struct Evaluation {
    std::uint16_t Value = 0;  // 0 when Error is set
    AssemblyError Error = AssemblyError::None;
    // Where in the text the fault begins, what a message adds to the error's text,
    // and for error 5 the name.
    const char* FaultAt = nullptr;
    FaultDetail Detail = FaultDetail::None;
    std::uint32_t Number = 0;
    std::string_view Name;
    // The first name used that is longer than names are told apart by.
    std::string_view LongName;
};

/// expression ::= operand (binaryOp operand)*
/// binaryOp   ::= '+' | '-' | '*' | '/' | '%' | '&' | '|' | '^'
///              | '=' | '<>' | '<' | '<=' | '>' | '>=' | '<<' | '>>'
/// operand    ::= ('-' | '~' | '<' | '>') operand | primary
/// primary    ::= decimal | '$' hexDigits | '%' binaryDigits
///              | '"' char '"' | "'" char "'" | '*' | '(' expression ')' | name
/// Names are looked up only when symbolsAllowed; "*" is the location.
Evaluation Evaluate(std::string_view text, std::uint16_t location, bool symbolsAllowed, std::uint16_t scope,
                    const SymbolContext& context);

// The text that follows the error's message, such as "'BORDER'" or "(70000 is over 65535)".
std::string DetailText(const Evaluation& result);

}  // namespace karvel

#pragma once
// Expressions: 16-bit unsigned values, binary operators strictly left to right,
// parentheses the only grouping.

#include <cstdint>
#include <string>
#include <string_view>

#include "assembler/errors.h"

namespace karvel {

class SymbolContext;

struct Evaluation {
    std::uint16_t Value = 0;  // 0 when Error is set
    AssemblyError Error = AssemblyError::None;
    // Where in the text the fault begins, what a message adds to the error's text,
    // and for error 5 the name.
    const char* FaultAt = nullptr;
    std::string Detail;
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

}  // namespace karvel

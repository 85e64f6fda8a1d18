#pragma once
// The statement forms that both passes read the same way.
//
/// line       ::= name '=' expression             constant (pass 1 only)
///              | name ':=' expression            variable, again in pass 2
///              | '*' ('=' | ':=') expression     program counter
///              | [label] mnemonic [operand]
///              | [label] directive [operands]
/// label      ::= name                            no colon; local when it starts with '_'

#include <cstdint>
#include <optional>
#include <string_view>

#include "common/instruction_set.h"

namespace karvel {

class SourceUnit;

// The mnemonic an upper-case token names, None when it names none.
Mnemonic MnemonicOfToken(std::string_view token);
bool IsLocalName(std::string_view name);

// The value of an expression of the current line at PC; on failure the unit's error
// is set and there is no value.
std::optional<std::uint16_t> EvaluateAt(std::string_view text, std::uint16_t location, SourceUnit& unit);
std::optional<std::uint16_t> EvaluateAtPC(std::string_view text, SourceUnit& unit);

// The expression of a "*=" or "*:=" line (WorkLine after the "*"); none when the line
// has neither form.
std::optional<std::string_view> ProgramCounterExpression(std::string_view workLine);

/// variable ::= name ':=' expression
// Assigns the variable (WorkLine at ":="), refused for a label's or constant's name.
void AssignVariable(std::string_view name, SourceUnit& unit);

}  // namespace karvel

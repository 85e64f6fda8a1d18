#pragma once
// Expressions: 16-bit unsigned values, binary operators strictly left to right,
// parentheses the only grouping. Failure sets the context's ErrorCode.

#include <cstdint>
#include <string_view>

class SymbolContext;

std::uint16_t Evaluate(std::string_view text, std::uint16_t location, bool symbolsAllowed,
                       std::uint16_t scope, SymbolContext& context);

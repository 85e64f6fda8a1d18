#pragma once
// The directives: one table, each directive named once with what it does in pass 1
// and in pass 2. Both handlers run after RemoveBlanks, with the operands in WorkLine.
//
/// directive ::= '.OPT' optItem (',' optItem)*
///             | '.INCLUDE' fileName
///             | '.INCBIN' fileName
///             | '.LABEL' name
///             | '.GOTO' name
///             | '.IF' expression '.GOTO' name
///             | '.END'
///             | ('.BYTE' | '.WORD') expression (',' expression)*
///             | ('.ASC' | '.TEXT' | '.SCRL' | '.SCRU') '"' char+ '"'
///             | '.ENTRY' anything
/// optItem   ::= ('S' | 'L' | 'T') ['+' | '-'] | ('O' | 'R') '=' fileName

#include <cstdint>
#include <string_view>

namespace karvel {

class SourceUnit;
struct Directive;

using DirectiveHandler = void (*)(SourceUnit& unit, const Directive& directive);
using CharacterConversion = std::uint8_t (*)(std::uint8_t character);

struct Directive {
    std::string_view Name;
    DirectiveHandler Pass1;
    DirectiveHandler Pass2;
    // The bytes of one .BYTE or .WORD item; the conversion of a text directive.
    std::uint8_t ItemSize = 0;
    CharacterConversion Conversion = nullptr;
};

// The row of the token, or null when the token names no directive.
const Directive* FindDirective(std::string_view token);

// Pass 1 refuses an unknown directive; pass 2 passes over it.
void DirectivePass1(std::string_view token, SourceUnit& unit);
void DirectivePass2(std::string_view token, SourceUnit& unit);

}  // namespace karvel

#pragma once
// The bracketed names that BASIC listings on the web write for PETSCII control
// codes in strings, such as {clr} for $93.

#include <cstdint>
#include <string>

namespace listra {

// True for the bytes that have a bracketed form: every byte below $20, $80 to $9F
// and $A0 (the shifted blank).
bool HasControlName(std::uint8_t petscii);

// Appends the name of such a byte: {clr}, or {$xx} with two lower-case hex digits
// for a byte without a name of its own.
void AppendControlName(std::uint8_t petscii, std::string& text);

}  // namespace listra

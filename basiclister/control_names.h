#pragma once
// The bracketed names that BASIC listings on the web write for PETSCII bytes that
// cannot be typed as text: {clr} for $93, {CBM-A} and {SHIFT-A} for the graphics of
// the keyboard, {pi}, and {$xx} for any byte. One table serves the listing, which
// writes them, and the tokenizer, which reads them back.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace listra {

// True for the bytes that the listing always writes in brackets inside quotes:
// every byte below $20, $80 to $9F and $A0 (the shifted blank).
bool HasControlName(std::uint8_t petscii);

// Appends the name of such a byte: {clr}, or {$xx} with two lower-case hex digits
// for a byte without a name of its own.
void AppendControlName(std::uint8_t petscii, std::string& text);

// The name of a graphics character of the keyboard ({CBM-A}, {SHIFT-*}) or of pi
// ($FF, {pi}); none for other bytes. Shifted letters are named too, for listings
// in the upper-case/graphics set, where they are graphics.
std::optional<std::string_view> GraphicName(std::uint8_t petscii);

// The byte of a name between the braces (without them), ignoring ASCII case: the
// names above, a few longer spellings of the control names ("rvs on", "white"),
// and "$xx" with one or two hex digits.
std::optional<std::uint8_t> NamedByte(std::string_view name);

}  // namespace listra

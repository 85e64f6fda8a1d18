#pragma once
// Code page 437 text as UTF-8, the way code page 437 draws it on the screen: every
// byte becomes a graphic character, the control codes $00-$1F and $7F included, so
// a converted line never holds a byte that a terminal would act on.

#include <cstdint>
#include <string>
#include <string_view>

// The UTF-8 form of one code page 437 byte (1 to 3 bytes long).
std::string_view Utf8OfCp437(std::uint8_t byte);

// Appends the UTF-8 form of every byte of the text.
void AppendUtf8OfCp437(std::string_view cp437, std::string& utf8);

// The UTF-8 form of a PETSCII graphics character as the C64's upper-case/graphics
// set draws it, from Unicode's Symbols for Legacy Computing where Unicode has no
// older character of that shape: $A1-$BF, $C0-$DF and their copies at $E0-$FE and
// $60-$7F, pi for $FF (the screen editor's pi) and for $7E and $DE. Empty for any
// other byte.
std::string_view Utf8OfPetsciiGraphic(std::uint8_t petscii);

// A UTF-8 text line ends with LF alone.
inline constexpr std::string_view Utf8LineEnd = "\n";

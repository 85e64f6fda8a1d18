#pragma once
// The small tokenizer every statement is taken apart with. A line's work text is
// taken apart from its front: tokens and items are views into it, valid as long as
// the text they came from.

#include <cstddef>
#include <string>
#include <string_view>

namespace karvel {

inline constexpr std::size_t MaxLineLength = 255;

struct Token {
    std::string_view Text;
    bool Valid = false;  // a name: IdentifierStart, then IdentifierChars only
};

// Blanks are space and tab; names are A-Z and "_", then also digits.
constexpr bool IsBlank(char character) { return character == ' ' || character == '\t'; }
constexpr bool IsIdentifierStart(char character) { return (character >= 'A' && character <= 'Z') || character == '_'; }
constexpr bool IsIdentifierChar(char character) {
    return IsIdentifierStart(character) || (character >= '0' && character <= '9');
}

void TrimLeadingBlanks(std::string_view& text);

// The work text of a raw line: leading blanks gone, cut at the first ";" outside
// double quotes, letters outside quotes upper-cased. Returns the length written
// into work, which must hold at least rawLine.size() characters.
std::size_t MakeWorkLine(std::string_view rawLine, char* work);
// The same, and a place in the work text from which on it holds no blank, inside
// quotes or not (not always the first such place).
std::size_t MakeWorkLine(std::string_view rawLine, char* work, std::size_t& blanksEnd);
void MakeWorkLine(std::string_view rawLine, std::string& work);

/// token ::= char (not blank, ':' or '=')*
/// Takes the first token off the text, then the blanks after it.
Token TakeToken(std::string_view& text);

/// item ::= (char outside quotes but ',' | quoted text)*
/// Takes the first comma-separated item and its comma off the text.
std::string_view TakeItem(std::string_view& text);

// Drops the blanks outside double quotes where the text stands; returns its new length.
std::size_t RemoveBlanksOutsideQuotes(char* text, std::size_t size);
void RemoveBlanksOutsideQuotes(std::string& text);

}  // namespace karvel

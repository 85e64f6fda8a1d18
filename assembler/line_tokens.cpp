#include "assembler/line_tokens.h"

namespace {

constexpr char ToUpperAscii(char character) {
    return (character >= 'a' && character <= 'z') ? static_cast<char>(character - 'a' + 'A') : character;
}

constexpr bool EndsToken(char character) {
    return character == ' ' || character == '\t' || character == ':' || character == '=';
}

}  // namespace

void TrimLeadingBlanks(std::string_view& text) {
    std::size_t count = 0;
    while (count < text.size() && IsBlank(text[count])) ++count;
    text.remove_prefix(count);
}

std::size_t MakeWorkLine(std::string_view rawLine, char* work) {
    std::size_t start = 0;
    while (start < rawLine.size() && IsBlank(rawLine[start])) ++start;
    char* out = work;
    bool inQuotes = false;
    for (std::size_t i = start; i < rawLine.size(); ++i) {
        const char character = rawLine[i];
        if (character == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes) {
            if (character == ';') break;
            *out++ = ToUpperAscii(character);
            continue;
        }
        *out++ = character;
    }
    return static_cast<std::size_t>(out - work);
}

void MakeWorkLine(std::string_view rawLine, std::string& work) {
    work.resize(rawLine.size());
    work.resize(MakeWorkLine(rawLine, work.data()));
}

Token TakeToken(std::string_view& text) {
    Token token;
    if (text.empty()) return token;
    token.Valid = IsIdentifierStart(text[0]);
    std::size_t length = 1;
    while (length < text.size() && !EndsToken(text[length])) {
        if (!IsIdentifierChar(text[length])) token.Valid = false;
        ++length;
    }
    token.Text = text.substr(0, length);
    std::size_t rest = length;
    while (rest < text.size() && IsBlank(text[rest])) ++rest;
    text.remove_prefix(rest);
    return token;
}

std::string_view TakeItem(std::string_view& text) {
    bool inQuotes = false;
    std::size_t length = 0;
    while (length < text.size() && (inQuotes || text[length] != ',')) {
        if (text[length] == '"') inQuotes = !inQuotes;
        ++length;
    }
    const std::string_view item = text.substr(0, length);
    text.remove_prefix(length < text.size() ? length + 1 : length);
    return item;
}

std::size_t RemoveBlanksOutsideQuotes(std::string_view text, char* out) {
    bool inQuotes = false;
    char* const start = out;
    for (const char character : text) {
        if (character == '"') inQuotes = !inQuotes;
        if (!inQuotes && IsBlank(character)) continue;
        *out++ = character;
    }
    return static_cast<std::size_t>(out - start);
}

void RemoveBlanksOutsideQuotes(std::string& text) { text.resize(RemoveBlanksOutsideQuotes(text, text.data())); }

#include "disassembler/basic_stub.h"

#include <algorithm>

#include "common/basic_keywords.h"
#include "common/charsets.h"

namespace dormik {

namespace {

constexpr std::uint8_t SysToken = 0x9E;
constexpr unsigned HighestLineNumber = 63999;
constexpr unsigned LinkSlack = 32;

// One byte of a listed line as a comment may hold it: control codes (a carriage
// return or Ctrl-Z would end the assembler's line or file) become full stops.
char Printable(std::uint8_t byte, bool inQuotes) {
    const std::uint8_t shown = inQuotes || byte >= 0x80 ? PetsciiToPc(byte, true) : byte;
    return shown < 0x20 || shown == 0x7F ? '.' : static_cast<char>(shown);
}

// The line's text as a lister shows it, with a blank around each keyword.
std::string ListedText(const MemoryImage& image, unsigned lineNumber, std::uint32_t from, std::uint32_t to) {
    std::string text = std::to_string(lineNumber) + ' ';
    bool inQuotes = false;
    KeywordSpacing spacing;
    for (std::uint32_t at = from; at < to; ++at) {
        const std::uint8_t byte = image[static_cast<std::uint16_t>(at)];
        if (byte == QuoteByte) inQuotes = !inQuotes;
        if (!inQuotes && IsKeywordToken(byte)) {
            spacing.AppendKeyword(byte, text);
            continue;
        }
        text += Printable(byte, inQuotes);
        spacing.Passed(byte);
    }
    return text;
}

// The numbers after each SYS outside quotes: blanks and one opening parenthesis may
// stand before the digits; a number above 65535 is no address.
void CollectSysNumbers(const MemoryImage& image, std::uint32_t from, std::uint32_t to,
                       std::vector<std::uint32_t>& numbers) {
    bool inQuotes = false;
    for (std::uint32_t at = from; at < to; ++at) {
        const std::uint8_t byte = image[static_cast<std::uint16_t>(at)];
        if (byte == QuoteByte) inQuotes = !inQuotes;
        if (inQuotes || byte != SysToken) continue;
        std::uint32_t p = at + 1;
        while (p < to && image[static_cast<std::uint16_t>(p)] == BlankByte) ++p;
        if (p < to && image[static_cast<std::uint16_t>(p)] == '(') ++p;
        std::uint32_t value = 0;
        int digits = 0;
        for (; p < to && digits < 6; ++p, ++digits) {
            const std::uint8_t digit = image[static_cast<std::uint16_t>(p)];
            if (digit < '0' || digit > '9') break;
            value = value * 10 + (digit - '0');
        }
        if (digits > 0 && value <= 0xFFFF) numbers.push_back(value);
    }
}

}  // namespace

std::optional<BasicStub> FindBasicStub(const MemoryImage& image, std::uint32_t start, std::uint32_t end) {
    BasicStub stub;
    std::vector<std::uint32_t> sysNumbers;
    std::uint32_t at = start;
    long previousNumber = -1;
    for (;;) {
        if (at + 1 > end) return std::nullopt;
        const unsigned link = image.WordAt(at);
        // LOAD links the lines anew: a link whose high byte is 0 ends the program,
        // and every other one is replaced by the address after the line's 0.
        if ((link >> 8) == 0) {
            if (link != 0) return std::nullopt;
            break;
        }
        if (at + 4 > end) return std::nullopt;
        const unsigned lineNumber = image.WordAt(at + 2);
        if (static_cast<long>(lineNumber) <= previousNumber || lineNumber > HighestLineNumber) return std::nullopt;
        std::uint32_t zero = at + 4;
        while (zero <= end && image[static_cast<std::uint16_t>(zero)] != 0) ++zero;
        // A stored link a few bytes off still runs; one further off is no BASIC.
        if (zero > end || link + LinkSlack < zero + 1 || link > zero + 1 + LinkSlack) return std::nullopt;
        stub.Lines.push_back({at, zero + 1 - at, ListedText(image, lineNumber, at + 4, zero)});
        CollectSysNumbers(image, at + 4, zero, sysNumbers);
        previousNumber = lineNumber;
        at = zero + 1;
    }
    if (stub.Lines.empty()) return std::nullopt;
    stub.EndLink = at;
    stub.End = at + 2;
    for (std::uint32_t number : sysNumbers)
        if (number >= stub.End && number <= end &&
            std::find(stub.SysTargets.begin(), stub.SysTargets.end(), number) == stub.SysTargets.end())
            stub.SysTargets.push_back(static_cast<std::uint16_t>(number));
    return stub;
}

}  // namespace dormik

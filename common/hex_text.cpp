/*
 * Turns numbers into fixed-width hexadecimal strings through the header's buffer writers, and
 * reads up to four digits back.
 */
#include "common/hex_text.h"

#include "common/ascii_case.h"

std::string HexByte(unsigned value) {
    char digits[2];
    return std::string(digits, PutHexByte(digits, value));
}

std::string HexWord(unsigned value) {
    char digits[4];
    return std::string(digits, PutHexWord(digits, value));
}

bool ParseHexWord(std::string_view text, std::uint16_t& value) {
    // Four digits at most keep the shifts below within 16 bits; "1F" goes through 1 to 0x1F.
    if (text.empty() || text.size() > 4) return false;
    value = 0;
    for (char character : text) {
        const int digit = HexDigitValue(UpperAscii(character));
        if (digit < 0) return false;
        value = static_cast<std::uint16_t>((value << 4) | digit);
    }
    return true;
}

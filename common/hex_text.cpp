#include "common/hex_text.h"

std::string HexByte(unsigned value) {
    return {HexDigits[(value >> 4) & 0xF], HexDigits[value & 0xF]};
}

std::string HexWord(unsigned value) {
    return {HexDigits[(value >> 12) & 0xF], HexDigits[(value >> 8) & 0xF],
            HexDigits[(value >> 4) & 0xF], HexDigits[value & 0xF]};
}

bool ParseHexWord(std::string_view text, std::uint16_t& value) {
    if (text.empty() || text.size() > 4) return false;
    value = 0;
    for (char character : text) {
        if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
        std::size_t digit = HexDigits.find(character);
        if (digit == std::string_view::npos) return false;
        value = static_cast<std::uint16_t>((value << 4) | digit);
    }
    return true;
}

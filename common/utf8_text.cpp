/*
 * Turns single C64 or code page 437 bytes into the UTF-8 text of the character they show. Two
 * tables of 256 encoded entries, one per character set, are built at compile time from the code
 * point tables, so a lookup is one index and cannot fail. The results are views into these tables:
 * they stay valid for the whole run, but no zero byte marks their end.
 */
#include "common/utf8_text.h"

#include <array>

namespace {

// The characters that code page 437 draws for $00-$1F; $00 has no glyph of its
// own and is shown as the symbol for NUL.
constexpr std::array<char16_t, 32> ControlGlyphTable = {
    0x2400, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // $00-$07
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // $08-$0F
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // $10-$17
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // $18-$1F
};

constexpr char16_t HouseGlyph = 0x2302;  // $7F

// $80-$FF.
constexpr std::array<char16_t, 128> UpperHalfTable = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // $80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // $90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // $A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // $B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // $C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // $D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // $E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // $F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// $20 to $7E are the same in ASCII and Unicode and pass unchanged. The byte must not exceed $FF,
// or the index leaves the upper table.
constexpr char16_t CodePointOf(unsigned byte) {
    if (byte < ControlGlyphTable.size()) return ControlGlyphTable[byte];
    if (byte == 0x7F) return HouseGlyph;
    if (byte >= 0x80) return UpperHalfTable[byte - 0x80];
    return static_cast<char16_t>(byte);
}

// Length says how many of the bytes count; the rest stay zero.
struct EncodedChar {
    std::array<char, 3> Bytes{};
    std::uint8_t Length = 0;
};

// Every code point above is below $10000, so three bytes hold each one.
constexpr EncodedChar Encode(char16_t codePoint) {
    // The lead byte tells the length, and each byte after it carries six bits under a leading 10.
    EncodedChar encoded;
    if (codePoint < 0x80) {
        encoded.Bytes[0] = static_cast<char>(codePoint);
        encoded.Length = 1;
    } else if (codePoint < 0x800) {
        // For example $C7 gives $C3 $87: the upper bits 3 and the lower six bits 7.
        encoded.Bytes[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        encoded.Bytes[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        encoded.Length = 2;
    } else {
        // For example $2500 gives $E2 $94 $80.
        encoded.Bytes[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        encoded.Bytes[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        encoded.Bytes[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        encoded.Length = 3;
    }
    return encoded;
}

// The Legacy Computing symbols lie beyond $FFFF and take four bytes.
struct EncodedGlyph {
    // A length of 0 marks a byte without a graphic.
    std::array<char, 4> Bytes{};
    std::uint8_t Length = 0;
};

constexpr std::array<EncodedChar, 256> BuildUtf8Table() {
    std::array<EncodedChar, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) table[byte] = Encode(CodePointOf(byte));
    return table;
}

// As a constexpr variable it is computed by the compiler, so nothing has to be set up before the
// first lookup.
constexpr std::array<EncodedChar, 256> Utf8Table = BuildUtf8Table();

// $A0-$BF of the upper-case/graphics set ($A0, the shifted blank, has no glyph).
constexpr std::array<char32_t, 32> CommodoreGraphicTable = {
    0x0000,  0x258C, 0x2584,  0x2594, 0x2581, 0x258F, 0x2592,  0x2595,   // $A0
    0x1FB8F, 0x25E4, 0x1FB87, 0x251C, 0x2597, 0x2514, 0x2510,  0x2582,   // $A8
    0x250C,  0x2534, 0x252C,  0x2524, 0x258E, 0x258D, 0x1FB88, 0x1FB82,  // $B0
    0x1FB83, 0x2583, 0x1FB7F, 0x2596, 0x259D, 0x2518, 0x2598,  0x259A,   // $B8
};

// $C0-$DF of the upper-case/graphics set: the shifted keys.
constexpr std::array<char32_t, 32> ShiftedGraphicTable = {
    0x2500,  0x2660,  0x1FB72, 0x1FB78, 0x1FB77, 0x1FB76, 0x1FB7A, 0x1FB71,  // $C0
    0x1FB74, 0x256E,  0x2570,  0x256F,  0x1FB7C, 0x2572,  0x2571,  0x1FB7D,  // $C8
    0x1FB7E, 0x2022,  0x1FB7B, 0x2665,  0x1FB70, 0x256D,  0x2573,  0x25CB,   // $D0
    0x2663,  0x1FB75, 0x2666,  0x253C,  0x1FB8C, 0x2502,  0x03C0,  0x25E5,   // $D8
};

// Leaves the shorter forms to Encode and adds the four-byte one.
constexpr EncodedGlyph EncodeGlyph(char32_t codePoint) {
    EncodedGlyph encoded;
    // Zero stands for "no glyph" here, not for the character NUL, and yields an empty text.
    if (codePoint == 0) return encoded;
    if (codePoint < 0x10000) {
        const EncodedChar narrow = Encode(static_cast<char16_t>(codePoint));
        for (std::uint8_t i = 0; i < narrow.Length; ++i) encoded.Bytes[i] = narrow.Bytes[i];
        encoded.Length = narrow.Length;
        return encoded;
    }
    // For example $1FB8F gives $F0 $9F $AE $8F.
    encoded.Bytes[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    encoded.Bytes[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    encoded.Bytes[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    encoded.Bytes[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    encoded.Length = 4;
    return encoded;
}

// Folds the repeated ranges onto the two tables and returns 0 for bytes that are not graphics,
// such as letters, digits and control codes.
constexpr char32_t GraphicCodePoint(unsigned byte) {
    // Must come before the folding: $FF less $40 would be $BF, another graphic. It shows the same
    // sign as $DE.
    if (byte == 0xFF) return 0x03C0;
    // For example $E1 becomes $A1. The results lie outside $60-$7F, so the next step leaves them
    // alone.
    if (byte >= 0xE0) byte -= 0x40;                  // $E0-$FE show as $A0-$BE
    // For example $60 becomes $C0, the first entry of the shifted table.
    if (byte >= 0x60 && byte <= 0x7F) byte += 0x60;  // $60-$7F show as $C0-$DF
    if (byte >= 0xA0 && byte <= 0xBF) return CommodoreGraphicTable[byte - 0xA0];
    if (byte >= 0xC0 && byte <= 0xDF) return ShiftedGraphicTable[byte - 0xC0];
    return 0;
}

constexpr std::array<EncodedGlyph, 256> BuildGraphicTable() {
    std::array<EncodedGlyph, 256> table{};
    for (unsigned byte = 0; byte < table.size(); ++byte) table[byte] = EncodeGlyph(GraphicCodePoint(byte));
    return table;
}

constexpr std::array<EncodedGlyph, 256> PetsciiGraphicUtf8Table = BuildGraphicTable();

}  // namespace

// Empty when the byte has no graphic, which includes $A0 and $E0, so the caller has to provide its
// own text for these.
std::string_view Utf8OfPetsciiGraphic(std::uint8_t petscii) {
    const EncodedGlyph& encoded = PetsciiGraphicUtf8Table[petscii];
    return {encoded.Bytes.data(), encoded.Length};
}

// Never empty: even $00 has a symbol. The text is one to three bytes long.
std::string_view Utf8OfCp437(std::uint8_t byte) {
    const EncodedChar& encoded = Utf8Table[byte];
    return {encoded.Bytes.data(), encoded.Length};
}

// Adds to what utf8 already holds. Control bytes become glyphs too, $0A for example, so line ends
// have to be added separately. The source must not be a view of utf8 itself, whose memory may move
// as it grows.
void AppendUtf8OfCp437(std::string_view cp437, std::string& utf8) {
    // A char may be signed; the cast gives $80-$FF their place in the upper half of the table.
    for (char byte : cp437) utf8 += Utf8OfCp437(static_cast<std::uint8_t>(byte));
}

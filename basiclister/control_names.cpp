/*
 * Translates between PETSCII bytes and their bracketed names by linear search through three
 * constant tables. The listing side asks HasControlName and GraphicName how a byte is to be
 * written, and AppendControlName adds a control name or, failing that, a hex code. NamedByte goes
 * the other way and searches all three tables, so whatever the first two tables write can be read
 * back.
 */
#include "basiclister/control_names.h"

#include <array>
#include <string_view>

#include "common/ascii_case.h"
#include "common/hex_text.h"

namespace listra {

namespace {

// Name is stored with its braces, so the listing can append it unchanged; FindByName cuts them
// off, which needs names of at least two characters.
struct NamedCode {
    std::uint8_t Code;
    std::string_view Name;
};

// Each code occurs once, so a byte has one written name. Codes absent here, such as $00 and $A0,
// are written in hex by AppendControlName.
constexpr std::array<NamedCode, 40> ControlNameTable = {{
    {0x03, "{stop}"}, {0x05, "{wht}"},  {0x08, "{dish}"}, {0x09, "{ensh}"}, {0x0E, "{swlc}"}, {0x11, "{down}"},
    {0x12, "{rvon}"}, {0x13, "{home}"}, {0x14, "{del}"},  {0x1C, "{red}"},  {0x1D, "{rght}"}, {0x1E, "{grn}"},
    {0x1F, "{blu}"},  {0x81, "{orng}"}, {0x85, "{f1}"},   {0x86, "{f3}"},   {0x87, "{f5}"},   {0x88, "{f7}"},
    {0x89, "{f2}"},   {0x8A, "{f4}"},   {0x8B, "{f6}"},   {0x8C, "{f8}"},   {0x8D, "{sret}"}, {0x8E, "{swuc}"},
    {0x90, "{blk}"},  {0x91, "{up}"},   {0x92, "{rvof}"}, {0x93, "{clr}"},  {0x94, "{inst}"}, {0x95, "{brn}"},
    {0x96, "{lred}"}, {0x97, "{gry1}"}, {0x98, "{gry2}"}, {0x99, "{lgrn}"}, {0x9A, "{lblu}"}, {0x9B, "{gry3}"},
    {0x9C, "{pur}"},  {0x9D, "{left}"}, {0x9E, "{yel}"},  {0x9F, "{cyn}"},
}};

// The keys that give each graphics character on the C64's keyboard, with the
// Commodore key or with shift. $DE (shift and the up arrow) is left out: the screen
// editor reads it back from the screen as $FF, so typing it gives pi.
constexpr std::array<NamedCode, 63> GraphicNameTable = {{
    {0xA1, "{CBM-K}"},   {0xA2, "{CBM-I}"},   {0xA3, "{CBM-T}"},     {0xA4, "{CBM-@}"},       {0xA5, "{CBM-G}"},
    {0xA6, "{CBM-+}"},   {0xA7, "{CBM-M}"},   {0xA8, "{CBM-POUND}"}, {0xA9, "{SHIFT-POUND}"}, {0xAA, "{CBM-N}"},
    {0xAB, "{CBM-Q}"},   {0xAC, "{CBM-D}"},   {0xAD, "{CBM-Z}"},     {0xAE, "{CBM-S}"},       {0xAF, "{CBM-P}"},
    {0xB0, "{CBM-A}"},   {0xB1, "{CBM-E}"},   {0xB2, "{CBM-R}"},     {0xB3, "{CBM-W}"},       {0xB4, "{CBM-H}"},
    {0xB5, "{CBM-J}"},   {0xB6, "{CBM-L}"},   {0xB7, "{CBM-Y}"},     {0xB8, "{CBM-U}"},       {0xB9, "{CBM-O}"},
    {0xBA, "{SHIFT-@}"}, {0xBB, "{CBM-F}"},   {0xBC, "{CBM-C}"},     {0xBD, "{CBM-X}"},       {0xBE, "{CBM-V}"},
    {0xBF, "{CBM-B}"},   {0xC0, "{SHIFT-*}"}, {0xC1, "{SHIFT-A}"},   {0xC2, "{SHIFT-B}"},     {0xC3, "{SHIFT-C}"},
    {0xC4, "{SHIFT-D}"}, {0xC5, "{SHIFT-E}"}, {0xC6, "{SHIFT-F}"},   {0xC7, "{SHIFT-G}"},     {0xC8, "{SHIFT-H}"},
    {0xC9, "{SHIFT-I}"}, {0xCA, "{SHIFT-J}"}, {0xCB, "{SHIFT-K}"},   {0xCC, "{SHIFT-L}"},     {0xCD, "{SHIFT-M}"},
    {0xCE, "{SHIFT-N}"}, {0xCF, "{SHIFT-O}"}, {0xD0, "{SHIFT-P}"},   {0xD1, "{SHIFT-Q}"},     {0xD2, "{SHIFT-R}"},
    {0xD3, "{SHIFT-S}"}, {0xD4, "{SHIFT-T}"}, {0xD5, "{SHIFT-U}"},   {0xD6, "{SHIFT-V}"},     {0xD7, "{SHIFT-W}"},
    {0xD8, "{SHIFT-X}"}, {0xD9, "{SHIFT-Y}"}, {0xDA, "{SHIFT-Z}"},   {0xDB, "{SHIFT-+}"},     {0xDC, "{CBM--}"},
    {0xDD, "{SHIFT--}"}, {0xDF, "{CBM-*}"},   {0xFF, "{pi}"},
}};

// Other spellings that listings use for the same bytes; read, never written.
constexpr std::array<NamedCode, 24> OtherSpellingTable = {{
    {0x05, "{white}"},     {0x1C, "{red}"},         {0x1E, "{green}"},     {0x1F, "{blue}"},     {0x81, "{orange}"},
    {0x90, "{black}"},     {0x95, "{brown}"},       {0x96, "{pink}"},      {0x9C, "{purple}"},   {0x9E, "{yellow}"},
    {0x9F, "{cyan}"},      {0x12, "{rvs on}"},      {0x92, "{rvs off}"},   {0x12, "{rvson}"},    {0x92, "{rvsoff}"},
    {0x93, "{clear}"},     {0x1D, "{right}"},       {0x11, "{crsr down}"}, {0x91, "{crsr up}"},  {0x1D, "{crsr right}"},
    {0x9D, "{crsr left}"}, {0xA0, "{shift-space}"}, {0xA8, "{CBM-\\}"},    {0xA9, "{SHIFT-\\}"},
}};

// Compares without the braces and ignoring case, and returns the first match. Several names may
// share one code, as "rvs on" and "rvson" do for $12.
template <std::size_t size>
std::optional<std::uint8_t> FindByName(const std::array<NamedCode, size>& table, std::string_view name) {
    for (const NamedCode& named : table) {
        // Drops the first and last characters: "{clr}" has 5, so substr(1, 3) leaves "clr".
        const std::string_view inner = named.Name.substr(1, named.Name.size() - 2);
        if (EqualIgnoringAsciiCase(inner, name)) return named.Code;
    }
    return std::nullopt;
}

}  // namespace

// Covers more bytes than ControlNameTable names; AppendControlName copes with the rest.
bool HasControlName(std::uint8_t petscii) { return petscii < 0x20 || (petscii >= 0x80 && petscii <= 0xA0); }

void AppendControlName(std::uint8_t petscii, std::string& text) {
    for (const NamedCode& named : ControlNameTable) {
        if (named.Code == petscii) {
            text += named.Name;
            return;
        }
    }
    // Reached when the table has no name: $A0 becomes "{$a0}", which NamedByte turns back into
    // $A0.
    text += "{$" + LowerAsciiText(HexByte(petscii)) + "}";
}

// The view points into a string literal, so it stays valid for the whole run.
std::optional<std::string_view> GraphicName(std::uint8_t petscii) {
    for (const NamedCode& named : GraphicNameTable)
        if (named.Code == petscii) return named.Name;
    return std::nullopt;
}

std::optional<std::uint8_t> NamedByte(std::string_view name) {
    // A length of 2 or 3 means "$" and one or two digits, so the value can't exceed $FF and the
    // cast below loses nothing. Longer forms such as "$123" fall through to the tables, where no
    // name starts with "$", and give no byte.
    if (name.size() >= 2 && name.size() <= 3 && name.front() == '$') {
        unsigned value = 0;
        for (char digit : name.substr(1)) {
            const int digitValue = HexDigitValue(UpperAscii(digit));
            if (digitValue < 0) return std::nullopt;
            // For "$1f" the value goes from 1 to 1 * 16 + 15 = 31.
            value = value * 16 + static_cast<unsigned>(digitValue);
        }
        return static_cast<std::uint8_t>(value);
    }
    // The order of the tables doesn't affect the result: "red" stands in both the first and the
    // last, with the same code $1C.
    if (auto code = FindByName(ControlNameTable, name)) return code;
    if (auto code = FindByName(GraphicNameTable, name)) return code;
    return FindByName(OtherSpellingTable, name);
}

}  // namespace listra

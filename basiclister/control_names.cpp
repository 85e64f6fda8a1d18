#include "basiclister/control_names.h"

#include <array>
#include <string_view>

#include "common/ascii_case.h"
#include "common/hex_text.h"

namespace listra {

namespace {

struct NamedCode {
    std::uint8_t Code;
    std::string_view Name;
};

constexpr std::array<NamedCode, 40> ControlNameTable = {{
    {0x03, "{stop}"}, {0x05, "{wht}"},  {0x08, "{dish}"}, {0x09, "{ensh}"}, {0x0E, "{swlc}"}, {0x11, "{down}"},
    {0x12, "{rvon}"}, {0x13, "{home}"}, {0x14, "{del}"},  {0x1C, "{red}"},  {0x1D, "{rght}"}, {0x1E, "{grn}"},
    {0x1F, "{blu}"},  {0x81, "{orng}"}, {0x85, "{f1}"},   {0x86, "{f3}"},   {0x87, "{f5}"},   {0x88, "{f7}"},
    {0x89, "{f2}"},   {0x8A, "{f4}"},   {0x8B, "{f6}"},   {0x8C, "{f8}"},   {0x8D, "{sret}"}, {0x8E, "{swuc}"},
    {0x90, "{blk}"},  {0x91, "{up}"},   {0x92, "{rvof}"}, {0x93, "{clr}"},  {0x94, "{inst}"}, {0x95, "{brn}"},
    {0x96, "{lred}"}, {0x97, "{gry1}"}, {0x98, "{gry2}"}, {0x99, "{lgrn}"}, {0x9A, "{lblu}"}, {0x9B, "{gry3}"},
    {0x9C, "{pur}"},  {0x9D, "{left}"}, {0x9E, "{yel}"},  {0x9F, "{cyn}"},
}};

}  // namespace

bool HasControlName(std::uint8_t petscii) { return petscii < 0x20 || (petscii >= 0x80 && petscii <= 0xA0); }

void AppendControlName(std::uint8_t petscii, std::string& text) {
    for (const NamedCode& named : ControlNameTable) {
        if (named.Code == petscii) {
            text += named.Name;
            return;
        }
    }
    text += "{$" + LowerAsciiText(HexByte(petscii)) + "}";
}

}  // namespace listra

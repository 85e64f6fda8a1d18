// The warnings (in process): each kind on a small source that shows it, and on the
// look-alike correct line where it does not fire.

#include <gtest/gtest.h>

#include "assembler/diagnostics.h"
#include "assembler/warnings.h"
#include "assembler_test_support.h"

namespace karvel {

namespace {

struct Warned {
    WarningKind Kind;
    std::uint16_t Line;
    unsigned Column;
    std::string Detail;
};

// Assembles source as MAIN.ASM with the warnings switched on and returns what was reported. files
// are written first so that includes can find them; an off that names no kind switches nothing
// off. The settings have to be in place before AssembleUnit runs.
std::vector<Warned> Warnings(const std::string& source, const std::map<std::string, std::string>& files = {},
                             const std::string& off = "") {
    assembler_test::Assembly assembly;
    for (const auto& [name, text] : files) assembly.Write(name, text);
    SourceUnit& unit = assembly.Open("MAIN.ASM", source);
    unit.Run().Warnings.On.fill(true);
    if (const auto kind = WarningNamed(off)) unit.Run().Warnings.On[static_cast<std::size_t>(*kind)] = false;
    unit.Run().KeepDefinitionPlaces = true;
    AssembleUnit(unit);
    // A warning must not fail the unit. EXPECT is used because gtest's ASSERT macros return
    // without a value, which a function with a result does not allow.
    EXPECT_FALSE(unit.Failed()) << source;
    std::vector<Warned> warned;
    for (const Diagnostic& diagnostic : InSourceOrder(unit.Run().Diagnostics)) {
        EXPECT_TRUE(diagnostic.Warning.has_value()) << diagnostic.Message();
        // EXPECT carries on after a failure, so a diagnostic that is an error must be kept from
        // the dereference here.
        if (diagnostic.Warning)
            warned.push_back({*diagnostic.Warning, diagnostic.Place.Line, diagnostic.Place.Column, diagnostic.Detail});
    }
    return warned;
}

// EXPECT_EQ on two vectors compares their elements with this. It has to stay in the namespace of
// Warned, where argument-dependent lookup finds it.
bool operator==(const Warned& a, const Warned& b) {
    return a.Kind == b.Kind && a.Line == b.Line && a.Column == b.Column && a.Detail == b.Detail;
}

// gtest finds this by its name and parameter types; without it, a failure would show the bytes of
// the struct instead of the warning.
void PrintTo(const Warned& warned, std::ostream* out) {
    *out << "{" << WarningName(warned.Kind) << ", " << warned.Line << ":" << warned.Column << ", " << warned.Detail
         << "}";
}

const std::string Block2001 = std::string("\x01\x20\xAA\xBB", 4);  // loads at $2001

TEST(Warnings, EachKindFiresOnItsLineAndNotOnTheLookAlike) {
    using enum WarningKind;
    struct Case {
        std::string Source;
        std::map<std::string, std::string> Files;
        std::vector<Warned> Expected;
    };
    // Some numbers: LDA #1 at $2001 ends at $2002, so the next address is $2003, while B.PRG goes
    // back to $2001 and covers both bytes. Three bytes from $FFFE leave one beyond $FFFF.
    // SCREEN_POSITION_X and _Y differ first in their 17th character and are taken for one name.
    // Two warnings on one line need not go by column: the .INCBIN case expects column 10 before
    // column 2.
    const std::vector<Case> cases = {
        {" *=$C000\n .BYTE 2 3\n", {}, {{BlankInToken, 2, 9, "('2 3' is read as '23')"}}},
        {" *=$C000\n .BYTE 2, 3\n .BYTE 2 ,3\n", {}, {}},
        {"BORDER = $D020\n LDA BOR DER\n", {}, {{BlankInToken, 2, 9, "('BOR DER' is read as 'BORDER')"}}},
        {"BORDER = $D020\n LDA BORDER , X\n LDA ( $FB ) , Y\n .IF 1 .GOTO L\n .LABEL L\n .ASC \"A B\"\n", {}, {}},
        {"X = 1 2\nV := 3 4\n",
         {},
         {{BlankInToken, 1, 6, "('1 2' is read as '12')"}, {BlankInToken, 2, 7, "('3 4' is read as '34')"}}},
        {" *=$C000\n .BYTE 2,,3\n", {}, {{EmptyItem, 2, 10, "(the list ends here; '3' after it is dropped)"}}},
        {" *=$C000\n .WORD ,1\n .BYTE 1,\n",
         {},
         {{EmptyItem, 2, 8, "(the list ends here; '1' after it is dropped)"},
          {EmptyItem, 3, 10, "(nothing follows the comma)"}}},
        {" *=$C000\n .BYTE 2, 3\n .BYTE \",\", 1\n", {}, {}},
        {" *=$C000\n NOP\n NOP\n *=$C001\n RTS\n", {}, {{Overlap, 5, 2, "(at $C001)"}}},
        {" *=$2001\n LDA #1\n .INCBIN B.PRG\n",
         {{"B.PRG", Block2001}},
         {{IncbinAddress, 3, 10,
           "(its bytes go to $2001, while the current "
           "address and a label in front are $2003)"},
          {Overlap, 3, 2, "($2001 to $2002)"}}},
        {" *=$2001\n .INCBIN B.PRG\n RTS\n", {{"B.PRG", Block2001}}, {}},
        {" *=$2100\nDATA .INCBIN B.PRG\n",
         {{"B.PRG", Block2001}},
         {{IncbinAddress, 2, 14, "(its bytes go to $2001, while the current address and a label in front are $2100)"}}},
        {" *=$FFFE\n .BYTE 1,2,3\n", {}, {{AddressWrap, 2, 2, "(1 of the bytes from $FFFE on)"}}},
        {" *=$FFFE\n .BYTE 1,2\n", {}, {}},
        {"SCREEN_POSITION_X = 1\n LDA SCREEN_POSITION_Y\n",
         {},
         {{LongName, 2, 6, "('SCREEN_POSITION_Y' is taken for 'SCREEN_POSITION_X')"}}},
        {"SCREEN_POSITION_X = 1\n LDA SCREEN_POSITION_X\nSCREEN_POS = 2\n LDA SCREEN_POS\n", {}, {}},
        {"BORDER = $D020\n .INCLUDE PART\n",
         {{"PART.ASM", "BORDER = 1\n LDA #BORDER\n"}},
         {{IncludeShadow, 2, 11, "('BORDER': $0001 inside PART.ASM, $D020 here)"}}},
        {" .INCLUDE PART\n LDA BORDER\n", {{"PART.ASM", "BORDER = 1\n"}}, {}},
    };
    // The whole list is compared, so an extra warning fails a case too, and an empty list means
    // that nothing may be reported.
    for (const Case& c : cases) EXPECT_EQ(Warnings(c.Source, c.Files), c.Expected) << c.Source;
}

// One kind switched off leaves the others; a line read again by a jump warns once.
TEST(Warnings, OffByNameAndOncePerLine) {
    // The source has one fault of each of two kinds, so with one kind off exactly one warning must
    // be left.
    const std::string source = " *=$C000\n .BYTE 2 3\n .BYTE 1,,2\n";
    EXPECT_EQ(Warnings(source, {}, "blank-in-token").size(), 1u);
    EXPECT_EQ(Warnings(source, {}, "empty-item").size(), 1u);
    EXPECT_EQ(Warnings("I := 0\n .LABEL AGAIN\n .BYTE 1 2\nI := I+1\n .IF I<3 .GOTO AGAIN\n").size(), 1u);
    EXPECT_FALSE(WarningNamed("overlaps").has_value());
}

}  // namespace

}  // namespace karvel

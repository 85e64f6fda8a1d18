// A run that goes on after errors (in process): what each error leaves for the
// lines after it. An error that only follows from an earlier one is not reported, a
// line that failed counts as empty, and addresses after it stay as pass 1 gave them.

#include <gtest/gtest.h>

#include "assembler/diagnostics.h"
#include "assembler_test_support.h"

namespace karvel {

namespace {

using enum AssemblyError;

struct Found {
    AssemblyError Kind;
    std::uint16_t Line;
};

std::vector<Found> Errors(SourceUnit& unit) {
    std::vector<Found> found;
    for (const Diagnostic& diagnostic : InSourceOrder(unit.Run().Diagnostics))
        found.push_back({diagnostic.Kind, diagnostic.Place.Line});
    return found;
}

bool operator==(const Found& a, const Found& b) { return a.Kind == b.Kind && a.Line == b.Line; }

void PrintTo(const Found& found, std::ostream* out) {
    *out << "{" << ErrorNumber(found.Kind) << ", line " << found.Line << "}";
}

// Each source has one error of its own and uses that follow from it: only the first is reported.
TEST(LineErrors, ConsequencesOfAnEarlierErrorAreNotReported) {
    struct Case {
        std::string What;
        std::string Source;
        std::string Included;  // PART.ASM
        std::vector<Found> Expected;
    };
    const std::vector<Case> cases = {
        {"a constant whose value failed, used by an instruction and another constant",
         "X = 1/0\n LDA X\nY = X+1\n LDA Y\n .BYTE Y\n",
         "",
         {{DivisionByZero, 1}}},
        {"a variable whose value failed in both passes, reported once",
         "V := 1/0\n LDA V\n",
         "",
         {{DivisionByZero, 1}}},
        {"a label defined twice keeps its first value", "A NOP\nA NOP\n JMP A\n", "", {{RedefinedName, 2}}},
        {"a label in front of a failed statement stays defined", "A .FOO\n JMP A\n", "", {{InvalidDirective, 1}}},
        {"an include that cannot be opened, and the names it would define",
         " .INCLUDE GONE\n JSR ROUTINE\n",
         "",
         {{CannotOpenInclude, 1}}},
        {"an included file's error, and its labels used after it",
         " .INCLUDE PART\n JSR ROUTINE\n",
         "ROUTINE RTS\n .FOO\nLATER RTS\n JMP LATER\n",
         {{InvalidDirective, 2}}},
        {"an included file's error of pass 1, then one of its pass 2, each reported once",
         " .INCLUDE PART\n",
         " .FOO\n BEQ FAR\n *=*+200\nFAR RTS\n",
         {{InvalidDirective, 1}, {BranchOutOfRange, 2}}},
        {"an include loop", " .INCLUDE MAIN\n JSR ROUTINE\n", "", {{EndlessIncludeLoop, 1}}},
        {"a line that a loop reads again, reported once",
         "I := 0\n .LABEL L\n LDA NOPE\nI := I+1\n .IF I<5 .GOTO L\n",
         "",
         {{UndefinedSymbol, 3}}},
        {"a loop whose line fails each time ends at its second failure",
         " .LABEL AGAIN\n .INCLUDE GONE\n .GOTO AGAIN\n",
         "",
         {{CannotOpenInclude, 2}}},
        {"independent uses stay errors",
         "X = 1/0\n LDA NOPE\n LDA X\n",
         "",
         {{DivisionByZero, 1}, {UndefinedSymbol, 2}}},
    };
    for (const Case& c : cases) {
        assembler_test::Assembly assembly;
        if (!c.Included.empty()) assembly.Write("PART.ASM", c.Included);
        SourceUnit& unit = assembly.Open("MAIN.ASM", c.Source);
        unit.Run().MaxErrors = 0;
        AssembleUnit(unit);
        EXPECT_EQ(Errors(unit), c.Expected) << c.What;
        EXPECT_TRUE(unit.Failed()) << c.What;
    }
}

// The unit shows its first error as a run that stops there does, whatever came after.
TEST(LineErrors, TheFirstErrorStaysTheUnitsError) {
    const std::string source = " *=$C000\n LDA #300\n .INCLUDE PART\n LDA NOPE\n";
    for (const unsigned maxErrors : {1u, 0u}) {
        assembler_test::Assembly assembly;
        assembly.Write("PART.ASM", " NOP\n .FOO\n");
        SourceUnit& unit = assembly.Open("MAIN.ASM", source);
        unit.Run().MaxErrors = maxErrors;
        AssembleUnit(unit);
        EXPECT_EQ(unit.ErrorCode, ErrorInIncludeFile) << maxErrors;
        EXPECT_EQ(unit.LineNumber, 3) << maxErrors;
        EXPECT_EQ(unit.RawLine, " .INCLUDE PART") << maxErrors;
        EXPECT_EQ(unit.IncludeError.Code, InvalidDirective) << maxErrors;
        EXPECT_EQ(unit.IncludeError.Line, 2) << maxErrors;
        EXPECT_EQ(unit.Run().Diagnostics.size(), maxErrors == 1 ? 1u : 3u) << maxErrors;
    }
}

// A line that failed takes the room pass 1 gave it, so the code after it is where its
// labels say: the jump after a failed two-byte instruction still reaches its label.
TEST(LineErrors, AddressesAfterAFailedLineStayAsPass1GaveThem) {
    assembler_test::Assembly assembly;
    SourceUnit& unit = assembly.Open("MAIN.ASM", " *=$C000\n LDA #300\nL NOP\n JMP L\n .BYTE 1,$100,3\nM BNE L\n");
    unit.Run().MaxErrors = 0;
    AssembleUnit(unit);
    EXPECT_EQ(Errors(unit), (std::vector<Found>{{ByteOperandExpected, 2}, {ByteOperandExpected, 5}}));
    EXPECT_EQ(assembly.Bytes(0xC002, 4), "EA 4C 02 C0");
    EXPECT_EQ(assembly.Bytes(0xC009, 2), "D0 F7");  // M at $C009 as pass 1 had it
}

}  // namespace

}  // namespace karvel

// What a hints file does to the source of --labels: each kind of hint on a small
// program, each hint that cannot hold (its warning, and the source without it), and
// random hints beside random programs. Every source is assembled again in process
// and must give back the program's bytes.
#include "disassembler/hint_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/hex_text.h"
#include "disassembler/hints.h"
#include "disassembler/in_process_assembler.h"
#include "disassembler/labelled_source.h"
#include "support/test_support.h"

namespace dormik {

using test_support::Bytes;

namespace {

using Lines = std::vector<std::string>;

// The outcome of one run: the source lines as written, and the warnings for hints that were
// refused or could not take full effect.
struct Written {
    Lines Source;
    std::vector<HintWarning> Warnings;
};

// Runs the whole path from hints text to labelled source. The data must not be empty, because End
// is the address of its last byte and would fall before the start.
Written WithHints(unsigned start, const std::string& data, const std::string& hintsText) {
    MemoryImage image;
    // $EA is the NOP opcode, so a walk that strays past the program meets valid code there and
    // gives different lines, rather than ending by luck on an undefined byte.
    image.Bytes.fill(0xEA);
    for (std::size_t i = 0; i < data.size(); ++i)
        image[static_cast<std::uint16_t>(start + i)] = static_cast<std::uint8_t>(data[i]);
    DisassemblerSettings settings;
    settings.Start = static_cast<std::uint16_t>(start);
    settings.End = static_cast<std::uint16_t>(start + data.size() - 1);
    const HintsReading reading = ReadHints(hintsText);
    // EXPECT is used because ASSERT needs a function that returns void. A case with unreadable
    // hints text therefore fails here but still runs on with whatever hints the reading holds.
    EXPECT_FALSE(reading.Failed()) << reading.Error;
    settings.Hints = reading.Hints;
    Written written;
    LineSink file(written.Source);
    written.Warnings = WriteLabelledSource(image, settings, file);
    return written;
}

::testing::AssertionResult AssemblesBack(unsigned start, const std::string& data, const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    const InProcessAssembly assembly = AssembleInProcess(text);
    if (assembly.ErrorCode != 0)
        return ::testing::AssertionFailure()
               << "error " << assembly.ErrorCode << " in line " << assembly.ErrorLine << ": " << assembly.ErrorText;
    // The sum is taken in unsigned and not cut to 16 bits, so a program that ends at $FFFF
    // compares correctly. A source that writes extra bytes before or after the program fails here,
    // which the byte loop below would not notice.
    if (assembly.LowestAddress != start || assembly.HighestAddress != start + data.size() - 1)
        return ::testing::AssertionFailure() << "range " << assembly.LowestAddress << "-" << assembly.HighestAddress;
    for (std::size_t i = 0; i < data.size(); ++i)
        if ((*assembly.Image)[static_cast<std::uint16_t>(start + i)] != static_cast<std::uint8_t>(data[i]))
            return ::testing::AssertionFailure() << "byte at " << start + i << " differs";
    return ::testing::AssertionSuccess();
}

// Looks for a whole line, character for character. Label column, blanks before a comment and
// letter case all count, so expected lines carry their full padding.
bool Holds(const Lines& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// One hint kind, or one combination of hints, on a small program. The expected lines may stand
// anywhere in the source and need not be all of it.
struct KindCase {
    const char* What;
    std::string Data;  // at $C000
    std::string Hints;
    Lines Wanted;
    // The default lets cases leave this out. Where it is given, it names lines that would appear
    // if the hint had no effect or too much of one.
    Lines Unwanted = {};
};

TEST(DormikHints, EachKindShapesTheSource) {
    // Words are stored low byte first, so 34 12 78 56 becomes .WORD $1234,$5678. In the table less
    // one, the word at $C001 holds $C004 while the routine starts at $C005, because RTS adds one
    // to the address it pulls; hence LC005-1. In the zero-page case AD FB 00 is written with the
    // name and A5 FB with the number: the name assembles to the three-byte form and the number to
    // the two-byte form, and swapping them would change the bytes.
    const std::vector<KindCase> cases = {
        {"an entry point", Bytes("60 A9 01 60"), "entry $C001", {"LC001   LDA #$01"}, {"        .BYTE $A9,$01,$60"}},
        {"a label replaces the L name", Bytes("4C 03 C0 60"), "label $C003 done", {"LC000   JMP DONE", "DONE    RTS"}},
        {"a label at data starts a line",
         Bytes("60 01 02 03 04"),
         "label $C003 SPEED",
         {"        .BYTE $01,$02", "SPEED   .BYTE $03,$04"}},
        {"a name outside the range, over the system's",
         Bytes("20 34 12 20 D2 FF 60"),
         "label $1234 DRAW\nlabel $FFD2 PRINT\nlabel $2000 UNUSED",
         {"DRAW = $1234", "PRINT = $FFD2", "LC000   JSR DRAW", "        JSR PRINT"},
         {"CHROUT = $FFD2", "UNUSED = $2000"}},
        {"a zero-page name keeps the absolute form and names pointers",
         Bytes("AD FB 00 B1 FB A5 FB 60"),
         "label $00FB PTR",
         {"PTR = $FB", "LC000   LDA PTR", "        LDA (PTR),Y", "        LDA $FB"}},
        {"a code range",
         Bytes("60 A9 01 8D 20 D0 60"),
         "code $C001-$C006",
         {"        LDA #$01", "        STA BORDER", "        RTS"}},
        {"a code range is followed where it leads",
         Bytes("60 4C 05 C0 00 E8 60"),
         "code $C001-$C003",
         {"        JMP LC005", "LC005   INX"}},
        {"bytes keep text as bytes",
         Bytes("60 48 45 4C 4C 4F"),
         "bytes $C001-$C005",
         {"        .BYTE $48,$45,$4C,$4C,$4F"},
         {"        .TEXT \"hello\""}},
        {"words", Bytes("60 34 12 78 56"), "words $C001-$C004", {"        .WORD $1234,$5678"}},
        {"an address table",
         Bytes("60 05 C0 08 C0 A9 01 60 A2 02 60"),
         "table $C001-$C004",
         {"        .WORD LC005,LC008", "LC005   LDA #$01", "LC008   LDX #$02"}},
        {"an address table less one",
         Bytes("60 04 C0 07 C0 A9 01 60 A2 02 60"),
         "rtstable $C001-$C004",
         {"        .WORD LC005-1,LC008-1", "LC005   LDA #$01", "LC008   LDX #$02"}},
        {"table words outside the range take names or stay numbers",
         Bytes("60 D2 FF 00 10"),
         "table $C001-$C004",
         {"        .WORD CHROUT,$1000"}},
        {"a word's high byte named by an operand",
         Bytes("AD 07 C0 AD 08 C0 60 34 12"),
         "words $C007-$C008",
         {"LC000   LDA LC007", "        LDA LC007+1", "LC007   .WORD $1234"}},
        {"PETSCII text: directives where they write the bytes, else bytes",
         Bytes("60 C8 45 4C 4C 4F 0D 00"),
         "petscii $C001-$C007",
         {"        .BYTE $C8                               ; H", "        .TEXT \"ello\"",
          "        .BYTE $0D,$00                           ; .."}},
        {"screen codes as .SCRU", Bytes("60 08 05 0C 0C 0F"), "screen $C001-$C005", {"        .SCRU \"hello\""}},
        {"screen codes as .SCRL", Bytes("60 48 05 0C 0C 0F"), "screen $C001-$C005", {"        .SCRL \"Hello\""}},
        {"comments at a line and inside an instruction",
         Bytes("A9 01 60"),
         "comment $C000 set the flag\ncomment $C001 one; not zero\ncomment $C002   done  ",
         {"LC000   LDA #$01                                ; set the flag; one; not zero",
          "        RTS                                     ; done"}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.What);
        const Written written = WithHints(0xC000, c.Data, c.Hints);
        // These hints are all valid, so a warning is a failure in itself, even if the expected
        // lines are there.
        for (const HintWarning& warning : written.Warnings)
            ADD_FAILURE() << "line " << warning.Line << ": " << warning.Message;
        for (const std::string& wanted : c.Wanted)
            EXPECT_TRUE(Holds(written.Source, wanted)) << wanted << "\n" << ::testing::PrintToString(written.Source);
        for (const std::string& unwanted : c.Unwanted) EXPECT_FALSE(Holds(written.Source, unwanted)) << unwanted;
        // The source may look right and still assemble to other bytes, for instance when an
        // operand gets the shorter addressing form.
        EXPECT_TRUE(AssemblesBack(0xC000, c.Data, written.Source));
    }
}

// One hint that cannot be honoured, with the single warning it must give. Start varies because
// some faults need a BASIC program at $0801 or the top of memory.
struct FaultCase {
    const char* What;
    unsigned Start;
    std::string Data;
    std::string Hints;
    // Counted from 1 in the hints text, empty lines included. Where two hints conflict, the later
    // one gets the warning and the earlier one stands.
    unsigned Line;
    std::string Message;
    Lines Wanted = {};  // the source as without the hint
};

TEST(DormikHints, HintsThatCannotHoldAreWarnedAboutAndLeftOut) {
    const std::string stub = Bytes("0B 08 0A 00 9E 32 30 36 31 00 00 00 A9 00 F0 FC 60");
    // Examples: the branch D0 7F at $FFFD counts from $FFFF, and $FFFF plus $7F is $1007E, beyond
    // the address space. LDA #$01 takes two bytes, so a code range of $C001 alone cuts it. Names
    // are compared without regard to case, so done clashes with DONE. A bad table target is
    // milder: the table itself stays, as .WORD LC003, and the warning concerns just the code it
    // points at.
    const std::vector<FaultCase> cases = {
        {"words over an odd end",
         0xC000,
         Bytes("60 34 12 78"),
         "words $C001-$C003",
         1,
         "words need an even number of bytes, $C001-$C003 holds 3; ignored",
         {"        .BYTE $34,$12,$78                       ; 4.X"}},
        {"code into an invalid opcode",
         0xC000,
         Bytes("60 A9 01 02"),
         "\ncode $C001-$C003",
         2,
         "code $C001-$C003 runs into the invalid opcode $02 at $C003; ignored",
         {"        .BYTE $A9,$01,$02"}},
        {"code past the range's end", 0xC000, Bytes("60 A9 01 60"), "code $C001-$C001", 1,
         "code $C001: the instruction at $C001 runs past its end; ignored"},
        {"code into the middle of another instruction",
         0xC000,
         Bytes("60 A9 01 60"),
         "code $C001-$C003\ncode $C002-$C003",
         2,
         "code $C002-$C003 runs into the instruction at $C001; ignored",
         {"        LDA #$01"}},
        {"code into data of an earlier hint", 0xC000, Bytes("60 A9 01 60"), "bytes $C002\ncode $C001-$C003", 2,
         "code $C001-$C003 runs into the data of line 1 at $C002; ignored"},
        {"code into the BASIC program", 0x0801, stub, "code $0801-$0803", 1,
         "code $0801-$0803 runs into the BASIC program at $0801; ignored"},
        {"a branch out of the address space", 0xFFFC, Bytes("60 D0 7F 60"), "code $FFFD-$FFFE", 1,
         "code $FFFD-$FFFE: the branch at $FFFD leaves the address space; ignored"},
        {"data over an instruction of a code hint",
         0xC000,
         Bytes("60 A9 01 60"),
         "code $C001-$C003\nwords $C002-$C003",
         2,
         "$C002-$C003 overlaps the instruction at $C001; ignored",
         {"        LDA #$01"}},
        {"data over data", 0xC000, Bytes("60 01 02 03"), "bytes $C001-$C002\npetscii $C002-$C003", 2,
         "$C002-$C003 overlaps the data of line 1 at $C002; ignored"},
        {"PETSCII text with a graphics character", 0xC000, Bytes("60 48 A0 49"), "petscii $C001-$C003", 1,
         "the byte $A0 at $C002 is no PETSCII text; ignored"},
        {"screen codes that no directive writes", 0xC000, Bytes("60 08 85 0C"), "screen $C001-$C003", 1,
         "the byte $85 at $C002 is no screen code that .SCRU or .SCRL writes; ignored"},
        {"a range outside the program", 0xC000, Bytes("60 01"), "bytes $C001-$C002", 1,
         "$C001-$C002 lies outside the program $C000-$C001; ignored"},
        {"an entry outside the program", 0xC000, Bytes("60"), "entry $1000", 1,
         "$1000 lies outside the program $C000-$C000; ignored"},
        {"a comment outside the program", 0xC000, Bytes("60"), "comment $C001 after", 1,
         "$C001 lies outside the program $C000-$C000; ignored"},
        {"a name given to two addresses",
         0xC000,
         Bytes("4C 03 C0 60"),
         "label $C003 DONE\nlabel $C000 done",
         2,
         "the name DONE is given to $C003 already (line 1); ignored",
         {"LC000   JMP DONE"}},
        {"two names for one address",
         0xC000,
         Bytes("4C 03 C0 60"),
         "label $C003 DONE\nlabel $C003 EXIT",
         2,
         "$C003 is named DONE already (line 1); ignored",
         {"DONE    RTS"}},
        {"the C64's name of another address",
         0xC000,
         Bytes("20 00 10 60"),
         "label $1000 CHROUT",
         1,
         "CHROUT is the C64's name of $FFD2; ignored",
         {"LC000   JSR $1000"}},
        {"START where the SYS target is elsewhere",
         0x0801,
         stub,
         "label $080F START",
         1,
         "START is the name of the SYS target $080D; ignored",
         {"START   LDA #$00"}},
        {"an entry that is no code", 0xC000, Bytes("60 02"), "entry $C001", 1, "entry $C001 does not decode as code"},
        {"an entry in data", 0xC000, Bytes("60 EA EA"), "bytes $C001-$C002\nentry $C001", 2,
         "entry $C001 is data, not code"},
        {"an entry inside an instruction", 0xC000, Bytes("A9 01 60"), "entry $C001", 1,
         "entry $C001 lies inside the instruction at $C000"},
        {"a table target that is no code",
         0xC000,
         Bytes("60 03 C0 02"),
         "table $C001-$C002",
         1,
         "the target $C003 of the word at $C001 does not decode as code",
         {"        .WORD LC003"}},
        {"a label inside an instruction",
         0xC000,
         Bytes("A9 01 60"),
         "label $C001 VALUE",
         1,
         "the label VALUE at $C001 lies inside the instruction at $C000; it is left out",
         {"LC000   LDA #$01"}},
        {"a label inside a word",
         0xC000,
         Bytes("60 34 12"),
         "words $C001-$C002\nlabel $C002 HIGH",
         2,
         "the label HIGH at $C002 lies inside the word at $C001; it is left out",
         {"        .WORD $1234"}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.What);
        const Written written = WithHints(c.Start, c.Data, c.Hints);
        // Exactly one warning is required, so a refused hint must not set off further ones. ASSERT
        // guards the access to element 0 below, and a mismatch ends the whole test.
        ASSERT_EQ(written.Warnings.size(), 1u) << ::testing::PrintToString(written.Source);
        EXPECT_EQ(written.Warnings[0].Line, c.Line);
        EXPECT_EQ(written.Warnings[0].Message, c.Message);
        for (const std::string& wanted : c.Wanted)
            EXPECT_TRUE(Holds(written.Source, wanted)) << wanted << "\n" << ::testing::PrintToString(written.Source);
        // A refused hint must leave a source that is still complete and correct.
        EXPECT_TRUE(AssemblesBack(c.Start, c.Data, written.Source));
    }
}

// Random hints of every kind, right or wrong, over random code and data.
TEST(DormikHints, RandomHintsKeepTheBytes) {
    // The fixed seed makes a failure repeatable with the same standard library. The numbers that
    // uniform_int_distribution draws may differ between libraries, so the limits at the end are
    // loose.
    std::mt19937 random(19);
    // Draws from 0 to count - 1. A count of 0 would wrap to the largest unsigned value, so callers
    // pass at least 1.
    auto pick = [&](unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(random); };
    static const std::vector<std::string> Kinds = {"entry", "label",    "code",    "bytes",  "words",
                                                   "table", "rtstable", "petscii", "screen", "comment"};
    // START, CHROUT and BORDER are names the writer uses itself, so they can provoke name
    // conflicts. The short list also makes repeated names likely.
    static const std::vector<std::string> Names = {"MAIN", "LOOP", "START", "CHROUT", "BORDER", "TABLE", "Q1"};
    unsigned words = 0, warnings = 0, names = 0;
    for (int n = 0; n < 2000; ++n) {
        const unsigned size = 1 + pick(120);
        // A quarter of the programs end exactly at $FFFF, another quarter start in the zero page,
        // and the rest start at $C000. The first two exercise address wrapping and the choice
        // between short and long operands.
        const unsigned start = pick(4) == 0 ? 0x10000 - size : pick(3) == 0 ? pick(0x100) : 0xC000;
        std::string data;
        while (data.size() < size) {
            // A quarter of the draws add a random byte, a quarter an address inside the program,
            // and half a common opcode. Purely random bytes would seldom form code that leads
            // anywhere.
            const unsigned choice = pick(4);
            if (choice == 0) {
                data += static_cast<char>(pick(256));
            } else if (choice == 1) {
                // Stored low byte first, as an operand or a table entry would be. The target is at
                // most the program's last address, so it fits 16 bits.
                const unsigned target = start + pick(size);
                data += static_cast<char>(target & 0xFF);
                data += static_cast<char>(target >> 8);
            } else {
                // These are LDA immediate, absolute and absolute,X, then JSR, JMP, BNE, RTS and
                // STA zero page.
                data += static_cast<char>(std::vector<int>{0xA9, 0xAD, 0xBD, 0x20, 0x4C, 0xD0, 0x60, 0x85}[pick(8)]);
            }
        }
        // An address adds two bytes and can overshoot the size by one.
        data.resize(size);
        std::string hints;
        for (unsigned k = pick(8); k > 0; --k) {
            const std::string& kind = Kinds[pick(static_cast<unsigned>(Kinds.size()))];
            // Up to three bytes past the end, so some hints miss the program. Behind $FFFF the
            // address wraps to the bottom of memory.
            const unsigned first = (start + pick(size + 4)) & 0xFFFF;
            // The cap keeps the range from wrapping. A range that ends before it starts makes the
            // whole hints text unreadable, and this test wants hints that are readable but
            // possibly wrong.
            const unsigned last = std::min(0xFFFFu, first + pick(12));
            std::string line = kind + " $" + HexWord(first);
            if (kind != "entry" && kind != "label" && kind != "comment") line += "-$" + HexWord(last);
            if (kind == "label") {
                line += " " + Names[pick(static_cast<unsigned>(Names.size()))];
                // A third of the labels go to a random address in the whole 64 KB, mostly outside
                // the program, with a name from N0 to N49.
                if (pick(3) == 0) line = "label $" + HexWord(pick(0x10000)) + " N" + std::to_string(pick(50));
            }
            // A semicolon inside a comment hint belongs to its text and must not end it.
            if (kind == "comment") line += " note; more";
            hints += line + "\n";
        }
        const Written written = WithHints(start, data, hints);
        // The one property that has to hold whatever the hints say. The hints text is printed on
        // failure, and the test stops at the first one.
        ASSERT_TRUE(AssemblesBack(start, data, written.Source)) << hints;
        warnings += static_cast<unsigned>(written.Warnings.size());
        for (const std::string& line : written.Source) {
            words += line.find(".WORD") != std::string::npos;
            // Code lines without a label start with blanks, so a name in the first column is a
            // label or a constant from a hint. NOP cannot be miscounted, as the N must be followed
            // by a digit.
            names += (line.size() > 1 && line[0] == 'N' && std::isdigit(static_cast<unsigned char>(line[1]))) ||
                     line.starts_with("MAIN ") || line.starts_with("LOOP ");
        }
    }
    // Without these limits the test could pass while the hints had no effect at all. They show
    // that hints are honoured as well as refused.
    EXPECT_GT(words, 200u);
    EXPECT_GT(warnings, 500u);
    EXPECT_GT(names, 80u);
}

}  // namespace

}  // namespace dormik

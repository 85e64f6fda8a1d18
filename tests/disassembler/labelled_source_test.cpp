// The source of --labels: how it reads (stub, labels, data, constants) and that the
// assembler, linked in, gives back exactly the bytes at their addresses, for chosen
// programs and for thousands of random ones.
#include "disassembler/labelled_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/instruction_set.h"
#include "disassembler/in_process_assembler.h"
#include "disassembler/random_programs.h"
#include "disassembler/system_names.h"
#include "support/test_support.h"

namespace dormik {

using test_support::Bytes;

namespace {

// Assembles the lines in process and compares what was written with the program:
// the same range and the same bytes, so the program file would be the same.
::testing::AssertionResult AssemblesBack(const Program& program, const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        // A line over 255 characters counts as a failure even if it would assemble. The line end
        // added below is not part of the count.
        if (line.size() > 255) return ::testing::AssertionFailure() << "line of " << line.size() << " characters";
        text += line + "\r\n";
    }
    const InProcessAssembly assembly = AssembleInProcess(text);
    if (assembly.ErrorCode != 0)
        return ::testing::AssertionFailure()
               << "error " << assembly.ErrorCode << " in line " << assembly.ErrorLine << ": " << assembly.ErrorText;
    // The range is compared apart from the bytes, because the loop below looks at the program's
    // own addresses and would miss anything written outside them.
    if (assembly.LowestAddress != program.Start || assembly.HighestAddress != program.End())
        return ::testing::AssertionFailure() << "range " << assembly.LowestAddress << "-" << assembly.HighestAddress;
    for (std::size_t i = 0; i < program.Data.size(); ++i) {
        const auto address = static_cast<std::uint16_t>(program.Start + i);
        if ((*assembly.Image)[address] != static_cast<std::uint8_t>(program.Data[i]))
            return ::testing::AssertionFailure() << "byte at " << address << " differs";
    }
    return ::testing::AssertionSuccess();
}

// The whole source is compared here, so the order of lines and the columns count too. STA $C013
// hits the operand of the BIT at $C011 and is written LC011+2. BNE with offset $FA at $C016 counts
// from $C018 and lands on $C012, the second byte of the BIT, hence LC011+1 and the comment on that
// line. STA $00FC,X must keep its three-byte form, which is why it gets a constant and not a plain
// number.
TEST(DormikLabels, ProgramWithLabelsDataAndOverlaps) {
    // LDX/LDA from a text, a loop storing through an absolute address below $0100,
    // a store into an instruction's operand, and a BIT that a branch skips into.
    const Program program{Bytes("A2 00 BD 19 C0 F0 07 9D FC 00 E8 4C 02 C0 8D 13 C0 2C A9 01 A5 02 D0 FA 60 "
                                "48 49 21 00"),
                          0xC000};
    const Lines lines = Labelled(program);
    EXPECT_EQ(lines, (Lines{
                         "ZP_FC = $FC",
                         "",
                         "        * = $C000",
                         "LC000   LDX #$00",
                         "LC002   LDA LC019,X",
                         "        BEQ LC00E",
                         "        STA ZP_FC,X",
                         "        INX",
                         "        JMP LC002",
                         "LC00E   STA LC011+2",
                         "LC011   BIT $01A9                               ; a path also enters at $C012",
                         "        LDA $02",
                         "        BNE LC011+1",
                         "        RTS",
                         "LC019   .BYTE $48,$49,$21,$00                   ; hi!.",
                     }));
    EXPECT_TRUE(AssemblesBack(program, lines));
}

// The BASIC program fills $0801 to $080C: a link to $080B, line number 10, the SYS token $9E, the
// digits 2061 and a closing 0, then the two zeros that end the program. 2061 is $080D, so the walk
// starts there and the label is START instead of LC-style hex. The ten bytes of the line are split
// into eight and two, the end marker gets a line of its own.
TEST(DormikLabels, BasicStubIsDataAndItsSysTargetIsStart) {
    const Program program{Bytes("0B 08 0A 00 9E 32 30 36 31 00 00 00 A9 00 F0 FC 60"), 0x0801};
    const Lines lines = Labelled(program);
    EXPECT_EQ(lines, (Lines{
                         "        * = $0801",
                         "; 10 SYS 2061",
                         "        .BYTE $0B,$08,$0A,$00,$9E,$32,$30,$36",
                         "        .BYTE $31,$00",
                         "        .BYTE $00,$00                           ; end of the BASIC program",
                         "START   LDA #$00",
                         "        BEQ START",
                         "        RTS",
                     }));
    EXPECT_TRUE(AssemblesBack(program, lines));
}

// Finds a complete line, blanks included, at any position.
bool Holds(const Lines& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

// Programs at the limits of what counts as an instruction: the end of the range, both ends of the
// address space, overlapping paths and odd BASIC stubs.
TEST(DormikLabels, EdgesOfTheWalk) {
    struct Case {
        const char* What;
        Program Input;
        // A selection, as the rest of the source is covered by assembling it back.
        Lines Wanted;  // lines that must be in the source
    };
    // Branches count from the byte behind them. D0 10 at $FFFE would reach $10010, so it is data,
    // while D0 FE at the same place goes back to $FFFE and stays a branch. In the zero-page range,
    // LDA $05 keeps its number because a label would assemble to the three-byte form; AD 05 00 has
    // that form and may use L0004+1. In the SYS( case 2063 is $080F, the RTS, and the NOP before
    // it is not the entry.
    const std::vector<Case> cases = {
        {"an instruction that does not fit the range is data",
         {Bytes("EA AD 00"), 0xC000},
         {"LC000   NOP", "        .BYTE $AD,$00"}},
        {"a branch past $FFFF is data",
         {Bytes("EA D0 10"), 0xFFFD},
         {"LFFFD   NOP", "        .BYTE $D0,$10                           ; P."}},
        {"a branch below $0000 is data",
         {Bytes("D0 80"), 0x0000},
         {"L0000   .BYTE $D0,$80                           ; P."}},
        {"a branch back from $FFFE stays a branch", {Bytes("D0 FE"), 0xFFFE}, {"LFFFE   BNE LFFFE"}},
        {"an undocumented opcode ends the path", {Bytes("EA 02 EA"), 0xC000}, {"LC000   NOP", "        .BYTE $02,$EA"}},
        {"a data line breaks at a target",
         {Bytes("AD 07 C0 60 01 02 03 04 05"), 0xC000},
         {"LC000   LDA LC007", "        RTS", "        .BYTE $01,$02,$03", "LC007   .BYTE $04,$05"}},
        {"zero-page forms stay numbers in a zero-page range",
         {Bytes("A5 05 B5 06 AD 05 00 60"), 0x0002},
         {"L0002   LDA $05", "L0004   LDA $06,X", "        LDA L0004+1"}},
        {"an indirect JMP ends the path",
         {Bytes("6C 14 03 EA EA"), 0xC000},
         {"LC000   JMP (CINV)", "        .BYTE $EA,$EA"}},
        {"JMP indirect below $0100 and JSR targets",
         {Bytes("20 06 C0 6C FC 00 60"), 0xC000},
         {"LC000   JSR LC006", "        JMP ($00FC)", "LC006   RTS"}},
        {"absolute below $0100 without a zero-page form",
         {Bytes("B9 10 00 BE 20 00 4C 30 00"), 0xC000},
         {"LC000   LDA ZP_10,Y", "        LDX ZP_20,Y", "        JMP ARYTAB+1", "ZP_10 = $10"}},
        {"entry points, one outside, one inside an instruction",
         {Bytes("60 A9 60 60"), 0xC000, {0xC001, 0xC002, 0xB000}},
         {"; Entry $B000 lies outside $C000-$C003", "LC000   RTS",
          "LC001   LDA #$60                                ; a path also enters at $C002"}},
        {"a path that runs into an instruction reached before is data",
         {Bytes("4C 04 C0 2C A9 01 60"), 0xC000, {0xC000, 0xC003}},
         {"LC000   JMP LC004",
          "LC003   .BYTE $2C                               ; reached as code, but it runs into the instruction at "
          "$C004",
          "LC004   LDA #$01"}},
        {"a BASIC program without SYS is data; the walk starts behind it",
         {Bytes("07 08 0A 00 99 00 00 00 60"), 0x0801},
         {"; 10 PRINT ", "L0809   RTS"}},
        {"line numbers that do not ascend (10 REM, 10 SYS 2067) make no stub",
         {Bytes("07 08 0A 00 8F 00 11 08 0A 00 9E 32 30 36 37 00 00 00 60"), 0x0801},
         {"L0801   .BYTE $07,$08,$0A,$00,$8F,$00,$11,$08"}},
        {"SYS( before the number",
         {Bytes("0C 08 0A 00 9E 28 32 30 36 33 00 00 00 EA 60"), 0x0801},
         {"; 10 SYS (2063", "START   RTS"}},
        {"SYS with leading zeros",
         {Bytes("0D 08 0A 00 9E 30 30 32 30 36 33 00 00 00 60"), 0x0801},
         {"; 10 SYS 002063", "START   RTS"}},
        {"a SYS number outside the range is no entry",
         {Bytes("0B 08 0A 00 9E 34 30 39 36 00 00 00 60"), 0x0801},
         {"; 10 SYS 4096", "L080D   RTS"}},
        {"a data line exactly half printable gets its text",
         {Bytes("60 48 01"), 0xC000},
         {"        .BYTE $48,$01                           ; h."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const Lines lines = Labelled(c.Input);
        for (const std::string& wanted : c.Wanted)
            EXPECT_TRUE(Holds(lines, wanted)) << wanted << "\n" << ::testing::PrintToString(lines);
        // Checked for every case, including those where the bytes ended up as data.
        EXPECT_TRUE(AssemblesBack(c.Input, lines));
    }
}

// Each program is assembled twice, with and without the system's names, since either notation has
// to give the same bytes.
TEST(DormikLabels, OperandsOutsideTheRangeGetTheSystemsNames) {
    struct Case {
        const char* What;
        Program Input;
        std::string Named;     // the instruction's line with names
        std::string Constant;  // the header line it needs, empty for none
        std::string Plain;     // the line with --no-system-names
    };
    // An address inside a larger item is written as its name plus a decimal offset: $D900 is
    // COLOUR_RAM+256, and $D401 is the second byte of VOICE1_FREQ. A5 C5 stays a number because
    // LSTX would turn it into the three-byte form, while AD C5 00 can take the name. Pointers such
    // as (TXTTAB),Y have no longer form, so a name does no harm there. Addresses inside the
    // program get its own labels before any system name.
    const std::vector<Case> cases = {
        {"a KERNAL routine", {Bytes("20 D2 FF"), 0xC000}, "LC000   JSR CHROUT", "CHROUT = $FFD2", "LC000   JSR $FFD2"},
        {"a VIC-II register", {Bytes("8D 20 D0"), 0xC000}, "LC000   STA BORDER", "BORDER = $D020", "LC000   STA $D020"},
        {"the high byte of a SID pair",
         {Bytes("AD 01 D4"), 0xC000},
         "LC000   LDA VOICE1_FREQ+1",
         "VOICE1_FREQ = $D400",
         "LC000   LDA $D401"},
        {"indexed into colour RAM",
         {Bytes("9D 00 D9"), 0xC000},
         "LC000   STA COLOUR_RAM+256,X",
         "COLOUR_RAM = $D800",
         "LC000   STA $D900,X"},
        {"a hardware vector, indexed by Y",
         {Bytes("B9 FF FF"), 0xC000},
         "LC000   LDA IRQ_VECTOR+1,Y",
         "IRQ_VECTOR = $FFFE",
         "LC000   LDA $FFFF,Y"},
        {"a zero-page location in absolute form",
         {Bytes("AD C5 00"), 0xC000},
         "LC000   LDA LSTX",
         "LSTX = $C5",
         "LC000   LDA ZP_C5"},
        {"a zero-page pointer (zp),Y",
         {Bytes("B1 2B"), 0xC000},
         "LC000   LDA (TXTTAB),Y",
         "TXTTAB = $2B",
         "LC000   LDA ($2B),Y"},
        {"a zero-page pointer (zp,X)",
         {Bytes("81 7B"), 0xC000},
         "LC000   STA (TXTPTR+1,X)",
         "TXTPTR = $7A",
         "LC000   STA ($7B,X)"},
        {"zero-page form stays a number", {Bytes("A5 C5"), 0xC000}, "LC000   LDA $C5", "", "LC000   LDA $C5"},
        {"an address without a name", {Bytes("AD 2F D0"), 0xC000}, "LC000   LDA $D02F", "", "LC000   LDA $D02F"},
        {"a label inside the range wins", {Bytes("AD 00 04"), 0x0400}, "L0400   LDA L0400", "", "L0400   LDA L0400"},
        {"a pointer into the range gets no label",
         {Bytes("B1 00 00"), 0x0000},
         "L0000   LDA (D6510),Y",
         "D6510 = $00",
         "L0000   LDA ($00),Y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const Lines named = Labelled(c.Input);
        EXPECT_TRUE(Holds(named, c.Named)) << ::testing::PrintToString(named);
        const bool hasConstant = !c.Constant.empty();
        // Where a constant is expected, it must be the very first line. Where none is, the
        // comparison with an empty string must fail, so the source may not open with a blank line.
        EXPECT_EQ(named.front() == c.Constant, hasConstant) << ::testing::PrintToString(named);
        EXPECT_TRUE(AssemblesBack(c.Input, named));
        // The second argument turns the system's names off. Generated ZP_ constants remain, since
        // the three-byte form still needs them.
        const Lines plain = Labelled(c.Input, false);
        EXPECT_TRUE(Holds(plain, c.Plain)) << ::testing::PrintToString(plain);
        EXPECT_TRUE(AssemblesBack(c.Input, plain));
    }
}

// System names and generated ZP_ constants share one list sorted by address, not by name or first
// use. CHROUT is called and jumped to but defined once.
TEST(DormikLabels, SystemNamesAreDefinedOnceInAddressOrder) {
    // CHROUT twice, BORDER and a ZP_ constant around the zero-page name TXTTAB.
    const Program program{Bytes("20 D2 FF 8D FC 00 B1 2B 8D 20 D0 4C D2 FF"), 0xC000};
    const Lines lines = Labelled(program);
    EXPECT_EQ(lines, (Lines{
                         "TXTTAB = $2B",
                         "ZP_FC = $FC",
                         "BORDER = $D020",
                         "CHROUT = $FFD2",
                         "",
                         "        * = $C000",
                         "LC000   JSR CHROUT",
                         "        STA ZP_FC",
                         "        LDA (TXTTAB),Y",
                         "        STA BORDER",
                         "        JMP CHROUT",
                     }));
    EXPECT_TRUE(AssemblesBack(program, lines));
}

// Each name of the table, in an absolute operand (and a zero-page one as a pointer),
// read back by the assembler.
TEST(DormikLabels, EveryNameAssemblesBackToItsAddress) {
    // The program starts at $C000 and grows with the table. It has to stay clear of the named
    // addresses, because a label inside the range wins over a system name.
    Program program{"", 0xC000};
    unsigned names = 0;
    for (const SystemName& entry : SystemNames()) {
        // Takes the first and the last byte of each entry, so the largest offset is covered as
        // well. For an entry of size 1 both are the same address. The sum is done in 32 bits so
        // that it cannot wrap in between.
        for (std::uint32_t address : {std::uint32_t{entry.Address}, std::uint32_t{entry.Address} + entry.Size - 1u}) {
            program.Data += Bytes("AD");
            program.Data += static_cast<char>(address & 0xFF);
            program.Data += static_cast<char>(address >> 8);
            // $B1 is LDA (zp),Y, the other place where a zero-page name may appear.
            if (address < 0x100) program.Data += Bytes("B1") + static_cast<char>(address);
        }
        ++names;
    }
    // An RTS ends the walk, so no instruction runs off the end of the program.
    program.Data += Bytes("60");
    const Lines lines = Labelled(program);
    // A definition starts in the first column. The line "* = $C000" also contains " = $" but is
    // indented, so it is not counted.
    const auto isConstant = [](const std::string& line) {
        return !line.empty() && line[0] != ' ' && line.find(" = $") != std::string::npos;
    };
    // Several operands use each entry, yet each must be defined exactly once. A missing name or a
    // double definition changes the count.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isConstant), names);
    EXPECT_TRUE(AssemblesBack(program, lines));
}

// A data line with a comment, as the source writes it: unlabelled, the comment in its
// column.
std::string Commented(const std::string& data, const std::string& comment) {
    std::string line = "        " + data;
    // Pads to column 48, where comments begin. The longest data line here, eight bytes, ends at
    // column 45, so nothing is cut off.
    line.resize(48, ' ');
    return line + "; " + comment;
}

// The same byte means different letters in different codes: $48 is a small h in .TEXT and a
// capital H in .ASC and .SCRL, while $08 is the h of screen codes. The writer therefore has to
// recognise the code as well as the text, and fall back to .BYTE where no directive gives the
// bytes or the run does not read as text. In the case with a label, LC008 cuts "hello world" in
// two: four letters are too few and stay bytes, "o world" is enough.
TEST(DormikLabels, TextInDataIsWrittenAsTextWhereADirectiveGivesItsBytes) {
    struct Case {
        const char* What;
        Program Input;
        Lines Wanted;
    };
    // Each program starts with an RTS, so the walk ends at once and the rest is data.
    const Case cases[] = {
        {"PETSCII without shifted letters is .TEXT, in the case the C64 shows",
         {Bytes("60 48 45 4C 4C 4F 20 57 4F 52 4C 44 21"), 0xC000},
         {"        .TEXT \"hello world!\""}},
        {"the edges of .TEXT: blank, [ ] ^ ? @ and digits",
         {Bytes("60 5B 48 45 4C 4C 4F 20 54 48 45 52 45 20 32 30 39 39 40 3F 5D 5E"), 0xC000},
         {"        .TEXT \"[hello there 2099@?]^\""}},
        {"shifted letters have no directive: .BYTE lines that show both cases",
         {Bytes("60 C8 45 4C 4C 4F 20 D7 4F 52 4C 44 21 00"), 0xC000},
         {Commented(".BYTE $C8,$45,$4C,$4C,$4F,$20,$D7,$4F", "Hello Wo"), Commented(".BYTE $52,$4C,$44,$21", "rld!"),
          "        .BYTE $00"}},
        {"ASCII is .ASC, with the text as the C64 shows it",
         {Bytes("60 48 65 6C 6C 6F 5F 77 6F 72 6C 64 5C 0D"), 0xC000},
         {Commented(".ASC \"Hello_world\\\"", "hELLO\xAEWORLD\x9C"), "        .BYTE $0D"}},
        {"screen codes of one case are .SCRU, with @ and ^ at the edges",
         {Bytes("60 08 05 0C 0C 0F 20 00 20 14 08 05 12 05 20 32 30 39 39 3F 1B 1D 1E"), 0xC000},
         {"        .SCRU \"hello @ there 2099?[]^\""}},
        {"a screen code that the upper-case set shows as a graphic ends .SCRU",
         {Bytes("60 08 05 0C 0C 0F 20 14 08 05 12 05 4D FF"), 0xC000},
         {"        .SCRU \"hello there\"", Commented(".BYTE $4D,$FF", "m.")}},
        {"a 0 before or after screen codes ends them rather than being @",
         {Bytes("60 00 10 12 05 13 13 20 01 20 0B 05 19 00"), 0xC000},
         {"        .BYTE $00", "        .SCRU \"press a key\"", "        .BYTE $00"}},
        {"screen codes with capitals are .SCRL",
         {Bytes("60 48 05 0C 0C 0F 20 57 0F 12 0C 04 2E FF"), 0xC000},
         {"        .SCRL \"Hello World.\"", "        .BYTE $FF"}},
        {"a double quote splits the text",
         {Bytes("60 50 52 45 53 53 20 22 53 54 41 52 54 22"), 0xC000},
         {"        .TEXT \"press \"", Commented(".BYTE $22", "\""), "        .TEXT \"start\"",
          Commented(".BYTE $22", "\"")}},
        {"a label splits the text; a piece too short to read as text stays .BYTE",
         {Bytes("AD 08 C0 60 48 45 4C 4C 4F 20 57 4F 52 4C 44"), 0xC000},
         {Commented(".BYTE $48,$45,$4C,$4C", "hell"), "LC008   .TEXT \"o world\""}},
        {"tables of small numbers or one repeated letter, and letters without vowels, are no text",
         {Bytes("60 01 02 03 04 05 06 07 08 FF 41 41 41 41 41 41 FF 42 43 44 46 47"), 0xC000},
         {"        .BYTE $01,$02,$03,$04,$05,$06,$07,$08",
          Commented(".BYTE $FF,$41,$41,$41,$41,$41,$41,$FF", ".aaaaaa."),
          Commented(".BYTE $42,$43,$44,$46,$47", "bcdfg")}},
        {"no text holds a small letter followed by a capital: the text starts at the capital",
         {Bytes("60 48 05 4C 0C 0F 20 57 0F 12 0C 04"), 0xC000},
         {Commented(".BYTE $48,$05", "h."), "        .SCRL \"Llo World\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const Lines lines = Labelled(c.Input);
        for (const std::string& wanted : c.Wanted)
            EXPECT_TRUE(Holds(lines, wanted)) << wanted << "\n" << ::testing::PrintToString(lines);
        // A directive that was chosen wrongly would show here as different bytes, even if the text
        // in the source reads well.
        EXPECT_TRUE(AssemblesBack(c.Input, lines));
    }
}

TEST(DormikLabels, LongTextGoesOnOverLinesOfSixtyFourCharacters) {
    // The block has 12 characters and is added until there are at least 100, which gives nine
    // blocks or 108 characters.
    std::string text;
    while (text.size() < 100) text += Bytes("48 45 4C 4C 4F 20 54 48 45 52 45 20");
    // $60 is RTS. It ends the walk at once, so the text behind it is treated as data.
    const Lines lines = Labelled({"\x60" + text, 0xC000});
    // The origin line, the RTS and two text lines. The 108 characters split into 64 and 44, and
    // the cut may fall inside a word, as 64 is five blocks and four letters.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "        .TEXT \"hello there hello there hello there hello there hello there hell\"");
    EXPECT_EQ(lines[3], "        .TEXT \"o there hello there hello there hello there \"");
}

// Code found from what the program itself shows: each case names lines that must be
// there, and lines of code that data must not become.
TEST(DormikLabels, AnAddressBuiltFromTwoImmediatesIsNamedByBothLoads) {
    struct Case {
        const char* What;
        Program Input;
        Lines Wanted;
    };
    // X = $08 and Y = $C0 together make $C008, so the loads become #<LC008 and #>LC008. In the
    // third case $C001 is the operand of the LDA, where no label can stand. In the last one A =
    // $06 fits both X and Y as high byte, and X with Y gives $C0C0, which the $C0 filler bytes
    // bring inside the program. With several readings possible, none is chosen and the numbers
    // stay.
    const std::vector<Case> cases = {
        {"X and Y, as SETNAM takes a name",
         {Bytes("A2 08 A0 C0 20 BD FF 60 48 49"), 0xC000},
         {"LC000   LDX #<LC008", "        LDY #>LC008", "LC008   .BYTE $48,$49                           ; hi"}},
        {"the high byte first, and a target that is code",
         {Bytes("A2 C0 A9 05 60 60"), 0xC000, {0xC005}},
         {"LC000   LDX #>LC005", "        LDA #<LC005", "LC005   RTS"}},
        {"an address inside an instruction keeps its numbers",
         {Bytes("A9 01 A2 C0 60"), 0xC000},
         {"LC000   LDA #$01", "        LDX #$C0"}},
        {"a load that belongs to two addresses keeps its numbers, and so does its lone partner",
         {Bytes("A9 06 A2 C0 A0 C0 60") + std::string(0xC0, '\xFF'), 0xC000},
         {"LC000   LDA #$06", "        LDX #$C0", "        LDY #$C0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const Lines lines = Labelled(c.Input);
        for (const std::string& wanted : c.Wanted)
            EXPECT_TRUE(Holds(lines, wanted)) << wanted << "\n" << ::testing::PrintToString(lines);
        EXPECT_TRUE(AssemblesBack(c.Input, lines));
    }
}

// Code is searched for beyond what jumps and branches reach: stored vectors, pushed return
// addresses, address tables, and stretches behind an RTS. Half of the difficulty is refusing data
// that merely looks like this, so many cases come in pairs of one accepted and one similar but
// refused.
TEST(DormikLabels, EntryPointsFromTheProgramsEvidence) {
    struct Case {
        const char* What;
        Program Input;
        Lines Wanted;
        // Lines that would appear if data were taken for code. In the case of text behind a JSR,
        // the letter H is $48, the opcode of PHA, so an indented PHA line would betray that the
        // text was walked through.
        Lines Unwanted;
    };
    // In the first IRQ case A = $0D and X = $C0 go to $0314 and $0315, so the handler is $C00D.
    // Addresses left by RTS are one lower than their target: $C0 and $07 pushed lead to $C008. The
    // split tables hold the low bytes $0C,$12 and the high bytes $C0,$C0, giving $C00D and $C013.
    // In the $3000 case the text " 0&0" reads as the words $3020 and $3026, and 19 filler bytes
    // place real-looking code exactly there, yet it must stay data.
    const std::vector<Case> cases = {
        {"the range start stays an entry point beside --entry",
         {Bytes("A9 01 60 A9 02 60"), 0xC000, {0xC003}},
         {"LC000   LDA #$01", "LC003   LDA #$02"},
         {}},
        {"a SYS target replaces the range start, --entry or not",
         {Bytes("0B 08 0A 00 9E 32 30 36 34 00 00 00 60 A9 01 60"), 0x0801, {0x080E}},
         {"START   RTS", "L080E   LDA #$01",
          "        .BYTE $00,$00,$60                       ; end of the BASIC program"},
         {}},
        {"a stub line whose link points a byte short still starts at its SYS",
         {Bytes("0A 08 0A 00 9E 32 30 36 31 00 00 00 A9 00 60"), 0x0801},
         {"; 10 SYS 2061", "START   LDA #$00"},
         {}},
        {"an IRQ handler stored with LDA/LDX and STA/STX",
         {Bytes("78 A9 0D A2 C0 8D 14 03 8E 15 03 58 60 EE 20 D0 4C 31 EA"), 0xC000},
         {"LC00D   INC BORDER", "        JMP IRQ_DEFAULT"},
         {}},
        {"an IRQ handler stored between PHP / SEI and PLP",
         {Bytes("A9 0E A2 C0 08 78 8D 14 03 8E 15 03 28 60 EE 20 D0 4C 31 EA"), 0xC000},
         {"LC00E   INC BORDER", "        JMP IRQ_DEFAULT"},
         {}},
        {"a file from $0800 holds the 0 in front of its BASIC program",
         {Bytes("00 0B 08 0A 00 9E 32 30 36 31 00 00 00 60"), 0x0800},
         {"; 10 SYS 2061", "START   RTS"},
         {}},
        {"a handler whose operand the code changes",
         {Bytes("78 A9 0F A2 C0 8D 14 03 8E 15 03 8C 10 C0 60 A0 00 8C 20 D0 4C 31 EA"), 0xC000},
         {"        STY LC00F+1", "LC00F   LDY #$00"},
         {}},
        {"an NMI handler stored high byte first with LDY/STY",
         {Bytes("A0 C0 8C 19 03 A0 0B 8C 18 03 60 40"), 0xC000},
         {"LC00B   RTI"},
         {}},
        {"a program entered through the BRK vector",
         {Bytes("A9 0C A2 C0 8D 16 03 8E 17 03 00 00 EE 20 D0 4C 66 FE"), 0xC000},
         {"LC00C   INC BORDER"},
         {}},
        {"an address less one pushed from immediates and left by RTS",
         {Bytes("A9 C0 48 A9 07 48 60 FF A2 00 E8 D0 FD 60"), 0xC000},
         {"LC008   LDX #$00"},
         {}},
        {"any vector, when the handler passes the stricter trial",
         {Bytes("A9 09 85 FB A9 C0 85 FC 60 A2 00 E8 D0 FD 60"), 0xC000},
         {"LC009   LDX #$00"},
         {}},
        {"a zero-page pointer to text stays data",
         {Bytes("A9 09 85 FB A9 C0 85 FC 60 48 45 4C 4C 4F 00"), 0xC000},
         {},
         {"LC009   PHA"}},
        {"a table of addresses less one, pushed and left by RTS",
         {Bytes("0A AA BD 0C C0 48 BD 0B C0 48 60 0E C0 14 C0 A9 01 8D 20 D0 60 A9 02 8D 21 D0 60"), 0xC000},
         {"LC00F   LDA #$01", "LC015   LDA #$02"},
         {}},
        {"a table of addresses used through JMP ($00FB)",
         {Bytes("BD 10 C0 85 FB BD 11 C0 85 FC 6C FB 00 EA EA EA 14 C0 1A C0 A9 01 8D 20 D0 60 A9 02 8D 21 D0 60"),
          0xC000},
         {"LC014   LDA #$01", "LC01A   LDA #$02"},
         {}},
        {"split tables of low and high bytes, less one",
         {Bytes("BD 0B C0 48 BD 09 C0 48 60 0C 12 C0 C0 A9 01 8D 20 D0 60 A9 02 8D 21 D0 60"), 0xC000},
         {"LC00D   LDA #$01", "LC013   LDA #$02"},
         {}},
        {"words nothing reads that point mostly at known code are no table",
         {Bytes("A9 01 8D 20 D0 8D 21 D0 8D 22 D0 60 00 C0 02 C0 05 C0 1A C0 00 00 00 00 00 00 "
                "E8 C8 E8 C8 E8 C8 E8 C8 60"),
          0xC000},
         {},
         {"LC01A   INX"}},
        {"a table of constructors handed over in A and X, over code the program overwrites",
         {Bytes("A9 0B A2 C0 20 0F C0 8D 1A C0 60 14 C0 1A C0 85 FB 86 FC 60 A9 01 8D 20 D0 60 A9 02 8D 21 D0 60"),
          0xC000},
         {"LC000   LDA #<LC00B", "        LDX #>LC00B", "LC00B   .BYTE $14,$C0,$1A,$C0", "LC014   LDA #$01",
          "LC01A   LDA #$02"},
         {}},
        {"text that the code names is no table, though its words point at code",
         {Bytes("A9 08 A2 30 4C 1E AB FF 20 30 26 30 00") + std::string(19, '\xFF') +
              Bytes("A9 01 8D 20 D0 60 A9 02 8D 21 D0 60"),
          0x3000},
         {"L3000   LDA #<L3008"},
         {"L3020   LDA #$01"}},
        {"one word repeated, as in a bitmap, is no table",
         {Bytes("60 0B C0 0B C0 0B C0 0B C0 FF FF A2 00 BD 00 D0 9D 00 04 E8 D0 F7 A9 01 8D 20 D0 58 60"), 0xC000},
         {},
         {"LC00B   LDX #$00"}},
        {"one word that points at code-like bytes is no table",
         {Bytes("60 04 C0 EA A2 00 E8 D0 FD 60"), 0xC000},
         {"        .BYTE $04,$C0,$EA,$A2,$00,$E8,$D0,$FD"},
         {"        INX"}},
        {"text after a JSR to a routine that pulls its return address",
         {Bytes("20 07 C0 48 49 00 60 68 85 FB 68 85 FC 60"), 0xC000},
         {"        .BYTE $48,$49,$00", "        RTS", "LC007   PLA"},
         {"        PHA"}},
        {"text after a JSR to a routine that reads it through TSX",
         {Bytes("20 07 C0 48 49 00 60 48 BA BD 02 01 68 60"), 0xC000},
         {"        .BYTE $48,$49,$00", "        RTS", "LC007   PHA"},
         {"        PHA"}},
        {"a routine that nothing calls, behind an RTS",
         {Bytes("A9 00 60 A2 00 BD 00 D0 9D 00 04 E8 D0 F7 A9 01 8D 20 D0 58 60"), 0xC000},
         {"LC003   LDX #$00", "        CLI"},
         {}},
        {"a second entry that nothing calls, run straight into the routine behind it",
         {Bytes("20 06 C0 60 A2 00 8E 20 D0 60"), 0xC000},
         {"LC004   LDX #$00", "LC006   STX BORDER"},
         {}},
        {"small routines behind an RTS that share the end of known code",
         {Bytes("A9 00 20 0E C0 60 F0 06 30 04 A2 00 8A 60 A2 00 A9 01 60"), 0xC000},
         {"LC006   BEQ LC00E", "        BMI LC00E", "        TXA"},
         {}},
        {"too little behind an RTS for the sweep",
         {Bytes("A9 00 60 A2 00 E8 D0 FD 60"), 0xC000},
         {"        .BYTE $A2,$00,$E8,$D0,$FD,$60"},
         {"        INX"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const Lines lines = Labelled(c.Input);
        for (const std::string& wanted : c.Wanted)
            EXPECT_TRUE(Holds(lines, wanted)) << wanted << "\n" << ::testing::PrintToString(lines);
        // A missing line proves little by itself, as a change of layout could also remove it.
        // Cases with unwanted lines therefore often name a wanted one too.
        for (const std::string& unwanted : c.Unwanted)
            EXPECT_FALSE(Holds(lines, unwanted)) << unwanted << "\n" << ::testing::PrintToString(lines);
        // Wrongly found code would still assemble to the right bytes, so this complements the line
        // checks and cannot replace them.
        EXPECT_TRUE(AssemblesBack(c.Input, lines));
    }
}

TEST(DormikLabels, RandomProgramsAssembleBackToTheirBytes) {
    // A fixed seed, so that a failing program comes up again in the next run.
    RandomPrograms programs(20240531);
    // The generator must reach the interesting paths, not only plain data.
    int stubs = 0, overlaps = 0, offsets = 0, constants = 0;
    // One counter for each text directive, in the order of the names below. The blank before and
    // the quote behind keep other lines from matching.
    std::array<int, 4> texts{};
    const std::array<std::string, 4> directives = {" .TEXT \"", " .ASC \"", " .SCRU \"", " .SCRL \""};
    for (int n = 0; n < 3000; ++n) {
        Program program = programs.Next();
        const Lines lines = Labelled(program);
        // Stops at the first failure and prints the program, since random input has no case name
        // to go by.
        ASSERT_TRUE(AssemblesBack(program, lines)) << Describe(program);
        for (const std::string& line : lines) {
            // rfind with position 0 tests for a prefix without searching the line. The result
            // counts as 0 or 1.
            stubs += line.rfind("; 10 SYS", 0) == 0;
            overlaps += line.find("; reached as code") != std::string::npos ||
                        line.find("; a path also enters") != std::string::npos;
            // A rough count of lines, which is enough for a lower limit. It also catches offsets
            // such as +256, which begin with the same characters.
            offsets += line.find("+1") != std::string::npos || line.find("+2") != std::string::npos;
            // At the start of a line ZP_ marks the definition of a constant; its uses stand
            // further right and are not counted.
            constants += line.rfind("ZP_", 0) == 0;
            for (std::size_t k = 0; k < directives.size(); ++k)
                texts[k] += line.find(directives[k]) != std::string::npos;
        }
    }
    // The limits are far below 3000 programs' worth of lines, but would fail if the generator
    // stopped producing one of these kinds.
    EXPECT_GT(stubs, 100);
    EXPECT_GT(overlaps, 100);
    EXPECT_GT(offsets, 100);
    EXPECT_GT(constants, 100);
    for (std::size_t k = 0; k < directives.size(); ++k) EXPECT_GT(texts[k], 100) << directives[k];
    // Puts the counts into the test report, so a drop towards the limits can be seen before a
    // check fails.
    RecordProperty("Stubs", stubs);
    RecordProperty("Overlaps", overlaps);
    RecordProperty("Texts", texts[0] + texts[1] + texts[2] + texts[3]);
}

}  // namespace

}  // namespace dormik

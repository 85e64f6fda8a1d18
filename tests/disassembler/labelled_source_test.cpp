// The source of --labels: how it reads (stub, labels, data, constants) and that the
// assembler, linked in, gives back exactly the bytes at their addresses, for chosen
// programs and for thousands of random ones.
#include "disassembler/labelled_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/instruction_set.h"
#include "disassembler/in_process_assembler.h"
#include "support/test_support.h"

namespace dormik {

using test_support::Bytes;

namespace {

using Lines = std::vector<std::string>;

struct Program {
    Program() = default;
    Program(std::string data, unsigned start, std::vector<std::uint16_t> entries = {})
        : Data(std::move(data)), Start(start), Entries(std::move(entries)) {}

    std::string Data;
    unsigned Start = 0;
    std::vector<std::uint16_t> Entries;

    unsigned End() const { return Start + static_cast<unsigned>(Data.size()) - 1; }
};

Lines Labelled(const Program& program) {
    MemoryImage image;
    image.Bytes.fill(0xEA);  // bytes outside the range must not matter
    for (std::size_t i = 0; i < program.Data.size(); ++i)
        image[static_cast<std::uint16_t>(program.Start + i)] = static_cast<std::uint8_t>(program.Data[i]);
    DisassemblerSettings settings;
    settings.Start = static_cast<std::uint16_t>(program.Start);
    settings.End = static_cast<std::uint16_t>(program.End());
    settings.EntryPoints = program.Entries;
    Lines lines;
    LineSink file(lines);
    WriteLabelledSource(image, settings, file);
    return lines;
}

// Assembles the lines in process and compares what was written with the program:
// the same range and the same bytes, so the program file would be the same.
::testing::AssertionResult AssemblesBack(const Program& program, const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (line.size() > 255) return ::testing::AssertionFailure() << "line of " << line.size() << " characters";
        text += line + "\r\n";
    }
    const InProcessAssembly assembly = AssembleInProcess(text);
    if (assembly.ErrorCode != 0)
        return ::testing::AssertionFailure()
               << "error " << assembly.ErrorCode << " in line " << assembly.ErrorLine << ": " << assembly.ErrorText;
    if (assembly.LowestAddress != program.Start || assembly.HighestAddress != program.End())
        return ::testing::AssertionFailure() << "range " << assembly.LowestAddress << "-" << assembly.HighestAddress;
    for (std::size_t i = 0; i < program.Data.size(); ++i) {
        const auto address = static_cast<std::uint16_t>(program.Start + i);
        if ((*assembly.Image)[address] != static_cast<std::uint8_t>(program.Data[i]))
            return ::testing::AssertionFailure() << "byte at " << address << " differs";
    }
    return ::testing::AssertionSuccess();
}

std::string Describe(const Program& program) {
    std::string text = "start " + std::to_string(program.Start) + ", bytes";
    for (char byte : program.Data) text += " " + std::to_string(static_cast<std::uint8_t>(byte));
    for (std::uint16_t entry : program.Entries) text += ", entry " + std::to_string(entry);
    return text;
}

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
                         "LC019   .BYTE $48,$49,$21,$00                   ; HI!.",
                     }));
    EXPECT_TRUE(AssemblesBack(program, lines));
}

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

bool Holds(const Lines& lines, const std::string& wanted) {
    return std::find(lines.begin(), lines.end(), wanted) != lines.end();
}

TEST(DormikLabels, EdgesOfTheWalk) {
    struct Case {
        const char* What;
        Program Input;
        Lines Wanted;  // lines that must be in the source
    };
    const std::vector<Case> cases = {
        {"an instruction that does not fit the range is data",
         {Bytes("EA AD 00"), 0xC000},
         {"LC000   NOP", "        .BYTE $AD,$00"}},
        {"a branch past $FFFF is data", {Bytes("EA D0 10"), 0xFFFD}, {"LFFFD   NOP", "        .BYTE $D0,$10"}},
        {"a branch below $0000 is data", {Bytes("D0 80"), 0x0000}, {"L0000   .BYTE $D0,$80"}},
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
         {"LC000   JMP ($0314)", "        .BYTE $EA,$EA"}},
        {"JMP indirect below $0100 and JSR targets",
         {Bytes("20 06 C0 6C FC 00 60"), 0xC000},
         {"LC000   JSR LC006", "        JMP ($00FC)", "LC006   RTS"}},
        {"absolute below $0100 without a zero-page form",
         {Bytes("B9 10 00 BE 20 00 4C 30 00"), 0xC000},
         {"LC000   LDA ZP_10,Y", "        LDX ZP_20,Y", "        JMP ZP_30", "ZP_10 = $10"}},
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
         {"        .BYTE $48,$01                           ; H."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const Lines lines = Labelled(c.Input);
        for (const std::string& wanted : c.Wanted)
            EXPECT_TRUE(Holds(lines, wanted)) << wanted << "\n" << ::testing::PrintToString(lines);
        EXPECT_TRUE(AssemblesBack(c.Input, lines));
    }
}

// Code found from what the program itself shows: each case names lines that must be
// there, and lines of code that data must not become.
TEST(DormikLabels, EntryPointsFromTheProgramsEvidence) {
    struct Case {
        const char* What;
        Program Input;
        Lines Wanted;
        Lines Unwanted;
    };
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
         {"LC00D   INC $D020", "        JMP $EA31"},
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
        for (const std::string& unwanted : c.Unwanted)
            EXPECT_FALSE(Holds(lines, unwanted)) << unwanted << "\n" << ::testing::PrintToString(lines);
        EXPECT_TRUE(AssemblesBack(c.Input, lines));
    }
}

// Random programs: half plain random bytes, half built from documented instructions
// whose operands point into the range, into zero page or anywhere.
class RandomPrograms {
public:
    explicit RandomPrograms(unsigned seed) : random_(seed) {}

    Program Next() {
        Program program;
        const unsigned size = Pick(8) == 0 ? 1 + Pick(4000) : 1 + Pick(300);
        switch (Pick(4)) {
            case 0: program.Start = 0x10000 - size; break;  // ends at $FFFF
            case 1: program.Start = Pick(0x100); break;     // starts in zero page
            case 2: program.Start = 0x0801; break;          // may hold a BASIC stub
            default: program.Start = Pick(0x10000 - size + 1); break;
        }
        const bool codeLike = Pick(2) == 0;
        while (program.Data.size() < size) codeLike ? AddInstruction(program, size) : AddByte(program);
        program.Data.resize(size);
        if (program.Start == 0x0801 && Pick(2) == 0) AddStub(program);
        for (unsigned n = Pick(3); n > 0; --n)
            program.Entries.push_back(static_cast<std::uint16_t>(program.Start + Pick(size + 16)));
        return program;
    }

private:
    unsigned Pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(random_); }
    void AddByte(Program& program) { program.Data += static_cast<char>(Pick(256)); }

    void AddInstruction(Program& program, unsigned size) {
        const auto opcode = static_cast<std::uint8_t>(Pick(256));
        const DecodedOpcode decoded = DecodeOpcode(opcode);
        if (decoded.Mnemonic == Mnemonic::None && Pick(4) != 0) return;
        program.Data += static_cast<char>(opcode);
        if (decoded.Length == 2)
            program.Data += static_cast<char>(decoded.Mode == AddressingMode::Relative ? Pick(16) - 8 : Pick(256));
        if (decoded.Length == 3) {
            unsigned target = Pick(0x10000);
            if (Pick(3) == 0)
                target = Pick(0x100);
            else if (Pick(2) == 0)
                target = program.Start + Pick(size);
            program.Data += static_cast<char>(target & 0xFF);
            program.Data += static_cast<char>((target >> 8) & 0xFF);
        }
    }

    // "10 SYS n" with n in or beyond the range.
    void AddStub(Program& program) {
        const std::string number = std::to_string(0x080D + Pick(static_cast<unsigned>(program.Data.size()) + 8));
        std::string stub = Bytes("00 08 0A 00 9E") + number + std::string(3, '\0');
        stub[0] = static_cast<char>(0x0801 + 4 + 1 + number.size() + 1);
        program.Data = (stub + program.Data).substr(0, std::max(program.Data.size(), stub.size()));
    }

    std::mt19937 random_;
};

TEST(DormikLabels, RandomProgramsAssembleBackToTheirBytes) {
    RandomPrograms programs(20240531);
    // The generator must reach the interesting paths, not only plain data.
    int stubs = 0, overlaps = 0, offsets = 0, constants = 0;
    for (int n = 0; n < 3000; ++n) {
        Program program = programs.Next();
        const Lines lines = Labelled(program);
        ASSERT_TRUE(AssemblesBack(program, lines)) << Describe(program);
        for (const std::string& line : lines) {
            stubs += line.rfind("; 10 SYS", 0) == 0;
            overlaps += line.find("; reached as code") != std::string::npos ||
                        line.find("; a path also enters") != std::string::npos;
            offsets += line.find("+1") != std::string::npos || line.find("+2") != std::string::npos;
            constants += line.rfind("ZP_", 0) == 0;
        }
    }
    EXPECT_GT(stubs, 100);
    EXPECT_GT(overlaps, 100);
    EXPECT_GT(offsets, 100);
    EXPECT_GT(constants, 100);
    RecordProperty("Stubs", stubs);
    RecordProperty("Overlaps", overlaps);
}

}  // namespace

}  // namespace dormik

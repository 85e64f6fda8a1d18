// The encoder against another 6502 assembler: thousands of random instructions with
// numeric operands, written with KARVEL's freedoms (any letter case, blanks inside
// the operand, decimal, hexadecimal and binary numbers, comments) and in 64tass's
// plain form, must give the same bytes. Skipped where 64tass is not installed.

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "common/ascii_case.h"
#include "support/test_support.h"

namespace karvel {

namespace {

using test_support::FindOnPath;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::ScratchDir;
using test_support::WriteFile;

// The form chooses the operand's spelling in SourcePair::Add. Branch is apart from Address because
// its target must lie near the instruction.
enum class Form {
    Implied,
    Accumulator,
    Immediate,
    Address,
    AddressX,
    AddressY,
    Indirect,
    IndirectX,
    IndirectY,
    Branch
};

struct FormGroup {
    Form Kind;
    std::vector<std::string> Mnemonics;
};

// Which documented mnemonic takes which operand form (zero page and absolute are one
// form here: the value decides, in both assemblers).
const std::vector<FormGroup>& FormGroups() {
    // Add draws a group first and a mnemonic second, so the share of a mnemonic depends on its
    // group's size: JMP (addr) is about one instruction in ten, each implied mnemonic about one in
    // 250. A group must not be empty, since Pick divides by the count.
    static const std::vector<FormGroup> groups = {
        {Form::Implied, {"BRK", "CLC", "CLD", "CLI", "CLV", "DEX", "DEY", "INX", "INY", "NOP", "PHA", "PHP", "PLA",
                         "PLP", "RTI", "RTS", "SEC", "SED", "SEI", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA"}},
        {Form::Accumulator, {"ASL", "LSR", "ROL", "ROR"}},
        {Form::Immediate, {"ADC", "AND", "CMP", "CPX", "CPY", "EOR", "LDA", "LDX", "LDY", "ORA", "SBC"}},
        {Form::Address, {"ADC", "AND", "ASL", "BIT", "CMP", "CPX", "CPY", "DEC", "EOR", "INC", "JMP", "JSR",
                         "LDA", "LDX", "LDY", "LSR", "ORA", "ROL", "ROR", "SBC", "STA", "STX", "STY"}},
        {Form::AddressX,
         {"ADC", "AND", "ASL", "CMP", "DEC", "EOR", "INC", "LDA", "LDY", "LSR", "ORA", "ROL", "ROR", "SBC", "STA",
          "STY"}},
        {Form::AddressY, {"ADC", "AND", "CMP", "EOR", "LDA", "LDX", "ORA", "SBC", "STA", "STX"}},
        {Form::Indirect, {"JMP"}},
        {Form::IndirectX, {"ADC", "AND", "CMP", "EOR", "LDA", "ORA", "SBC", "STA"}},
        {Form::IndirectY, {"ADC", "AND", "CMP", "EOR", "LDA", "ORA", "SBC", "STA"}},
        {Form::Branch, {"BCC", "BCS", "BEQ", "BMI", "BNE", "BPL", "BVC", "BVS"}},
    };
    return groups;
}

// Builds the same program twice, one text per assembler, from a single stream of random numbers.
// Each Add appends exactly two lines to both texts, an origin and an instruction; the test relies
// on this to find the source line of a differing byte.
class SourcePair {
public:
    explicit SourcePair(unsigned seed) : random_(seed) {}

    // One instruction at the address, in both spellings.
    void Add(unsigned address) {
        const auto& groups = FormGroups();
        const FormGroup& group = groups[Pick(groups.size())];
        const std::string& mnemonic = group.Mnemonics[Pick(group.Mnemonics.size())];
        // At least one blank has to come first, because KARVEL takes a name in the first column
        // for a label.
        std::string karvel = Blanks(1) + MixCase(mnemonic);
        std::string tass = " " + Lower(mnemonic);
        std::string k;
        std::string t;
        // STX and STY have no absolute indexed form: with a value above 255 they would
        // not assemble.
        const bool byteOnly = (group.Kind == Form::AddressY && mnemonic == "STX") ||
                              (group.Kind == Form::AddressX && mnemonic == "STY") || group.Kind == Form::IndirectX ||
                              group.Kind == Form::IndirectY || group.Kind == Form::Immediate;
        // Half of the values that may be wide are still drawn below 256. With a plain draw from
        // 65536 only one in 256 would be, and the zero page encodings would hardly be met.
        const unsigned value = byteOnly || Pick(2) == 0 ? Pick(256) : Pick(65536);
        switch (group.Kind) {
            case Form::Implied: break;
            case Form::Accumulator:
                // The operand A is optional here: half the cases write it and half leave it out,
                // in both texts alike.
                if (Pick(2) == 0) {
                    k = MixCase("A");
                    t = "a";
                }
                break;
            case Form::Immediate:
                k = "#" + Number(value);
                t = "#" + Hex(value);
                break;
            case Form::Address:
                k = Number(value);
                t = Hex(value);
                break;
            case Form::AddressX:
                k = Number(value) + "," + MixCase("X");
                t = Hex(value) + ",x";
                break;
            case Form::AddressY:
                k = Number(value) + "," + MixCase("Y");
                t = Hex(value) + ",y";
                break;
            case Form::Indirect:
                k = "(" + Number(value) + ")";
                t = "(" + Hex(value) + ")";
                break;
            case Form::IndirectX:
                k = "(" + Number(value) + "," + MixCase("X") + ")";
                t = "(" + Hex(value) + ",x)";
                break;
            case Form::IndirectY:
                k = "(" + Number(value) + ")," + MixCase("Y");
                t = "(" + Hex(value) + "),y";
                break;
            case Form::Branch: {
                // A branch counts from the address after its two bytes and reaches from -128 to
                // +127. At $1000 the draws 0 and 255 give $0F82 and $1081, the two ends of the
                // range. The mask keeps the target within 16 bits.
                const unsigned target = (address + 2 + Pick(256) - 128) & 0xFFFF;
                k = Number(target);
                t = Hex(target);
                break;
            }
        }
        if (!k.empty()) karvel += " " + Spread(k);
        if (Pick(4) == 0) karvel += Blanks(1) + "; " + mnemonic;
        // Each instruction sets its own origin, so a wrong length in one assembler cannot shift
        // the instructions after it.
        karvel_ += "*=" + Hex(address) + "\r\n" + karvel + "\r\n";
        tass_ += "*=" + Hex(address) + "\n" + tass + (t.empty() ? "" : " " + t) + "\n";
    }

    const std::string& Karvel() const { return karvel_; }
    const std::string& Tass() const { return tass_; }

private:
    // The remainder gives 0 to count - 1; count must not be 0.
    unsigned Pick(std::size_t count) { return static_cast<unsigned>(random_() % count); }

    static std::string Hex(unsigned value) {
        static const char* digits = "0123456789abcdef";
        std::string text;
        // The loop body runs before the test so that 0 gives $0 and not a bare $.
        do {
            text.insert(text.begin(), digits[value & 15]);
            value >>= 4;
        } while (value != 0);
        return "$" + text;
    }

    static std::string Lower(std::string text) {
        for (char& c : text) c = LowerAscii(c);
        return text;
    }

    // Each character has its own draw, so LDA can come out as lDa.
    std::string MixCase(std::string text) {
        for (char& c : text)
            if (Pick(2) == 0) c = LowerAscii(c);
        return text;
    }

    std::string Blanks(unsigned atLeast) {
        // Gives atLeast to atLeast + 2 spaces, with a tab after them in one case of four.
        // Blanks(0) can therefore be empty.
        std::string text(atLeast + Pick(3), ' ');
        if (Pick(4) == 0) text += '\t';
        return text;
    }

    // Blanks between some characters: the assembler removes them all.
    std::string Spread(const std::string& text) {
        std::string spread;
        for (const char c : text) {
            // The gap may fall inside a number too, so 1234 can become 12 34. None is added after
            // the last character.
            if (Pick(8) == 0) spread += Blanks(0);
            spread += c;
        }
        return spread;
    }

    // The value as a decimal, hexadecimal (with leading zeros up to four digits, any
    // case) or binary number.
    std::string Number(unsigned value) {
        switch (Pick(3)) {
            case 0: return std::to_string(value);
            case 1: {
                // The $ is taken off so that zeros can go in front of the digits, then put back:
                // $1f may become $01f or $001f. Padding stops at four digits because KARVEL reads
                // no more than four in a hexadecimal number.
                std::string hex = Hex(value).substr(1);
                while (hex.size() < 4 && Pick(2) == 0) hex.insert(hex.begin(), '0');
                return "$" + MixCase(hex);
            }
            default: {
                std::string binary;
                do {
                    // Digits are put in front, lowest bit first: 5 yields 1, 0, 1 and so %101. As
                    // in Hex, 0 still gets one digit.
                    binary.insert(binary.begin(), static_cast<char>('0' + (value & 1)));
                    value >>= 1;
                } while (value != 0);
                return "%" + binary;
            }
        }
    }

    // Every Pick moves this generator on, so a draw added or removed anywhere changes the
    // instructions that follow it.
    std::mt19937 random_;
    std::string karvel_;
    std::string tass_;
};

TEST(EncoderDifferentialTest, RandomInstructionsGiveTheBytesOf64tass) {
    const std::string tass = FindOnPath("64tass");
    if (tass.empty()) GTEST_SKIP() << "64tass is not installed";
    // Fixed seeds make a failure repeatable.
    for (const unsigned seed : {1u, 2u, 3u}) {
        SourcePair pair(seed);
        constexpr unsigned Count = 2000;
        constexpr unsigned First = 0x1000;
        // Slots of four bytes hold the longest instruction, three bytes, without overlap. The last
        // slot starts at $2F3C, well below the end of memory.
        for (unsigned i = 0; i < Count; ++i) pair.Add(First + 4 * i);
        ScratchDir dir;
        WriteFile(dir / "RANDOM.ASM", pair.Karvel());
        WriteFile(dir / "random.s", pair.Tass());
        const auto karvel = RunProgram(test_support::KarvelPath, {"random"}, dir.Path());
        ASSERT_EQ(karvel.ExitCode, 0) << karvel.Output;
        // With --cbm-prg the output starts with a two-byte load address like KARVEL's program
        // file, so the files can be compared from their first byte, gaps between the slots
        // included.
        const auto other = RunProgram(tass, {"--quiet", "--cbm-prg", "-o", "other.prg", "random.s"}, dir.Path());
        ASSERT_EQ(other.ExitCode, 0) << other.Output;
        const std::string ours = ReadFile(dir / "RANDOM.PRG");
        const std::string theirs = ReadFile(dir / "other.prg");
        ASSERT_EQ(ours.size(), theirs.size()) << "seed " << seed;
        for (std::size_t offset = 0; offset < ours.size(); ++offset) {
            if (ours[offset] == theirs[offset]) continue;
            // The file offset counts the two header bytes, which the address does not. Offset 10
            // is $1008, slot 2.
            const unsigned address = static_cast<unsigned>(First + offset - 2);
            const unsigned line = (address - First) / 4;
            std::istringstream lines(pair.Karvel());
            std::string text;
            // Slot 2 has its origin at line index 4 and its instruction at index 5, so six reads
            // leave the instruction in text.
            for (unsigned i = 0; i <= 2 * line + 1; ++i) std::getline(lines, text);
            FAIL() << "seed " << seed << ": byte at $" << std::hex << address << " differs in: " << text;
        }
    }
}

}  // namespace

}  // namespace karvel

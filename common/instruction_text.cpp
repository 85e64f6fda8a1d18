/*
 * Turns the instruction at one address of a memory image into text. Both public formatters first
 * gather the opcode and its operand bytes, then share one routine that writes mnemonic and operand
 * and records the byte length. The listing form puts an address and a padded byte column in front
 * of that; the source form does not. All text collects in the fixed buffer of the returned object,
 * so the order of the appends is the order on the line.
 */
#include "common/instruction_text.h"

#include <algorithm>

#include "common/hex_text.h"
#include "common/instruction_set.h"

using enum AddressingMode;

void InstructionText::Append(std::string_view text) {
    // Text beyond the remaining room is cut off without a signal. As size_ grows by no more than
    // count, it stays within Capacity and this subtraction cannot wrap.
    const std::size_t count = std::min(text.size(), Capacity - size_);
    std::copy_n(text.data(), count, characters_.data() + size_);
    size_ = static_cast<std::uint8_t>(size_ + count);
}

void InstructionText::AppendHexByte(unsigned value) {
    char digits[2];
    PutHexByte(digits, value);
    Append(std::string_view(digits, 2));
}

void InstructionText::AppendHexWord(unsigned value) {
    // The second call passes the whole word, so the result relies on PutHexByte using only the low
    // 8 bits.
    AppendHexByte(value >> 8);
    AppendHexByte(value);
}

namespace {

struct Decoded {
    std::uint8_t Opcode, Low, High;
    DecodedOpcode Instruction;
};

// Reads only the bytes the instruction occupies, so a walk that stops at the end of
// a loaded range never looks past it.
Decoded Read(const MemoryImage& image, std::uint16_t address) {
    Decoded decoded{image[address], 0, 0, DecodeOpcode(image[address])};
    // The cast wraps the address, so an operand after an opcode at $FFFF is read from $0000.
    if (decoded.Instruction.Length >= 2) decoded.Low = image[static_cast<std::uint16_t>(address + 1)];
    if (decoded.Instruction.Length == 3) decoded.High = image[static_cast<std::uint16_t>(address + 2)];
    return decoded;
}

// Mnemonic (or "???") and operand, shared by both forms.
void AppendMnemonicAndOperand(InstructionText& text, const Decoded& decoded, std::uint16_t address) {
    text.Append(decoded.Instruction.Mnemonic == Mnemonic::None ? std::string_view("???")
                                                               : MnemonicText(decoded.Instruction.Mnemonic));
    const auto byteOperand = [&](std::string_view before, std::string_view after) {
        text.Append(before);
        text.AppendHexByte(decoded.Low);
        text.Append(after);
    };
    // The high byte is stored last but printed first: 4C 34 12 gives "JMP $1234".
    const auto wordOperand = [&](std::string_view before, std::string_view after) {
        text.Append(before);
        text.AppendHexByte(decoded.High);
        text.AppendHexByte(decoded.Low);
        text.Append(after);
    };
    switch (decoded.Instruction.Mode) {
        case Implied: break;
        case Accumulator: text.Append(" A"); break;
        case Immediate: byteOperand(" #$", ""); break;
        case ZeroPage: byteOperand(" $", ""); break;
        case ZeroPageX: byteOperand(" $", ",X"); break;
        case ZeroPageY: byteOperand(" $", ",Y"); break;
        case Absolute: wordOperand(" $", ""); break;
        case AbsoluteX: wordOperand(" $", ",X"); break;
        case AbsoluteY: wordOperand(" $", ",Y"); break;
        case Relative: {
            // The signed offset counts from the address after the two-byte branch: D0 FE at $1000
            // gives $1000 + 2 - 2 = $1000. The cast below wraps targets to 16 bits.
            const auto displacement = static_cast<std::int8_t>(decoded.Low);
            text.Append(" $");
            text.AppendHexWord(static_cast<std::uint16_t>(address + 2 + displacement));
            break;
        }
        case IndexedIndirect: byteOperand(" ($", ",X)"); break;
        case IndirectIndexed: byteOperand(" ($", "),Y"); break;
        case Indirect: wordOperand(" ($", ")"); break;
    }
    text.SetLength(decoded.Instruction.Length);
}

}  // namespace

InstructionText FormatInstructionListing(const MemoryImage& image, std::uint16_t address) {
    const Decoded decoded = Read(image, address);
    InstructionText text;
    text.AppendHexWord(address);
    text.Append("  ");
    text.AppendHexByte(decoded.Opcode);
    text.Append(" ");
    // Each case fills five characters, so the mnemonic starts at column 16 for every length. With
    // 3 letters and at most 8 operand characters that makes 27, exactly Capacity; a wider column
    // would cut operands short.
    switch (decoded.Instruction.Length) {
        case 1: text.Append("     "); break;
        case 2:
            text.AppendHexByte(decoded.Low);
            text.Append("   ");
            break;
        default:
            text.AppendHexByte(decoded.Low);
            text.Append(" ");
            text.AppendHexByte(decoded.High);
            break;
    }
    text.Append("  ");
    AppendMnemonicAndOperand(text, decoded, address);
    return text;
}

// The address is not printed, but branch targets are still computed from it.
InstructionText FormatInstructionSource(const MemoryImage& image, std::uint16_t address) {
    InstructionText text;
    AppendMnemonicAndOperand(text, Read(image, address), address);
    return text;
}

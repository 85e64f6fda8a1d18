#include "common/instruction_text.h"

#include "common/hex_text.h"
#include "common/instruction_set.h"

namespace {

struct Decoded {
    std::uint8_t Opcode, Low, High;
    DecodedOpcode Instruction;
};

Decoded Read(const MemoryImage& image, std::uint16_t address) {
    Decoded decoded{image[address], image[static_cast<std::uint16_t>(address + 1)],
                    image[static_cast<std::uint16_t>(address + 2)], {}};
    decoded.Instruction = DecodeOpcode(decoded.Opcode);
    return decoded;
}

// Mnemonic (or "???") and operand, shared by both forms.
std::string MnemonicAndOperand(const Decoded& decoded, std::uint16_t address) {
    std::string text = decoded.Instruction.Mnemonic == 0
                           ? std::string("???")
                           : std::string(MnemonicText(decoded.Instruction.Mnemonic));
    const std::string low = HexByte(decoded.Low);
    const std::string word = HexByte(decoded.High) + low;
    switch (decoded.Instruction.Mode) {
        case Implied: break;
        case Accumulator: text += " A"; break;
        case Immediate: text += " #$" + low; break;
        case ZeroPage: text += " $" + low; break;
        case ZeroPageX: text += " $" + low + ",X"; break;
        case ZeroPageY: text += " $" + low + ",Y"; break;
        case Absolute: text += " $" + word; break;
        case AbsoluteX: text += " $" + word + ",X"; break;
        case AbsoluteY: text += " $" + word + ",Y"; break;
        case Relative: {
            auto displacement = static_cast<std::int8_t>(decoded.Low);
            text += " $" + HexWord(static_cast<std::uint16_t>(address + 2 + displacement));
            break;
        }
        case IndexedIndirect: text += " ($" + low + ",X)"; break;
        case IndirectIndexed: text += " ($" + low + "),Y"; break;
        case Indirect: text += " ($" + word + ")"; break;
    }
    return text;
}

}  // namespace

InstructionText FormatInstructionListing(const MemoryImage& image, std::uint16_t address) {
    Decoded decoded = Read(image, address);
    std::string text = HexWord(address) + "  " + HexByte(decoded.Opcode) + " ";
    switch (decoded.Instruction.Length) {
        case 1: text += "     "; break;
        case 2: text += HexByte(decoded.Low) + "   "; break;
        default: text += HexByte(decoded.Low) + " " + HexByte(decoded.High); break;
    }
    text += "  " + MnemonicAndOperand(decoded, address);
    return {text, decoded.Instruction.Length};
}

InstructionText FormatInstructionSource(const MemoryImage& image, std::uint16_t address) {
    Decoded decoded = Read(image, address);
    return {MnemonicAndOperand(decoded, address), decoded.Instruction.Length};
}

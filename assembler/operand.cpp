#include "assembler/operand.h"

#include <string_view>

#include "assembler/errors.h"
#include "assembler/expression.h"
#include "assembler/source_unit.h"

using enum AddressingMode;

namespace {

bool InShiftGroup(int mnemonic) { return mnemonic == 3 || mnemonic == 33 || mnemonic == 40 || mnemonic == 41; }

bool InBranchGroup(int mnemonic) {
    switch (mnemonic) {
        case 4: case 5: case 6: case 8: case 9: case 10: case 12: case 13: return true;
        default: return false;
    }
}

bool HasMode(int mnemonic, AddressingMode mode) { return FindOpcode(mnemonic, mode).has_value(); }

// The zero-page form when the expression is built without names and is below 256.
AddressingMode ShortenToZeroPage(int mnemonic, AddressingMode absolute, SourceUnit& unit) {
    const std::uint16_t value = Evaluate(unit.WorkLine, unit.PC, false, unit.Scope, unit);
    const bool failed = unit.ErrorCode != 0;
    unit.ErrorCode = 0;
    if (failed || value >= 256) return absolute;
    const AddressingMode candidate = absolute == Absolute    ? ZeroPage
                                     : absolute == AbsoluteX ? ZeroPageX
                                                             : ZeroPageY;
    return HasMode(mnemonic, candidate) ? candidate : absolute;
}

void KeepExpression(SourceUnit& unit, std::size_t first, std::size_t length) {
    unit.WorkLine = unit.WorkLine.substr(first, length);
}

}  // namespace

AddressingMode ClassifyOperand(std::uint16_t mnemonicBase, SourceUnit& unit) {
    const int mnemonic = mnemonicBase / 16;
    const std::string_view operand = unit.WorkLine;
    const std::size_t length = operand.size();
    AddressingMode mode;
    if (length == 0) return InShiftGroup(mnemonic) ? Accumulator : Implied;
    if (operand == "A") {
        if (InShiftGroup(mnemonic)) return Accumulator;
        mode = Absolute;
    } else if (operand[0] == '#') {
        KeepExpression(unit, 1, length - 1);
        return Immediate;
    } else if (length >= 5 && operand[0] == '(' && operand.ends_with("),Y")) {
        KeepExpression(unit, 1, length - 4);
        return IndirectIndexed;
    } else if (length >= 5 && operand[0] == '(' && operand.ends_with(",X)")) {
        KeepExpression(unit, 1, length - 4);
        return IndexedIndirect;
    } else if (length >= 3 && operand[0] == '(' && operand.back() == ')') {
        if (HasMode(mnemonic, Indirect)) {
            KeepExpression(unit, 1, length - 2);
            return Indirect;
        }
        mode = Absolute;
    } else if (length >= 3 && operand.ends_with(",X")) {
        KeepExpression(unit, 0, length - 2);
        mode = AbsoluteX;
    } else if (length >= 3 && operand.ends_with(",Y")) {
        KeepExpression(unit, 0, length - 2);
        mode = AbsoluteY;
    } else {
        if (InBranchGroup(mnemonic)) return Relative;
        mode = Absolute;
    }
    return ShortenToZeroPage(mnemonic, mode, unit);
}

void EncodeInstruction(std::uint16_t mnemonicBase, SourceUnit& unit) {
    const int mnemonic = mnemonicBase / 16;
    const AddressingMode mode = ClassifyOperand(mnemonicBase, unit);
    const auto opcode = FindOpcode(mnemonic, mode);
    if (!opcode) {
        unit.ErrorCode = InvalidAddressingMode;
        return;
    }
    const unsigned length = InstructionLength[mode];
    std::uint16_t value = 0;
    if (length > 1) {
        value = Evaluate(unit.WorkLine, unit.PC, true, unit.Scope, unit);
        if (unit.ErrorCode != 0) return;
    }
    if (mode == Relative) {
        const auto distance = static_cast<std::int16_t>(static_cast<std::uint16_t>(value - (unit.PC + 2)));
        if (distance < -128 || distance > 127) {
            unit.ErrorCode = BranchOutOfRange;
            return;
        }
        value = static_cast<std::uint8_t>(distance);
    } else if (length == 2 && value >= 256) {
        unit.ErrorCode = ByteOperandExpected;
        return;
    }
    unit.Image[unit.PC] = *opcode;
    if (length > 1) unit.Image[static_cast<std::uint16_t>(unit.PC + 1)] = static_cast<std::uint8_t>(value & 0xFF);
    if (length == 3) unit.Image[static_cast<std::uint16_t>(unit.PC + 2)] = static_cast<std::uint8_t>(value >> 8);
    unit.RecordEmitted(static_cast<std::uint16_t>(unit.PC + length), true);
}

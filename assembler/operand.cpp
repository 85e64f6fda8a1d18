#include "assembler/operand.h"

#include <optional>
#include <string_view>

#include "assembler/errors.h"
#include "assembler/expression.h"
#include "assembler/line_forms.h"
#include "assembler/source_unit.h"

namespace karvel {

using enum AddressingMode;

namespace {

bool HasMode(Mnemonic mnemonic, AddressingMode mode) { return FindOpcode(mnemonic, mode).has_value(); }

// The operand's addressing mode and, when the trial of the zero-page rule evaluated
// it without meeting a name, its value: evaluating it again with names allowed would
// give the very same.
struct Classified {
    AddressingMode Mode;
    std::optional<std::uint16_t> NameFreeValue = std::nullopt;
};

// The zero-page form when the expression is built without names and is below 256.
Classified ShortenToZeroPage(Mnemonic mnemonic, AddressingMode absolute, SourceUnit& unit) {
    const Evaluation trial = Evaluate(unit.WorkLine, unit.PC, false, unit.Scope, unit);
    if (trial.Error != AssemblyError::None) return {absolute, std::nullopt};
    if (trial.Value >= 256) return {absolute, trial.Value};
    const AddressingMode candidate = absolute == Absolute ? ZeroPage : absolute == AbsoluteX ? ZeroPageX : ZeroPageY;
    return {HasMode(mnemonic, candidate) ? candidate : absolute, trial.Value};
}

void KeepExpression(SourceUnit& unit, std::size_t first, std::size_t length) {
    unit.WorkLine = unit.WorkLine.substr(first, length);
}

/// operand ::= <empty> | 'A' | '#' expression | '(' expression '),Y' | '(' expression ',X)'
///           | '(' expression ')' | expression ',X' | expression ',Y' | expression
Classified Classify(Mnemonic mnemonic, SourceUnit& unit) {
    const std::string_view operand = unit.WorkLine;
    const std::size_t length = operand.size();
    const bool shift = ClassOf(mnemonic) == MnemonicClass::Shift;
    AddressingMode mode;
    if (length == 0) return {shift ? Accumulator : Implied};
    if (operand == "A") {
        if (shift) return {Accumulator};
        mode = Absolute;
    } else if (operand[0] == '#') {
        KeepExpression(unit, 1, length - 1);
        return {Immediate};
    } else if (length >= 5 && operand[0] == '(' && operand.ends_with("),Y")) {
        KeepExpression(unit, 1, length - 4);
        return {IndirectIndexed};
    } else if (length >= 5 && operand[0] == '(' && operand.ends_with(",X)")) {
        KeepExpression(unit, 1, length - 4);
        return {IndexedIndirect};
    } else if (length >= 3 && operand[0] == '(' && operand.back() == ')') {
        // Asks the opcode table, not the jump class: JSR has no indirect form, so its
        // parenthesised operand is an ordinary expression.
        if (HasMode(mnemonic, Indirect)) {
            KeepExpression(unit, 1, length - 2);
            return {Indirect};
        }
        mode = Absolute;
    } else if (length >= 3 && operand.ends_with(",X")) {
        KeepExpression(unit, 0, length - 2);
        mode = AbsoluteX;
    } else if (length >= 3 && operand.ends_with(",Y")) {
        KeepExpression(unit, 0, length - 2);
        mode = AbsoluteY;
    } else {
        if (ClassOf(mnemonic) == MnemonicClass::Branch) return {Relative};
        mode = Absolute;
    }
    return ShortenToZeroPage(mnemonic, mode, unit);
}

}  // namespace

AddressingMode ClassifyOperand(Mnemonic mnemonic, SourceUnit& unit) { return Classify(mnemonic, unit).Mode; }

void EncodeInstruction(Mnemonic mnemonic, SourceUnit& unit) {
    const Classified classified = Classify(mnemonic, unit);
    const AddressingMode mode = classified.Mode;
    const auto opcode = FindOpcode(mnemonic, mode);
    if (!opcode) return unit.Fail(AssemblyError::InvalidAddressingMode);
    const unsigned length = InstructionLength[mode];
    std::uint16_t value = 0;
    if (length > 1) {
        const auto operand = classified.NameFreeValue ? classified.NameFreeValue : EvaluateAtPC(unit.WorkLine, unit);
        if (!operand) return;
        value = *operand;
    }
    if (mode == Relative) {
        const auto distance = static_cast<std::int16_t>(static_cast<std::uint16_t>(value - (unit.PC + 2)));
        if (distance < -128 || distance > 127) return unit.Fail(AssemblyError::BranchOutOfRange);
        value = static_cast<std::uint8_t>(distance);
    } else if (length == 2 && value >= 256) {
        return unit.Fail(AssemblyError::ByteOperandExpected);
    }
    unit.Image[unit.PC] = *opcode;
    if (length > 1) unit.Image[static_cast<std::uint16_t>(unit.PC + 1)] = static_cast<std::uint8_t>(value & 0xFF);
    if (length == 3) unit.Image[static_cast<std::uint16_t>(unit.PC + 2)] = static_cast<std::uint8_t>(value >> 8);
    unit.RecordEmitted(static_cast<std::uint16_t>(unit.PC + length), true);
}

}  // namespace karvel

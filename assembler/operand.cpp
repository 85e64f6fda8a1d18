#include "assembler/operand.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "assembler/errors.h"
#include "assembler/expression.h"
#include "assembler/line_forms.h"
#include "assembler/source_unit.h"
#include "common/hex_text.h"

namespace karvel {

using enum AddressingMode;

namespace {

bool HasMode(Mnemonic mnemonic, AddressingMode mode) { return FindOpcode(mnemonic, mode).has_value(); }

// How the operand of each mode is written, for the message of an instruction that has no such form.
constexpr std::array<std::string_view, AddressingModeCount> ModeFormTable = {
    "without operand", "with A",      "with #value",   "with zp",     "with zp,X",   "with zp,Y",   "with addr",
    "with addr,X",     "with addr,Y", "with a target", "with (zp,X)", "with (zp),Y", "with (addr)",
};

// The detail of error 11: the form the operand was read as.
std::string NoSuchForm(Mnemonic mnemonic, AddressingMode mode) {
    return "(" + std::string(MnemonicText(mnemonic)) + " has no form " + std::string(ModeFormTable[mode]) + ")";
}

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
    // No operand: the fault is the statement's.
    const char* const operandAt = unit.WorkLine.empty() ? nullptr : unit.WorkLine.data();
    const Classified classified = Classify(mnemonic, unit);
    const AddressingMode mode = classified.Mode;
    const auto opcode = FindOpcode(mnemonic, mode);
    if (!opcode) return unit.FailAt(AssemblyError::InvalidAddressingMode, operandAt, NoSuchForm(mnemonic, mode));
    const unsigned length = InstructionLength[mode];
    std::uint16_t value = 0;
    if (length > 1) {
        const auto operand = classified.NameFreeValue ? classified.NameFreeValue : EvaluateAtPC(unit.WorkLine, unit);
        if (!operand) return;
        value = *operand;
    }
    if (mode == Relative) {
        const auto distance = static_cast<std::int16_t>(static_cast<std::uint16_t>(value - (unit.PC + 2)));
        if (distance < -128 || distance > 127) {
            const int beyond = distance > 127 ? distance - 127 : -128 - distance;
            return unit.FailAt(AssemblyError::BranchOutOfRange, operandAt,
                               "by " + std::to_string(beyond) + (beyond == 1 ? " byte" : " bytes") +
                                   (distance > 127 ? " forward" : " backward") + " (target $" + HexWord(value) + ")");
        }
        value = static_cast<std::uint8_t>(distance);
    } else if (length == 2 && value >= 256) {
        return unit.FailAt(AssemblyError::ByteOperandExpected, operandAt, "($" + HexWord(value) + " is over $FF)");
    }
    unit.Image[unit.PC] = *opcode;
    if (length > 1) unit.Image[static_cast<std::uint16_t>(unit.PC + 1)] = static_cast<std::uint8_t>(value & 0xFF);
    if (length == 3) unit.Image[static_cast<std::uint16_t>(unit.PC + 2)] = static_cast<std::uint8_t>(value >> 8);
    unit.RecordEmitted(static_cast<std::uint16_t>(unit.PC + length), true);
}

}  // namespace karvel

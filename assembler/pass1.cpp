/*
 * Walks a source file once to give its statements their addresses and to enter its labels and
 * constants in the unit's symbol tables. RunPass1 keeps the current address in unit.PC and hands
 * each non-empty line to HandleLinePass1, which takes tokens off the work line, deals with a
 * leading name and then moves PC past the statement. Instructions are only measured here, not
 * encoded. Pass 2 relies on meeting the same labels at the same addresses, and reads Pass1LineEnds
 * in the order in which it is filled here.
 */
#include "assembler/pass1.h"

#include "assembler/directives.h"
#include "assembler/errors.h"
#include "assembler/line_errors.h"
#include "assembler/line_forms.h"
#include "assembler/operand.h"
#include "assembler/source_unit.h"
#include "assembler/warnings.h"
#include "common/instruction_set.h"

namespace karvel {

namespace {

/// label ::= name    (followed by a mnemonic or a directive, or nothing)
void DefineLabel(std::string_view name, SourceUnit& unit) {
    // A global name may stand in one table only. Constants and variables are searched first, so on
    // a clash the short-circuit keeps Add from entering the label at all.
    if (!IsLocalName(name)) {
        if (unit.GlobalConstants->Find(name, 0) != nullptr || unit.GlobalVariables->Find(name, 0) != nullptr ||
            !unit.GlobalLabels->Add(name, unit.PC, 0))
            return FailRedefinition(unit, name, false, 0);
        NoteDefinition(unit, name, false, 0, name.data(), unit.PC);
        // The local names that follow belong to this address: a label at $0810 gives scope $0810.
        // Pass 2 sets Scope from its own PC at the same label, so both passes must reach it at one
        // address, or its local names are not found.
        unit.Scope = unit.PC;
    } else if (unit.LocalConstants->Find(name, unit.Scope) != nullptr ||
               !unit.LocalLabels->Add(name, unit.PC, unit.Scope)) {
        FailRedefinition(unit, name, true, unit.Scope);
    } else {
        NoteDefinition(unit, name, true, unit.Scope, name.data(), unit.PC);
    }
}

/// constant ::= name '=' expression
void DefineConstant(std::string_view name, SourceUnit& unit) {
    // Has to run before RemoveBlanks, which takes away the blanks it looks at.
    CheckBlanksInTokens(unit);
    unit.RemoveBlanks();
    const auto value = EvaluateAtPC(unit.WorkLine.substr(1), unit);
    if (!value) return DefinitionFailed(unit, name);
    if (!IsLocalName(name)) {
        if (unit.GlobalLabels->Find(name, 0) != nullptr || unit.GlobalVariables->Find(name, 0) != nullptr ||
            !unit.GlobalConstants->Add(name, *value, 0))
            return FailRedefinition(unit, name, false, 0);
        NoteDefinition(unit, name, false, 0, name.data(), *value);
    } else if (unit.LocalLabels->Find(name, unit.Scope) != nullptr ||
               !unit.LocalConstants->Add(name, *value, unit.Scope)) {
        FailRedefinition(unit, name, true, unit.Scope);
    } else {
        NoteDefinition(unit, name, true, unit.Scope, name.data(), *value);
    }
}

// What the statement's first word was taken for.
std::string SyntaxErrorDetail(const Token& token) {
    if (token.Text.empty()) return "(a label needs a mnemonic or a directive after it)";
    if (token.Text == "*") return "(expected *= or *:= and an address)";
    return "('" + std::string(token.Text) + "' is no mnemonic, directive or *=)";
}

}  // namespace

void RunPass1(SourceUnit& unit) {
    unit.OpenSource();
    if (unit.Failed()) return;
    ++unit.Run().Pass1Runs;
    // A line defines at most one label; index room that stays unused costs nothing.
    unit.GlobalLabels->ReserveNames(unit.LineCount());
    if (unit.Run().KeepDefinitionPlaces) unit.Run().Definitions.Reserve(unit.LineCount());
    unit.PC = unit.Options.StartAddress;
    const bool goesOn = unit.Run().GoesOnAfterErrors();
    unit.Pass1LineEnds.clear();
    if (goesOn) unit.Pass1LineEnds.reserve(unit.LineCount());
    while (!unit.Failed() && !unit.AtEndOfSource()) {
        unit.ReadSourceLine();
        if (!unit.WorkLine.empty()) HandleLinePass1(unit);
        // One entry for each line read, empty ones included. Pass 2 gets the address back by a
        // cast to 16 bits, so the flag must lie above them. The entry is made before
        // GoOnAfterLineError, while the line's failure can still be seen.
        if (goesOn) unit.Pass1LineEnds.push_back(unit.PC | (unit.Failed() ? FailedInPass1 : 0));
        if (unit.Failed()) GoOnAfterLineError(unit);
    }
    unit.CloseSource();
    RestoreFirstError(unit);
}

/// line      ::= name '=' expression | name ':=' expression | [label] statement
/// statement ::= mnemonic operand | directive | '*' ('=' | ':=') expression
// A first name that is no mnemonic defines a constant, assigns a variable or is a
// label; the statement after a label is read from the next token. Anything else is
// a syntax error.
void HandleLinePass1(SourceUnit& unit) {
    Token token = unit.NextToken();
    Mnemonic mnemonic = Mnemonic::None;
    if (token.Valid) {
        mnemonic = MnemonicOfToken(token.Text);
        if (mnemonic == Mnemonic::None) {
            // Both forms are tested before DefineLabel, or the name in X=5 would be entered as a
            // label.
            if (unit.WorkLine.starts_with('=')) return DefineConstant(token.Text, unit);
            if (unit.WorkLine.starts_with(":=")) return AssignVariable(token.Text, unit);
            DefineLabel(token.Text, unit);
            if (unit.Failed()) return;
            token = unit.NextToken();
            mnemonic = MnemonicOfToken(token.Text);
        }
    }
    CheckBlanksInTokens(unit);
    unit.RemoveBlanks();

    if (mnemonic != Mnemonic::None) {
        const AddressingMode mode = ClassifyOperand(mnemonic, unit);
        // Wraps at 16 bits: three bytes from $FFFE leave PC at $0001.
        unit.PC = static_cast<std::uint16_t>(unit.PC + InstructionLength[mode]);
    } else if (token.Text == "*" && unit.WorkLine.size() > 1) {
        // With the blanks gone, "*= $C000" leaves "=$C000" here. A bare "*=" leaves a single
        // character and ends as a syntax error below.
        const auto expression = ProgramCounterExpression(unit.WorkLine);
        if (!expression) return unit.FailAt(AssemblyError::SyntaxError, token.Text.data(), "(expected *= or *:=)");
        if (const auto address = EvaluateAtPC(*expression, unit)) unit.PC = *address;
    } else if (token.Text.starts_with('.')) {
        DirectivePass1(token.Text, unit);
    } else {
        unit.FailAt(AssemblyError::SyntaxError, token.Text.data(), SyntaxErrorDetail(token));
    }
}

}  // namespace karvel

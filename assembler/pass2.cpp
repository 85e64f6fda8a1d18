#include "assembler/pass2.h"

#include "assembler/directives.h"
#include "assembler/errors.h"
#include "assembler/line_errors.h"
#include "assembler/line_forms.h"
#include "assembler/operand.h"
#include "assembler/report.h"
#include "assembler/source_unit.h"
#include "common/file_names.h"

namespace karvel {

namespace {

bool IncludeFailedInPass1(const SourceUnit& unit) {
    return unit.FailedLines.contains({unit.CurrentLine().Index, AssemblyError::ErrorInIncludeFile});
}

}  // namespace

void RunPass2(SourceUnit& unit) {
    unit.OpenSource();
    if (unit.Failed()) return;
    unit.PC = unit.Options.StartAddress;
    unit.NextPC = unit.PC;
    unit.Scope = 0;
    const bool goesOn = unit.Run().GoesOnAfterErrors();
    unit.LinesReadInPass2 = 0;
    while (!unit.Failed() && !unit.AtEndOfSource()) {
        unit.Flags = {};
        unit.ReadSourceLine();
        ++unit.LinesInFile;
        ++unit.Counts.TotalLines;
        const std::uint32_t* pass1End = nullptr;
        if (goesOn && unit.LinesReadInPass2 < unit.Pass1LineEnds.size())
            pass1End = &unit.Pass1LineEnds[unit.LinesReadInPass2++];
        const bool failedInPass1 = pass1End != nullptr && (*pass1End & FailedInPass1) != 0;
        // An included file with errors of its own is still assembled, for the errors
        // of its pass 2; the line's own error was met in pass 1 and is not met again.
        const bool includeFailed = failedInPass1 && IncludeFailedInPass1(unit);
        if (!unit.WorkLine.empty() && (!failedInPass1 || includeFailed)) HandleLinePass2(unit);
        // Also empty lines, and the line that has just failed.
        WriteCompilingListLine(unit);
        if (pass1End != nullptr && (failedInPass1 || unit.Failed()))
            unit.NextPC = static_cast<std::uint16_t>(*pass1End);
        if (includeFailed && unit.ErrorCode == AssemblyError::ErrorInIncludeFile && !unit.Run().ErrorLimitReached())
            unit.ErrorCode = AssemblyError::None;
        if (unit.Failed()) GoOnAfterLineError(unit);
        unit.PC = unit.NextPC;
    }
    unit.CloseSource();
    RestoreFirstError(unit);
    const FileNameParts parts = SplitFileName(unit.FileName);
    unit.SourceFiles->Add(parts.Name + parts.Extension, unit.LinesInFile, unit.FileSequence);
    ++unit.FileSequence;
}

/// line      ::= name ':=' expression | [label] statement
/// statement ::= mnemonic operand | directive | '*' ('=' | ':=') expression
// Pass 1 has refused every line that does not fit a statement form, so what is not
// recognised here is passed over. A first name that is no label and no mnemonic is a
// constant (kept at its pass-1 value) or a variable (assigned again).
void HandleLinePass2(SourceUnit& unit) {
    Token token = unit.NextToken();
    Mnemonic mnemonic = Mnemonic::None;
    if (token.Valid) {
        mnemonic = MnemonicOfToken(token.Text);
        if (mnemonic == Mnemonic::None) {
            const bool local = IsLocalName(token.Text);
            const SymbolNode* label = local ? unit.LocalLabels->FindInAddedOrder(token.Text, unit.Scope)
                                            : unit.GlobalLabels->FindInAddedOrder(token.Text, 0);
            if (label == nullptr) {
                if (unit.WorkLine.starts_with(":=")) AssignVariable(token.Text, unit);
                return;
            }
            if (!local) unit.Scope = unit.PC;
            token = unit.NextToken();
            mnemonic = MnemonicOfToken(token.Text);
        }
    }
    unit.RemoveBlanks();
    if (mnemonic != Mnemonic::None) return EncodeInstruction(mnemonic, unit);
    if (token.Text == "*" && unit.WorkLine.size() > 1) {
        const auto expression = ProgramCounterExpression(unit.WorkLine);
        if (!expression) return;
        if (const auto address = EvaluateAtPC(*expression, unit)) unit.NextPC = *address;
        return;
    }
    if (token.Text.starts_with('.')) DirectivePass2(token.Text, unit);
}

}  // namespace karvel

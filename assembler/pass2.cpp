#include "assembler/pass2.h"

#include <algorithm>
#include <memory>

#include "assembler/driver.h"
#include "assembler/errors.h"
#include "assembler/expression.h"
#include "assembler/operand.h"
#include "assembler/pass1.h"
#include "assembler/report.h"
#include "assembler/source_unit.h"
#include "common/charsets.h"
#include "common/file_names.h"
#include "common/program_files.h"

namespace {

void AssignVariablePass2(const std::string& name, SourceUnit& unit) {
    unit.RemoveBlanks();
    const std::uint16_t value = Evaluate(std::string_view(unit.WorkLine).substr(2), unit.PC, true, unit.Scope, unit);
    if (unit.ErrorCode != 0) return;
    if (unit.GlobalLabels->Find(name, 0) != nullptr || unit.GlobalConstants->Find(name, 0) != nullptr) {
        unit.ErrorCode = RedefinedName;
        return;
    }
    unit.GlobalVariables->Add(name, value, 0);
}

using Conversion = std::uint8_t (*)(std::uint8_t);

std::uint8_t Unchanged(std::uint8_t character) { return character; }

void TextBytes(SourceUnit& unit, Conversion convert) {
    const std::string& text = unit.WorkLine;
    if (text.size() <= 2 || text.front() != '"' || text.back() != '"') return;  // refused in pass 1
    const std::size_t count = unit.WorkLine.size() - 2;
    for (std::size_t k = 0; k < count; ++k)
        unit.Image[static_cast<std::uint16_t>(unit.PC + k)] = convert(static_cast<std::uint8_t>(unit.WorkLine[k + 1]));
    unit.RecordEmitted(static_cast<std::uint16_t>(unit.PC + count), false);
}

void DataPass2(SourceUnit& unit, bool words) {
    while (true) {
        const std::string item = unit.NextItem();
        if (item.empty()) break;
        const std::uint16_t value = Evaluate(item, unit.NextPC, true, unit.Scope, unit);
        if (unit.ErrorCode != 0) break;
        if (words) {
            unit.Image[unit.NextPC] = static_cast<std::uint8_t>(value & 0xFF);
            unit.Image[static_cast<std::uint16_t>(unit.NextPC + 1)] = static_cast<std::uint8_t>(value >> 8);
            unit.NextPC = static_cast<std::uint16_t>(unit.NextPC + 2);
        } else {
            if (value >= 256) {
                unit.ErrorCode = ByteOperandExpected;
                break;
            }
            unit.Image[unit.NextPC] = static_cast<std::uint8_t>(value);
            unit.NextPC = static_cast<std::uint16_t>(unit.NextPC + 1);
        }
    }
    if (unit.NextPC != unit.PC) unit.RecordEmitted(unit.NextPC, false);
}

void IncludePass2(SourceUnit& unit) {
    WriteCompilingListLine(unit);
    unit.IncludeOnLine = true;
    const auto included = std::make_unique<SourceUnit>(DefaultExtension(unit.WorkLine, ".ASM"), unit.Image, &unit,
                                                       unit.Options);
    SourceUnit& child = *included;
    child.FileSequence = unit.FileSequence;
    AssembleUnit(child);
    if (child.ErrorCode != 0) {
        unit.PropagateIncludeError(child);
        return;
    }
    unit.NextPC = child.PC;
    unit.LowestAddress = std::min(unit.LowestAddress, child.LowestAddress);
    unit.HighestAddress = std::max(unit.HighestAddress, child.HighestAddress);
    child.SourceFiles->MergeInto(*unit.SourceFiles);
    child.BinaryFiles->MergeInto(*unit.BinaryFiles);
    // Variables the included file assigned reach this file in pass 2 as they did in
    // pass 1, so both passes take the same jumps and give the same addresses.
    child.GlobalVariables->MergeInto(*unit.GlobalVariables);
    unit.FileSequence = child.FileSequence;
    unit.TotalLines = static_cast<std::uint16_t>(unit.TotalLines + child.TotalLines);
    unit.FileCount = static_cast<std::uint16_t>(unit.FileCount + child.FileCount);
    unit.DataBytes = static_cast<std::uint16_t>(unit.DataBytes + child.DataBytes);
    unit.CodeBytes = static_cast<std::uint16_t>(unit.CodeBytes + child.CodeBytes);
    unit.InstructionCount = static_cast<std::uint16_t>(unit.InstructionCount + child.InstructionCount);
}

void IncbinPass2(SourceUnit& unit) {
    std::string name;
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    if (!unit.LoadBinaryFile(name, start, end, unit.NextPC)) return;
    const FileNameParts parts = SplitFileName(name);
    unit.BinaryFiles->Add(parts.Name + parts.Extension, static_cast<std::uint16_t>(end - start + 1), unit.FileSequence);
    ++unit.FileSequence;
}

void JumpPass2(const std::string& name, SourceUnit& unit) {
    WriteCompilingListLine(unit);
    unit.JumpOnLine = true;
    unit.FindSourceLabel(name);
    ++unit.LinesInFile;
    ++unit.TotalLines;
}

void GotoPass2(SourceUnit& unit) { JumpPass2(unit.NextToken().Text, unit); }

void IfPass2(SourceUnit& unit) {
    const std::size_t position = unit.WorkLine.find(".GOTO");
    if (position == std::string::npos) return;
    const std::uint16_t condition =
        Evaluate(std::string_view(unit.WorkLine).substr(0, position), unit.PC, true, unit.Scope, unit);
    if (unit.ErrorCode != 0) return;
    unit.WorkLine.erase(0, position + 5);
    const Token name = unit.NextToken();
    if (condition != 0) JumpPass2(name.Text, unit);
}

void EndPass2(SourceUnit& unit) {
    WriteCompilingListLine(unit);
    unit.SkipToEnd();
    unit.EndReached = true;
}

}  // namespace

void HandleLinePass2(SourceUnit& unit) {
    Token token = unit.NextToken();
    Mnemonic mnemonic = Mnemonic::None;
    if (token.Valid) {
        mnemonic = MnemonicOfToken(token.Text);
        if (mnemonic == Mnemonic::None) {
            const bool local = IsLocalName(token.Text);
            const SymbolNode* label = local ? unit.LocalLabels->Find(token.Text, unit.Scope)
                                            : unit.GlobalLabels->Find(token.Text, 0);
            if (label == nullptr) {
                if (unit.WorkLine.size() > 1 && unit.WorkLine.starts_with(":=")) AssignVariablePass2(token.Text, unit);
                return;
            }
            if (!local) unit.Scope = unit.PC;
            token = unit.NextToken();
            mnemonic = MnemonicOfToken(token.Text);
        }
    }
    unit.RemoveBlanks();
    if (mnemonic != Mnemonic::None) {
        EncodeInstruction(mnemonic, unit);
        return;
    }
    if (token.Text == "*" && unit.WorkLine.size() > 1) {
        std::size_t skip = 0;
        if (unit.WorkLine[0] == '=')
            skip = 1;
        else if (unit.WorkLine.starts_with(":="))
            skip = 2;
        if (skip == 0) return;
        const std::uint16_t address =
            Evaluate(std::string_view(unit.WorkLine).substr(skip), unit.PC, true, unit.Scope, unit);
        if (unit.ErrorCode == 0) unit.NextPC = address;
        return;
    }
    if (!token.Text.empty() && token.Text[0] == '.') DirectivePass2(token.Text, unit);
}

void DirectivePass2(std::string_view directive, SourceUnit& unit) {
    if (directive == ".INCLUDE")
        IncludePass2(unit);
    else if (directive == ".INCBIN")
        IncbinPass2(unit);
    else if (directive == ".GOTO")
        GotoPass2(unit);
    else if (directive == ".IF")
        IfPass2(unit);
    else if (directive == ".END")
        EndPass2(unit);
    else if (directive == ".BYTE")
        DataPass2(unit, false);
    else if (directive == ".WORD")
        DataPass2(unit, true);
    else if (directive == ".ASC")
        TextBytes(unit, Unchanged);
    else if (directive == ".TEXT")
        TextBytes(unit, PcToPetscii);
    else if (directive == ".SCRL")
        TextBytes(unit, PcToScreenLower);
    else if (directive == ".SCRU")
        TextBytes(unit, PcToScreenUpper);
}

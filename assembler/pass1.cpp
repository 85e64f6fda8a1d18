#include "assembler/pass1.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "assembler/errors.h"
#include "assembler/expression.h"
#include "assembler/operand.h"
#include "assembler/source_unit.h"
#include "common/file_names.h"
#include "common/instruction_set.h"
#include "common/program_files.h"

namespace {

std::uint16_t EvaluateAtPC(std::string_view text, SourceUnit& unit) {
    return Evaluate(text, unit.PC, true, unit.Scope, unit);
}

void DefineLabel(const std::string& name, SourceUnit& unit) {
    if (!IsLocalName(name)) {
        if (unit.GlobalConstants->Find(name, 0) != nullptr || unit.GlobalVariables->Find(name, 0) != nullptr ||
            !unit.GlobalLabels->Add(name, unit.PC, 0)) {
            unit.ErrorCode = RedefinedName;
            return;
        }
        unit.Scope = unit.PC;
    } else if (unit.LocalConstants->Find(name, unit.Scope) != nullptr ||
               !unit.LocalLabels->Add(name, unit.PC, unit.Scope)) {
        unit.ErrorCode = RedefinedName;
    }
}

void DefineConstant(const std::string& name, SourceUnit& unit) {
    unit.RemoveBlanks();
    const std::uint16_t value = EvaluateAtPC(std::string_view(unit.WorkLine).substr(1), unit);
    if (unit.ErrorCode != 0) return;
    if (!IsLocalName(name)) {
        if (unit.GlobalLabels->Find(name, 0) != nullptr || unit.GlobalVariables->Find(name, 0) != nullptr ||
            !unit.GlobalConstants->Add(name, value, 0))
            unit.ErrorCode = RedefinedName;
    } else if (unit.LocalLabels->Find(name, unit.Scope) != nullptr ||
               !unit.LocalConstants->Add(name, value, unit.Scope)) {
        unit.ErrorCode = RedefinedName;
    }
}

void AssignVariable(const std::string& name, SourceUnit& unit) {
    unit.RemoveBlanks();
    const std::uint16_t value = EvaluateAtPC(std::string_view(unit.WorkLine).substr(2), unit);
    if (unit.ErrorCode != 0) return;
    if (unit.GlobalLabels->Find(name, 0) != nullptr || unit.GlobalConstants->Find(name, 0) != nullptr) {
        unit.ErrorCode = RedefinedName;
        return;
    }
    unit.GlobalVariables->Add(name, value, 0);
}

bool IsQuotedText(const std::string& text) {
    return text.size() > 2 && text.front() == '"' && text.back() == '"';
}

bool SetFlag(std::string_view item, char letter, bool& flag) {
    if (item.empty() || item[0] != letter) return false;
    const std::string_view rest = item.substr(1);
    if (rest.empty() || rest == "+")
        flag = true;
    else if (rest == "-")
        flag = false;
    else
        return false;
    return true;
}

bool SetName(std::string_view item, char letter, std::string& name) {
    if (item.size() < 3 || item[0] != letter || item[1] != '=') return false;
    name = LimitFileName(item.substr(2));
    return true;
}

void OptionsDirective(SourceUnit& unit) {
    AssemblyOptions& options = unit.Options;
    while (unit.ErrorCode == 0) {
        const std::string item = unit.NextItem();
        if (item.empty()) return;
        if (!SetFlag(item, 'S', options.WriteSymbolTable) && !SetFlag(item, 'L', options.WriteCompilingList) &&
            !SetFlag(item, 'T', options.WriteSummary) && !SetName(item, 'O', options.OutputName) &&
            !SetName(item, 'R', options.ReportName))
            unit.ErrorCode = InvalidParameter;
    }
}

void IncludePass1(SourceUnit& unit) {
    const std::string* full = unit.Run().FullSourceName(unit.WorkLine);
    for (SourceUnit* ancestor = &unit; ancestor != nullptr; ancestor = ancestor->Parent) {
        if (ancestor->FullName() == full) {
            unit.ErrorCode = EndlessIncludeLoop;
            return;
        }
    }
    // On the heap: deep chains of includes nest these calls.
    const auto included = std::make_unique<SourceUnit>(DefaultExtension(unit.WorkLine, ".ASM"), unit.Image, &unit,
                                                       unit.Options);
    SourceUnit& child = *included;
    RunPass1(child);
    if (child.ErrorCode != 0) {
        unit.PropagateIncludeError(child);
        return;
    }
    unit.PC = child.PC;
    unit.Options.WriteSymbolTable = child.Options.WriteSymbolTable;
    unit.Options.WriteCompilingList = child.Options.WriteCompilingList;
    unit.Options.WriteSummary = child.Options.WriteSummary;
    unit.Options.ReportName = child.Options.ReportName;
    child.GlobalConstants->MergeInto(*unit.GlobalConstants);
    child.GlobalLabels->MergeInto(*unit.GlobalLabels);
    child.GlobalVariables->MergeInto(*unit.GlobalVariables);
    child.LocalLabels->MergeInto(*unit.LocalLabels);
    child.LocalConstants->MergeInto(*unit.LocalConstants);
    child.SourceLabels->MergeInto(*unit.SourceLabels);
}

void IncbinPass1(SourceUnit& unit) {
    std::string name;
    std::uint16_t start = 0;
    std::uint16_t end = 0;
    std::uint16_t next = 0;
    if (!unit.LoadBinaryFile(name, start, end, next)) return;
    unit.LowestAddress = std::min(unit.LowestAddress, start);
    unit.HighestAddress = std::max(unit.HighestAddress, end);
    ++unit.FileCount;
    unit.DataBytes = static_cast<std::uint16_t>(unit.DataBytes + (end - start + 1));
    unit.PC = next;
}

void SourceLabelDirective(SourceUnit& unit) {
    const Token name = unit.NextToken();
    if (!name.Valid) {
        unit.ErrorCode = InvalidParameter;
        return;
    }
    unit.SourceLabels->Add(name.Text, 0, 0);
}

// The jump shared by .GOTO and a jumping .IF, with the loop guard.
void JumpPass1(const std::string& name, SourceUnit& unit) {
    if (!unit.FindSourceLabel(name)) {
        if (unit.ErrorCode == 0) unit.ErrorCode = UndefinedSymbol;
        return;
    }
    if (!unit.SourceLabels->Add(name, 0, 0)) unit.ErrorCode = PossibleEndlessJump;
}

void GotoPass1(SourceUnit& unit) {
    const Token name = unit.NextToken();
    if (!name.Valid) {
        unit.ErrorCode = InvalidParameter;
        return;
    }
    JumpPass1(name.Text, unit);
}

void IfPass1(SourceUnit& unit) {
    const std::size_t position = unit.WorkLine.find(".GOTO");
    if (position == std::string::npos || position == 0) {
        unit.ErrorCode = InvalidParameter;
        return;
    }
    const std::uint16_t condition = EvaluateAtPC(std::string_view(unit.WorkLine).substr(0, position), unit);
    if (unit.ErrorCode != 0) return;
    unit.WorkLine.erase(0, position + 5);
    const Token name = unit.NextToken();
    if (!name.Valid) {
        unit.ErrorCode = InvalidParameter;
        return;
    }
    if (condition != 0) JumpPass1(name.Text, unit);
}

std::uint16_t CountItems(SourceUnit& unit) {
    std::uint16_t count = 0;
    while (!unit.NextItem().empty()) ++count;
    return count;
}

// The place of a word of three letters A to Z in a table of all such words.
std::size_t ThreeLetterIndex(std::string_view word) {
    std::size_t index = 0;
    for (std::size_t i = 0; i < 3; ++i) index = index * 26 + static_cast<std::size_t>(word[i] - 'A');
    return index;
}

}  // namespace

// A direct table of all three-letter words, built once from the instruction set.
Mnemonic MnemonicOfToken(std::string_view token) {
    static const std::vector<Mnemonic> table = [] {
        std::vector<Mnemonic> words(std::size_t{26} * 26 * 26, Mnemonic::None);
        for (int number = 1; number <= MnemonicCount; ++number) {
            const auto mnemonic = static_cast<Mnemonic>(number);
            words[ThreeLetterIndex(MnemonicText(mnemonic))] = mnemonic;
        }
        return words;
    }();
    if (token.size() != 3) return Mnemonic::None;
    for (const char letter : token)
        if (letter < 'A' || letter > 'Z') return Mnemonic::None;
    return table[ThreeLetterIndex(token)];
}

bool IsLocalName(std::string_view name) { return !name.empty() && name.front() == '_'; }

void HandleLinePass1(SourceUnit& unit) {
    Token token = unit.NextToken();
    Mnemonic mnemonic = Mnemonic::None;
    if (token.Valid) {
        mnemonic = MnemonicOfToken(token.Text);
        if (mnemonic == Mnemonic::None) {
            if (!unit.WorkLine.empty() && unit.WorkLine[0] == '=') {
                DefineConstant(token.Text, unit);
                return;
            } else if (unit.WorkLine.starts_with(":=")) {
                AssignVariable(token.Text, unit);
                return;
            } else {
                DefineLabel(token.Text, unit);
                if (unit.ErrorCode != 0) return;
                token = unit.NextToken();
                mnemonic = MnemonicOfToken(token.Text);
            }
        }
    }
    unit.RemoveBlanks();
    if (unit.ErrorCode != 0) return;

    if (mnemonic != Mnemonic::None) {
        const AddressingMode mode = ClassifyOperand(mnemonic, unit);
        unit.PC = static_cast<std::uint16_t>(unit.PC + InstructionLength[mode]);
    } else if (token.Text == "*" && unit.WorkLine.size() > 1) {
        std::size_t skip = 0;
        if (unit.WorkLine[0] == '=')
            skip = 1;
        else if (unit.WorkLine.starts_with(":="))
            skip = 2;
        if (skip == 0) {
            unit.ErrorCode = SyntaxError;
            return;
        }
        const std::uint16_t address = EvaluateAtPC(std::string_view(unit.WorkLine).substr(skip), unit);
        if (unit.ErrorCode == 0) unit.PC = address;
    } else if (!token.Text.empty() && token.Text[0] == '.') {
        DirectivePass1(token.Text, unit);
    } else {
        unit.ErrorCode = SyntaxError;
    }
}

void DirectivePass1(std::string_view directive, SourceUnit& unit) {
    if (directive == ".OPT") {
        OptionsDirective(unit);
    } else if (directive == ".INCLUDE") {
        IncludePass1(unit);
    } else if (directive == ".INCBIN") {
        IncbinPass1(unit);
    } else if (directive == ".LABEL") {
        SourceLabelDirective(unit);
    } else if (directive == ".GOTO") {
        GotoPass1(unit);
    } else if (directive == ".IF") {
        IfPass1(unit);
    } else if (directive == ".END") {
        unit.SkipToEnd();
    } else if (directive == ".BYTE") {
        unit.PC = static_cast<std::uint16_t>(unit.PC + CountItems(unit));
    } else if (directive == ".WORD") {
        unit.PC = static_cast<std::uint16_t>(unit.PC + 2 * CountItems(unit));
    } else if (directive == ".ASC" || directive == ".TEXT" || directive == ".SCRL" || directive == ".SCRU") {
        if (!IsQuotedText(unit.WorkLine)) {
            unit.ErrorCode = InvalidParameter;
            return;
        }
        unit.PC = static_cast<std::uint16_t>(unit.PC + unit.WorkLine.size() - 2);
    } else if (directive != ".ENTRY") {
        unit.ErrorCode = InvalidDirective;
    }
}

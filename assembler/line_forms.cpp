/*
 * Recognises mnemonics and program counter assignments, evaluates expressions for the current line
 * and assigns variables. EvaluateAt leaves a failure in the unit and returns no value, so a caller
 * only has to stop. AssignVariable builds on it, and records the definition before it stores the
 * value.
 */
#include "assembler/line_forms.h"

#include <cstddef>
#include <vector>

#include "assembler/expression.h"
#include "assembler/line_errors.h"
#include "assembler/source_unit.h"
#include "assembler/warnings.h"
#include "common/instruction_set.h"

namespace karvel {

namespace {

// The place of a word of three letters A to Z in a table of all such words.
std::size_t ThreeLetterIndex(std::string_view word) {
    // Reads the word as a base-26 number: "ADC" is (0 * 26 + 3) * 26 + 2 = 80. The look-up in
    // MnemonicOfToken must keep to the same formula.
    std::size_t index = 0;
    for (std::size_t i = 0; i < 3; ++i) index = index * 26 + static_cast<std::size_t>(word[i] - 'A');
    return index;
}

}  // namespace

// A direct table of all three-letter words, built once from the instruction set.
Mnemonic MnemonicOfToken(std::string_view token) {
    if (token.size() != 3) return Mnemonic::None;
    static const std::vector<Mnemonic> table = [] {
        std::vector<Mnemonic> words(std::size_t{26} * 26 * 26, Mnemonic::None);
        for (int number = 1; number <= MnemonicCount; ++number) {
            const auto mnemonic = static_cast<Mnemonic>(number);
            words[ThreeLetterIndex(MnemonicText(mnemonic))] = mnemonic;
        }
        return words;
    }();
    // One test for the three letters: each is A to Z when its distance from 'A' is below 26.
    const auto a = static_cast<unsigned char>(token[0] - 'A');
    const auto b = static_cast<unsigned char>(token[1] - 'A');
    const auto c = static_cast<unsigned char>(token[2] - 'A');
    // A character below 'A' wraps round to a large distance: '1' gives 240 and is refused just
    // like one past 'Z'.
    if ((a >= 26) | (b >= 26) | (c >= 26)) return Mnemonic::None;
    return table[(std::size_t{a} * 26 + b) * 26 + c];
}

bool IsLocalName(std::string_view name) { return !name.empty() && name.front() == '_'; }

std::optional<std::uint16_t> EvaluateAt(std::string_view text, std::uint16_t location, SourceUnit& unit) {
    const Evaluation result = Evaluate(text, location, true, unit.Scope, unit);
    if (result.Error != AssemblyError::None) {
        // An error the unit already has is kept, along with its fault.
        if (!unit.Failed()) {
            unit.FailAt(result.Error, result.FaultAt, DetailText(result));
            // Lets GoOnAfterLineError see whether the undefined name is one whose definition
            // failed.
            unit.Fault.Name = std::string(result.Name);
        }
        return std::nullopt;
    }
    if (!result.LongName.empty()) CheckLongName(unit, result.LongName);
    return result.Value;
}

std::optional<std::uint16_t> EvaluateAtPC(std::string_view text, SourceUnit& unit) {
    return EvaluateAt(text, unit.PC, unit);
}

std::optional<std::string_view> ProgramCounterExpression(std::string_view workLine) {
    if (workLine.starts_with('=')) return workLine.substr(1);
    if (workLine.starts_with(":=")) return workLine.substr(2);
    return std::nullopt;
}

void AssignVariable(std::string_view name, SourceUnit& unit) {
    // Must come first: after RemoveBlanks there are no blanks outside quotes left to check.
    CheckBlanksInTokens(unit);
    unit.RemoveBlanks();
    // Evaluated before the name is checked, so a bad expression is reported ahead of a name clash.
    const auto value = EvaluateAtPC(unit.WorkLine.substr(2), unit);
    if (!value) return DefinitionFailed(unit, name);
    if (unit.GlobalLabels->Find(name, 0) != nullptr || unit.GlobalConstants->Find(name, 0) != nullptr)
        return FailRedefinition(unit, name, false, 0);
    NoteDefinition(unit, name, false, 0, name.data(), *value);
    unit.GlobalVariables->Add(name, *value, 0);
}

}  // namespace karvel

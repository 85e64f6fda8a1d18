#include "assembler/directives.h"

#include <array>
#include <memory>
#include <string>

#include "assembler/assemble_unit.h"
#include "assembler/errors.h"
#include "assembler/line_forms.h"
#include "assembler/report.h"
#include "assembler/source_unit.h"
#include "assembler/warnings.h"
#include "common/ascii_case.h"
#include "common/charsets.h"
#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/host_files.h"
#include "common/program_files.h"

namespace karvel {

namespace {

void Nothing(SourceUnit&, const Directive&) {}

std::uint8_t Unchanged(std::uint8_t character) { return character; }

// ---- .OPT: pass 1 only; pass 2 leaves the options as pass 1 left them.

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

void OptionsPass1(SourceUnit& unit, const Directive&) {
    AssemblyOptions& options = unit.Options;
    while (!unit.Failed()) {
        const std::string_view item = unit.NextItem();
        if (item.empty()) return;
        if (!SetFlag(item, 'S', options.WriteSymbolTable) && !SetFlag(item, 'L', options.WriteCompilingList) &&
            !SetFlag(item, 'T', options.WriteSummary) && !SetName(item, 'O', options.OutputName) &&
            !SetName(item, 'R', options.ReportName))
            unit.FailAt(AssemblyError::InvalidParameter, item.data(),
                        "'" + std::string(item) + "' (expected S, L or T with + or -, O=name or R=name)");
    }
}

// ---- .INCBIN: the block is loaded at its own address in both passes; pass 1 counts
// it, pass 2 lists it among the binary files.

struct LoadedBlock {
    std::string Name;  // as specified, completed: extension added
    std::uint16_t Start = 0;
    std::uint16_t End = 0;
    // The code after the block follows it; a block that ends at $FFFF leaves $FFFF.
    std::uint16_t Next() const { return End == 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(End + 1); }
};

// The first name of the include search that opens is loaded; a file that opens but
// is no valid program file ends the search.
std::optional<LoadedBlock> LoadBinaryFile(SourceUnit& unit) {
    const std::string specified = LimitFileName(unit.WorkLine);
    const char* const nameAt = unit.WorkLine.data();
    LoadedBlock block{CompleteFileName(specified, ".PRG")};
    LoadResult result = LoadResult::CannotOpen;
    for (std::string candidate : unit.IncludeCandidates(specified)) {
        result = LoadProgramFile(unit.Image, candidate, block.Start, block.End, 1);
        if (result == LoadResult::CannotOpen) continue;
        if (result == LoadResult::LoadOk) {
            const std::string opened = PathAsOpened(candidate);
            unit.Run().RecordInput(opened, FileIdentity(opened));
        }
        break;
    }
    if (result != LoadResult::LoadOk) {
        unit.FailAt(AssemblyError::CannotOpenInclude, nameAt,
                    "'" + block.Name + "'" + (result == LoadResult::CannotOpen ? "" : " (no program file)"));
        return std::nullopt;
    }
    return block;
}

void IncbinPass1(SourceUnit& unit, const Directive&) {
    const auto block = LoadBinaryFile(unit);
    if (!block) return;
    CheckIncbinAddress(unit, block->Start);
    unit.Written.Include(block->Start, block->End);
    if (unit.Parent != nullptr) {
        const auto first = unit.Image.Bytes.begin() + block->Start;
        unit.Pass1Loads.push_back(std::make_shared<const LoadedBytes>(
            LoadedBytes{block->Start, std::string(first, unit.Image.Bytes.begin() + block->End + 1)}));
    }
    ++unit.Counts.FileCount;
    unit.Counts.DataBytes = static_cast<std::uint16_t>(unit.Counts.DataBytes + (block->End - block->Start + 1));
    unit.PC = block->Next();
}

void IncbinPass2(SourceUnit& unit, const Directive&) {
    const auto block = LoadBinaryFile(unit);
    if (!block) return;
    CheckWrittenBytes(unit, block->Start, unsigned{block->End} - block->Start + 1);
    unit.NextPC = block->Next();
    const FileNameParts parts = SplitFileName(block->Name);
    const auto size = static_cast<std::uint16_t>(block->End - block->Start + 1);
    unit.BinaryFiles->Add(UpperAsciiText(parts.Name + parts.Extension), size, unit.FileSequence);
    ++unit.FileSequence;
}

// The detail of a jump line whose name is missing or no name.
std::string ExpectedName(const Token& token) {
    if (token.Text.empty()) return "(expected a name)";
    return "('" + std::string(token.Text) + "' is no name)";
}

// ---- .LABEL, .GOTO, .IF: pass 1 counts arrivals at source labels and guards against
// endless loops; pass 2 follows the same jumps and lists them.

void SourceLabelPass1(SourceUnit& unit, const Directive&) {
    const Token name = unit.NextToken();
    if (!name.Valid) return unit.FailAt(AssemblyError::InvalidParameter, name.Text.data(), ExpectedName(name));
    unit.SourceLabels->Add(name.Text, 0, 0);
}

// The name a jump line targets, taken or not, for a run that records name uses.
void NoteJumpTarget(std::string_view name, SourceUnit& unit) {
    if (!unit.RecordsNameUses) return;
    unit.Run().JumpUses.Record(name, false, 0, unit.InternedPath(), unit.LineNumber, unit.ColumnOf(name.data()), 0);
}

void JumpPass1(std::string_view name, SourceUnit& unit) {
    const std::string target(name);  // the search reads other lines over the name
    const unsigned targetColumn = unit.ColumnOf(name.data());
    const LinePlace jump = unit.CurrentLine();
    if (!unit.FindSourceLabel(target)) {
        if (!unit.Failed()) unit.ReturnToLine(jump);
        return unit.FailAtColumn(AssemblyError::UndefinedSymbol, targetColumn, "'" + target + "' (no .LABEL line)");
    }
    // Reported at the .LABEL line where the reader stands.
    if (!unit.SourceLabels->Add(target, 0, 0))
        unit.FailAtColumn(AssemblyError::PossibleEndlessJump, 0, "('" + target + "' reached 65535 times)");
}

void JumpPass2(std::string_view name, SourceUnit& unit) {
    WriteCompilingListLine(unit);
    unit.Flags.JumpOnLine = true;
    unit.FindSourceLabel(name);
    // The .LABEL line that the search consumed counts as a handled line.
    ++unit.LinesInFile;
    ++unit.Counts.TotalLines;
}

void GotoPass1(SourceUnit& unit, const Directive&) {
    const Token name = unit.NextToken();
    if (!name.Valid) return unit.FailAt(AssemblyError::InvalidParameter, name.Text.data(), ExpectedName(name));
    NoteJumpTarget(name.Text, unit);
    JumpPass1(name.Text, unit);
}

void GotoPass2(SourceUnit& unit, const Directive&) { JumpPass2(unit.NextToken().Text, unit); }

// The condition of an .IF line and its target, or none after an error.
struct Condition {
    std::uint16_t Value = 0;
    Token Target;
};

std::optional<Condition> ReadCondition(SourceUnit& unit, std::size_t position) {
    const auto value = EvaluateAtPC(unit.WorkLine.substr(0, position), unit);
    if (!value) return std::nullopt;
    unit.WorkLine.remove_prefix(position + 5);
    return Condition{*value, unit.NextToken()};
}

void IfPass1(SourceUnit& unit, const Directive&) {
    const std::size_t position = unit.WorkLine.find(".GOTO");
    if (position == std::string_view::npos || position == 0)
        return unit.FailAt(AssemblyError::InvalidParameter, unit.WorkLine.data(), "(expected condition .GOTO name)");
    const auto condition = ReadCondition(unit, position);
    if (!condition) return;
    if (!condition->Target.Valid)
        return unit.FailAt(AssemblyError::InvalidParameter, condition->Target.Text.data(),
                           ExpectedName(condition->Target));
    NoteJumpTarget(condition->Target.Text, unit);
    if (condition->Value != 0) JumpPass1(condition->Target.Text, unit);
}

void IfPass2(SourceUnit& unit, const Directive&) {
    const std::size_t position = unit.WorkLine.find(".GOTO");
    if (position == std::string_view::npos) return;
    const auto condition = ReadCondition(unit, position);
    if (condition && condition->Value != 0) JumpPass2(condition->Target.Text, unit);
}

// ---- .END: the rest of the file is skipped; pass 2 lists the line and then nothing.

void EndPass1(SourceUnit& unit, const Directive&) { unit.SkipToEnd(); }

void EndPass2(SourceUnit& unit, const Directive&) {
    WriteCompilingListLine(unit);
    unit.SkipToEnd();
    unit.Flags.EndReached = true;
}

// ---- .BYTE, .WORD: pass 1 counts the items, pass 2 evaluates and writes them.

void DataSizePass1(SourceUnit& unit, const Directive& directive) {
    CheckEmptyItem(unit, unit.WorkLine);
    std::uint16_t count = 0;
    while (!unit.NextItem().empty()) ++count;
    unit.PC = static_cast<std::uint16_t>(unit.PC + directive.ItemSize * count);
}

void DataPass2(SourceUnit& unit, const Directive& directive) {
    while (true) {
        const std::string_view item = unit.NextItem();
        if (item.empty()) break;
        // "*" in an item is the address of the item's own bytes.
        const auto value = EvaluateAt(item, unit.NextPC, unit);
        if (!value) break;
        if (directive.ItemSize == 1) {
            if (*value >= 256) {
                unit.FailAt(AssemblyError::ByteOperandExpected, item.data(), "($" + HexWord(*value) + " is over $FF)");
                break;
            }
            unit.Image[unit.NextPC] = static_cast<std::uint8_t>(*value);
        } else {
            unit.Image[unit.NextPC] = static_cast<std::uint8_t>(*value & 0xFF);
            unit.Image[static_cast<std::uint16_t>(unit.NextPC + 1)] = static_cast<std::uint8_t>(*value >> 8);
        }
        unit.NextPC = static_cast<std::uint16_t>(unit.NextPC + directive.ItemSize);
    }
    // Bytes written before an error stay; the run stops anyway.
    if (unit.NextPC != unit.PC) unit.RecordEmitted(unit.NextPC, false);
}

// ---- .ASC, .TEXT, .SCRL, .SCRU: one quoted text, each character through the
// directive's conversion.

bool IsQuotedText(std::string_view text) { return text.size() > 2 && text.front() == '"' && text.back() == '"'; }

void TextSizePass1(SourceUnit& unit, const Directive&) {
    if (!IsQuotedText(unit.WorkLine))
        return unit.FailAt(AssemblyError::InvalidParameter, unit.WorkLine.data(), "(expected text in double quotes)");
    unit.PC = static_cast<std::uint16_t>(unit.PC + unit.WorkLine.size() - 2);
}

void TextPass2(SourceUnit& unit, const Directive& directive) {
    if (!IsQuotedText(unit.WorkLine)) return;  // refused in pass 1
    const std::size_t count = unit.WorkLine.size() - 2;
    for (std::size_t k = 0; k < count; ++k)
        unit.Image[static_cast<std::uint16_t>(unit.PC + k)] =
            directive.Conversion(static_cast<std::uint8_t>(unit.WorkLine[k + 1]));
    unit.RecordEmitted(static_cast<std::uint16_t>(unit.PC + count), false);
}

constexpr std::array<Directive, 14> DirectiveTable = {{
    {".OPT", OptionsPass1, Nothing},
    {".INCLUDE", IncludePass1, IncludePass2},
    {".INCBIN", IncbinPass1, IncbinPass2},
    {".LABEL", SourceLabelPass1, Nothing},
    {".GOTO", GotoPass1, GotoPass2},
    {".IF", IfPass1, IfPass2},
    {".END", EndPass1, EndPass2},
    {".BYTE", DataSizePass1, DataPass2, 1},
    {".WORD", DataSizePass1, DataPass2, 2},
    {".ASC", TextSizePass1, TextPass2, 0, Unchanged},
    {".TEXT", TextSizePass1, TextPass2, 0, PcToPetscii},
    {".SCRL", TextSizePass1, TextPass2, 0, PcToScreenLower},
    {".SCRU", TextSizePass1, TextPass2, 0, PcToScreenUpper},
    {".ENTRY", Nothing, Nothing},
}};

// One row per directive; only the data directives give an item size.
constexpr bool TableIsWellFormed() {
    for (std::size_t i = 0; i < DirectiveTable.size(); ++i) {
        const Directive& row = DirectiveTable[i];
        if (row.Name.size() < 2 || row.Name[0] != '.') return false;
        if ((row.Name == ".BYTE" || row.Name == ".WORD") != (row.ItemSize != 0)) return false;
        for (std::size_t j = 0; j < i; ++j)
            if (DirectiveTable[j].Name == row.Name) return false;
    }
    return true;
}
static_assert(TableIsWellFormed(), "one row per directive");

}  // namespace

const Directive* FindDirective(std::string_view token) {
    for (const Directive& row : DirectiveTable)
        if (row.Name == token) return &row;
    return nullptr;
}

void DirectivePass1(std::string_view token, SourceUnit& unit) {
    const Directive* directive = FindDirective(token);
    if (directive == nullptr)
        return unit.FailAt(AssemblyError::InvalidDirective, token.data(), "'" + std::string(token) + "'");
    directive->Pass1(unit, *directive);
}

void DirectivePass2(std::string_view token, SourceUnit& unit) {
    if (const Directive* directive = FindDirective(token)) directive->Pass2(unit, *directive);
}

}  // namespace karvel

#include "assembler/assemble_unit.h"

#include <memory>
#include <string>

#include "assembler/errors.h"
#include "assembler/pass1.h"
#include "assembler/pass2.h"
#include "assembler/report.h"
#include "assembler/source_unit.h"
#include "common/file_names.h"

namespace {

std::unique_ptr<SourceUnit> IncludedUnit(SourceUnit& unit) {
    // On the heap: deep chains of includes nest these calls.
    return std::make_unique<SourceUnit>(DefaultExtension(unit.WorkLine, ".ASM"), unit.Image, &unit, unit.Options);
}

}  // namespace

void AssembleUnit(SourceUnit& unit) {
    RunPass1(unit);
    if (unit.Failed()) return;
    // Only the main unit has a report of its own; included units write into it.
    if (unit.Parent == nullptr) DecideReportName(unit.Options, unit.OpenName);
    WriteReportHead(unit);
    RunPass2(unit);
    if (unit.Options.ReportName.empty()) return;
    // An included unit that failed inside its own include still closes its part of the report.
    if (!unit.Failed() || (unit.ErrorCode == AssemblyError::ErrorInIncludeFile && unit.Parent != nullptr)) {
        if (unit.Options.WriteSummary) WriteSummarySection(unit);
    } else {
        WriteErrorLines(unit);
    }
    if (unit.Parent == nullptr) CloseReport(unit);
    unit.ReportGenerated = true;
}

void IncludePass1(SourceUnit& unit, const Directive&) {
    const std::string* full = unit.Run().FullSourceName(unit.WorkLine);
    for (SourceUnit* ancestor = &unit; ancestor != nullptr; ancestor = ancestor->Parent)
        if (ancestor->FullName() == full) return unit.Fail(AssemblyError::EndlessIncludeLoop);
    const auto included = IncludedUnit(unit);
    SourceUnit& child = *included;
    // The search may reach a file under a name that differs from every including
    // file's: the file itself must not be one of them either.
    if (child.LocateSource())
        for (SourceUnit* ancestor = &unit; ancestor != nullptr; ancestor = ancestor->Parent)
            if (ancestor->Identity() == child.Identity()) return unit.Fail(AssemblyError::EndlessIncludeLoop);
    RunPass1(child);
    if (child.Failed()) return unit.PropagateIncludeError(child);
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

void IncludePass2(SourceUnit& unit, const Directive&) {
    WriteCompilingListLine(unit);
    unit.Flags.IncludeOnLine = true;
    const auto included = IncludedUnit(unit);
    SourceUnit& child = *included;
    child.FileSequence = unit.FileSequence;
    AssembleUnit(child);
    if (child.Failed()) return unit.PropagateIncludeError(child);
    unit.NextPC = child.PC;
    unit.Written.Merge(child.Written);
    child.SourceFiles->MergeInto(*unit.SourceFiles);
    child.BinaryFiles->MergeInto(*unit.BinaryFiles);
    // Variables the included file assigned reach this file in pass 2 as they did in
    // pass 1, so both passes take the same jumps and give the same addresses.
    child.GlobalVariables->MergeInto(*unit.GlobalVariables);
    unit.FileSequence = child.FileSequence;
    unit.Counts += child.Counts;
}

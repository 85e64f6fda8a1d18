#include "assembler/assemble_unit.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "assembler/errors.h"
#include "assembler/line_errors.h"
#include "assembler/pass1.h"
#include "assembler/pass2.h"
#include "assembler/report.h"
#include "assembler/source_unit.h"
#include "assembler/warnings.h"
#include "common/file_names.h"

namespace karvel {

// Pass 2 of a unit assembles each included file completely, and that file's pass 1
// would run pass 1 of every file below it again: a chain of n includes would cost
// about n²/2 pass-1 runs. An included file's pass 1 depends on nothing but the file, the unit
// that includes it (through which its own includes are searched and include loops are
// told) and the options it is created with, its start among them: it starts with
// empty tables, so no name of the including file reaches it. Pass 2 of the including
// unit, on the same object, meets the .INCLUDE line again; with the same start and
// options it takes up the unit that pass 1 left, which is exactly what a fresh
// unit's pass 1 would give, and puts into the image what that pass 1 loaded with
// .INCBIN (its pass 2 loads the same again, unless a name that means one thing in
// pass 1 and another in pass 2 makes it jump elsewhere).
//
// Only units whose pass 1 included a file are kept: pass 1 of a file that includes
// nothing costs no more than its pass 2, and many small includes then cost no memory.

namespace {

// Units kept and not taken up at most; past that an include's pass 1 runs again in
// pass 2, as a run that includes a nesting file in a long loop would otherwise hold
// every copy.
constexpr std::size_t MaxKeptUnits = 10000;

std::unique_ptr<SourceUnit> IncludedUnit(SourceUnit& unit) {
    // On the heap: deep chains of includes nest these calls.
    return std::make_unique<SourceUnit>(DefaultExtension(unit.WorkLine, ".ASM"), unit.Image, &unit, unit.Options);
}

// An include of a file that is already being included: names that it would define are unknown.
void FailIncludeLoop(SourceUnit& unit) {
    unit.Run().IncludeFailed = true;
    unit.FailAt(AssemblyError::EndlessIncludeLoop, unit.WorkLine.data(),
                "('" + std::string(unit.WorkLine) + "' is already being included)");
}

// A unit that failed is kept whatever its includes and the count: pass 2 takes up
// what its pass 1 reported, so that a run that goes on finds the errors of its pass 2
// and reports none twice (a line fails once, so these are few).
void KeepForPass2(SourceUnit& unit, std::unique_ptr<SourceUnit> child, const AssemblyOptions& inherited) {
    if (!child->Failed() && (!child->IncludedInPass1 || unit.Run().KeptUnits >= MaxKeptUnits)) return;
    ++unit.Run().KeptUnits;
    auto key = std::make_pair(child->FileName, inherited.StartAddress);
    unit.KeptIncludes.emplace(std::move(key), KeptInclude{inherited, std::move(child)});
}

// The unit that pass 1 left for this .INCLUDE line, when it was created as a fresh
// unit would be now; null otherwise. Of a unit that failed, pass 2 only looks for
// errors, which the options of the report do not change: a .OPT after the line does
// not make it assemble afresh and report its errors again.
std::unique_ptr<SourceUnit> TakeKeptUnit(SourceUnit& unit) {
    if (unit.KeptIncludes.empty()) return nullptr;
    AssemblyOptions inherited = unit.Options;
    inherited.StartAddress = unit.PC;
    auto [first, last] = unit.KeptIncludes.equal_range({DefaultExtension(unit.WorkLine, ".ASM"), unit.PC});
    for (auto kept = first; kept != last; ++kept) {
        if (kept->second.Inherited != inherited && !kept->second.Unit->Failed()) continue;
        std::unique_ptr<SourceUnit> child = std::move(kept->second.Unit);
        unit.KeptIncludes.erase(kept);
        --unit.Run().KeptUnits;
        return child;
    }
    return nullptr;
}

// Everything of AssembleUnit after a pass 1 without error.
void AssembleAfterPass1(SourceUnit& unit) {
    // Only the main unit has a report of its own; included units write into it. Once
    // its name is decided, every output's name is settled and the driver may refuse them.
    if (unit.Parent == nullptr) {
        DecideReportName(unit.Options, unit.OpenName);
        const auto& outputsMayBeWritten = unit.Run().OutputsMayBeWritten;
        if (outputsMayBeWritten && !outputsMayBeWritten(unit)) return;
    }
    WriteReportHead(unit);
    RunPass2(unit);
    if (unit.Options.ReportName.empty()) return;
    // An included unit that failed inside its own include still closes its part of the report.
    if (!unit.Failed() || (unit.ErrorCode == AssemblyError::ErrorInIncludeFile && unit.Parent != nullptr)) {
        if (unit.Options.WriteSummary) WriteSummarySection(unit);
    } else if (!IncludedAfterListingClosed(unit)) {
        WriteErrorLines(unit);
    }
    if (unit.Parent == nullptr) CloseReport(unit);
    unit.ReportGenerated = true;
}

// Pass 2 after a pass 1 with errors, when the run goes on: only to find the errors
// of its own, with no report and nothing written.
void LookForPass2Errors(SourceUnit& unit) {
    if (!unit.Run().GoesOnAfterErrors() || unit.Run().ErrorLimitReached() || !unit.FirstError) return;
    unit.ErrorCode = AssemblyError::None;
    RunPass2(unit);
    RestoreFirstError(unit);
}

}  // namespace

void AssembleUnit(SourceUnit& unit) {
    RunPass1(unit);
    if (unit.Failed())
        LookForPass2Errors(unit);
    else
        AssembleAfterPass1(unit);
    if (unit.Parent == nullptr) FinishWarnings(unit.Run());
}

bool IncludedAfterListingClosed(const SourceUnit& unit) {
    if (!unit.Run().ListingClosed) return false;
    for (const SourceUnit* includer = unit.Parent; includer != nullptr; includer = includer->Parent)
        if (includer->ListingClosed) return true;
    return false;
}

void IncludePass1(SourceUnit& unit, const Directive&) {
    const std::string* full = unit.Run().FullSourceName(unit.WorkLine);
    for (SourceUnit* ancestor = &unit; ancestor != nullptr; ancestor = ancestor->Parent)
        if (ancestor->FullName() == full) return FailIncludeLoop(unit);
    auto included = IncludedUnit(unit);
    SourceUnit& child = *included;
    const AssemblyOptions inherited = child.Options;
    // The search may reach a file under a name that differs from every including
    // file's: the file itself must not be one of them either.
    if (child.LocateSource())
        for (SourceUnit* ancestor = &unit; ancestor != nullptr; ancestor = ancestor->Parent)
            if (ancestor->Identity() == child.Identity()) return FailIncludeLoop(unit);
    unit.IncludedInPass1 = true;
    RunPass1(child);
    if (child.ErrorCode == AssemblyError::CannotOpenSource) return unit.PropagateIncludeError(child);
    // What the file defined before and after an error of its own is known, so that a
    // run that goes on does not take its names for undefined ones.
    CheckIncludedNames(unit, child);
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
    if (unit.Parent != nullptr)
        unit.Pass1Loads.insert(unit.Pass1Loads.end(), child.Pass1Loads.begin(), child.Pass1Loads.end());
    if (child.Failed()) {
        unit.PropagateIncludeError(child);
        if (!unit.Run().GoesOnAfterErrors()) return;
    }
    KeepForPass2(unit, std::move(included), inherited);
}

void IncludePass2(SourceUnit& unit, const Directive&) {
    WriteCompilingListLine(unit);
    unit.Flags.IncludeOnLine = true;
    std::unique_ptr<SourceUnit> included = TakeKeptUnit(unit);
    const bool pass1Done = included != nullptr;
    if (!pass1Done) included = IncludedUnit(unit);
    SourceUnit& child = *included;
    child.FileSequence = unit.FileSequence;
    if (pass1Done) {
        for (const auto& loaded : child.Pass1Loads)
            std::copy(loaded->Bytes.begin(), loaded->Bytes.end(), unit.Image.Bytes.begin() + loaded->Start);
        if (child.Failed())
            LookForPass2Errors(child);
        else
            AssembleAfterPass1(child);
    } else {
        AssembleUnit(child);
    }
    unit.NextPC = child.PC;
    unit.Written.Merge(child.Written);
    child.SourceFiles->MergeInto(*unit.SourceFiles);
    child.BinaryFiles->MergeInto(*unit.BinaryFiles);
    // Variables the included file assigned reach this file in pass 2 as they did in
    // pass 1, so both passes take the same jumps and give the same addresses.
    child.GlobalVariables->MergeInto(*unit.GlobalVariables);
    unit.FileSequence = child.FileSequence;
    unit.Counts += child.Counts;
    if (child.Failed()) unit.PropagateIncludeError(child);
}

}  // namespace karvel

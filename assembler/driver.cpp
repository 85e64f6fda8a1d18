#include "assembler/driver.h"

#include "assembler/banner.h"
#include "assembler/errors.h"
#include "assembler/options.h"
#include "assembler/report.h"
#include "assembler/source_unit.h"
#include "common/hex_text.h"
#include "common/host_files.h"
#include "common/memory_image.h"
#include "common/program_files.h"

namespace {

constexpr int ExitUsage = 1;
constexpr int ExitNoMemory = 2;
constexpr int ExitCannotCreate = 3;
constexpr int ExitErrorOffset = 4;

void PrintAssemblyError(const SourceUnit& unit) {
    ConsoleLine("");
    if (unit.ErrorCode == ErrorInIncludeFile) {
        ConsoleLine(ErrorText(unit.IncludeErrorCode, unit.IncludeErrorLine, unit.IncludeErrorFile));
        if (unit.IncludeErrorLine != 0) ConsoleLine("  " + unit.IncludeErrorText);
    }
    ConsoleLine(ErrorText(unit.ErrorCode, unit.LineNumber, unit.FileName));
    if (unit.LineNumber != 0) ConsoleLine("  " + unit.RawLine);
    ConsoleLine("");
}

int WriteOutputFile(SourceUnit& unit, const CommandLine& commandLine) {
    std::string name = unit.Options.OutputName;
    bool written;
    if (commandLine.OutputIsT64)
        written = SaveT64File(unit.Image, name, unit.LowestAddress, unit.HighestAddress);
    else if (commandLine.OutputIsP00)
        written = SaveP00File(unit.Image, name, unit.LowestAddress, unit.HighestAddress);
    else
        written = SavePrgFile(unit.Image, name, unit.LowestAddress, unit.HighestAddress);
    if (!written) {
        ConsoleLine("Error:  Cannot create " + name);
        return ExitCannotCreate;
    }
    ConsoleLine(name + " created from $" + HexWord(unit.LowestAddress) + " to $" + HexWord(unit.HighestAddress));
    return 0;
}

}  // namespace

void AssembleUnit(SourceUnit& unit) {
    RunPass1(unit);
    if (unit.ErrorCode != 0) return;
    ApplyReportNameRule(unit.Options);
    WriteReportHead(unit);
    RunPass2(unit);
    if (unit.Options.ReportName.empty()) return;
    if (unit.ErrorCode == 0 || (unit.ErrorCode == ErrorInIncludeFile && unit.Parent != nullptr)) {
        if (unit.Options.WriteSummary) WriteSummarySection(unit);
    } else {
        WriteErrorLines(unit);
    }
    if (unit.Parent == nullptr) CloseReport(unit);
    unit.ReportGenerated = true;
}

int RunAssembler(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    if (!ParseCommandLine(arguments, commandLine)) {
        for (const std::string& line : UsageLines()) ConsoleLine(line);
        return ExitUsage;
    }
    std::unique_ptr<MemoryImage> image = ObtainMemoryImage();
    if (image == nullptr) {
        ConsoleLine("Error:  Not enough memory");
        return ExitNoMemory;
    }
    image->Bytes.fill(0);

    auto unit = std::make_unique<SourceUnit>(commandLine.SourceName, *image, nullptr, commandLine.Options);
    AssembleUnit(*unit);
    ConsoleLine("Assembling " + commandLine.SourceName);

    int exitCode = 0;
    if (unit->ErrorCode != 0) {
        PrintAssemblyError(*unit);
        exitCode = unit->ErrorCode + ExitErrorOffset;
    } else if (unit->LowestAddress <= unit->HighestAddress) {
        exitCode = WriteOutputFile(*unit, commandLine);
    } else {
        ConsoleLine("No code generated");
    }
    if (unit->ReportGenerated) ConsoleLine("Report generated in " + unit->Options.ReportName);
    return exitCode;
}

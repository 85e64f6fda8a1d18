#include "assembler/driver.h"

#include "assembler/assemble_unit.h"
#include "assembler/banner.h"
#include "assembler/diagnostics.h"
#include "assembler/errors.h"
#include "assembler/options.h"
#include "assembler/source_unit.h"
#include "assembler/tool_files.h"
#include "common/ascii_case.h"
#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/host_files.h"
#include "common/memory_image.h"
#include "common/program_files.h"
#include "common/program_front_end.h"

namespace karvel {

namespace {

constexpr int ExitCannotCreate = 3;
constexpr int ExitErrorOffset = 4;

void PrintAssemblyError(const SourceUnit& unit) {
    ConsoleLine("");
    if (unit.ErrorCode == AssemblyError::ErrorInIncludeFile) {
        const IncludeErrorSite& site = unit.IncludeError;
        ConsoleLine(ErrorText(site.Code, site.Line, site.File));
        if (site.Line != 0) ConsoleLine("  " + site.Text);
    }
    ConsoleLine(ErrorText(unit.ErrorCode, unit.LineNumber, unit.FileName));
    if (unit.LineNumber != 0) ConsoleLine("  " + std::string(unit.RawLine));
    ConsoleLine("");
}

void ReportCannotCreate(const std::string& name, const AssemblerSettings& commandLine) {
    ConsoleLine("Error:  Cannot create " + UpperAsciiText(name));
    if (commandLine.GnuDiagnostics) ReportRunErrorGnu("Cannot create", name);
}

int WriteOutputFile(SourceUnit& unit, const AssemblerSettings& commandLine, std::string& name) {
    const AddressRange& range = unit.Written;
    bool written;
    if (commandLine.OutputIsT64)
        written = SaveT64File(unit.Image, name, range.LowestAddress, range.HighestAddress);
    else if (commandLine.OutputIsP00)
        written = SaveP00File(unit.Image, name, range.LowestAddress, range.HighestAddress);
    else
        written = SavePrgFile(unit.Image, name, range.LowestAddress, range.HighestAddress);
    if (!written) {
        ReportCannotCreate(name, commandLine);
        return ExitCannotCreate;
    }
    ConsoleLine(UpperAsciiText(name) + " created from $" + HexWord(range.LowestAddress) + " to $" + HexWord(range.HighestAddress));
    return 0;
}

// After a run that succeeded: the VICE labels and the dependency file, when asked
// for. The dependency rule's targets are every file the run wrote.
int WriteToolFiles(SourceUnit& unit, const AssemblerSettings& commandLine, const std::string& programFile) {
    std::vector<std::string> targets{PathAsOpened(programFile)};
    if (unit.ReportGenerated) targets.push_back(PathAsOpened(unit.Options.ReportName));
    if (!commandLine.ViceLabelsName.empty()) {
        if (!WriteToolFile(commandLine.ViceLabelsName, ViceLabelLines(unit))) {
            ReportCannotCreate(commandLine.ViceLabelsName, commandLine);
            return ExitCannotCreate;
        }
        targets.push_back(PathAsOpened(commandLine.ViceLabelsName));
    }
    if (!commandLine.DepsName.empty() &&
        !WriteToolFile(commandLine.DepsName, DependencyLines(targets, unit.Run().InputsOpened))) {
        ReportCannotCreate(commandLine.DepsName, commandLine);
        return ExitCannotCreate;
    }
    return 0;
}

}  // namespace

int RunKarvel(const std::vector<std::string>& arguments) {
    AssemblerSettings commandLine;
    if (const std::optional<int> exitCode = StartProgram(FrontEnd, arguments, commandLine)) return *exitCode;
    std::unique_ptr<MemoryImage> image = ObtainMemoryImage();
    if (image == nullptr) return Fail("Not enough memory");
    image->Bytes.fill(0);

    auto unit = std::make_unique<SourceUnit>(commandLine.SourceName, *image, nullptr, commandLine.Options);
    unit->Run().IncludeDirectories = commandLine.IncludeDirectories;
    AssembleUnit(*unit);
    ConsoleLine("Assembling " + UpperAsciiText(commandLine.SourceName));

    int exitCode = 0;
    std::string programFile = unit->Options.OutputName;
    if (unit->Failed()) {
        PrintAssemblyError(*unit);
        if (commandLine.GnuDiagnostics) ReportAssemblyErrorGnu(*unit);
        exitCode = static_cast<int>(ErrorNumber(unit->ErrorCode)) + ExitErrorOffset;
    } else if (!unit->Written.Empty()) {
        exitCode = WriteOutputFile(*unit, commandLine, programFile);
    } else {
        ConsoleLine("No code generated");
        programFile = CompleteFileName(programFile, commandLine.OutputIsT64   ? ".T64"
                                                    : commandLine.OutputIsP00 ? ".P00"
                                                                              : ".PRG");
    }
    if (unit->ReportGenerated) ConsoleLine("Report generated in " + UpperAsciiText(unit->Options.ReportName));
    if (exitCode == 0 && !unit->Failed()) exitCode = WriteToolFiles(*unit, commandLine, programFile);
    return exitCode;
}

}  // namespace karvel

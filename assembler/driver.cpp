#include "assembler/driver.h"

#include <algorithm>
#include <optional>

#include "assembler/assemble_unit.h"
#include "assembler/banner.h"
#include "assembler/diagnostics.h"
#include "assembler/errors.h"
#include "assembler/language_server.h"
#include "assembler/options.h"
#include "assembler/source_unit.h"
#include "assembler/tool_files.h"
#include "common/ascii_case.h"
#include "common/disk_files.h"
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

WarningSettings RunWarnings(const AssemblerSettings& commandLine) {
    WarningSettings warnings;
    warnings.AsErrors = commandLine.WarningsAsErrors;
    if (!commandLine.Warnings) return warnings;
    warnings.On.fill(true);
    for (const std::string& name : commandLine.NoWarnings)
        if (const auto kind = WarningNamed(name)) warnings.On[static_cast<std::size_t>(*kind)] = false;
    return warnings;
}

// Every error of the run on standard error; a missing source is an error of the run.
void ReportAssemblyErrorsGnu(const SourceUnit& unit) {
    if (unit.ErrorCode == AssemblyError::CannotOpenSource)
        return ReportRunErrorGnu(ErrorMessage(unit.ErrorCode), unit.OpenName);
    ReportDiagnosticsGnu(unit.Run().Diagnostics, true);
}

constexpr std::string_view CannotCreate = "Cannot create";
constexpr std::string_view MakeCannotRead = "Make cannot read the name";

// An output that cannot be written: the screen's "Error:  " line (the name upper-cased),
// the line on standard error with --error-format=gnu, and exit code 3.
int FailOutput(std::string_view message, const std::string& name, const AssemblerSettings& commandLine) {
    const int exitCode = Fail(std::string(message) + " " + UpperAsciiText(name), ExitCannotCreate);
    if (commandLine.GnuDiagnostics) ReportRunErrorGnu(message, name);
    return exitCode;
}

// The program file's name as its writer completes it.
std::string ProgramFileName(const SourceUnit& unit, const AssemblerSettings& commandLine) {
    return CompleteFileName(unit.Options.OutputName, commandLine.OutputIsT64   ? ".T64"
                                                     : commandLine.OutputIsP00 ? ".P00"
                                                                               : ".PRG");
}

// What stops a run before anything is written.
struct OutputRefusal {
    bool Unreadable = false;  // a name in the dependency file; else an output named twice
    std::string Name;
};

// The first name of the list that make cannot read, or none.
std::optional<std::string> UnreadableForMake(const std::vector<std::string>& paths) {
    const auto found =
        std::find_if(paths.begin(), paths.end(), [](const std::string& path) { return !MakeCanRead(path); });
    if (found == paths.end()) return std::nullopt;
    return *found;
}

// After the main unit's pass 1 every output's name is settled. No disk image, label
// or dependency file may be the file of another output (the program file and the report may: a
// run that names them alike has always written the program file last), and the
// dependency file must hold only names make can read, the inputs opened so far
// among them.
std::optional<OutputRefusal> CheckOutputNames(const SourceUnit& main, const AssemblerSettings& commandLine) {
    std::vector<std::string> outputs{ProgramFileName(main, commandLine)};
    if (!main.Options.ReportName.empty()) outputs.push_back(main.Options.ReportName);  // decided after pass 1
    const std::size_t firstToolFile = outputs.size();
    for (const std::string* name : {&commandLine.DiskImageName, &commandLine.ViceLabelsName, &commandLine.DepsName})
        if (!name->empty()) outputs.push_back(*name);
    std::vector<std::string> identities;
    for (std::size_t at = 0; at < outputs.size(); ++at) {
        identities.push_back(OutputFileIdentity(outputs[at]));
        if (at < firstToolFile || identities.back().empty()) continue;
        for (std::size_t earlier = 0; earlier < at; ++earlier)
            if (identities[earlier] == identities.back()) return OutputRefusal{false, outputs[at]};
    }
    if (commandLine.DepsName.empty()) return std::nullopt;
    std::vector<std::string> named = main.Run().InputsOpened;
    for (std::size_t at = 0; at + 1 < outputs.size(); ++at)
        named.push_back(PathAsOpened(outputs[at]));  // all but itself
    if (auto unreadable = UnreadableForMake(named)) return OutputRefusal{true, *unreadable};
    return std::nullopt;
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
    if (!written) return FailOutput(CannotCreate, name, commandLine);
    ConsoleLine(UpperAsciiText(name) + " created from $" + HexWord(range.LowestAddress) + " to $" +
                HexWord(range.HighestAddress));
    return 0;
}

// --disk: the program file's bytes (those of the PRG file whatever the format written)
// saved into the image, which is formatted first when it does not exist.
int SaveIntoDiskImage(const SourceUnit& unit, const AssemblerSettings& commandLine, const std::string& programFile) {
    const AddressRange& range = unit.Written;
    std::string contents{static_cast<char>(range.LowestAddress & 0xFF), static_cast<char>(range.LowestAddress >> 8)};
    contents.append(reinterpret_cast<const char*>(unit.Image.Bytes.data()) + range.LowestAddress,
                    static_cast<std::size_t>(range.HighestAddress - range.LowestAddress) + 1);
    const std::string name =
        commandLine.DiskFileName.empty() ? DiskNameOfProgram(programFile) : commandLine.DiskFileName;
    const std::string& image = commandLine.DiskImageName;
    DiskProblem problem;
    if (!IsSaveableDiskName(name)) problem = "\"" + name + "\" cannot be a name on the disk";
    bool created = false;
    if (!problem) problem = SaveIntoImageFile(image, name, commandLine.DiskName, commandLine.DiskId, contents, created);
    if (problem) {
        const int exitCode = Fail(*problem, ExitCannotCreate);
        if (commandLine.GnuDiagnostics) ReportRunErrorGnu(*problem, image);
        return exitCode;
    }
    ConsoleLine("\"" + name + "\" saved in " + UpperAsciiText(image) + (created ? " (new disk)" : ""));
    return 0;
}

// After a run that succeeded: the VICE labels and the dependency file, when asked
// for. The dependency rule's targets are every file the run wrote.
int WriteToolFiles(SourceUnit& unit, const AssemblerSettings& commandLine, const std::string& programFile) {
    std::vector<std::string> targets{PathAsOpened(programFile)};
    if (!commandLine.DiskImageName.empty() && !unit.Written.Empty())
        targets.push_back(PathAsOpened(commandLine.DiskImageName));
    if (unit.ReportGenerated) targets.push_back(PathAsOpened(unit.Options.ReportName));
    if (!commandLine.ViceLabelsName.empty()) {
        if (!WriteToolFile(commandLine.ViceLabelsName, ViceLabelLines(unit)))
            return FailOutput(CannotCreate, commandLine.ViceLabelsName, commandLine);
        targets.push_back(PathAsOpened(commandLine.ViceLabelsName));
    }
    if (commandLine.DepsName.empty()) return 0;
    // Checked again: pass 2 may have opened a file that pass 1 did not reach.
    const std::vector<std::string>& inputs = unit.Run().InputsOpened;
    std::optional<std::string> unreadable = UnreadableForMake(targets);
    if (!unreadable) unreadable = UnreadableForMake(inputs);
    if (unreadable) return FailOutput(MakeCannotRead, *unreadable, commandLine);
    if (!WriteToolFile(commandLine.DepsName, DependencyLines(targets, inputs)))
        return FailOutput(CannotCreate, commandLine.DepsName, commandLine);
    return 0;
}

}  // namespace

int RunKarvel(const std::vector<std::string>& arguments) {
    // The protocol owns standard output from its first byte: no banner.
    if (std::find(arguments.begin(), arguments.end(), "--lsp") != arguments.end() &&
        FindInformationRequest(arguments) == InformationRequest::None)
        return RunLanguageServer(arguments);
    AssemblerSettings commandLine;
    if (const std::optional<int> exitCode = StartProgram(FrontEnd, arguments, commandLine)) return *exitCode;
    std::unique_ptr<MemoryImage> image = ObtainMemoryImage();
    if (image == nullptr) return Fail("Not enough memory");
    image->Bytes.fill(0);

    auto unit = std::make_unique<SourceUnit>(commandLine.SourceName, *image, nullptr, commandLine.Options);
    unit->Run().IncludeDirectories = commandLine.IncludeDirectories;
    unit->Run().MaxErrors = commandLine.MaxErrors;
    unit->Run().KeepDefinitionPlaces = commandLine.GnuDiagnostics || commandLine.Warnings;
    unit->Run().Warnings = RunWarnings(commandLine);
    std::optional<OutputRefusal> refusal;
    unit->Run().OutputsMayBeWritten = [&](const SourceUnit& main) {
        refusal = CheckOutputNames(main, commandLine);
        return !refusal;
    };
    AssembleUnit(*unit);
    ConsoleLine("Assembling " + UpperAsciiText(commandLine.SourceName));
    if (refusal) return FailOutput(refusal->Unreadable ? MakeCannotRead : CannotCreate, refusal->Name, commandLine);

    int exitCode = 0;
    std::string programFile = unit->Options.OutputName;
    const SharedRunState& run = unit->Run();
    const bool warned = run.WarningCount != 0;
    // Warnings go to standard error whenever there are any, errors with --error-format=gnu.
    if (unit->Failed()) {
        PrintAssemblyError(*unit);
        if (commandLine.GnuDiagnostics)
            ReportAssemblyErrorsGnu(*unit);
        else if (warned)
            ReportDiagnosticsGnu(run.Diagnostics, false);
        exitCode = static_cast<int>(ErrorNumber(unit->ErrorCode)) + ExitErrorOffset;
    } else {
        if (warned) ReportDiagnosticsGnu(run.Diagnostics, false);
        if (warned && run.Warnings.AsErrors) {
            exitCode = Fail(std::to_string(run.WarningCount) + (run.WarningCount == 1 ? " warning" : " warnings") +
                                " treated as errors",
                            ExitErrorOffset);
        } else if (!unit->Written.Empty()) {
            exitCode = WriteOutputFile(*unit, commandLine, programFile);
            if (exitCode == 0 && !commandLine.DiskImageName.empty())
                exitCode = SaveIntoDiskImage(*unit, commandLine, programFile);
        } else {
            ConsoleLine("No code generated");
            programFile = ProgramFileName(*unit, commandLine);
        }
    }
    if (unit->ReportGenerated) ConsoleLine("Report generated in " + UpperAsciiText(unit->Options.ReportName));
    if (exitCode == 0 && !unit->Failed()) exitCode = WriteToolFiles(*unit, commandLine, programFile);
    return exitCode;
}

}  // namespace karvel

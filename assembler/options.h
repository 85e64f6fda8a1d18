#pragma once
// The assembler's settings: what .OPT may change, and the command line around it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/program_front_end.h"

namespace karvel {

struct AssemblyOptions {
    bool WriteSymbolTable = false;
    bool WriteCompilingList = false;
    bool WriteSummary = false;
    std::string OutputName;
    std::string ReportName;  // empty: no report
    std::uint16_t StartAddress = 0x0801;

    bool operator==(const AssemblyOptions& other) const = default;
};

// The driver's run settings beside the options.
struct AssemblerSettings {
    AssemblyOptions Options;
    std::string SourceName;
    bool ForceT64 = false;
    bool ForceP00 = false;
    bool OutputIsT64 = false;
    bool OutputIsP00 = false;
    // The long options, which the slash options never take.
    bool GnuDiagnostics = false;                  // --error-format=gnu
    std::string ViceLabelsName;                   // --vice-labels=FILE, as given
    std::string DepsName;                         // --deps=FILE, as given
    std::vector<std::string> IncludeDirectories;  // --include-dir=DIR, in the order given
    // --disk=IMAGE saves the program into a disk image too; --disk-file=NAME names it
    // there (PETSCII), --disk-name=NAME,ID names a disk that is created.
    std::string DiskImageName;
    std::string DiskFileName;
    std::string DiskName;
    std::string DiskId = "00";
    unsigned MaxErrors = 1;               // --max-errors=N, 0: no limit
    bool Warnings = false;                // --warnings
    bool WarningsAsErrors = false;        // --warnings-as-errors
    std::vector<std::string> NoWarnings;  // --no-warn=NAME, each a known kind
};

// Refused on a usage error. When accepted, the source, output and report names are completed.
CommandLineVerdict ParseCommandLine(const std::vector<std::string>& arguments, AssemblerSettings& settings);

extern const ProgramFrontEnd<AssemblerSettings> FrontEnd;

}  // namespace karvel

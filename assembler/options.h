#pragma once
// The assembler's settings: what the command line asks for and what .OPT may change.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
struct CommandLine {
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
};

// False on a usage error. On success the source, output and report names are completed.
bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& commandLine);

// The usage text, one entry per screen line.
const std::vector<std::string>& UsageLines();
// The long options, one line each, for --help after the usage text.
const std::vector<std::string>& LongOptionLines();

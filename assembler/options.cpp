#include "assembler/options.h"

#include <optional>

#include "assembler/report.h"
#include "common/ascii_case.h"
#include "common/file_names.h"
#include "common/host_files.h"
#include "common/long_options.h"

namespace {

bool IsReportOption(std::string_view argument) {
    return argument.size() >= 3 && UpperAscii(argument[1]) == 'R' && argument[2] == '=';
}

// An absolute host path such as /tmp/x.asm is a file name, not an option; /R=... stays
// an option whatever follows it.
bool IsOptionArgument(std::string_view argument) {
    if (argument.empty()) return false;
    if (argument.front() == '-') return true;
    if (argument.front() != '/') return false;
    return IsReportOption(argument) || !IsHostPathArgument(argument);
}

/// longOption ::= '--error-format=gnu' | '--vice-labels=' file | '--deps=' file
///              | '--include-dir=' directory
// A value must not be empty; anything else beginning with "--" is refused.
bool ParseLongOption(std::string_view argument, CommandLine& commandLine) {
    const auto value = [argument](std::string_view prefix) -> std::optional<std::string> {
        if (!argument.starts_with(prefix) || argument.size() == prefix.size()) return std::nullopt;
        return LimitFileName(argument.substr(prefix.size()));
    };
    if (argument == "--error-format=gnu") {
        commandLine.GnuDiagnostics = true;
    } else if (auto labels = value("--vice-labels=")) {
        commandLine.ViceLabelsName = *labels;
    } else if (auto deps = value("--deps=")) {
        commandLine.DepsName = *deps;
    } else if (auto directory = value("--include-dir=")) {
        commandLine.IncludeDirectories.push_back(*directory);
    } else {
        return false;
    }
    return true;
}

bool ParseOption(std::string_view argument, CommandLine& commandLine) {
    if (argument.size() == 1) return false;
    AssemblyOptions& options = commandLine.Options;
    if (UpperAscii(argument[1]) == 'R') {
        if (argument.size() <= 3 || argument[2] != '=') return false;
        options.ReportName = LimitFileName(argument.substr(3));
        return true;
    }
    for (char character : argument.substr(1)) {
        switch (UpperAscii(character)) {
            case 'S': options.WriteSymbolTable = true; break;
            case 'L': options.WriteCompilingList = true; break;
            case 'T': options.WriteSummary = true; break;
            case '6': commandLine.ForceT64 = true; break;
            case '0': commandLine.ForceP00 = true; break;
            default: return false;
        }
    }
    return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, CommandLine& commandLine) {
    commandLine = CommandLine();
    AssemblyOptions& options = commandLine.Options;
    for (const std::string& argument : arguments) {
        if (IsLongOptionArgument(argument)) {
            if (!ParseLongOption(argument, commandLine)) return false;
        } else if (IsOptionArgument(argument)) {
            if (!ParseOption(argument, commandLine)) return false;
        } else if (commandLine.SourceName.empty()) {
            commandLine.SourceName = LimitFileName(argument);
        } else if (options.OutputName.empty()) {
            options.OutputName = LimitFileName(argument);
        } else {
            return false;
        }
    }
    if (commandLine.SourceName.empty()) return false;

    // Names keep the case they were given in; names derived from the source take the
    // case the source has on disk.
    commandLine.SourceName = CompleteFileName(commandLine.SourceName, ".ASM");
    const std::string derived = DerivedBaseName(commandLine.SourceName);
    if (options.OutputName.empty()) options.OutputName = derived;
    if (commandLine.ForceT64) {
        options.OutputName = CompleteFileName(options.OutputName, ".T64");
        commandLine.ForceP00 = false;
    } else if (commandLine.ForceP00) {
        options.OutputName = CompleteFileName(options.OutputName, ".P00");
    } else {
        options.OutputName = CompleteFileName(options.OutputName, ".PRG");
    }
    commandLine.OutputIsT64 = commandLine.ForceT64 || HasExtension(options.OutputName, ".T64");
    commandLine.OutputIsP00 = commandLine.ForceP00 || HasExtension(options.OutputName, ".P00");

    DecideReportName(options, commandLine.SourceName);
    return true;
}

const std::vector<std::string>& UsageLines() {
    static const std::vector<std::string> lines = {
        "Usage:  KARVEL sourcefilename[.ASM] [outputfilename[.PRG]] [options]",
        "",
        "Options:",
        " /S                        write symbol table to reportfile",
        " /L                        write compiling list to reportfile",
        " /T                        write summary to reportfile",
        " /R=reportfilename[.REP]   define other name for reportfile",
        " /6                        enforce T64 file format for outputfile",
        " /0                        enforce P00 file format for outputfile",
        "",
        "Use the /6 option or .T64 as extension of output filename to save in T64 tape",
        "file format. Or use the /0 option or .P00 as extension to save in P00 format.",
        "Otherwise PRG file format will be used.",
    };
    return lines;
}

const std::vector<std::string>& LongOptionLines() {
    static const std::vector<std::string> lines = {
        "Long options:",
        " --error-format=gnu        errors also on standard error as FILE:LINE: error: TEXT",
        " --vice-labels=FILE        write the labels as a label file for the VICE monitor",
        " --deps=FILE               write a make dependency file of the files read",
        " --include-dir=DIR         look for .INCLUDE and .INCBIN files in DIR (repeatable)",
        " --help                    show this text",
        " --version                 show the version",
    };
    return lines;
}

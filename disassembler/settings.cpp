#include "disassembler/settings.h"

#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/host_files.h"
#include "common/long_options.h"
#include "common/program_files.h"

const std::array<std::string_view, 18> DormikUsageTable = {
    "Usage:  DORMIK inputfilename[.PRG] [outputfilename[.DIS]] [options]",
    "",
    "Options:",
    " /E=num     use the num-th entry in the T64 file (default: first)",
    " /I         write info about inputfile to screen (no disassembling)",
    " /X         create hex dump (no disassembling)",
    " /A         create ascii dump (no disassembling)",
    " /R         create assembly source",
    " /$hexnum-hexnum   specify the address range to disassemble/list",
    " /$hexnum   start from given address",
    " /-$hexnum  stop at given address",
    " /B         stop disassembling at first BRK instruction",
    " /L         stop disassembling at first illegal instruction",
    " /S         skip illegal instructions",
    "",
    "Use .T64 as extension of input filename to load from T64 tape file.",
    "Or use .P00 as extension to load from a file in P00 format.",
    "Otherwise PRG file format is supposed.",
};

const std::array<std::string_view, 6> DormikLongOptionTable = {
    "Long options:",
    " --labels          create assembly source with labels (code found from the entry)",
    " --entry=$hexnum   with --labels: a further entry point of the code (repeatable)",
    " --utf8            write the output as UTF-8 text with LF line ends",
    " --help            show this text",
    " --version         show the version",
};

namespace {

bool ParseAddressRange(std::string_view argument, DisassemblerSettings& settings) {
    std::string_view rest = argument.substr(2);
    std::size_t dash = rest.find('-');
    std::uint16_t start = 0;
    if (!ParseHexWord(rest.substr(0, dash), start)) return false;
    settings.StartGiven = true;
    settings.RequestedStart = start;
    if (dash != std::string_view::npos && dash + 1 < rest.size()) {
        std::uint16_t end = 0;
        if (!ParseHexWord(rest.substr(dash + 1), end)) return false;
        settings.EndGiven = true;
        settings.RequestedEnd = end;
    }
    return true;
}

bool SetLetterFlag(char letter, DisassemblerSettings& settings) {
    switch (letter) {
        case 'I': case 'i': settings.InfoOnly = true; return true;
        case 'S': case 's': settings.SkipInvalid = true; return true;
        case 'B': case 'b': settings.StopAtBrk = true; return true;
        case 'L': case 'l': settings.StopAtInvalid = true; return true;
        case 'R': case 'r': settings.AssemblySource = true; return true;
        case 'X': case 'x': settings.HexDump = true; return true;
        case 'A': case 'a': settings.AsciiDump = true; return true;
        default: return false;
    }
}

}  // namespace

bool ParseOption(std::string_view argument, DisassemblerSettings& settings) {
    if (argument.size() < 2) return false;
    if (argument[1] == '$') return ParseAddressRange(argument, settings);
    if (argument.size() > 3 && argument[1] == '-' && argument[2] == '$') {
        std::uint16_t end = 0;
        if (!ParseHexWord(argument.substr(3), end)) return false;
        settings.EndGiven = true;
        settings.RequestedEnd = end;
        return true;
    }
    if (argument.size() > 3 && (argument[1] == 'E' || argument[1] == 'e') && argument[2] == '=')
        return ParseEntryNumber(argument.substr(3), settings.EntryNumber);
    for (char letter : argument.substr(1))
        if (!SetLetterFlag(letter, settings)) return false;
    return true;
}

bool ParseLongOption(std::string_view argument, DisassemblerSettings& settings, bool& acceptable) {
    constexpr std::string_view labels = "--labels";
    constexpr std::string_view entry = "--entry=";
    acceptable = true;
    if (argument == "--utf8") {
        settings.Utf8Output = true;
        return true;
    }
    if (argument == labels) {
        settings.Labels = true;
        return true;
    }
    if (argument.substr(0, entry.size()) != entry) return false;
    const std::string_view value = argument.substr(entry.size());
    std::uint16_t address = 0;
    acceptable = value.size() > 1 && value.front() == '$' && ParseHexWord(value.substr(1), address);
    if (acceptable) settings.EntryPoints.push_back(address);
    return true;
}

bool ParseCommandLine(const std::vector<std::string>& arguments, DisassemblerSettings& settings) {
    std::vector<std::string> names;
    for (const std::string& argument : arguments) {
        bool acceptable = true;
        if (IsLongOptionArgument(argument)) {
            if (!ParseLongOption(argument, settings, acceptable) || !acceptable) return false;
        } else if (!argument.empty() && argument.front() == '/' && !IsHostPathArgument(argument)) {
            if (!ParseOption(argument, settings)) return false;
        } else {
            if (names.size() == 2) return false;
            names.push_back(LimitFileName(argument));
        }
    }
    if (names.empty()) return false;
    // An entry point only steers the walk of --labels.
    if (!settings.EntryPoints.empty() && !settings.Labels) return false;
    if (settings.Labels) settings.AssemblySource = true;

    settings.InputFileName = CompleteFileName(names[0], ".PRG");
    settings.InputIsT64 = HasExtension(settings.InputFileName, ".T64");
    settings.OutputFileName =
        CompleteFileName(names.size() == 2 ? names[1] : DerivedBaseName(settings.InputFileName), ".DIS");
    settings.CommentPrefix = settings.AssemblySource ? "; " : "";
    return true;
}

/*
 * Turns the command line into DisassemblerSettings and holds the usage and option tables that
 * FrontEnd bundles for its users. ParseCommandLine sorts each argument into long option, slash
 * option or file name; the first two write straight into the settings, names are collected. Checks
 * between options and the derived values (file names, T64 flag, comment prefix) wait until all
 * arguments are read, so options may come in any order. A refusal can leave the settings partly
 * filled.
 */
#include "disassembler/settings.h"

#include <array>
#include <optional>

#include "common/disk_files.h"
#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/host_files.h"
#include "common/program_files.h"
#include "disassembler/banner.h"

namespace dormik {

namespace {

// The array size is fixed by hand: a line added without raising it does not compile, and a line
// removed without lowering it leaves an empty one at the end.
constexpr std::array<std::string_view, 18> UsageTable = {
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

// Each row pairs an option with the function that stores its value; a handler returns false for a
// value it does not accept. Dependence on --labels is checked in ParseCommandLine, since --labels
// may still follow.
constexpr std::array<LongOption<DisassemblerSettings>, 8> LongOptionTable = {{
    {"--labels", "", SwitchFlag<DisassemblerSettings, &DisassemblerSettings::Labels>,
     "create assembly source with labels (code found from the entry)"},
    {"--entry", "$hexnum",
     [](DisassemblerSettings& settings, std::string_view value) {
         std::uint16_t address = 0;
         // The '$' is required and something must follow it: "$C000" passes "C000" on, while
         // "C000" and a lone "$" are refused.
         if (value.size() < 2 || value.front() != '$' || !ParseHexWord(value.substr(1), address)) return false;
         settings.EntryPoints.push_back(address);
         return true;
     },
     "with --labels: a further entry point of the code (repeatable)"},
    {"--hints", "FILE",
     [](DisassemblerSettings& settings, std::string_view value) {
         settings.HintsFileName = value;
         return true;
     },
     "with --labels: read what is known of the program from FILE"},
    {"--no-system-names", "", SwitchFlag<DisassemblerSettings, &DisassemblerSettings::SystemNames, false>,
     "with --labels: keep numbers for the C64's own addresses"},
    {"--syntax", "name",
     [](DisassemblerSettings& settings, std::string_view value) {
         const std::optional<SourceSyntax> syntax = SyntaxNamed(value);
         if (!syntax) return false;
         settings.Syntax = *syntax;
         // Syntax alone cannot tell an explicit "karvel" from the default, so this flag records
         // that the option was used.
         settings.SyntaxGiven = true;
         return true;
     },
     "with --labels: source for karvel (default), 64tass, acme or ca65"},
    {"--utf8", "", SwitchFlag<DisassemblerSettings, &DisassemblerSettings::Utf8Output>,
     "write the output as UTF-8 text with LF line ends"},
    {"--disk-file", "NAME",
     [](DisassemblerSettings& settings, std::string_view value) {
         settings.DiskFileName = std::string(value);
         return !value.empty();
     },
     "read the file NAME (* and ? match) of the disk image input"},
    {"--directory", "", SwitchFlag<DisassemblerSettings, &DisassemblerSettings::DiskDirectory>,
     "write the directory of the disk image input"},
}};

// Expects "/$" in front, which ParseOption has checked. "/$C000-CFFF" sets both ends, with no
// second '$'; "/$C000" and "/$C000-" set the start and leave the end as it was.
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

// Both cases of a letter are listed, so "/r" equals "/R". Flags are set and never cleared, so
// repeating a letter changes nothing.
bool SetLetterFlag(char letter, DisassemblerSettings& settings) {
    switch (letter) {
        case 'I':
        case 'i': settings.InfoOnly = true; return true;
        case 'S':
        case 's': settings.SkipInvalid = true; return true;
        case 'B':
        case 'b': settings.StopAtBrk = true; return true;
        case 'L':
        case 'l': settings.StopAtInvalid = true; return true;
        case 'R':
        case 'r': settings.AssemblySource = true; return true;
        case 'X':
        case 'x': settings.HexDump = true; return true;
        case 'A':
        case 'a': settings.AsciiDump = true; return true;
        default: return false;
    }
}

}  // namespace

bool ParseOption(std::string_view argument, DisassemblerSettings& settings) {
    if (argument.size() < 2) return false;
    if (argument[1] == '$') return ParseAddressRange(argument, settings);
    // Tested before the letters, where '-' would be refused. "/-$CFFF" leaves "CFFF" to parse; a
    // bare "/-$" is too short and ends up refused there.
    if (argument.size() > 3 && argument[1] == '-' && argument[2] == '$') {
        std::uint16_t end = 0;
        if (!ParseHexWord(argument.substr(3), end)) return false;
        settings.EndGiven = true;
        settings.RequestedEnd = end;
        return true;
    }
    if (argument.size() > 3 && (argument[1] == 'E' || argument[1] == 'e') && argument[2] == '=')
        return ParseEntryNumber(argument.substr(3), settings.EntryNumber);
    // Letters can be combined: "/RS" sets AssemblySource and SkipInvalid. One unknown letter
    // refuses the whole argument, though flags before it are already set.
    for (char letter : argument.substr(1))
        if (!SetLetterFlag(letter, settings)) return false;
    return true;
}

CommandLineVerdict ParseCommandLine(const std::vector<std::string>& arguments, DisassemblerSettings& settings) {
    std::vector<std::string> names;
    for (const std::string& argument : arguments) {
        if (IsLongOptionArgument(argument)) {
            CommandLineVerdict verdict = ReadLongOption(FrontEnd.LongOptionTable, argument, settings);
            if (!verdict) return verdict;
        } else if (!argument.empty() && argument.front() == '/' && !IsHostPathArgument(argument)) {
            // A host path may itself begin with '/', so such an argument is taken as a file name
            // below.
            if (!ParseOption(argument, settings)) return Refused();
        } else {
            // At most two names are kept, input first and output second; a third is refused.
            if (names.size() == 2) return Refused();
            names.push_back(LimitFileName(argument));
        }
    }
    if (names.empty()) return Refused();
    // An entry point only steers the walk of --labels.
    if (!settings.EntryPoints.empty() && !settings.Labels) return Refused("option '--entry' needs '--labels'");
    if (!settings.HintsFileName.empty() && !settings.Labels) return Refused("option '--hints' needs '--labels'");
    // SystemNames starts out true, so false here means that the option was given.
    if (!settings.SystemNames && !settings.Labels) return Refused("option '--no-system-names' needs '--labels'");
    if (settings.SyntaxGiven && !settings.Labels) return Refused("option '--syntax' needs '--labels'");
    // Has to come before the comment prefix is chosen below, so that --labels gets "; " just as /R
    // does.
    if (settings.Labels) settings.AssemblySource = true;

    settings.InputFileName = CompleteFileName(names[0], ".PRG");
    if (std::string note = DiskOptionsRefusal(settings.InputFileName, settings.DiskFileName, settings.DiskDirectory);
        !note.empty())
        return Refused(note);
    // Looks at the completed name, so the extension test and the derived output name both see the
    // default extension where one was added.
    settings.InputIsT64 = HasExtension(settings.InputFileName, ".T64");
    settings.OutputFileName =
        CompleteFileName(names.size() == 2 ? names[1] : DerivedBaseName(settings.InputFileName), ".DIS");
    settings.CommentPrefix = settings.AssemblySource ? "; " : "";
    return {};
}

// The extern declaration in the header gives this const object external linkage and lets
// ParseCommandLine use it above its definition. constinit makes the compiler reject any
// initialization at run time, so no other static initializer can see it unfilled.
constinit const ProgramFrontEnd<DisassemblerSettings> FrontEnd = {
    "dormik", DormikBanner, UsageTable, LongOptionTable, 19, ParseCommandLine,
};

}  // namespace dormik

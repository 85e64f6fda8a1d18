/*
 * Turns the command line into a BasicListerSettings record. ParseCommandLine sorts each argument
 * into long option, slash option or file name, and the option handlers write straight into the
 * settings as they go. Checks on combinations wait until all arguments are read, so options and
 * file names may come in any order. The run then splits: with --tokenize the names are completed
 * for text in and program out, otherwise for a listing. FrontEnd bundles this parser with the
 * banner and the option tables.
 */
#include "basiclister/settings.h"

#include <array>

#include "basiclister/banner.h"
#include "common/ascii_case.h"
#include "common/disk_files.h"
#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/host_files.h"
#include "common/program_files.h"

namespace listra {

namespace {

constexpr std::array<std::string_view, 14> UsageTable = {
    "Usage:  LISTRA inputfilename[.PRG] [outputfilename[.TXT]] [options]",
    "",
    "Options:",
    " /E=num     use the num-th entry in the T64 file (default: first)",
    " /L         don't put line numbers in output",
    " /P         don't convert text in quotes to PC ASCII",
    " /S         don't put spaces before and after BASIC commands",
    " /:         put commands separated by colon (:) in new lines",
    "",
    "Use .T64 as extension of input filename to load from T64 tape file.",
    "Or use .P00 as extension to load from a file in P00 format.",
    "Otherwise PRG file format is supposed.",
    "",
    "For KARVEL assembly sourcefiles, use:  LISTRA input output.ASM /LPS:",
};

// Takes '$' and one to four hex digits in either case, so the value cannot exceed 16 bits: "$C000"
// grows through $C, $C0 and $C00 to $C000. The setting is written only once every digit has
// passed, so a refused value leaves it empty.
bool SetLoadAddress(BasicListerSettings& settings, std::string_view value) {
    if (value.size() < 2 || value.size() > 5 || value.front() != '$') return false;
    unsigned address = 0;
    for (char digit : value.substr(1)) {
        const int digitValue = HexDigitValue(UpperAscii(digit));
        if (digitValue < 0) return false;
        address = address * 16 + static_cast<unsigned>(digitValue);
    }
    settings.TokenizeLoadAddress = static_cast<std::uint16_t>(address);
    return true;
}

// Rows with an empty second field are switches that set one bool; the two with a placeholder there
// have a handler that reads the value and returns false to reject it.
constexpr std::array<LongOption<BasicListerSettings>, 9> LongOptionTable = {{
    {"--utf8", "", SwitchFlag<BasicListerSettings, &BasicListerSettings::Utf8Output>,
     "write the text as UTF-8 with LF line ends, graphics and pi as Unicode draws them"},
    {"--control-names", "", SwitchFlag<BasicListerSettings, &BasicListerSettings::ControlNames>,
     "write control codes and graphics as names such as {clr}, {CBM-A}: text that --tokenize reads back"},
    {"--lower", "", SwitchFlag<BasicListerSettings, &BasicListerSettings::LowerCaseSet>,
     "list in the lower/upper-case character set: unshifted letters in lower case"},
    {"--relink", "", SwitchFlag<BasicListerSettings, &BasicListerSettings::Relink>,
     "follow the lines as LOAD relinks them (each ends at its zero byte), not their stored links"},
    {"--tokenize", "", SwitchFlag<BasicListerSettings, &BasicListerSettings::Tokenize>,
     "read a BASIC text (TEXTFILE [PRGFILE]) and write it as a tokenised program file"},
    {"--load-address", "$XXXX", SetLoadAddress, "with --tokenize: the program's start address (default $0801)"},
    {"--upper", "", SwitchFlag<BasicListerSettings, &BasicListerSettings::CapitalsUnshifted>,
     "with --tokenize: the text is typed in capitals, which are the unshifted letters"},
    {"--disk-file", "NAME",
     [](BasicListerSettings& settings, std::string_view value) {
         settings.DiskFileName = std::string(value);
         // An empty name must fail here, because an empty DiskFileName means that the option was
         // not given.
         return !value.empty();
     },
     "read the file NAME (* and ? match) of the disk image input"},
    {"--directory", "", SwitchFlag<BasicListerSettings, &BasicListerSettings::DiskDirectory>,
     "write the directory of the disk image input"},
}};

bool ParseOption(std::string_view option, BasicListerSettings& settings) {
    if (option.size() == 1) return false;
    // "/E=" without a number is too short for this branch and fails in the loop below, where 'E'
    // is no known letter.
    if (option.size() > 3 && (option[1] == 'E' || option[1] == 'e') && option[2] == '=')
        return ParseEntryNumber(option.substr(3), settings.EntryNumber);
    // Letters combine in one argument: "/LPS:" sets all four flags. Letters before an unknown one
    // have already taken effect when false is returned.
    for (char letter : option.substr(1)) {
        switch (letter) {
            case 'L':
            case 'l': settings.NoLineNumbers = true; break;
            case 'P':
            case 'p': settings.NoConversionInQuotes = true; break;
            case 'S':
            case 's': settings.NoBlanksAroundKeywords = true; break;
            case ':': settings.NewLineAtColons = true; break;
            default: return false;
        }
    }
    return true;
}

// Needs at least one file name, which ParseCommandLine has checked. The input name is completed
// first because the output name is derived from it when only one name was given.
CommandLineVerdict CompleteTokenizeCommandLine(const std::vector<std::string>& fileNames, bool slashOptionGiven,
                                               BasicListerSettings& settings) {
    // Slash options are tracked by a flag of their own since the settings cannot always show them:
    // "/E=1" leaves EntryNumber at its default.
    if (slashOptionGiven || settings.Utf8Output || settings.ControlNames || settings.LowerCaseSet || settings.Relink ||
        !settings.DiskFileName.empty() || settings.DiskDirectory)
        return Refused("option '--tokenize' takes only '--load-address' and '--upper'");
    settings.InputFileName = CompleteFileName(fileNames[0], ".TXT");
    settings.OutputFileName =
        CompleteFileName(fileNames.size() == 2 ? fileNames[1] : DerivedBaseName(settings.InputFileName), ".PRG");
    return {};
}

}  // namespace

CommandLineVerdict ParseCommandLine(const std::vector<std::string>& arguments, BasicListerSettings& settings) {
    std::vector<std::string> fileNames;
    bool slashOptionGiven = false;
    for (const std::string& argument : arguments) {
        if (IsLongOptionArgument(argument)) {
            // FrontEnd is defined at the end of this file but declared in the header, and being
            // constant-initialised it is ready before any code runs.
            CommandLineVerdict verdict = ReadLongOption(FrontEnd.LongOptionTable, argument, settings);
            if (!verdict) return verdict;
        } else if (!argument.empty() && argument.front() == '/' && !IsHostPathArgument(argument)) {
            // A leading '/' may also begin a path of the host; IsHostPathArgument decides, and
            // such an argument is taken as a file name below.
            if (!ParseOption(argument, settings)) return Refused();
            slashOptionGiven = true;
        } else {
            if (fileNames.size() == 2) return Refused();
            fileNames.push_back(LimitFileName(argument));
        }
    }
    if (fileNames.empty()) return Refused();
    if (settings.Tokenize) return CompleteTokenizeCommandLine(fileNames, slashOptionGiven, settings);
    // The address is tested for presence, not value, so even "$0000" is refused without
    // --tokenize.
    if (settings.CapitalsUnshifted || settings.TokenizeLoadAddress)
        return Refused("options '--upper' and '--load-address' go with '--tokenize'");

    settings.InputFileName = CompleteFileName(fileNames[0], ".PRG");
    // The disk options are checked against the completed input name, so this has to follow the
    // line above.
    if (std::string note = DiskOptionsRefusal(settings.InputFileName, settings.DiskFileName, settings.DiskDirectory);
        !note.empty())
        return Refused(note);
    settings.InputIsT64 = HasExtension(settings.InputFileName, ".T64");
    settings.OutputFileName =
        CompleteFileName(fileNames.size() == 2 ? fileNames[1] : DerivedBaseName(settings.InputFileName), ".TXT");
    return {};
}

constinit const ProgramFrontEnd<BasicListerSettings> FrontEnd = {
    "listra", ListraBanner, UsageTable, LongOptionTable, 24, ParseCommandLine,
};

}  // namespace listra

/*
 * Turns the command line into AssemblerSettings, or into a refusal. ParseCommandLine sorts each
 * argument into a long option, a slash or dash option, or a file name, in that order of tests.
 * Long options go through a table whose rows each carry the function that stores the value, while
 * the short ones are read letter by letter. Only after the last argument are names completed, the
 * output format settled and options checked against each other, so options may come in any order.
 */
#include "assembler/options.h"

#include <array>

#include "assembler/banner.h"
#include "assembler/report.h"
#include "assembler/warnings.h"
#include "common/ascii_case.h"
#include "common/disk_files.h"
#include "common/file_names.h"
#include "common/host_files.h"

namespace karvel {

namespace {

// ParseOption has to accept the same short options as are listed here; the long options bring
// their help text in their own table.
constexpr std::array<std::string_view, 13> UsageTable = {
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

// A count of at most five digits, as the assembler's other numbers are.
bool ReadCount(std::string_view text, unsigned& count) {
    // Five digits give at most 99999, so the sum below cannot overflow. "407" runs through 4, 40
    // and 407; "12x" is refused, but leaves 12 in count.
    if (text.empty() || text.size() > 5) return false;
    count = 0;
    for (const char digit : text) {
        if (digit < '0' || digit > '9') return false;
        count = count * 10 + static_cast<unsigned>(digit - '0');
    }
    return true;
}

// A row's function stores the value and returns whether it is acceptable; false refuses it.
// Several store before they judge, so settings may already have changed when an option is refused.
// A repeated option overwrites its earlier value, except where the row appends to a list.
constexpr std::array<LongOption<AssemblerSettings>, 12> LongOptionTable = {{
    {"--error-format", "gnu",
     [](AssemblerSettings& settings, std::string_view value) {
         settings.GnuDiagnostics = true;
         return value == "gnu";
     },
     "errors also on standard error as FILE:LINE:COLUMN: error: TEXT"},
    {"--max-errors", "N",
     [](AssemblerSettings& settings, std::string_view value) { return ReadCount(value, settings.MaxErrors); },
     "go on after an error until N errors are found (0: all); default 1"},
    {"--warnings", "",
     [](AssemblerSettings& settings, std::string_view) {
         settings.Warnings = true;
         return true;
     },
     "warn on standard error of lines that may not do what they look like"},
    {"--no-warn", "NAME",
     [](AssemblerSettings& settings, std::string_view value) {
         // Kept even when the name is unknown; the return value is what refuses it.
         settings.NoWarnings.emplace_back(value);
         return WarningNamed(value).has_value();
     },
     "leave out the warnings of one kind (repeatable)"},
    {"--warnings-as-errors", "",
     [](AssemblerSettings& settings, std::string_view) {
         // Turns the warnings on as well, so --warnings need not be given with it.
         settings.Warnings = settings.WarningsAsErrors = true;
         return true;
     },
     "warnings are errors: the run writes no program file"},
    {"--vice-labels", "FILE",
     [](AssemblerSettings& settings, std::string_view value) {
         settings.ViceLabelsName = LimitFileName(value);
         return true;
     },
     "write the labels as a label file for the VICE monitor"},
    {"--deps", "FILE",
     [](AssemblerSettings& settings, std::string_view value) {
         settings.DepsName = LimitFileName(value);
         return true;
     },
     "write a make dependency file of the files read"},
    {"--include-dir", "DIR",
     [](AssemblerSettings& settings, std::string_view value) {
         settings.IncludeDirectories.push_back(LimitFileName(value));
         return true;
     },
     "look for .INCLUDE and .INCBIN files in DIR (repeatable)"},
    {"--disk", "IMAGE",
     [](AssemblerSettings& settings, std::string_view value) {
         settings.DiskImageName = LimitFileName(value);
         // An empty name is refused here because ParseCommandLine takes an empty DiskImageName to
         // mean that --disk was not given.
         return !value.empty();
     },
     "also save the program into a D64, D71 or D81 disk image"},
    {"--disk-file", "NAME",
     [](AssemblerSettings& settings, std::string_view value) {
         settings.DiskFileName = TypedNameToPetscii(value);
         return IsSaveableDiskName(settings.DiskFileName);
     },
     "with --disk: the name on the disk (default: the program's)"},
    {"--disk-name", "NAME,ID",
     [](AssemblerSettings& settings, std::string_view value) {
         // Splits at the last comma, so the name may itself hold commas: "A,B,01" gives the name
         // "A,B" and the id "01".
         const std::size_t comma = value.rfind(',');
         if (comma == std::string_view::npos) return false;
         settings.DiskName = TypedNameToPetscii(value.substr(0, comma));
         settings.DiskId = TypedNameToPetscii(value.substr(comma + 1));
         // Both parts are judged after conversion, and the id must then be exactly two characters
         // long.
         return IsSaveableDiskName(settings.DiskName) && IsSaveableDiskName(settings.DiskId) &&
                settings.DiskId.size() == 2;
     },
     "with --disk: name and id of a disk image created"},
    // The driver starts the server before the banner; the row is here for --help.
    {"--lsp", "", [](AssemblerSettings&, std::string_view) { return true; },
     "be a language server for editors on standard input and output"},
}};

bool IsReportOption(std::string_view argument) {
    // The length test guards the two index reads. "/R=" alone passes here and counts as an option,
    // which ParseOption then refuses for its missing name.
    return argument.size() >= 3 && UpperAscii(argument[1]) == 'R' && argument[2] == '=';
}

// An absolute host path such as /tmp/x.asm is a file name, not an option; /R=... stays
// an option whatever follows it.
bool IsOptionArgument(std::string_view argument) {
    if (argument.empty()) return false;
    // A leading dash always makes an option, never a host path. Long options have been taken out
    // by ParseCommandLine before this is asked.
    if (argument.front() == '-') return true;
    if (argument.front() != '/') return false;
    return IsReportOption(argument) || !IsHostPathArgument(argument);
}

bool ParseOption(std::string_view argument, AssemblerSettings& settings) {
    // A lone "/" or "-" names no option.
    if (argument.size() == 1) return false;
    AssemblyOptions& options = settings.Options;
    // R is tested before the letter loop because it takes the whole rest of the argument: "/R=OUT"
    // gives the name OUT. Within a group of letters, as in "/SR=OUT", the R reaches the default
    // case and is refused.
    if (UpperAscii(argument[1]) == 'R') {
        if (argument.size() <= 3 || argument[2] != '=') return false;
        options.ReportName = LimitFileName(argument.substr(3));
        return true;
    }
    // Letters may be joined: "/SL6" sets three options. With "/SX" the symbol table is already
    // switched on when the X is refused.
    for (char character : argument.substr(1)) {
        switch (UpperAscii(character)) {
            case 'S': options.WriteSymbolTable = true; break;
            case 'L': options.WriteCompilingList = true; break;
            case 'T': options.WriteSummary = true; break;
            case '6': settings.ForceT64 = true; break;
            case '0': settings.ForceP00 = true; break;
            default: return false;
        }
    }
    return true;
}

}  // namespace

CommandLineVerdict ParseCommandLine(const std::vector<std::string>& arguments, AssemblerSettings& settings) {
    // Starts from defaults, so nothing from an earlier call remains.
    settings = AssemblerSettings();
    AssemblyOptions& options = settings.Options;
    for (const std::string& argument : arguments) {
        if (IsLongOptionArgument(argument)) {
            // Reached through FrontEnd, which is defined at the end and holds both this table and
            // a pointer to this function.
            CommandLineVerdict verdict = ReadLongOption(FrontEnd.LongOptionTable, argument, settings);
            if (!verdict) return verdict;
        } else if (IsOptionArgument(argument)) {
            if (!ParseOption(argument, settings)) return Refused();
        } else if (settings.SourceName.empty()) {
            // The first plain argument is the source and the second the output; a further one is
            // refused.
            settings.SourceName = LimitFileName(argument);
        } else if (options.OutputName.empty()) {
            options.OutputName = LimitFileName(argument);
        } else {
            return Refused();
        }
    }
    if (settings.SourceName.empty()) return Refused();

    // Names keep the case they were given in; names derived from the source take the
    // case the source has on disk.
    settings.SourceName = CompleteFileName(settings.SourceName, ".ASM");
    // Taken after the source name is completed, and used only when no output name was given.
    const std::string derived = DerivedBaseName(settings.SourceName);
    if (options.OutputName.empty()) options.OutputName = derived;
    if (settings.ForceT64) {
        options.OutputName = CompleteFileName(options.OutputName, ".T64");
        // With both /6 and /0 given, T64 wins; clearing the flag keeps /0 from also setting
        // OutputIsP00 below.
        settings.ForceP00 = false;
    } else if (settings.ForceP00) {
        options.OutputName = CompleteFileName(options.OutputName, ".P00");
    } else {
        options.OutputName = CompleteFileName(options.OutputName, ".PRG");
    }
    // Looks at the completed name as well as the flag, so an output name ending in .T64 selects
    // the format without /6.
    settings.OutputIsT64 = settings.ForceT64 || HasExtension(options.OutputName, ".T64");
    settings.OutputIsP00 = settings.ForceP00 || HasExtension(options.OutputName, ".P00");

    DecideReportName(options, settings.SourceName);
    // The disk id needs no test of its own, as --disk-name sets it together with the name. When
    // both options lack --disk, the message names --disk-name.
    if (settings.DiskImageName.empty() && !(settings.DiskFileName.empty() && settings.DiskName.empty()))
        return Refused(std::string(settings.DiskName.empty() ? "option '--disk-file'" : "option '--disk-name'") +
                       " needs '--disk'");
    // Without --disk-name the disk is named after the image file, and DiskId keeps its default.
    if (!settings.DiskImageName.empty() && settings.DiskName.empty())
        settings.DiskName = DiskNameOfProgram(settings.DiskImageName);
    return {};
}

// The long options' help begins under the usage text's option help.
constinit const ProgramFrontEnd<AssemblerSettings> FrontEnd = {
    "karvel", KarvelBanner, UsageTable, LongOptionTable, 27, ParseCommandLine,
};

}  // namespace karvel

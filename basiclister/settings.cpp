#include "basiclister/settings.h"

#include <array>

#include "basiclister/banner.h"
#include "common/disk_files.h"
#include "common/file_names.h"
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

constexpr std::array<LongOption<BasicListerSettings>, 4> LongOptionTable = {{
    {"--utf8", "", SwitchFlag<BasicListerSettings, &BasicListerSettings::Utf8Output>,
     "write the text as UTF-8 with LF line ends"},
    {"--control-names", "", SwitchFlag<BasicListerSettings, &BasicListerSettings::ControlNames>,
     "write control codes in quotes as names such as {clr}"},
    {"--disk-file", "NAME",
     [](BasicListerSettings& settings, std::string_view value) {
         settings.DiskFileName = std::string(value);
         return !value.empty();
     },
     "read the file NAME (* and ? match) of the disk image input"},
    {"--directory", "", SwitchFlag<BasicListerSettings, &BasicListerSettings::DiskDirectory>,
     "write the directory of the disk image input"},
}};

bool ParseOption(std::string_view option, BasicListerSettings& settings) {
    if (option.size() == 1) return false;
    if (option.size() > 3 && (option[1] == 'E' || option[1] == 'e') && option[2] == '=')
        return ParseEntryNumber(option.substr(3), settings.EntryNumber);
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

}  // namespace

CommandLineVerdict ParseCommandLine(const std::vector<std::string>& arguments, BasicListerSettings& settings) {
    std::vector<std::string> fileNames;
    for (const std::string& argument : arguments) {
        if (IsLongOptionArgument(argument)) {
            CommandLineVerdict verdict = ReadLongOption(FrontEnd.LongOptionTable, argument, settings);
            if (!verdict) return verdict;
        } else if (!argument.empty() && argument.front() == '/' && !IsHostPathArgument(argument)) {
            if (!ParseOption(argument, settings)) return Refused();
        } else {
            if (fileNames.size() == 2) return Refused();
            fileNames.push_back(LimitFileName(argument));
        }
    }
    if (fileNames.empty()) return Refused();

    settings.InputFileName = CompleteFileName(fileNames[0], ".PRG");
    if (std::string note = DiskOptionsRefusal(settings.InputFileName, settings.DiskFileName, settings.DiskDirectory);
        !note.empty())
        return Refused(note);
    settings.InputIsT64 = HasExtension(settings.InputFileName, ".T64");
    settings.OutputFileName =
        CompleteFileName(fileNames.size() == 2 ? fileNames[1] : DerivedBaseName(settings.InputFileName), ".TXT");
    return {};
}

constinit const ProgramFrontEnd<BasicListerSettings> FrontEnd = {
    "listra", ListraBanner, UsageTable, LongOptionTable, 18, ParseCommandLine,
};

}  // namespace listra

#pragma once
// What the three programs share of their start: the exit codes, the "Error:  " line,
// the banner, --help and --version, the usage text, and the long options read from
// one table per program. An argument beginning with "--" is a long option (the
// slash-option command lines never hold one); --help and --version anywhere on the
// command line answer before anything else is read.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int ExitDone = 0;
inline constexpr int ExitUsage = 1;
// DORMIK's and LISTRA's error messages, KARVEL's "Not enough memory".
inline constexpr int ExitError = 2;

// Prints "Error:  " and the message; returns the exit code to end with.
int Fail(std::string_view message, int exitCode = ExitError);

// One line on standard error, after what standard output holds so far.
void StandardErrorLine(std::string_view text);

// What reading a command line came to. Refused means the usage text is due; the note
// says, for standard error, what the usage text alone would not.
struct CommandLineVerdict {
    bool Accepted = true;
    std::string Note;
    explicit operator bool() const { return Accepted; }
};

inline CommandLineVerdict Refused(std::string note = {}) { return {false, std::move(note)}; }

// One long option of a program: --NAME or --NAME=VALUE.
template <typename Settings>
struct LongOption {
    std::string_view Name;       // with its leading "--"
    std::string_view ValueName;  // empty: the option takes no value; else how --help shows the value
    // Stores the option; false when the value is refused. Values are never empty.
    bool (*Set)(Settings& settings, std::string_view value);
    std::string_view Help;
};

// The setter of a long option without a value that switches one flag of the settings.
template <typename Settings, bool Settings::*Flag, bool Value = true>
bool SwitchFlag(Settings& settings, std::string_view) {
    settings.*Flag = Value;
    return true;
}

inline bool IsLongOptionArgument(std::string_view argument) { return argument.starts_with("--"); }

enum class InformationRequest { None, Help, Version };

// --help wins over --version.
InformationRequest FindInformationRequest(const std::vector<std::string>& arguments);

// The options every program knows, answered before the command line is read.
struct InformationOption {
    std::string_view Name;
    std::string_view Help;
};
extern const std::span<const InformationOption> InformationOptionTable;

// "option '--deps' needs a value: --deps=FILE"
std::string NeedsValueNote(std::string_view name, std::string_view valueName);

// Reads one argument that begins with "--" into the settings: --NAME for an option
// without a value, --NAME=VALUE with a value that is not empty.
template <typename Settings>
CommandLineVerdict ReadLongOption(std::span<const LongOption<Settings>> table, std::string_view argument,
                                  Settings& settings) {
    const std::size_t equals = argument.find('=');
    const std::string name(argument.substr(0, equals));
    const bool valueGiven = equals != std::string_view::npos;
    for (const LongOption<Settings>& option : table) {
        if (option.Name != name) continue;
        if (option.ValueName.empty()) {
            if (valueGiven) return Refused("option '" + name + "' takes no value");
        } else if (!valueGiven || equals + 1 == argument.size()) {
            return Refused(NeedsValueNote(name, option.ValueName));
        }
        if (!option.Set(settings, valueGiven ? argument.substr(equals + 1) : std::string_view()))
            return Refused("invalid value in '" + std::string(argument) + "'");
        return {};
    }
    for (const InformationOption& option : InformationOptionTable) {
        if (option.Name != name) continue;
        if (valueGiven) return Refused("option '" + name + "' takes no value");
        return {};  // answered before the command line was read
    }
    return Refused("unknown option '" + std::string(argument) + "'");
}

// The parts of a program's front end, one record per program.
template <typename Settings>
struct ProgramFrontEnd {
    std::string_view Name;  // as notes on standard error begin: "karvel"
    std::string_view Banner;
    std::span<const std::string_view> UsageTable;
    std::span<const LongOption<Settings>> LongOptionTable;
    std::size_t HelpColumn;  // where the help texts of the long options begin in --help
    // Reads the arguments into the settings and completes the file names.
    CommandLineVerdict (*ParseCommandLine)(const std::vector<std::string>& arguments, Settings& settings);
};

// One line of --help: " --name=VALUE", blanks up to the column, the help text.
std::string LongOptionHelpLine(std::string_view name, std::string_view valueName, std::string_view help,
                               std::size_t helpColumn);

void PrintBanner(std::string_view banner);
void PrintUsage(std::span<const std::string_view> usageTable);
// The usage text, an empty line and the help lines (the information options last).
void PrintHelp(std::span<const std::string_view> usageTable, const std::vector<std::string>& longOptionLines,
               std::size_t helpColumn);
// The refused command line's note on standard error, then the usage text.
void PrintRefusal(std::string_view programName, const CommandLineVerdict& verdict,
                  std::span<const std::string_view> usageTable);

template <typename Settings>
std::vector<std::string> LongOptionHelpLines(const ProgramFrontEnd<Settings>& program) {
    std::vector<std::string> lines;
    for (const LongOption<Settings>& option : program.LongOptionTable)
        lines.push_back(LongOptionHelpLine(option.Name, option.ValueName, option.Help, program.HelpColumn));
    return lines;
}

// The start of every run: the banner and an empty line, then --help or --version, or
// the command line read into the settings. Returns the exit code when the run ends
// here (help, version, usage text); nothing when it goes on.
template <typename Settings>
std::optional<int> StartProgram(const ProgramFrontEnd<Settings>& program, const std::vector<std::string>& arguments,
                                Settings& settings) {
    PrintBanner(program.Banner);
    switch (FindInformationRequest(arguments)) {
        case InformationRequest::Help:
            PrintHelp(program.UsageTable, LongOptionHelpLines(program), program.HelpColumn);
            return ExitDone;
        case InformationRequest::Version: return ExitDone;  // the banner says it
        case InformationRequest::None: break;
    }
    const CommandLineVerdict verdict = program.ParseCommandLine(arguments, settings);
    if (verdict) return std::nullopt;
    PrintRefusal(program.Name, verdict, program.UsageTable);
    return ExitUsage;
}

/*
 * Prints what the programs show at their start and finds --help and --version among the arguments.
 * Normal text goes to the console, and only the note of a refused command line goes to standard
 * error. The table of information options feeds both the help text here and the option reading in
 * the header.
 */
#include "common/program_front_end.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/host_files.h"

namespace {

constexpr std::array<InformationOption, 2> InformationOptions = {{
    {"--help", "show this text"},
    {"--version", "show the version"},
}};

}  // namespace

// Set at compile time, so code running before main can already use it. It only views the array
// above, which lives as long as the program.
constinit const std::span<const InformationOption> InformationOptionTable(InformationOptions);

// Hands the exit code back, so a caller can print and return in one statement.
int Fail(std::string_view message, int exitCode) {
    ConsoleLine("Error:  " + std::string(message));
    return exitCode;
}

void StandardErrorLine(std::string_view text) {
    // Where both streams go to one place, the note lands between the screen lines it belongs to.
    if (std::fflush(stdout) != 0) FailInputOutput("standard output");
    if (std::fwrite(text.data(), 1, text.size(), stderr) != text.size() || std::fputc('\n', stderr) == EOF)
        FailInputOutput("standard error");
}

// --version is only remembered, because a later --help still wins: "--version --help" gives Help.
// Only whole arguments match.
InformationRequest FindInformationRequest(const std::vector<std::string>& arguments) {
    InformationRequest request = InformationRequest::None;
    for (const std::string& argument : arguments) {
        if (argument == "--help") return InformationRequest::Help;
        if (argument == "--version") request = InformationRequest::Version;
    }
    return request;
}

std::string NeedsValueNote(std::string_view name, std::string_view valueName) {
    std::string note = "option '" + std::string(name) + "' needs a value: ";
    return note.append(name).append("=").append(valueName);
}

std::string LongOptionHelpLine(std::string_view name, std::string_view valueName, std::string_view help,
                               std::size_t helpColumn) {
    std::string line = " " + std::string(name);
    if (!valueName.empty()) line += "=" + std::string(valueName);
    // At least two blanks follow the option even past the column: with column 20, a line of 7
    // characters is filled to 20, one of 25 to 27.
    line.resize(std::max(line.size() + 2, helpColumn), ' ');
    return line + std::string(help);
}

void PrintBanner(std::string_view banner) {
    ConsoleLine(banner);
    ConsoleLine("");
}

void PrintUsage(std::span<const std::string_view> usageTable) {
    for (std::string_view line : usageTable) ConsoleLine(line);
}

void PrintHelp(std::span<const std::string_view> usageTable, const std::vector<std::string>& longOptionLines,
               std::size_t helpColumn) {
    PrintUsage(usageTable);
    ConsoleLine("");
    ConsoleLine("Long options:");
    for (const std::string& line : longOptionLines) ConsoleLine(line);
    for (const InformationOption& option : InformationOptionTable)
        ConsoleLine(LongOptionHelpLine(option.Name, "", option.Help, helpColumn));
}

// The note comes first; when it is empty, the usage text stands alone.
void PrintRefusal(std::string_view programName, const CommandLineVerdict& verdict,
                  std::span<const std::string_view> usageTable) {
    if (!verdict.Note.empty()) StandardErrorLine(std::string(programName) + ": " + verdict.Note);
    PrintUsage(usageTable);
}

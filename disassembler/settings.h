#pragma once
// The command line of DORMIK: its options, file names and usage text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/program_front_end.h"
#include "disassembler/hints.h"
#include "disassembler/source_syntax.h"

namespace dormik {

struct DisassemblerSettings {
    // Completed after parsing, in the case given (shown upper-cased).
    std::string InputFileName;
    std::string OutputFileName;
    std::uint16_t EntryNumber = 1;
    bool InfoOnly = false;        // /I
    bool AssemblySource = false;  // /R
    bool HexDump = false;         // /X
    bool AsciiDump = false;       // /A
    bool StopAtBrk = false;       // /B
    bool StopAtInvalid = false;   // /L
    bool SkipInvalid = false;     // /S
    bool StartGiven = false;
    std::uint16_t RequestedStart = 0;
    bool EndGiven = false;
    std::uint16_t RequestedEnd = 0;
    bool InputIsT64 = false;
    std::string CommentPrefix;  // "; " with /R
    // --labels: the assembly source with labels, code told from data by following the
    // program; --entry=$XXXX adds an entry point of that walk (in the order given).
    bool Labels = false;
    std::vector<std::uint16_t> EntryPoints;
    // --hints=FILE: what a person found out about the program (the driver reads it).
    std::string HintsFileName;
    std::vector<Hint> Hints;
    bool SystemNames = true;  // --no-system-names clears it: operands outside the range stay numbers
    // --syntax=NAME: the assembler that the source of --labels is written for.
    SourceSyntax Syntax = SourceSyntax::Karvel;
    bool SyntaxGiven = false;
    bool Utf8Output = false;  // --utf8: UTF-8 text with LF line ends
    // --disk-file=NAME reads the input as a disk image and takes the file NAME from
    // it; --directory writes the image's directory instead.
    std::string DiskFileName;
    bool DiskDirectory = false;
    // Filled by loading: the range the loader filled and the range the output covers.
    std::uint16_t LoadStart = 0;
    std::uint16_t LoadEnd = 0;
    std::uint16_t Start = 0;
    std::uint16_t End = 0;
};

// Reads one option argument (it begins with '/') into the settings; false when the
// option is not acceptable.
bool ParseOption(std::string_view argument, DisassemblerSettings& settings);

// Reads all arguments (without the program name) and completes the file names.
// Refused when the usage text is due.
CommandLineVerdict ParseCommandLine(const std::vector<std::string>& arguments, DisassemblerSettings& settings);

extern const ProgramFrontEnd<DisassemblerSettings> FrontEnd;

}  // namespace dormik

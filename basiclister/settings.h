#pragma once
// LISTRA's settings record and its command line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct BasicListerSettings {
    std::string InputFileName;   // completed with ".PRG" in the case given (shown upper-cased)
    std::string OutputFileName;  // completed with ".TXT" in the case given (shown upper-cased)
    std::uint16_t EntryNumber = 1;
    bool NoLineNumbers = false;          // /L
    bool NoConversionInQuotes = false;   // /P
    bool NoBlanksAroundKeywords = false; // /S
    bool NewLineAtColons = false;        // /:
    bool Utf8Output = false;             // --utf8: UTF-8 text with LF line ends
    bool ControlNames = false;           // --control-names: {clr} for $93 in quotes
    bool InputIsT64 = false;
    std::uint16_t LoadStart = 0;  // first and last loaded address, inclusive
    std::uint16_t LoadEnd = 0;
};

// The usage text, one entry per screen line.
extern const std::vector<std::string_view> ListraUsageLines;
// The long options, one line each, for --help after the usage text.
extern const std::vector<std::string_view> ListraLongOptionLines;

// Reads the arguments (without the program name) into the settings and completes
// the file names. False means the command line is not acceptable: show the usage.
// The long options are exactly --utf8 and --control-names; any other argument that
// begins with "--" is refused like an unknown option, and any other that does not
// begin with '/' is a file name, as it always was.
bool ParseBasicListerArguments(const std::vector<std::string_view>& arguments,
                               BasicListerSettings& settings);

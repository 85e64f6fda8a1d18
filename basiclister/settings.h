#pragma once
// LISTRA's settings record and its command line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/program_front_end.h"

namespace listra {

struct BasicListerSettings {
    std::string InputFileName;   // completed with ".PRG" in the case given (shown upper-cased)
    std::string OutputFileName;  // completed with ".TXT" in the case given (shown upper-cased)
    std::uint16_t EntryNumber = 1;
    bool NoLineNumbers = false;                        // /L
    bool NoConversionInQuotes = false;                 // /P
    bool NoBlanksAroundKeywords = false;               // /S
    bool NewLineAtColons = false;                      // /:
    bool Utf8Output = false;                           // --utf8: UTF-8 text with LF line ends
    bool ControlNames = false;                         // --control-names: {clr} for $93, text that tokenises back
    bool LowerCaseSet = false;                         // --lower: the lower/upper-case character set's view
    bool Relink = false;                               // --relink: lines end at their zero byte, links ignored
    bool Tokenize = false;                             // --tokenize: text in, program file out
    bool CapitalsUnshifted = false;                    // --upper: a listing typed in capitals
    std::optional<std::uint16_t> TokenizeLoadAddress;  // --load-address=$XXXX
    std::string DiskFileName;                          // --disk-file=NAME: the file NAME of a disk image input
    bool DiskDirectory = false;                        // --directory: the image's directory as the text
    bool InputIsT64 = false;
    std::uint16_t LoadStart = 0;  // first and last loaded address, inclusive
    std::uint16_t LoadEnd = 0;
};

// With --tokenize the input file name is the text's (completed with ".TXT") and
// the output name the program file's (".PRG").
// Reads the arguments (without the program name) into the settings and completes
// the file names. Refused when the usage text is due. Any argument that begins
// with "--" is a long option, any other that does not begin with '/' is a file name.
CommandLineVerdict ParseCommandLine(const std::vector<std::string>& arguments, BasicListerSettings& settings);

extern const ProgramFrontEnd<BasicListerSettings> FrontEnd;

}  // namespace listra

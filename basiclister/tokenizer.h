#pragma once
// BASIC text to a tokenised C64 BASIC V2 program, one BASIC line per numbered text
// line, each crunched the way the C64 crunches a line typed into its screen editor.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace listra {

struct TokenizerSettings {
    // Letters typed in capitals are the unshifted ones (and lower case the shifted
    // ones), as magazines printed their listings; otherwise the other way round.
    bool CapitalsUnshifted = false;
    // Where the program goes; when empty, the text's ";NAME ==XXXX==" header line
    // says so, or else $0801.
    std::optional<std::uint16_t> LoadAddress;
};

struct TokenizedProgram {
    std::uint16_t LoadAddress = 0x0801;
    std::vector<std::uint8_t> Bytes;  // from the load address on, the end link included
};

struct TokenizerFailure {
    std::size_t TextLine = 0;  // 1 for the first line of the text
    std::string Message;
};

struct TokenizerResult {
    std::optional<TokenizedProgram> Program;
    TokenizerFailure Failure;  // when there is no program
};

TokenizerResult TokenizeBasicText(std::string_view text, const TokenizerSettings& settings);

// One BASIC line's text (what follows the line number) crunched into its bytes, or
// the message of what the text holds that cannot be typed.
struct CrunchedLine {
    std::vector<std::uint8_t> Bytes;
    std::string Failure;  // empty when crunched
};
CrunchedLine CrunchLineText(std::string_view text, bool capitalsUnshifted);

}  // namespace listra

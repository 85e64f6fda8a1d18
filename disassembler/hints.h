#pragma once
// The hints file of --labels: what a person found out about a program, one hint a
// line, read into plain records before anything is written. A line that cannot be
// read stops the run; whether a hint holds for the program is the source writer's
// question, and one that does not hold is only warned about.
//
//   hints   ::= line*
//   line    ::= blank* (hint blank*)? (';' any*)?     (comment hints keep their ';')
//   hint    ::= 'entry' address | 'label' address name | 'comment' address text
//             | ('code' | 'bytes' | 'words' | 'table' | 'rtstable' | 'petscii' | 'screen') range
//   address ::= '$' hexDigit{1,4}
//   range   ::= address ('-' '$'? hexDigit{1,4})?

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dormik {

enum class HintKind : std::uint8_t {
    Entry,        // an entry point of the walk
    Label,        // a name for an address, in the range or outside it
    Code,         // instructions one after the other from First to Last
    Bytes,        // .BYTE lines
    Words,        // .WORD lines of numbers
    Table,        // .WORD lines of addresses, each an entry point
    ReturnTable,  // .WORD lines of addresses less one, as RTS uses them
    Petscii,      // PETSCII text
    Screen,       // screen-code text
    Comment,      // a comment at the line of the address
};

struct Hint {
    HintKind Kind = HintKind::Entry;
    unsigned Line = 0;  // in the hints file, from 1
    std::uint16_t First = 0;
    std::uint16_t Last = 0;  // First for the kinds of one address
    std::string Text;        // the name (upper case) of a label, the text of a comment
};

// The hints in the order of their lines, or the first line that could not be read.
struct HintsReading {
    std::vector<Hint> Hints;
    unsigned ErrorLine = 0;  // 0 when every line was read
    std::string Error;
    bool Failed() const { return ErrorLine != 0; }
};

// A hint that does not hold for the program: the run goes on without it.
struct HintWarning {
    unsigned Line = 0;
    std::string Message;
};

// Names are at most this long: the assembler tells names apart by so many characters.
inline constexpr std::size_t LongestHintName = 16;

HintsReading ReadHints(std::string_view text);

// Whether the assembler takes the text (in any case) as a name of an address that no
// name of DORMIK's own can be: a letter, then letters, digits and "_", no mnemonic,
// no register, and not of the forms L1234 and ZP_12.
bool IsUsableLabelName(std::string_view name);

}  // namespace dormik

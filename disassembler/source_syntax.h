#pragma once
// The assemblers that --labels writes source for, and everything in which their
// sources differ: how the address and the load address are given, labels and
// constants, the data and text directives and the encodings each text directive has,
// how an operand below $0100 keeps its absolute form, comments, and the words a name
// may not be. The writer of --labels asks here and nowhere else.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/instruction_set.h"
#include "disassembler/text_runs.h"

namespace dormik {

enum class SourceSyntax : std::uint8_t { Karvel, Tass64, Acme, Ca65 };

// How one assembler writes text of one encoding: its directive and what it makes of
// each character; no directive where the assembler has none. Before and After are
// statements around the line (64tass switches to screen codes and back).
struct TextDirectiveForm {
    std::string_view Directive;
    CharacterConversion Conversion = nullptr;
    std::string_view Before;
    std::string_view After;
};

struct SyntaxRules {
    std::string_view Name;  // as --syntax takes it
    // The address the bytes start at; with LoadAddressWord the source also writes the
    // two bytes of the load address itself, in front of them (ld65's plain binary).
    std::string_view OriginDirective;
    bool LoadAddressWord;
    std::string_view LabelEnd;      // after a label's name where the label is defined
    std::string_view ConstantSign;  // between a constant's name and its value
    std::string_view ByteDirective;
    std::string_view WordDirective;
    // An assembler takes the zero-page form for an operand below $0100 unless told:
    // a mark after the mnemonic or one in front of the operand. KARVEL reads every
    // name as absolute, so a zero-page constant is enough for it.
    std::string_view AbsoluteAfterMnemonic;
    std::string_view AbsoluteBeforeOperand;
    bool AccumulatorOperand;                                // ASL A, not ASL
    std::string_view EscapedInText;                         // characters that take a backslash between quotes
    std::string_view CommentStart;                          // starts a comment to the end of the line
    bool MnemonicsReserved;                                 // a name may not be a mnemonic
    std::span<const std::string_view> Reserved;             // further words a name may not be, in capitals
    std::array<TextDirectiveForm, TextEncodingCount> Text;  // in the order of TextEncoding
};

// The syntax that --syntax names (karvel, 64tass, acme, ca65).
std::optional<SourceSyntax> SyntaxNamed(std::string_view name);

// The lines of one assembler's source.
class SourceDialect {
public:
    explicit SourceDialect(SourceSyntax syntax);

    const SyntaxRules& Rules() const { return *rules_; }
    const TextDirectives& Text() const { return *text_; }

    // The statements in front of the bytes of Start..End.
    std::vector<std::string> OriginStatements(std::uint16_t start, std::uint16_t end) const;

    // A name from outside (the C64's names) as written: a reserved word gets an
    // underscore after it. The labels' own names (L0801, START, ZP_12) are never one.
    std::string Name(std::string_view name) const;
    std::string LabelDefinition(std::string_view name) const;
    // The name goes through Name; the value has two hex digits below $0100, else four.
    std::string ConstantDefinition(std::string_view name, std::uint32_t value) const;

    // Whether an operand that names the address must be marked to keep the absolute
    // form of the instruction.
    bool KeepsAbsolute(const DecodedOpcode& decoded, std::uint32_t target) const;

    // An instruction as the shared instruction text writes it (numbers only), in this
    // syntax.
    std::string PlainInstruction(std::string_view text, AddressingMode mode) const;

    std::string ByteStatement(std::span<const std::uint8_t> bytes) const;
    std::string WordStatement(std::span<const std::uint16_t> words) const;

    // A text directive line for bytes of an encoding the assembler has, with the
    // statements to put before and after it (empty when there are none).
    struct TextLines {
        std::string Before;
        std::string Statement;
        std::string After;
    };
    TextLines TextStatement(TextEncoding encoding, std::span<const std::uint8_t> bytes) const;

private:
    const SyntaxRules* rules_;
    const TextDirectives* text_;
};

}  // namespace dormik

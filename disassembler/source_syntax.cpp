/*
 * Turns disassembled code and data into source lines for one of four assemblers. A fixed table
 * holds the words and marks in which they differ, and SourceDialect builds its lines from the row
 * its constructor picks. Text takes a second path: the conversions in that row are inverted once
 * into tables from byte to source character, which TextStatement then reads. The rows, the text
 * tables and the SourceSyntax values must stay in the same order, since the enum value is the
 * index into both. Apart from those static tables there is no shared state, so the methods can be
 * called in any order.
 */
#include "disassembler/source_syntax.h"

#include <algorithm>
#include <array>

#include "common/ascii_case.h"
#include "common/charsets.h"
#include "common/hex_text.h"

namespace dormik {

using enum AddressingMode;

namespace {

// For directives that store the ASCII code as it stands, so 'A' gives $41.
std::uint8_t Unchanged(std::uint8_t character) { return character; }

bool IsUpper(std::uint8_t character) { return character >= 'A' && character <= 'Z'; }
bool IsLower(std::uint8_t character) { return character >= 'a' && character <= 'z'; }

// ACME's !pet: the letters swap case into PETSCII (capitals to the shifted ones),
// everything else stays.
std::uint8_t AcmePetscii(std::uint8_t character) {
    // 'A' is $41 and becomes $C1.
    if (IsUpper(character)) return static_cast<std::uint8_t>(character + 0x80);
    // 'a' is $61 and becomes $41, the unshifted PETSCII letter.
    if (IsLower(character)) return static_cast<std::uint8_t>(character - 0x20);
    return character;
}

// ACME's !scr: @, the capitals and [ \ ] ^ _ move to the screen codes of the
// lower/upper-case set, small letters to 1-26, ` to $40; the rest stays.
std::uint8_t AcmeScreenCode(std::uint8_t character) {
    if (character == '@') return 0;
    // '[' is $5B and becomes $1B.
    if (character >= '[' && character <= '_') return static_cast<std::uint8_t>(character - 0x40);
    if (character == '`') return 0x40;
    // 'a' is $61 and becomes 1. Capitals fall through to the last line and keep $41-$5A.
    if (IsLower(character)) return static_cast<std::uint8_t>(character - 0x60);
    return character;
}

// 64tass's "screen" encoding: $40-$5F to 0-$1F and $60-$7E to $40-$5E, so its
// capitals are the letters of the upper-case set.
std::uint8_t TassScreenCode(std::uint8_t character) {
    // 'A' is $41 and becomes 1, while 'a' ($61) becomes $41 in the next line. Blank, digits and
    // punctuation below $40 stay as they are.
    if (character >= 0x40 && character <= 0x5F) return static_cast<std::uint8_t>(character - 0x40);
    if (character >= 0x60 && character <= 0x7E) return static_cast<std::uint8_t>(character - 0x20);
    return character;
}

// In capitals because Name compares the capitalised form of a name with these.
constexpr std::array<std::string_view, 3> Ca65RegistersTable = {"A", "X", "Y"};

// The null conversion leaves the encoding's table all zero, so RunAt finds no run for it and
// TextStatement is not to be asked for it.
constexpr TextDirectiveForm NoDirective{"", nullptr, "", ""};

constexpr TextDirectiveForm Directive(std::string_view name, CharacterConversion conversion) {
    return {name, conversion, "", ""};
}

// 64tass writes screen codes in its "screen" encoding and text in "none", which
// keeps the bytes.
constexpr TextDirectiveForm TassScreenText{".TEXT", TassScreenCode, ".ENC \"screen\"", ".ENC \"none\""};

// The rows follow SourceSyntax.
constexpr std::array<SyntaxRules, 4> SyntaxTable = {{
    {
        .Name = "karvel",
        .OriginDirective = "* = ",
        .LoadAddressWord = false,
        .LabelEnd = "",
        .ConstantSign = " = ",
        .ByteDirective = ".BYTE",
        .WordDirective = ".WORD",
        .AbsoluteAfterMnemonic = "",
        .AbsoluteBeforeOperand = "",
        .AccumulatorOperand = true,
        .EscapedInText = "",
        .CommentStart = ";",
        .MnemonicsReserved = false,
        .Reserved = {},
        .Text = {NoDirective, Directive(".TEXT", PcToPetscii), Directive(".ASC", Unchanged),
                 Directive(".SCRU", PcToScreenUpper), Directive(".SCRL", PcToScreenLower)},
    },
    {
        .Name = "64tass",
        .OriginDirective = "* = ",
        .LoadAddressWord = false,
        .LabelEnd = "",
        .ConstantSign = " = ",
        .ByteDirective = ".BYTE",
        .WordDirective = ".WORD",
        .AbsoluteAfterMnemonic = "",
        .AbsoluteBeforeOperand = "@w ",
        .AccumulatorOperand = true,
        .EscapedInText = "",
        .CommentStart = ";",
        .MnemonicsReserved = true,
        .Reserved = {},
        .Text = {NoDirective, NoDirective, Directive(".TEXT", Unchanged), TassScreenText, TassScreenText},
    },
    {
        .Name = "acme",
        .OriginDirective = "* = ",
        .LoadAddressWord = false,
        .LabelEnd = "",
        .ConstantSign = " = ",
        .ByteDirective = "!BYTE",
        .WordDirective = "!WORD",
        .AbsoluteAfterMnemonic = "+2",
        .AbsoluteBeforeOperand = "",
        .AccumulatorOperand = false,
        .EscapedInText = "\\",
        .CommentStart = ";",
        .MnemonicsReserved = true,
        .Reserved = {},
        .Text = {NoDirective, Directive("!PET", AcmePetscii), Directive("!TEXT", Unchanged),
                 Directive("!SCR", AcmeScreenCode), Directive("!SCR", AcmeScreenCode)},
    },
    {
        .Name = "ca65",
        .OriginDirective = ".ORG ",
        .LoadAddressWord = true,
        .LabelEnd = ":",
        .ConstantSign = " = ",
        .ByteDirective = ".BYTE",
        .WordDirective = ".WORD",
        .AbsoluteAfterMnemonic = "",
        .AbsoluteBeforeOperand = "a:",
        .AccumulatorOperand = true,
        .EscapedInText = "",
        .CommentStart = ";",
        .MnemonicsReserved = true,
        .Reserved = Ca65RegistersTable,
        .Text = {NoDirective, NoDirective, Directive(".BYTE", Unchanged), NoDirective, NoDirective},
    },
}};

// The header that DORMIK writes in front of every source (as for /R) is comment lines
// that begin with a semicolon.
static_assert(std::all_of(SyntaxTable.begin(), SyntaxTable.end(),
                          [](const SyntaxRules& rules) { return rules.CommentStart == ";"; }));

// Picks the conversions out of a row in TextEncoding order, nulls included. Where both screen
// encodings share one conversion, TextDirectives still builds two tables, because different bytes
// count as text in each.
std::array<CharacterConversion, TextEncodingCount> ConversionsOf(const SyntaxRules& rules) {
    std::array<CharacterConversion, TextEncodingCount> conversions{};
    for (std::size_t k = 0; k < TextEncodingCount; ++k) conversions[k] = rules.Text[k].Conversion;
    return conversions;
}

const TextDirectives& TextDirectivesOf(SourceSyntax syntax) {
    // Built at the first call and kept until the program ends, so a SourceDialect can hold a plain
    // pointer into it. A new syntax needs an entry here too: TextDirectives has no default
    // constructor, so a missing one does not compile.
    static const std::array<TextDirectives, SyntaxTable.size()> directives = {
        KarvelTextDirectives(),
        TextDirectives(ConversionsOf(SyntaxTable[1])),
        TextDirectives(ConversionsOf(SyntaxTable[2])),
        TextDirectives(ConversionsOf(SyntaxTable[3])),
    };
    return directives[static_cast<std::size_t>(syntax)];
}

// ld65's configuration for -t none leaves $8000 - $0800 (its stack) - $1000 (the
// default start) bytes for the file; a weak symbol of the configuration, given by
// the source, makes room for a larger one.
constexpr std::uint32_t Ca65PlainFileRoom = 0x6800;
// Together with the default start this gives $1800. Adding the largest file that fits, $6800
// bytes, gives $8000, so a larger file has to move the stack start up.
constexpr std::uint32_t Ca65StackSize = 0x0800;
constexpr std::uint32_t Ca65DefaultStart = 0x1000;

std::string HexValue(std::uint32_t value) { return "$" + (value < 0x100 ? HexByte(value) : HexWord(value)); }

}  // namespace

// The match is exact, including case, and the row's index becomes the enum value.
std::optional<SourceSyntax> SyntaxNamed(std::string_view name) {
    for (std::size_t k = 0; k < SyntaxTable.size(); ++k)
        if (SyntaxTable[k].Name == name) return static_cast<SourceSyntax>(k);
    return std::nullopt;
}

// Stores pointers to static tables only, so copies of a dialect are cheap and share them.
SourceDialect::SourceDialect(SourceSyntax syntax)
    : rules_(&SyntaxTable[static_cast<std::size_t>(syntax)]), text_(&TextDirectivesOf(syntax)) {}

std::vector<std::string> SourceDialect::OriginStatements(std::uint16_t start, std::uint16_t end) const {
    std::vector<std::string> statements;
    if (rules_->LoadAddressWord) {
        // End is inclusive, hence the 1; the 2 is the load address. Start must not lie above end,
        // or the unsigned size wraps. $0801 to $7000 gives $67FF + 3 = $6802 (26626), just over
        // the room, and the line becomes `__STACKSTART__ = $1800 + 26626`.
        const std::uint32_t fileSize = 2 + static_cast<std::uint32_t>(end - start) + 1;
        if (fileSize > Ca65PlainFileRoom) {
            statements.push_back("__STACKSTART__ = $" + HexWord(Ca65StackSize + Ca65DefaultStart) + " + " +
                                 std::to_string(fileSize));
            // Without the export the symbol would stay local to the object file and the linker
            // would keep its own value.
            statements.emplace_back(".EXPORT __STACKSTART__");
        }
        // Must come before the origin: the two bytes lie in front of the program, and the origin
        // after them makes the first program byte count as start.
        statements.push_back(std::string(rules_->WordDirective) + " $" + HexWord(start));
    }
    statements.push_back(std::string(rules_->OriginDirective) + "$" + HexWord(start));
    return statements;
}

// Compares in capitals but keeps the given spelling: where mnemonics are reserved "sta" becomes
// "sta_", and for ca65 "x" becomes "x_".
std::string SourceDialect::Name(std::string_view name) const {
    const std::string capitals = UpperAsciiText(std::string(name));
    const bool reserved =
        (rules_->MnemonicsReserved && FindMnemonic(capitals) != Mnemonic::None) ||
        std::find(rules_->Reserved.begin(), rules_->Reserved.end(), capitals) != rules_->Reserved.end();
    return reserved ? std::string(name) + "_" : std::string(name);
}

// Does not go through Name, so a name from outside has to be passed through it first.
std::string SourceDialect::LabelDefinition(std::string_view name) const {
    return std::string(name) + std::string(rules_->LabelEnd);
}

std::string SourceDialect::ConstantDefinition(std::string_view name, std::uint32_t value) const {
    return Name(name) + std::string(rules_->ConstantSign) + HexValue(value);
}

bool SourceDialect::KeepsAbsolute(const DecodedOpcode& decoded, std::uint32_t target) const {
    if (target >= 0x100) return false;
    // Modes without a zero-page twin map to themselves, which the return line turns into false.
    const AddressingMode zeroPage = decoded.Mode == Absolute    ? ZeroPage
                                    : decoded.Mode == AbsoluteX ? ZeroPageX
                                    : decoded.Mode == AbsoluteY ? ZeroPageY
                                                                : decoded.Mode;
    // A mark is needed only if the shorter opcode exists. LDA $0014 has one and would shrink to
    // two bytes, shifting what follows; JMP $0014 has none.
    return zeroPage != decoded.Mode && FindOpcode(decoded.Mnemonic, zeroPage).has_value();
}

std::string SourceDialect::PlainInstruction(std::string_view text, AddressingMode mode) const {
    // "ASL A" becomes "ASL" for acme. The mode is tested too, so that other text is never cut.
    if (mode == Accumulator && !rules_->AccumulatorOperand && text.ends_with(" A")) text.remove_suffix(2);
    return std::string(text);
}

// The bytes $01 and $FF give `.BYTE $01,$FF`. An empty span gives the bare directive, so callers
// should pass at least one byte.
std::string SourceDialect::ByteStatement(std::span<const std::uint8_t> bytes) const {
    std::string statement(rules_->ByteDirective);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        statement += k == 0 ? " $" : ",$";
        AppendHexByte(statement, bytes[k]);
    }
    return statement;
}

std::string SourceDialect::WordStatement(std::span<const std::uint16_t> words) const {
    std::string statement(rules_->WordDirective);
    for (std::size_t k = 0; k < words.size(); ++k) {
        statement += k == 0 ? " $" : ",$";
        AppendHexWord(statement, words[k]);
    }
    return statement;
}

// The bytes must be ones the encoding writes, as counted by RunAt or Prefix; for others Characters
// yields a zero character.
SourceDialect::TextLines SourceDialect::TextStatement(TextEncoding encoding,
                                                      std::span<const std::uint8_t> bytes) const {
    const TextDirectiveForm& form = rules_->Text[static_cast<std::size_t>(encoding)];
    std::string statement = std::string(form.Directive) + " \"";
    for (char character : text_->Characters(encoding, bytes)) {
        // For acme a backslash is written twice. A double quote needs no such care, since the
        // source tables never contain it.
        if (rules_->EscapedInText.find(character) != std::string_view::npos) statement += '\\';
        statement += character;
    }
    statement += '"';
    // A non-empty Before and After belong directly around the statement; leaving out After would
    // keep 64tass in its screen encoding for later text.
    return {std::string(form.Before), statement, std::string(form.After)};
}

}  // namespace dormik

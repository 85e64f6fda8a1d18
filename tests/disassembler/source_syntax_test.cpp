// The lines of each assembler's source: a small program in each syntax, and the
// parts of lines that the program does not show (words, reserved names, escapes,
// the load address of a large ca65 file). That the peers assemble them back to the
// same bytes is the round-trip tests' part.
#include "disassembler/source_syntax.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "disassembler/random_programs.h"

namespace dormik {

namespace {

struct SyntaxCase {
    SourceSyntax Syntax;
    Lines Expected;
};

TEST(SourceSyntax, EachAssemblerWritesTheProgramInItsOwnTerms) {
    // An absolute operand below $0100, ASL A, a KERNAL call, a branch back to a label,
    // then PETSCII "hello world" in the bytes of ASCII capitals, the same in screen
    // codes, and "Hello world" with a shifted capital.
    const Program program(Bytes("AD 12 00 0A 20 D2 FF D0 F7 60 48 45 4C 4C 4F 20 57 4F 52 4C 44 FF "
                                "08 05 0C 0C 0F 20 17 0F 12 0C 04 FF C8 45 4C 4C 4F 20 57 4F 52 4C 44"),
                          0xC000);
    const Lines constants = {"ZP_12 = $12", "CHROUT = $FFD2", ""};
    const std::vector<SyntaxCase> cases = {
        {SourceSyntax::Karvel,
         {"        * = $C000", "LC000   LDA ZP_12", "        ASL A", "        JSR CHROUT", "        BNE LC000",
          "        RTS", "        .TEXT \"hello world\"", "        .BYTE $FF", "        .SCRU \"hello world\"",
          "        .BYTE $FF", "        .BYTE $C8,$45,$4C,$4C,$4F,$20,$57,$4F   ; Hello wo",
          "        .BYTE $52,$4C,$44                       ; rld"}},
        {SourceSyntax::Tass64,
         {"        * = $C000", "LC000   LDA @w ZP_12", "        ASL A", "        JSR CHROUT", "        BNE LC000",
          "        RTS", "        .TEXT \"HELLO WORLD\"                     ; hello world", "        .BYTE $FF",
          "        .ENC \"screen\"", "        .TEXT \"HELLO WORLD\"", "        .ENC \"none\"", "        .BYTE $FF",
          "        .BYTE $C8,$45,$4C,$4C,$4F,$20,$57,$4F   ; Hello wo",
          "        .BYTE $52,$4C,$44                       ; rld"}},
        {SourceSyntax::Acme,
         {"        * = $C000", "LC000   LDA+2 ZP_12", "        ASL", "        JSR CHROUT", "        BNE LC000",
          "        RTS", "        !PET \"hello world\"", "        !BYTE $FF", "        !SCR \"hello world\"",
          "        !BYTE $FF", "        !PET \"Hello world\""}},
        {SourceSyntax::Ca65,
         {"        .WORD $C000", "        .ORG $C000", "LC000:  LDA a:ZP_12", "        ASL A", "        JSR CHROUT",
          "        BNE LC000", "        RTS", "        .BYTE \"HELLO WORLD\"                     ; hello world",
          "        .BYTE $FF,$08,$05,$0C,$0C,$0F,$20,$17", "        .BYTE $0F,$12,$0C,$04,$FF",
          "        .BYTE $C8,$45,$4C,$4C,$4F,$20,$57,$4F   ; Hello wo",
          "        .BYTE $52,$4C,$44                       ; rld"}},
    };
    for (const SyntaxCase& c : cases) {
        SCOPED_TRACE(SourceDialect(c.Syntax).Rules().Name);
        Lines expected = constants;
        expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
        EXPECT_EQ(Labelled(program, true, c.Syntax), expected);
    }
}

TEST(SourceSyntax, NamesWordsAndEscapes) {
    struct Case {
        SourceSyntax Syntax;
        std::string Mnemonic, Register, Words, RawText;
    };
    const std::vector<Case> cases = {
        {SourceSyntax::Karvel, "LDA", "A", ".WORD $1234,$00FF", ".ASC \"a\\b\""},
        {SourceSyntax::Tass64, "LDA_", "A", ".WORD $1234,$00FF", ".TEXT \"a\\b\""},
        {SourceSyntax::Acme, "LDA_", "A", "!WORD $1234,$00FF", "!TEXT \"a\\\\b\""},
        {SourceSyntax::Ca65, "LDA_", "A_", ".WORD $1234,$00FF", ".BYTE \"a\\b\""},
    };
    const std::vector<std::uint16_t> words = {0x1234, 0x00FF};
    const std::vector<std::uint8_t> raw = {'a', '\\', 'b'};
    for (const Case& c : cases) {
        const SourceDialect dialect(c.Syntax);
        SCOPED_TRACE(dialect.Rules().Name);
        EXPECT_EQ(*SyntaxNamed(dialect.Rules().Name), c.Syntax);
        EXPECT_EQ(dialect.Name("LDA"), c.Mnemonic);
        EXPECT_EQ(dialect.Name("a"), c.Register == "A" ? "a" : "a_");  // whatever the case
        EXPECT_EQ(dialect.Name("CHROUT"), "CHROUT");
        EXPECT_EQ(dialect.ConstantDefinition("LDA", 0x0314), c.Mnemonic + " = $0314");
        EXPECT_EQ(dialect.WordStatement(words), c.Words);
        EXPECT_EQ(dialect.TextStatement(TextEncoding::Asc, raw).Statement, c.RawText);
    }
    EXPECT_FALSE(SyntaxNamed("ACME"));
    EXPECT_FALSE(SyntaxNamed("da65"));
}

TEST(SourceSyntax, OnlyOperandsWithAZeroPageFormKeepAMark) {
    const SourceDialect dialect(SourceSyntax::Ca65);
    struct Case {
        std::uint8_t Opcode;
        std::uint32_t Target;
        bool Marked;
    };
    const std::vector<Case> cases = {
        {0xAD, 0x12, true},    // LDA abs
        {0xBD, 0xFF, true},    // LDA abs,X
        {0xBE, 0x12, true},    // LDX abs,Y
        {0xB9, 0x12, false},   // LDA abs,Y: no zero-page form
        {0x4C, 0x12, false},   // JMP
        {0xAD, 0x100, false},  // already two bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialect.KeepsAbsolute(DecodeOpcode(c.Opcode), c.Target), c.Marked) << +c.Opcode;
}

TEST(SourceSyntax, Ca65MakesRoomForALargeFile) {
    const SourceDialect ca65(SourceSyntax::Ca65);
    // The file of $0801-$6FFE, with its load address, just fits.
    EXPECT_EQ(ca65.OriginStatements(0x0801, 0x6FFE), (Lines{".WORD $0801", ".ORG $0801"}));
    EXPECT_EQ(ca65.OriginStatements(0x0801, 0x6FFF).front(), "__STACKSTART__ = $1800 + 26625");
    EXPECT_EQ(ca65.OriginStatements(0x0000, 0xFFFF),
              (Lines{"__STACKSTART__ = $1800 + 65538", ".EXPORT __STACKSTART__", ".WORD $0000", ".ORG $0000"}));
    EXPECT_EQ(SourceDialect(SourceSyntax::Acme).OriginStatements(0x0000, 0xFFFF), (Lines{"* = $0000"}));
}

}  // namespace

}  // namespace dormik

#pragma once
// Programs for the tests of --labels: chosen ones and a generator of random ones, and
// the source that --labels writes for them, in process.

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/instruction_set.h"
#include "common/line_sink.h"
#include "common/memory_image.h"
#include "disassembler/labelled_source.h"
#include "disassembler/settings.h"
#include "support/test_support.h"

namespace dormik {

using test_support::Bytes;
using Lines = std::vector<std::string>;

struct Program {
    Program() = default;
    Program(std::string data, unsigned start, std::vector<std::uint16_t> entries = {})
        : Data(std::move(data)), Start(start), Entries(std::move(entries)) {}

    std::string Data;
    unsigned Start = 0;
    std::vector<std::uint16_t> Entries;

    unsigned End() const { return Start + static_cast<unsigned>(Data.size()) - 1; }
};

// The source of --labels for the program, in the given syntax.
inline Lines Labelled(const Program& program, bool systemNames = true, SourceSyntax syntax = SourceSyntax::Karvel) {
    MemoryImage image;
    image.Bytes.fill(0xEA);  // bytes outside the range must not matter
    for (std::size_t i = 0; i < program.Data.size(); ++i)
        image[static_cast<std::uint16_t>(program.Start + i)] = static_cast<std::uint8_t>(program.Data[i]);
    DisassemblerSettings settings;
    settings.Start = static_cast<std::uint16_t>(program.Start);
    settings.End = static_cast<std::uint16_t>(program.End());
    settings.EntryPoints = program.Entries;
    settings.SystemNames = systemNames;
    settings.Syntax = syntax;
    Lines lines;
    LineSink file(lines);
    WriteLabelledSource(image, settings, file);
    return lines;
}

inline std::string Describe(const Program& program) {
    std::string text = "start " + std::to_string(program.Start) + ", bytes";
    for (char byte : program.Data) text += " " + std::to_string(static_cast<std::uint8_t>(byte));
    for (std::uint16_t entry : program.Entries) text += ", entry " + std::to_string(entry);
    return text;
}

// Random programs: half plain random bytes, half built from documented instructions
// whose operands point into the range, into zero page or anywhere.
class RandomPrograms {
public:
    explicit RandomPrograms(unsigned seed) : random_(seed) {}

    Program Next() {
        Program program;
        const unsigned size = Pick(8) == 0 ? 1 + Pick(4000) : 1 + Pick(300);
        switch (Pick(4)) {
            case 0: program.Start = 0x10000 - size; break;  // ends at $FFFF
            case 1: program.Start = Pick(0x100); break;     // starts in zero page
            case 2: program.Start = 0x0801; break;          // may hold a BASIC stub
            default: program.Start = Pick(0x10000 - size + 1); break;
        }
        const bool codeLike = Pick(2) == 0;
        const bool withText = Pick(3) == 0;
        while (program.Data.size() < size) {
            if (withText && Pick(24) == 0)
                AddText(program);
            else
                codeLike ? AddInstruction(program, size) : AddByte(program);
        }
        program.Data.resize(size);
        if (program.Start == 0x0801 && Pick(2) == 0) AddStub(program);
        for (unsigned n = Pick(3); n > 0; --n)
            program.Entries.push_back(static_cast<std::uint16_t>(program.Start + Pick(size + 16)));
        return program;
    }

private:
    unsigned Pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(random_); }
    void AddByte(Program& program) { program.Data += static_cast<char>(Pick(256)); }

    void AddInstruction(Program& program, unsigned size) {
        const auto opcode = static_cast<std::uint8_t>(Pick(256));
        const DecodedOpcode decoded = DecodeOpcode(opcode);
        if (decoded.Mnemonic == Mnemonic::None && Pick(4) != 0) return;
        program.Data += static_cast<char>(opcode);
        if (decoded.Length == 2)
            program.Data += static_cast<char>(decoded.Mode == AddressingMode::Relative ? Pick(16) - 8 : Pick(256));
        if (decoded.Length == 3) {
            unsigned target = Pick(0x10000);
            if (Pick(3) == 0)
                target = Pick(0x100);
            else if (Pick(2) == 0)
                target = program.Start + Pick(size);
            program.Data += static_cast<char>(target & 0xFF);
            program.Data += static_cast<char>((target >> 8) & 0xFF);
        }
    }

    // Words of text in one of the encodings of the text directives, with the
    // characters at the edges of each directive's range between them and now and then
    // a byte just beyond one.
    void AddText(Program& program) {
        struct Encoding {
            std::string Capitals, Smalls, Edges, Beyond;
        };
        static const std::array<Encoding, 5> Encodings = {{
            {"", Letters(0x41), Bytes("20 21 23 30 39 3F 40 5B 5D 5E"), Bytes("22 5C 5F 60 C1 DA 0D")},  // .TEXT
            {Letters(0x41), Letters(0x61), Bytes("20 21 5C 5F 40 5B 7A"), Bytes("22 60 7B 7E 7F")},      // .ASC
            {"", Letters(0x01), Bytes("00 1B 1D 1E 20 3F"), Bytes("1C 1F 22 40 41")},                    // .SCRU
            {Letters(0x41), Letters(0x01), Bytes("00 1B 1D 1E 20 3F"), Bytes("1C 1F 22 40 5B 7F")},      // .SCRL
            {Letters(0xC1), Letters(0x41), Bytes("20 21 3F 5C 5F"), Bytes("22 60 C0 DB 0D")},            // PETSCII
        }};
        const Encoding& encoding = Encodings[Pick(Encodings.size())];
        const std::size_t size = program.Data.size() + 5 + Pick(200);
        while (program.Data.size() < size) {
            if (!encoding.Capitals.empty() && Pick(2) == 0) program.Data += From(encoding.Capitals);
            for (unsigned n = 2 + Pick(6); n > 0; --n)
                program.Data += Pick(3) == 0 ? encoding.Smalls[Vowels[Pick(Vowels.size())]] : From(encoding.Smalls);
            program.Data += Pick(12) == 0 ? From(encoding.Beyond) : Pick(3) == 0 ? From(encoding.Edges) : ' ';
        }
    }

    static std::string Letters(unsigned a) {
        std::string letters;
        for (unsigned k = 0; k < 26; ++k) letters += static_cast<char>(a + k);
        return letters;
    }
    static constexpr std::array<unsigned, 5> Vowels = {0, 4, 8, 14, 20};

    char From(const std::string& bytes) { return bytes[Pick(static_cast<unsigned>(bytes.size()))]; }

    // "10 SYS n" with n in or beyond the range.
    void AddStub(Program& program) {
        const std::string number = std::to_string(0x080D + Pick(static_cast<unsigned>(program.Data.size()) + 8));
        std::string stub = Bytes("00 08 0A 00 9E") + number + std::string(3, '\0');
        stub[0] = static_cast<char>(0x0801 + 4 + 1 + number.size() + 1);
        program.Data = (stub + program.Data).substr(0, std::max(program.Data.size(), stub.size()));
    }

    std::mt19937 random_;
};

}  // namespace dormik

#pragma once
// Helpers for the assembler's unit tests: a source unit over a text, built in a
// scratch folder, with the image it writes into.

#include <memory>
#include <string>
#include <vector>

#include "assembler/assemble_unit.h"
#include "assembler/source_unit.h"
#include "common/hex_text.h"
#include "support/test_support.h"

namespace karvel {

namespace assembler_test {

struct Assembly {
    test_support::ScratchDir Dir;
    std::unique_ptr<MemoryImage> Image = std::make_unique<MemoryImage>();
    std::unique_ptr<SourceUnit> Unit;

    // Writes the file (LF line ends unless the text has its own) and returns its full name.
    std::string Write(const std::string& name, const std::string& text) {
        test_support::WriteFile(Dir / name, text);
        return (Dir / name).string();
    }
    SourceUnit& Open(const std::string& name, const std::string& text, const AssemblyOptions& options = {}) {
        Unit = std::make_unique<SourceUnit>(Write(name, text), *Image, nullptr, options);
        return *Unit;
    }
    // Both passes over the text as the main file.
    SourceUnit& Assemble(const std::string& text, const AssemblyOptions& options = {}) {
        Open("MAIN.ASM", text, options);
        AssembleUnit(*Unit);
        return *Unit;
    }
    // The same, for a source whose .OPT names a report: nothing is written into the
    // folder the tests run in.
    SourceUnit& AssembleWritingNothing(const std::string& text) {
        Open("MAIN.ASM", text);
        Unit->Run().WritesNoFiles = true;
        AssembleUnit(*Unit);
        return *Unit;
    }
    std::string Bytes(unsigned from, unsigned count) const {
        std::string text;
        for (unsigned i = 0; i < count; ++i) {
            if (!text.empty()) text += ' ';
            AppendHexByte(text, Image->Bytes[(from + i) & 0xFFFF]);
        }
        return text;
    }
};

inline const std::string KarvelBannerLine = "KARVEL v1.1  - C64 (6510) Assembler";

// The built karvel, run in a scratch folder of its own.
struct Karvel {
    test_support::ScratchDir Dir;
    test_support::ProgramRun Run(const std::vector<std::string>& arguments, long fileSizeLimit = 0) {
        return test_support::RunProgram(test_support::KarvelPath, arguments, Dir.Path(), fileSizeLimit);
    }
    void Source(const std::string& name, const std::string& text) { test_support::WriteFile(Dir / name, text); }
    std::string Report(const std::string& name) { return test_support::ReadFile(Dir / name); }
};

}  // namespace assembler_test

}  // namespace karvel

// DORMIK's assembly source assembled again by KARVEL: the bytes come back. An
// absolute-mode instruction with an operand below $0100 is the one exception (KARVEL
// takes the zero-page form where one exists), so the images here avoid it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/hex_text.h"
#include "common/instruction_set.h"
#include "support/test_support.h"

using namespace test_support;
using enum AddressingMode;

namespace {

// True when the walk that DORMIK makes from the first byte meets an instruction that
// KARVEL would assemble in a shorter form.
bool HasShortenableInstruction(const std::string& data) {
    std::size_t at = 0;
    while (at < data.size()) {
        const DecodedOpcode decoded = DecodeOpcode(static_cast<std::uint8_t>(data[at]));
        if (at + static_cast<std::size_t>(decoded.Length) > data.size()) break;
        if (decoded.Mode == Absolute || decoded.Mode == AbsoluteX || decoded.Mode == AbsoluteY) {
            const AddressingMode zeroPage = decoded.Mode == Absolute    ? ZeroPage
                                            : decoded.Mode == AbsoluteX ? ZeroPageX
                                                                        : ZeroPageY;
            if (data[at + 2] == 0 && FindOpcode(decoded.Mnemonic, zeroPage)) return true;
        }
        at += static_cast<std::size_t>(decoded.Length);
    }
    return false;
}

// Disassembles the PRG at start with /R, puts an address line in front, assembles
// it and returns the program file KARVEL wrote.
std::string RoundTrip(const std::string& data, unsigned start) {
    ScratchDir scratch;
    const std::string prg = std::string{static_cast<char>(start & 0xFF), static_cast<char>(start >> 8)} + data;
    WriteFile(scratch / "IMAGE.PRG", prg);
    ProgramRun dormik = RunProgram(DormikPath, {"image", "image.asm", "/R"}, scratch.Path());
    EXPECT_EQ(dormik.ExitCode, 0) << dormik.Output;
    std::string source = ReadFile(scratch / "image.asm");
    WriteFile(scratch / "BACK.ASM", "*=$" + HexWord(start) + "\r\n" + source);
    ProgramRun karvel = RunProgram(KarvelPath, {"back"}, scratch.Path());
    EXPECT_EQ(karvel.ExitCode, 0) << karvel.Output;
    return FileExists(scratch / "BACK.PRG") ? ReadFile(scratch / "BACK.PRG") : std::string();
}

}  // namespace

TEST(RoundTrip, EveryOpcodeComesBack) {
    // Each opcode once, valid ones with operands whose absolute forms stay absolute.
    std::string data;
    for (int opcode = 0; opcode < 256; ++opcode) {
        const DecodedOpcode decoded = DecodeOpcode(static_cast<std::uint8_t>(opcode));
        data += static_cast<char>(opcode);
        if (decoded.Length >= 2) data += static_cast<char>(0x80 + opcode / 2);
        if (decoded.Length == 3) data += static_cast<char>(0x12 + opcode % 0xE0);
    }
    ASSERT_FALSE(HasShortenableInstruction(data));
    const unsigned start = 0xC000;
    const std::string prg = std::string{'\x00', '\xC0'} + data;
    EXPECT_EQ(RoundTrip(data, start), prg);
}

TEST(RoundTrip, CorpusCodeComesBack) {
    const std::filesystem::path folder = CorpusDir / "code";
    if (!std::filesystem::exists(folder)) GTEST_SKIP() << NoCorpusAt(folder);
    int tried = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string file = ReadFile(entry.path());
        if (file.size() < 3) continue;
        const std::string data = file.substr(2);
        if (HasShortenableInstruction(data)) continue;
        const unsigned start = static_cast<std::uint8_t>(file[0]) | (static_cast<std::uint8_t>(file[1]) << 8);
        const std::string back = RoundTrip(data, start);
        // The walk stops before an instruction that does not fit the range, so the
        // file that comes back may lack up to two bytes at its end.
        ASSERT_GE(back.size() + 2, file.size()) << entry.path();
        EXPECT_EQ(back, file.substr(0, back.size())) << entry.path();
        ++tried;
    }
    EXPECT_GT(tried, 0);
    RecordProperty("ImagesCompared", tried);
}

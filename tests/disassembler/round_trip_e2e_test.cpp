// DORMIK's assembly source assembled again: the bytes come back. /R's source by
// KARVEL, where an absolute-mode instruction with an operand below $0100 is the one
// exception (KARVEL takes the zero-page form where one exists), so the images here
// avoid it; the source of --labels for each other assembler by that assembler, to the
// very same program file, where it is installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "common/hex_text.h"
#include "common/instruction_set.h"
#include "common/memory_image.h"
#include "common/program_files.h"
#include "disassembler/loaded_prg.h"
#include "disassembler/random_programs.h"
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

namespace {

// An assembler that --syntax writes for, and how it turns labels.asm into back.prg.
struct PeerAssembler {
    std::string Syntax;
    std::string Program;
    std::vector<std::string> Arguments;
};

// Shown as its syntax in the test names' parameters.
void PrintTo(const PeerAssembler& peer, std::ostream* out) { *out << peer.Syntax; }

const std::vector<PeerAssembler> PeerAssemblers = {
    {"64tass", "64tass", {"--quiet", "-o", "back.prg", "labels.asm"}},
    {"acme", "acme", {"-f", "cbm", "-o", "back.prg", "labels.asm"}},
    {"ca65", "cl65", {"-t", "none", "-o", "back.prg", "labels.asm"}},
};

class PeerRoundTrip : public ::testing::TestWithParam<PeerAssembler> {
protected:
    void SetUp() override {
        path_ = FindOnPath(GetParam().Program);
        if (path_.empty()) GTEST_SKIP() << GetParam().Program << " is not installed";
    }

    // The peer's program file from labels.asm in the folder; empty when it fails.
    std::string Assemble(const ScratchDir& scratch) const {
        std::filesystem::remove(scratch / "back.prg");
        const ProgramRun run = RunProgram(path_, GetParam().Arguments, scratch.Path());
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        return FileExists(scratch / "back.prg") ? ReadFile(scratch / "back.prg") : std::string();
    }

    std::string path_;
};

std::string PrgOf(const dormik::Program& program) {
    return std::string{static_cast<char>(program.Start & 0xFF), static_cast<char>(program.Start >> 8)} + program.Data;
}

}  // namespace

TEST_P(PeerRoundTrip, CorpusFilesComeBack) {
    if (!std::filesystem::is_directory(CorpusDir)) GTEST_SKIP() << NoCorpusAt(CorpusDir);
    std::vector<std::pair<std::filesystem::path, std::uint16_t>> inputs;
    for (const char* folder : {"code", "p00"})
        for (const auto& entry : std::filesystem::directory_iterator(CorpusDir / folder))
            inputs.emplace_back(entry.path(), 1);
    for (std::uint16_t entry = 1; entry <= 3; ++entry) inputs.emplace_back(CorpusDir / "t64" / "compunet.t64", entry);
    ScratchDir scratch;
    for (const auto& [file, entry] : inputs) {
        SCOPED_TRACE(file.filename().string() + " entry " + std::to_string(entry));
        const ProgramRun dormik = RunProgram(DormikPath,
                                             {ProgramPathArgument(file), "labels.asm", "--labels",
                                              "--syntax=" + GetParam().Syntax, "/E=" + std::to_string(entry)},
                                             scratch.Path());
        ASSERT_EQ(dormik.ExitCode, 0) << dormik.Output;
        EXPECT_EQ(Assemble(scratch), LoadedAsPrg(file, entry));
    }
}

TEST_P(PeerRoundTrip, RandomProgramsComeBack) {
    const dormik::SourceSyntax syntax = *dormik::SyntaxNamed(GetParam().Syntax);
    dormik::RandomPrograms programs(20251226);
    ScratchDir scratch;
    for (int n = 0; n < 150; ++n) {
        const dormik::Program program = programs.Next();
        WriteFile(scratch / "labels.asm", CrLfLines(dormik::Labelled(program, true, syntax)));
        ASSERT_EQ(Assemble(scratch), PrgOf(program)) << dormik::Describe(program);
    }
}

TEST_P(PeerRoundTrip, WholeAddressSpaceComesBack) {
    // 64 KiB from $0000: the top of the address space, and a file larger than ld65's
    // plain binary leaves room for.
    dormik::RandomPrograms programs(64);
    dormik::Program program("", 0);
    while (program.Data.size() < 0x10000) program.Data += programs.Next().Data;
    program.Data.resize(0x10000);
    ScratchDir scratch;
    WriteFile(scratch / "labels.asm",
              CrLfLines(dormik::Labelled(program, true, *dormik::SyntaxNamed(GetParam().Syntax))));
    EXPECT_EQ(Assemble(scratch), PrgOf(program));
}

INSTANTIATE_TEST_SUITE_P(Peers, PeerRoundTrip, ::testing::ValuesIn(PeerAssemblers),
                         [](const ::testing::TestParamInfo<PeerAssembler>& info) {
                             return info.param.Syntax == "64tass" ? std::string("Tass64") : info.param.Syntax;
                         });

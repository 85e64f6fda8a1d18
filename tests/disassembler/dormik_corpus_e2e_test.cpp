// Real C64 files, when the shared corpus is present: every program loads, and the
// dumps and both instruction outputs agree with the file's bytes and each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/memory_image.h"
#include "common/program_files.h"
#include "disassembler/loaded_prg.h"
#include "support/test_support.h"

using namespace test_support;

namespace {

// A folder that cannot be read gives an empty list, as the error goes to the code instead of being
// thrown. Callers that depend on files must check for that. Sorting makes the order the same on
// every system.
std::vector<std::filesystem::path> FilesIn(const std::string& folder, const std::string& extension) {
    std::vector<std::filesystem::path> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDir / folder, ignored))
        if (entry.path().extension() == extension) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The mask keeps the number to four digits, which is what the buffer holds beside the closing NUL.
std::string Hex4(unsigned value) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
}

// Reads low byte first: 01 08 gives 1 + 256 * 8 = $0801. The casts keep bytes from $80 up from
// turning negative where char is signed.
unsigned Word(const std::string& bytes, std::size_t offset) {
    return static_cast<unsigned char>(bytes[offset]) + 256u * static_cast<unsigned char>(bytes[offset + 1]);
}

// The body lines of an output file: everything after the header's closing empty line.
std::vector<std::string> Body(const std::string& text) {
    // Every line, the last one included, has to end in CR LF, because the position moves on to two
    // past the pair that was found.
    std::vector<std::string> lines;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t next = text.find("\r\n", position);
        lines.push_back(text.substr(position, next - position));
        position = next + 2;
    }
    // Line 2 is always empty; the header ends at the next empty line.
    std::size_t end = 2;
    while (end < lines.size() && !lines[end].empty()) ++end;
    // Leaves out the empty line as well. The text must contain it, or the range would begin past
    // its end.
    return {lines.begin() + static_cast<long>(end) + 1, lines.end()};
}

class DormikCorpus : public ::testing::Test {
protected:
    // Skipping here keeps the test body from running at all, so the tests can assume the corpus is
    // there.
    void SetUp() override {
        if (!std::filesystem::is_directory(CorpusDir)) GTEST_SKIP() << NoCorpusAt(CorpusDir);
    }
    ScratchDir dir_;
};

TEST_F(DormikCorpus, CodeProgramsAgreeWithTheirBytes) {
    auto files = FilesIn("code", ".prg");
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string bytes = ReadFile(file);
        const unsigned start = Word(bytes, 0);
        // The two address bytes do not count and the end is inclusive, hence the 3.
        const unsigned end = start + static_cast<unsigned>(bytes.size()) - 3;
        const std::string data = bytes.substr(2);

        ProgramRun info = RunProgram(DormikPath, {ProgramPathArgument(file), "/I"}, dir_.Path());
        EXPECT_EQ(info.ExitCode, 0);
        EXPECT_NE(info.Output.find("\n  Total C64 file from $" + Hex4(start) + " to $" + Hex4(end) + "\n"),
                  std::string::npos)
            << info.Output;

        // The hex dump gives back exactly the file's data bytes.
        ProgramRun hex = RunProgram(DormikPath, {ProgramPathArgument(file), "hex.txt", "/X"}, dir_.Path());
        // Stops this test here, since hex.txt would be absent or belong to the file before.
        ASSERT_EQ(hex.ExitCode, 0) << hex.Output;
        std::string dumped;
        unsigned address = start;
        for (const std::string& line : Body(ReadFile(dir_ / "hex.txt"))) {
            EXPECT_EQ(line.substr(0, 4), Hex4(address));
            // Four address digits and a separator of three come first, then 16 bytes of three
            // characters each. The stream skips the blanks, so a short last line needs no special
            // case.
            std::istringstream pairs(line.substr(7, 48));
            std::string pair;
            while (pairs >> pair) dumped.push_back(static_cast<char>(std::stoi(pair, nullptr, 16)));
            address += 16;
        }
        EXPECT_EQ(dumped, data);

        // The listing and the source name the same instructions, line for line.
        ProgramRun listing = RunProgram(DormikPath, {ProgramPathArgument(file), "list.dis"}, dir_.Path());
        ProgramRun source = RunProgram(DormikPath, {ProgramPathArgument(file), "source.asm", "/R"}, dir_.Path());
        ASSERT_EQ(listing.ExitCode, 0);
        ASSERT_EQ(source.ExitCode, 0);
        // Rewrites the listing into what the source should say, so the two outputs can be compared
        // directly.
        std::vector<std::string> fromListing;
        for (const std::string& line : Body(ReadFile(dir_ / "list.dis"))) {
            ASSERT_GE(line.size(), 19u) << line;
            // One listing line for an invalid byte matches two source lines. The byte stands at
            // column 6 in hexadecimal and is wanted in decimal: FF becomes .BYTE 255.
            if (line.substr(16) == "???") {
                fromListing.push_back("; Invalid instruction follows:");
                fromListing.push_back(".BYTE " + std::to_string(std::stoi(line.substr(6, 2), nullptr, 16)));
            } else {
                fromListing.push_back(line.substr(16));
            }
        }
        EXPECT_EQ(Body(ReadFile(dir_ / "source.asm")), fromListing);
    }
}

TEST_F(DormikCorpus, TapeAndP00FilesLoad) {
    const auto tape = CorpusDir / "t64" / "compunet.t64";
    const std::string bytes = ReadFile(tape);
    for (unsigned entry = 1; entry <= 3; ++entry) {
        const std::size_t at = 64 + 32 * (entry - 1);
        // The expected range comes from the directory itself. The end field is one past the last
        // byte, so 1 is taken off, and a field of 0 becomes $FFFF through the mask in Hex4.
        const std::string range = "$" + Hex4(Word(bytes, at + 2)) + " to $" + Hex4(Word(bytes, at + 4) - 1);
        ProgramRun run = RunProgram(DormikPath, {ProgramPathArgument(tape), "out", "/E=" + std::to_string(entry), "/A"},
                                    dir_.Path());
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_NE(run.Output.find("(Entry: " + std::to_string(entry) + ") from " + range + "\n"), std::string::npos)
            << run.Output;
    }
    // Entry 4 cannot be loaded, and the program must say so with exit code 2.
    ProgramRun empty = RunProgram(DormikPath, {ProgramPathArgument(tape), "/E=4"}, dir_.Path());
    EXPECT_EQ(empty.ExitCode, 2);
    EXPECT_NE(empty.Output.find("Error:  Invalid or nonexisting entry in T64 file\n"), std::string::npos);

    for (const auto& file : FilesIn("p00", ".p00")) {
        const std::string p00 = ReadFile(file);
        const unsigned start = Word(p00, 0x1A);
        // The data starts at byte 28, after the 26-byte header and the load address. One more is
        // taken off for the inclusive end.
        const unsigned end = start + static_cast<unsigned>(p00.size()) - 29;
        ProgramRun run = RunProgram(DormikPath, {ProgramPathArgument(file), "out", "/R"}, dir_.Path());
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_NE(run.Output.find(" from $" + Hex4(start) + " to $" + Hex4(end) + "\n"), std::string::npos)
            << run.Output;
    }
}

// dormik --labels, then karvel on its source: the program file that comes back.
std::string LabelledRoundTrip(const ScratchDir& dir, const std::filesystem::path& file, const std::string& entry,
                              std::string& source) {
    ProgramRun dormik =
        RunProgram(DormikPath, {ProgramPathArgument(file), "labels.asm", "--labels", "/E=" + entry}, dir.Path());
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
    // give back.
    EXPECT_EQ(dormik.ExitCode, 0) << dormik.Output;
    source = ReadFile(dir / "labels.asm");
    ProgramRun karvel = RunProgram(KarvelPath, {"labels", "back"}, dir.Path());
    EXPECT_EQ(karvel.ExitCode, 0) << karvel.Output;
    // An empty string when no program file came out, which cannot equal the expected bytes of the
    // caller.
    return FileExists(dir / "back.prg") ? ReadFile(dir / "back.prg") : std::string();
}

TEST_F(DormikCorpus, LabelledSourcesAssembleToTheSameProgramFiles) {
    // The number is the tape entry. PRG and P00 files hold one program and are given 1.
    std::vector<std::pair<std::filesystem::path, std::uint16_t>> inputs;
    for (const auto& file : FilesIn("code", ".prg")) inputs.emplace_back(file, 1);
    for (std::uint16_t entry = 1; entry <= 3; ++entry) inputs.emplace_back(CorpusDir / "t64" / "compunet.t64", entry);
    for (const auto& file : FilesIn("p00", ".p00")) inputs.emplace_back(file, 1);
    // Missing folders give empty lists, so without this the test could pass after checking next to
    // nothing.
    ASSERT_GT(inputs.size(), 20u);

    // An instruction that names an address inside the range must do it by a label.
    const std::regex numbered(R"(^(START|L[0-9A-F]{4})? +[A-Z]{3} \(?\$([0-9A-F]{4}))");
    for (const auto& [file, entry] : inputs) {
        SCOPED_TRACE(file.filename().string() + " entry " + std::to_string(entry));
        // The expected bytes are in PRG form whatever the input was, with the load address in
        // front, because that is the form of the program file that comes back.
        const std::string expected = LoadedAsPrg(file, entry);
        ASSERT_FALSE(expected.empty());
        std::string source;
        EXPECT_EQ(LabelledRoundTrip(dir_, file, std::to_string(entry), source), expected);

        const unsigned start = Word(expected, 0);
        const unsigned end = start + static_cast<unsigned>(expected.size()) - 3;
        std::smatch match;
        for (const std::string& line : Body(source)) {
            // Looks for an optional label, a mnemonic and a four-digit address, with or without a
            // parenthesis. Immediate values and two-digit zero page operands do not match and are
            // passed over.
            if (!std::regex_search(line, match, numbered)) continue;
            const unsigned target = static_cast<unsigned>(std::stoul(match[2], nullptr, 16));
            // A plain number is right for a target outside the program, for example a ROM routine.
            // Inside the range it would not move with the code when the source is edited.
            EXPECT_TRUE(target < start || target > end) << line;
        }
    }
}

// Each stub is a BASIC line at $0801 that starts the machine code: 2061 is $080D, just behind it.
// The comment must repeat the line as it stands, including the two blanks in front of 2062.
TEST_F(DormikCorpus, SysStubsAreDataAndTheirTargetIsStart) {
    const std::vector<std::pair<std::string, std::string>> stubs = {
        {"cx_time.prg", "; 10 SYS 2061"},
        {"hb_irqmusplr.prg", "; 1 SYS 2061"},
        {"bx_avatar_logo.prg", "; 311 SYS 2061"},
        {"bx_vccc2023_result.prg", "; 259 SYS  2062"},
    };
    for (const auto& [name, comment] : stubs) {
        SCOPED_TRACE(name);
        std::string source;
        // The assembled bytes are not needed here, just the source text.
        LabelledRoundTrip(dir_, CorpusDir / "code" / name, "1", source);
        const std::vector<std::string> body = Body(source);
        // The address line, the listed BASIC line, its bytes as data, then the code.
        auto line = std::find_if(body.begin(), body.end(),
                                 [](const std::string& l) { return l.find("* = $0801") != std::string::npos; });
        ASSERT_NE(line, body.end());
        ASSERT_NE(++line, body.end());
        EXPECT_EQ(*line, comment);
        // The step is in the condition, so the loop has no body and line stops at the first line
        // that is not data.
        while (++line != body.end() && line->rfind("        .BYTE $", 0) == 0) {
        }
        ASSERT_NE(line, body.end());
        // The code after the data must carry the label START, padded to the eight columns in front
        // of the instruction.
        EXPECT_EQ(line->substr(0, 8), "START   ");
    }
}

}  // namespace

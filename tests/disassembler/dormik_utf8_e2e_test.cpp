// DORMIK's --utf8: each output, converted line by line from code page 437 to UTF-8
// with LF line ends, and nothing else changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace dormik {

namespace {

using namespace test_support;
using Arguments = std::vector<std::string>;

// Every byte value at $C000, so that the dumps show every character and the
// listing every opcode.
class DormikUtf8Run : public ::testing::Test {
protected:
    void SetUp() override {
        // The braces make a string of two characters. The literal "\x00\xC0" would end at its
        // first byte and give an empty string.
        std::string file = {'\x00', '\xC0'};  // the load address
        // The counter is wider than a byte, so it can pass $FF and end the loop. The program then
        // covers $C000 to $C0FF.
        for (unsigned byte = 0; byte <= 0xFF; ++byte) file += static_cast<char>(byte);
        WriteFile(dir_ / "bytes.prg", file);
    }

    // Runs DORMIK without and with --utf8 into the same output name.
    void ExpectConverted(const Arguments& options) {
        Arguments arguments = {"bytes", "out.txt"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        // Collects the options for the failure messages; it stays empty for the run without
        // options.
        std::string shown;
        for (const std::string& option : options) shown += option + " ";
        const ProgramRun plain = RunProgram(DormikPath, arguments, dir_.Path());
        ASSERT_EQ(plain.ExitCode, 0) << shown << plain.Output;
        // Must be read now, because the second run writes to the same name. An ASSERT that fails
        // here leaves just this helper, so the caller's loop goes on with the next options.
        const std::string cp437 = ReadFile(dir_ / "out.txt");
        arguments.push_back("--utf8");
        const ProgramRun utf8 = RunProgram(DormikPath, arguments, dir_.Path());
        ASSERT_EQ(utf8.ExitCode, 0) << shown << utf8.Output;
        const std::string converted = ReadFile(dir_ / "out.txt");
        EXPECT_EQ(utf8.Output, plain.Output) << shown << ": the screen is the same";
        // If the conversion yields nothing, the replacement text makes the comparison fail instead
        // of throwing.
        EXPECT_EQ(converted, Utf8OfCp437Lines(cp437).value_or("<no iconv>")) << shown;
        EXPECT_TRUE(HoldsNoControlByteButLf(converted)) << shown;
    }

    ScratchDir dir_;
};

TEST_F(DormikUtf8Run, ListingSourceAndDumpsAreTheirCodePage437FormsConverted) {
    // Tries the conversion on one letter and the dump's bar first, since the expected text comes
    // from iconv and not from the test itself.
    if (IconvCp437ToUtf8("A\xB3").value_or("") != "A│") GTEST_SKIP() << "no iconv with code page 437";
    // The empty set is the plain listing; the last two add a range to each kind of dump.
    for (const Arguments& options :
         std::vector<Arguments>{{}, {"/S"}, {"/R"}, {"/X"}, {"/A"}, {"/X", "/$C010-C0F0"}, {"/A", "/-$C07F"}})
        ExpectConverted(options);
}

// The expected text is written out here, so this test also works where iconv is missing.
TEST_F(DormikUtf8Run, DumpCharactersAndSeparatorAsUtf8) {
    ASSERT_EQ(RunProgram(DormikPath, {"bytes", "/X", "/$C040-C04F", "--utf8"}, dir_.Path()).ExitCode, 0);
    EXPECT_EQ(ReadFile(dir_ / "bytes.dis"),
              LfLines({"DORMIK v1.1  - C64 (6510) DisAssembler", "", "Listing BYTES.PRG from $C040 to $C04F",
                       "  Total C64 file from $C000 to $C0FF", "",
                       "C040 │ 40 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F │ @ABCDEFGHIJKLMNO"}));
    ASSERT_EQ(RunProgram(DormikPath, {"bytes", "/A", "/$C05C-C061", "--utf8"}, dir_.Path()).ExitCode, 0);
    const std::string ascii = ReadFile(dir_ / "bytes.dis");
    // The heading names $C05C as well, so the search runs from the end to find the dump line. The
    // six bytes $5C to $61 give six characters, several of them longer than one byte in UTF-8.
    EXPECT_EQ(ascii.substr(ascii.rfind("C05C")), "C05C │ £]^«─■\n");
}

TEST_F(DormikUtf8Run, InformationOnlyWritesNoFile) {
    const ProgramRun run = RunProgram(DormikPath, {"bytes", "/I", "--utf8"}, dir_.Path());
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, LfLines({"DORMIK v1.1  - C64 (6510) DisAssembler", "", "BYTES.PRG",
                                   "  Total C64 file from $C000 to $C0FF"}));
    EXPECT_EQ(dir_.Entries(), std::vector<std::string>{"bytes.prg"});
}

}  // namespace

}  // namespace dormik

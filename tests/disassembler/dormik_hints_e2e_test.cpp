// dormik --labels --hints=FILE as a whole program: each line that cannot be read (its
// message with the file's name and line on standard error, exit code 2, no output
// file), a hints file that cannot be opened, and a run whose warnings leave a source
// that karvel assembles back to the very program file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

using namespace test_support;

namespace {

// Load address low byte first, then the data, so karvel's output can be compared with it directly.
std::string Prg(unsigned address, const std::string& data) {
    return std::string{static_cast<char>(address & 0xFF), static_cast<char>(address >> 8)} + data;
}

// Each test gets a new directory holding the same program; the hints are what varies.
class DormikHintsRun : public ::testing::Test {
protected:
    // The code takes $C000 to $C00E, the table $C00F to $C012, the handlers start at $C013 and
    // $C016, and the text fills $C01C to $C021. The jump goes through $FB, which is filled at run
    // time, so the handlers' addresses stand nowhere but in the table.
    void SetUp() override {
        // LDX #0 / LDA TABLE,X / STA $FB / LDA TABLE+1,X / STA $FC / JMP ($00FB), a
        // table of two handlers, the handlers, then "HELLO" and a 0.
        WriteFile(dir_ / "game.prg", Prg(0xC000, Bytes("A2 00 BD 0F C0 85 FB BD 10 C0 85 FC 6C FB 00 "
                                                       "13 C0 16 C0 A9 01 60 A9 02 20 D2 FF 60 "
                                                       "C8 45 4C 4C 4F 00")));
    }
    // Replaces the hints file and runs with fixed names, so a test may call it repeatedly. The
    // hints file has to exist before the program starts.
    ProgramRun Dormik(const std::string& hints) {
        WriteFile(dir_ / "game.hints", hints);
        return RunProgram(DormikPath, {"game", "game.asm", "--labels", "--hints=game.hints"}, dir_.Path());
    }
    ScratchDir dir_;
};

// Exit code 2 and a full comparison of standard error: one message for each bad file and nothing
// after it.
TEST_F(DormikHintsRun, ALineThatCannotBeReadStopsTheRunBeforeTheOutput) {
    struct Case {
        std::string Hints;
        std::string Error;  // standard error
    };
    const std::vector<Case> cases = {
        {"entry $C000\r\nenrty $C000\r\n", "game.hints:2: error: unknown kind of hint 'enrty'"},
        {"entry\n", "game.hints:1: error: entry needs an address ($hex)"},
        {"entry C000\n", "game.hints:1: error: bad address 'C000' (want $hex)"},
        {"entry $C0000\n", "game.hints:1: error: bad address '$C0000' (want $hex)"},
        {"bytes $C000-$XYZ\n", "game.hints:1: error: bad end of range '$XYZ' (want $hex)"},
        {"entry $C000-$C001\n", "game.hints:1: error: entry takes one address, not a range"},
        {"; note\n\nwords $C012-$C00F\n", "game.hints:3: error: the range $C012-$C00F ends before it starts"},
        {"label $C000\n", "game.hints:1: error: label needs a name after the address"},
        {"label $C000 9LIVES\n", "game.hints:1: error: '9LIVES' is not a valid label name"},
        {"label $C000 LC000\n", "game.hints:1: error: 'LC000' is not a valid label name"},
        {"label $C000 TOOLONGFORTHEASSEMBLER\n",
         "game.hints:1: error: 'TOOLONGFORTHEASSEMBLER' is not a valid label name"},
        {"label $C000 MAIN LOOP\n", "game.hints:1: error: unexpected 'LOOP'"},
        {"comment $C000   \n", "game.hints:1: error: comment needs a text after the address"},
        {"comment $C000 a\x01tab\n", "game.hints:1: error: control character $01 in the line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Hints);
        const ProgramRun run = Dormik(c.Hints);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.StandardError, c.Error + "\n");
        EXPECT_NE(run.StandardOutput.find("Error:  Cannot use the hints file GAME.HINTS"), std::string::npos)
            << run.StandardOutput;
        // No game.asm may appear, and since the loop shares one directory, a file left by any
        // earlier case would show up here too.
        EXPECT_EQ(dir_.Entries(), (std::vector<std::string>{"game.hints", "game.prg"}));
    }
    // A file that cannot be opened has no line to name, so the message starts with the program's
    // name instead.
    const ProgramRun missing =
        RunProgram(DormikPath, {"game", "game.asm", "--labels", "--hints=absent.hints"}, dir_.Path());
    EXPECT_EQ(missing.ExitCode, 2);
    EXPECT_EQ(missing.StandardError, "dormik: absent.hints: cannot read the hints file\n");
    EXPECT_FALSE(FileExists(dir_ / "game.asm"));
}

// Unlike a line that cannot be read, a hint that conflicts or does not fit is only warned about
// and dropped. The run goes on and ends with exit code 0.
TEST_F(DormikHintsRun, HintsThatHoldShapeTheSourceAndTheOthersAreWarnedAbout) {
    const ProgramRun run = Dormik(
        "; what the dispatcher does\n"
        "label $C000 MAIN\n"
        "table $C00F-$C012     ; the handlers\n"
        "label $00FB HANDLER\n"
        "petscii $C01C-$C021\n"
        "words $C01C-$C01E     ; overlaps the text, and an odd end\n"
        "code $C01C-$C01D\n"
        "comment $C00C dispatch\n");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.StandardError,
              "game.hints:6: warning: words need an even number of bytes, $C01C-$C01E holds 3; ignored\n"
              "game.hints:7: warning: code $C01C-$C01D runs into the data of line 5 at $C01C; ignored\n");
    const std::string source = ReadFile(dir_ / "game.asm");
    // The second table access becomes LC00F+1 instead of a label inside the table. The table hint
    // turns its words into labels, and the handlers behind them into code. The text bytes $45 $4C
    // $4C $4F appear as small letters, without the $C8 before them.
    for (const std::string wanted :
         {"HANDLER = $FB\r\n", "MAIN    LDX #$00\r\n", "        LDA LC00F,X\r\n", "        LDA LC00F+1,X\r\n",
          "        JMP (HANDLER)                           ; dispatch\r\n", "LC00F   .WORD LC013,LC016\r\n",
          "LC013   LDA #$01\r\n", "        JSR CHROUT\r\n", "        .TEXT \"ello\"\r\n"})
        EXPECT_NE(source.find(wanted), std::string::npos) << wanted << source;

    // Names, the table and the text must not alter a byte: the assembled file has to equal the
    // original, load address included.
    const ProgramRun back = RunProgram(KarvelPath, {"game.asm", "back.prg"}, dir_.Path());
    ASSERT_EQ(back.ExitCode, 0) << back.Output;
    EXPECT_EQ(ReadFile(dir_ / "back.prg"), ReadFile(dir_ / "game.prg"));
}

}  // namespace

// The names the three programs open and create on a host with long, case-sensitive
// names: nothing is cut, new files take the case the user gave or the case of the
// input they are named after, and the screen shows names upper-cased.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using test_support::Bytes;
using test_support::ProgramRun;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::ScratchDir;
using test_support::WriteFile;

const std::string Source = " *=$C000\r\n LDA #1\r\n RTS\r\n";
const std::string Program = Bytes("00 C0 A9 01 60");

struct Step {
    std::string Tool;  // karvel, dormik or listra
    std::vector<std::string> Arguments;
};

struct Case {
    std::map<std::string, std::string> Files;  // name and content before the runs
    std::vector<Step> Steps;
    std::vector<std::string> Entries;  // the folder afterwards, in byte order
    std::string Screen;                // a part of the last step's screen output
};

ProgramRun RunStep(const Step& step, const ScratchDir& dir) {
    const std::string& program = step.Tool == "karvel"   ? test_support::KarvelPath
                                 : step.Tool == "dormik" ? test_support::DormikPath
                                                         : test_support::ListraPath;
    return RunProgram(program, step.Arguments, dir.Path());
}

TEST(NamesAndCase, NewFilesTakeTheCaseGivenOrTheCaseOfTheirInput) {
    const std::string basic = Bytes("01 08 0B 08 0A 00 9E 32 30 36 31 00 00 00");  // 10 SYS2061
    std::vector<Case> cases = {
        {{{"demo.asm", Source}},
         {{"karvel", {"demo"}}},
         {"demo.asm", "demo.prg"},
         "Assembling DEMO.ASM\nDEMO.PRG created"},
        {{{"DEMO.ASM", Source}}, {{"karvel", {"DEMO"}}}, {"DEMO.ASM", "DEMO.PRG"}, "DEMO.PRG created"},
        {{{"demo.asm", Source}}, {{"karvel", {"DEMO"}}}, {"demo.asm", "demo.prg"}, "DEMO.PRG created"},
        {{{"demo.asm", Source}}, {{"karvel", {"demo.asm", "Out"}}}, {"Out.prg", "demo.asm"}, "OUT.PRG created"},
        {{{"demo.asm", Source}},
         {{"karvel", {"demo", "/S"}}},
         {"demo.asm", "demo.prg", "demo.rep"},
         "Report generated in DEMO.REP"},
        {{{"demo.asm", Source}},
         {{"karvel", {"demo", "/R=Listing"}}},
         {"Listing.rep", "demo.asm", "demo.prg"},
         "Report generated in LISTING.REP"},
        // A name given without an extension is not cut to eight characters.
        {{{"rasterbars.asm", Source}},
         {{"karvel", {"rasterbars"}}},
         {"rasterbars.asm", "rasterbars.prg"},
         "Assembling RASTERBARS.ASM\nRASTERBARS.PRG created"},
        // An existing file that matches ignoring case is replaced under its own name.
        {{{"demo.asm", Source}, {"DEMO.PRG", "old"}},
         {{"karvel", {"demo"}}},
         {"DEMO.PRG", "demo.asm"},
         "DEMO.PRG created"},
        {{{"Game.prg", Program}}, {{"dormik", {"Game.prg"}}}, {"Game.dis", "Game.prg"}, "GAME.DIS created"},
        {{{"hb_sprite_scroller.prg", Program}, {"hb_sprite_collision.prg", Program}},
         {{"dormik", {"hb_sprite_scroller.prg"}}, {"dormik", {"hb_sprite_collision.prg"}}},
         {"hb_sprite_collision.dis", "hb_sprite_collision.prg", "hb_sprite_scroller.dis", "hb_sprite_scroller.prg"},
         "HB_SPRITE_COLLISION.DIS created"},
        {{{"Lift.PRG", basic}}, {{"listra", {"lift"}}}, {"Lift.PRG", "Lift.txt"}, "LIFT.TXT created"},
        {{{"LIFT.PRG", basic}}, {{"listra", {"lift"}}}, {"LIFT.PRG", "LIFT.TXT"}, "LIFT.TXT created"},
    };
    // The exact name wins over one that matches ignoring case. A Windows folder cannot
    // hold two names that differ in case only.
    if (!test_support::ProgramsRunOnWindows)
        cases.push_back({{{"demo.asm", Source}, {"DEMO.ASM", " *=$1000\r\n NOP\r\n"}},
                         {{"karvel", {"demo.asm"}}},
                         {"DEMO.ASM", "demo.asm", "demo.prg"},
                         "DEMO.PRG created from $C000 to $C002"});
    for (const Case& c : cases) {
        ScratchDir dir;
        for (const auto& [name, content] : c.Files) WriteFile(dir / name, content);
        ProgramRun run;
        for (const Step& step : c.Steps) {
            run = RunStep(step, dir);
            EXPECT_EQ(run.ExitCode, 0) << run.Output;
        }
        const std::string label = c.Steps.back().Tool + " " + c.Steps.back().Arguments.front();
        EXPECT_EQ(dir.Entries(), c.Entries) << label;
        EXPECT_NE(run.Output.find(c.Screen), std::string::npos) << label << "\n" << run.Output;
    }
}

TEST(NamesAndCase, AProgramFileHoldsTheFirstEightCharactersOfALongName) {
    for (const std::string format : {"/6", "/0"}) {
        ScratchDir dir;
        WriteFile(dir / "spritescroll.asm", Source);
        WriteFile(dir / "SPRITESC.ASM", Source);
        ASSERT_EQ(RunStep({"karvel", {"spritescroll", format}}, dir).ExitCode, 0);
        ASSERT_EQ(RunStep({"karvel", {"SPRITESC", format}}, dir).ExitCode, 0);
        const bool tape = format == "/6";
        EXPECT_EQ(ReadFile(dir / (tape ? "spritescroll.t64" : "spritescroll.p00")),
                  ReadFile(dir / (tape ? "SPRITESC.T64" : "SPRITESC.P00")))
            << format;
    }
}

TEST(NamesAndCase, AnIncludeLoopIsFoundWhateverTheCaseOnDisk) {
    for (const std::string name : {"c.asm", "C.ASM"}) {
        ScratchDir dir;
        WriteFile(dir / name, " NOP\r\n .INCLUDE nosuch/../c\r\n");
        const ProgramRun run = RunStep({"karvel", {"c"}}, dir);
        EXPECT_EQ(run.ExitCode, 17 + 4) << name << "\n" << run.Output;
        EXPECT_NE(run.Output.find("Endless loop in include file calls"), std::string::npos) << run.Output;
    }
}

}  // namespace

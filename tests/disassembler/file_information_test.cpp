/*
 * Checks how the requested address range is reconciled with the loaded program, and the heading
 * texts made from the result. ComputeEffectiveRange reads the load range and the requested
 * addresses and sets Start and End in the same settings object. The line builders then read Start
 * and End, so a test either calls ComputeEffectiveRange first or sets the two fields by hand.
 */
#include "disassembler/file_information.h"

#include <gtest/gtest.h>

namespace dormik {

namespace {

// Fills in just the load range and the file name. Start and End keep their defaults, so a caller
// that needs a heading has to set them.
DisassemblerSettings Loaded(unsigned loadStart, unsigned loadEnd) {
    DisassemblerSettings settings;
    settings.InputFileName = "GAME.PRG";
    settings.LoadStart = static_cast<std::uint16_t>(loadStart);
    settings.LoadEnd = static_cast<std::uint16_t>(loadEnd);
    return settings;
}

// Start and end are judged separately. A start outside the program falls back to $0801, and an end
// outside it, or before the effective start, falls back to $CFFF. So $0700-$0900 gives
// $0801-$0900, and $C000-$BFFF gives $C000-$CFFF. With InfoOnly both requests are ignored, even
// valid ones.
TEST(DormikRange, RequestedAddressesOutsideTheProgramAreDropped) {
    struct Case {
        bool StartGiven;
        unsigned RequestedStart;
        bool EndGiven;
        unsigned RequestedEnd;
        bool InfoOnly;
        unsigned Start, End;
    };
    // The program fills $0801-$CFFF.
    const std::vector<Case> cases = {
        {false, 0, false, 0, false, 0x0801, 0xCFFF},         {true, 0xC000, true, 0xC0FF, false, 0xC000, 0xC0FF},
        {true, 0x0801, true, 0xCFFF, false, 0x0801, 0xCFFF}, {true, 0xCFFF, true, 0xCFFF, false, 0xCFFF, 0xCFFF},
        {true, 0x0800, false, 0, false, 0x0801, 0xCFFF},     {true, 0xD000, false, 0, false, 0x0801, 0xCFFF},
        {false, 0, true, 0xD000, false, 0x0801, 0xCFFF},     {false, 0, true, 0x0801, false, 0x0801, 0x0801},
        {true, 0xC000, true, 0xBFFF, false, 0xC000, 0xCFFF}, {true, 0x0700, true, 0x0900, false, 0x0801, 0x0900},
        {true, 0xC000, true, 0xC0FF, true, 0x0801, 0xCFFF},
    };
    for (const auto& c : cases) {
        DisassemblerSettings settings = Loaded(0x0801, 0xCFFF);
        settings.StartGiven = c.StartGiven;
        settings.RequestedStart = static_cast<std::uint16_t>(c.RequestedStart);
        settings.EndGiven = c.EndGiven;
        settings.RequestedEnd = static_cast<std::uint16_t>(c.RequestedEnd);
        settings.InfoOnly = c.InfoOnly;
        ComputeEffectiveRange(settings);
        // The requested range is streamed in hex because the cases carry no names of their own.
        EXPECT_EQ(settings.Start, c.Start) << std::hex << c.RequestedStart << "-" << c.RequestedEnd;
        EXPECT_EQ(settings.End, c.End) << std::hex << c.RequestedStart << "-" << c.RequestedEnd;
    }
}

// The range is smaller than the program, which adds the line with the total. The file header has
// blank lines around the text, the screen version has none.
TEST(DormikHeader, PartOfAPrgFile) {
    DisassemblerSettings settings = Loaded(0x0801, 0xCFFF);
    settings.Start = 0xC000;
    settings.End = 0xC0FF;
    EXPECT_EQ(OutputHeaderLines(settings), (std::vector<std::string>{"DORMIK v1.1  - C64 (6510) DisAssembler", "",
                                                                     "Disassembling GAME.PRG from $C000 to $C0FF",
                                                                     "  Total C64 file from $0801 to $CFFF", ""}));
    EXPECT_EQ(HeadingScreenLines(settings), (std::vector<std::string>{"Disassembling GAME.PRG from $C000 to $C0FF",
                                                                      "  Total C64 file from $0801 to $CFFF"}));
}

TEST(DormikHeader, WholeT64EntryAsSourceAndDump) {
    DisassemblerSettings settings = Loaded(0x0000, 0xFFFF);
    settings.InputFileName = "TAPE.T64";
    settings.InputIsT64 = true;
    settings.EntryNumber = 12;
    // Start stays at its default of 0, so the range now equals the load range and the line with
    // the total is absent.
    settings.End = 0xFFFF;
    settings.AssemblySource = true;
    settings.CommentPrefix = "; ";
    EXPECT_EQ(OutputHeaderLines(settings),
              (std::vector<std::string>{"; DORMIK v1.1  - C64 (6510) DisAssembler", "",
                                        "; Disassembling TAPE.T64 (Entry: 12) from $0000 to $FFFF", ""}));
    // A dump changes "Disassembling" to "Listing". Shortening the range to $00FF on the next line
    // brings the total back, here behind the comment prefix.
    settings.HexDump = true;
    settings.End = 0x00FF;
    EXPECT_EQ(OutputHeaderLines(settings),
              (std::vector<std::string>{"; DORMIK v1.1  - C64 (6510) DisAssembler", "",
                                        "; Listing TAPE.T64 (Entry: 12) from $0000 to $00FF",
                                        ";   Total C64 file from $0000 to $FFFF", ""}));
    // The screen never shows the comment prefix.
    EXPECT_EQ(HeadingScreenLines(settings),
              (std::vector<std::string>{"Listing TAPE.T64 (Entry: 12) from $0000 to $00FF",
                                        "  Total C64 file from $0000 to $FFFF"}));
}

TEST(DormikHeader, InformationLines) {
    DisassemblerSettings settings = Loaded(0xC000, 0xC003);
    settings.EntryNumber = 2;  // not shown for a PRG input
    // No addresses were requested, so this copies the load range into Start and End, which
    // HeadingScreenLines prints below.
    ComputeEffectiveRange(settings);
    EXPECT_EQ(InfoScreenLines(settings),
              (std::vector<std::string>{"GAME.PRG", "  Total C64 file from $C000 to $C003"}));
    EXPECT_EQ(HeadingScreenLines(settings), (std::vector<std::string>{"Disassembling GAME.PRG from $C000 to $C003"}));
    // The same settings object is changed in place. The entry number set earlier appears once the
    // input counts as a T64 file.
    settings.AsciiDump = true;
    settings.InputFileName = "GAME.T64";
    settings.InputIsT64 = true;
    EXPECT_EQ(InfoScreenLines(settings),
              (std::vector<std::string>{"GAME.T64 (Entry: 2)", "  Total C64 file from $C000 to $C003"}));
    EXPECT_EQ(HeadingScreenLines(settings),
              (std::vector<std::string>{"Listing GAME.T64 (Entry: 2) from $C000 to $C003"}));
}

}  // namespace

}  // namespace dormik

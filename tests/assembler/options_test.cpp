/*
 * Checks the assembler's command line: its long options against the manual page, and the disk
 * options through ParseCommandLine. The parser fills a settings object and returns a verdict that
 * converts to bool and carries a note. One settings object serves the whole disk test, so later
 * parses start from what earlier ones stored.
 */
#include "assembler/options.h"

#include <gtest/gtest.h>

#include "support/manual_pages.h"

namespace karvel {

namespace {

TEST(KarvelFrontEnd, EveryLongOptionIsInTheManualPage) {
    test_support::ExpectLongOptionsInManualPage(karvel::FrontEnd);
}

CommandLineVerdict Parse(const std::vector<std::string>& arguments, AssemblerSettings& settings) {
    return ParseCommandLine(arguments, settings);
}

TEST(KarvelFrontEnd, DiskOptionsNameTheImageTheFileAndANewDisk) {
    AssemblerSettings settings;
    ASSERT_TRUE(Parse({"demo", "--disk=out/Release.d71", "--disk-file=side a", "--disk-name=My Disk,a1"}, settings));
    EXPECT_EQ(settings.DiskImageName, "out/Release.d71");
    EXPECT_EQ(settings.DiskFileName, "SIDE A");
    EXPECT_EQ(settings.DiskName, "MY DISK");
    EXPECT_EQ(settings.DiskId, "A1");
    // Parsing into the used settings shows that omitted options go back to their defaults instead
    // of keeping "MY DISK", "A1" and "SIDE A".
    ASSERT_TRUE(Parse({"demo", "--disk=out/Release.d71"}, settings));
    EXPECT_EQ(settings.DiskName, "RELEASE");  // the image's name
    EXPECT_EQ(settings.DiskId, "00");
    EXPECT_EQ(settings.DiskFileName, "");

    struct Refusal {
        std::vector<std::string> Arguments;
        std::string Note;
    };
    for (const Refusal& refusal : std::vector<Refusal>{
             {{"demo", "--disk-file=X"}, "option '--disk-file' needs '--disk'"},
             {{"demo", "--disk-name=X,01"}, "option '--disk-name' needs '--disk'"},
             {{"demo", "--disk="}, ""},
             {{"demo", "--disk=a.d64", "--disk-file=A?"}, ""},
             {{"demo", "--disk=a.d64", "--disk-file=SEVENTEEN CHARS.."}, ""},
             {{"demo", "--disk=a.d64", "--disk-name=NAME"}, ""},
             {{"demo", "--disk=a.d64", "--disk-name=NAME,1"}, ""},
             {{"demo", "--disk=a.d64", "--disk-name=,01"}, ""},
         }) {
        const CommandLineVerdict verdict = Parse(refusal.Arguments, settings);
        EXPECT_FALSE(verdict) << refusal.Arguments[1];
        // An empty Note in the table means that only the refusal is checked, not its wording.
        if (!refusal.Note.empty()) {
            EXPECT_EQ(verdict.Note, refusal.Note);
        }
    }
}

}  // namespace

}  // namespace karvel

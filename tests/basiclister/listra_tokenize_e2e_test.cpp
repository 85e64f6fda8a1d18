// listra --tokenize run as a user runs it: against the listings that the corpus
// programs' authors kept beside their program files, in a round trip with
// listra's own listing, and with the screen, exit code and files of its errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using namespace test_support;
using Lines = std::vector<std::string>;

std::string Screen(const Lines& lines) {
    Lines all = {"LISTRA v1.1", ""};
    all.insert(all.end(), lines.begin(), lines.end());
    return LfLines(all);
}

ProgramRun Listra(const ScratchDir& dir, const std::vector<std::string>& arguments) {
    return RunProgram(ListraPath, arguments, dir.Path());
}

// The bytes of a program file up to and with its end link: what a tokenised text
// must give. Some files carry bytes after the program.
bool SameUpToTheEndLink(const std::string& tokenised, const std::string& saved) {
    return saved.size() >= tokenised.size() && saved.compare(0, tokenised.size(), tokenised) == 0;
}

std::string LoadAddressOption(const std::string& prg) {
    char text[24];
    std::snprintf(text, sizeof text, "--load-address=$%02X%02X", static_cast<unsigned char>(prg[1]),
                  static_cast<unsigned char>(prg[0]));
    return text;
}

struct AuthorListing {
    std::string Listing;  // in listings/, beside basic/<stem>.prg
    std::vector<std::string> Options;
    std::string Failure;  // empty: the program file byte for byte; else the message
};

// The listings of the corpus, each tokenised with the conventions of its author's
// tool. Three cannot give their program file, each for a reason of its own.
TEST(ListraTokenizeCorpus, AuthorsListingsGiveTheirProgramFiles) {
    if (!std::filesystem::is_directory(CorpusDir / "listings")) GTEST_SKIP() << NoCorpusAt(CorpusDir / "listings");
    const std::vector<AuthorListing> listings = {
        {"sb_cc.basic", {}, ""},
        {"sb_ulpv.basic", {}, ""},
        {"sb_carica.basic", {}, ""},
        {"sb_luna.basic", {}, ""},  // pi as ~
        {"sb_archivio.basic", {}, ""},
        {"sb_dumper-ii.basic", {}, ""},
        {"sh_wordle_v12.bas", {}, ""},                 // colour names and {CBM-x} graphics
        {"tr_atascify.txt", {}, ""},                   // abbreviations such as fO and pE
        {"mb_border_interrupt.bas", {"--upper"}, ""},  // typed in capitals
        // Its author's tool skips the two lines that are not numbered ("rem 142 ...").
        {"hb_customcharset.txt", {}, "HB_CUSTOMCHARSET.TXT line 23: no line number at the start of the line"},
        // The program holds its lines out of order (21 after 22, 91 twice), as the text does.
        {"hb_multicolorsprite.txt", {}, "HB_MULTICOLORSPRITE.TXT line 12: line number 21 does not follow 22"},
        // A source for a preprocessor, with labels instead of line numbers.
        {"sh_roguish.bas", {}, "SH_ROGUISH.TXT line 1: no line number at the start of the line"},
    };
    ScratchDir dir;
    for (const AuthorListing& listing : listings) {
        const std::string stem = listing.Listing.substr(0, listing.Listing.find('.'));
        const std::filesystem::path text = dir / (stem + ".txt");
        std::filesystem::copy_file(CorpusDir / "listings" / listing.Listing, text,
                                   std::filesystem::copy_options::overwrite_existing);
        std::vector<std::string> arguments = {"--tokenize", stem + ".txt"};
        arguments.insert(arguments.end(), listing.Options.begin(), listing.Options.end());
        const ProgramRun run = Listra(dir, arguments);
        const std::filesystem::path prg = dir / (stem + ".prg");
        if (listing.Failure.empty()) {
            EXPECT_EQ(run.ExitCode, 0) << listing.Listing << "\n" << run.Output;
            ASSERT_TRUE(FileExists(prg)) << listing.Listing;
            EXPECT_TRUE(SameUpToTheEndLink(ReadFile(prg), ReadFile(CorpusDir / "basic" / (stem + ".prg"))))
                << listing.Listing;
        } else {
            EXPECT_EQ(run.ExitCode, 2) << listing.Listing;
            EXPECT_NE(run.Output.find("Error:  " + listing.Failure + "\n"), std::string::npos) << run.Output;
            EXPECT_FALSE(FileExists(prg)) << listing.Listing;
        }
        std::filesystem::remove(prg);
    }
}

// Listed with names and no blanks of the lister's own, every corpus program that
// lists without a fault tokenises back to its bytes, in either character set.
TEST(ListraTokenizeCorpus, ListingWithNamesTokenisesBackToEveryProgram) {
    if (!std::filesystem::is_directory(CorpusDir / "basic")) GTEST_SKIP() << NoCorpusAt(CorpusDir / "basic");
    // What keeps the others from coming back: a link that makes the line's last
    // text byte its end byte; a link into the line's own text; lines out of order.
    const std::vector<std::string> notBack = {"cx_funkybasic.prg", "cx_print.prg", "hb_multicolorsprite.prg"};
    ScratchDir dir;
    unsigned back = 0;
    for (const auto& entry : std::filesystem::directory_iterator(CorpusDir / "basic")) {
        if (entry.path().extension() != ".prg") continue;
        const std::string name = entry.path().filename().string();
        const std::string saved = ReadFile(entry.path());
        for (const bool lower : {true, false}) {
            std::vector<std::string> list = {ProgramPathArgument(entry.path()), "listing.txt", "/S", "--control-names"};
            if (lower) list.emplace_back("--lower");
            ASSERT_EQ(Listra(dir, list).ExitCode, 0) << name;
            std::vector<std::string> tokenize = {"--tokenize", "listing.txt", "back.prg", LoadAddressOption(saved)};
            if (!lower) tokenize.emplace_back("--upper");
            const ProgramRun run = Listra(dir, tokenize);
            const bool same = run.ExitCode == 0 && SameUpToTheEndLink(ReadFile(dir / "back.prg"), saved);
            const bool expected = std::find(notBack.begin(), notBack.end(), name) == notBack.end();
            EXPECT_EQ(same, expected) << name << (lower ? " --lower" : "") << "\n" << run.Output;
            back += same ? 1 : 0;
            std::filesystem::remove(dir / "back.prg");
        }
    }
    EXPECT_GE(back, 2u * 34u);
}

TEST(ListraTokenize, WritesTheProgramFileBesideTheText) {
    ScratchDir dir;
    WriteFile(dir / "loader.txt", ";loader ==0801==\n10 sys2061\n");
    ProgramRun run = Listra(dir, {"--tokenize", "loader"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, Screen({"Tokenizing LOADER.TXT", "LOADER.PRG created from $0801 to $080C"}));
    EXPECT_EQ(ReadFile(dir / "loader.prg"), Bytes("01 08 0B 08 0A 00 9E 32 30 36 31 00 00 00"));

    run = Listra(dir, {"--load-address=$c000", "LOADER.TXT", "Other", "--tokenize"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, Screen({"Tokenizing LOADER.TXT", "OTHER.PRG created from $C000 to $C00B"}));
    EXPECT_EQ(ReadFile(dir / "Other.prg"), Bytes("00 C0 0A C0 0A 00 9E 32 30 36 31 00 00 00"));
    EXPECT_EQ(dir.Entries(), (Lines{"Other.prg", "loader.prg", "loader.txt"}));
}

TEST(ListraTokenize, ErrorsWriteNoProgramFile) {
    ScratchDir dir;
    WriteFile(dir / "bad.txt", "10 print\"{clr}\"\n20 print\"{clear screen}\"\n");
    WriteFile(dir / "bad.prg", "old");
    ProgramRun run = Listra(dir, {"--tokenize", "bad.txt"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Output, Screen({"Tokenizing BAD.TXT", "Error:  BAD.TXT line 2: unknown name {clear screen}"}));
    EXPECT_EQ(ReadFile(dir / "bad.prg"), "old");

    run = Listra(dir, {"--tokenize", "missing.txt"});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Output, Screen({"Error:  Cannot open MISSING.TXT"}));
    EXPECT_EQ(dir.Entries(), (Lines{"bad.prg", "bad.txt"}));
}

TEST(ListraTokenize, RefusedCommandLines) {
    ScratchDir dir;
    const std::vector<std::vector<std::string>> refused = {
        {"--tokenize"},
        {"--tokenize", "a", "b", "c"},
        {"--tokenize", "a", "/L"},
        {"--tokenize", "a", "--utf8"},
        {"--tokenize", "a", "--control-names"},
        {"--tokenize", "a", "--lower"},
        {"--tokenize", "a", "--relink"},
        {"--tokenize", "a", "--load-address=0801"},
        {"--tokenize", "a", "--load-address=$10000"},
        {"--tokenize", "a", "--load-address=$"},
        {"--tokenize", "a", "--load-address=$08G1"},
        {"a", "--upper"},
        {"a", "--load-address=$0801"},
    };
    for (const auto& arguments : refused) {
        const ProgramRun run = Listra(dir, arguments);
        EXPECT_EQ(run.ExitCode, 1) << arguments.back();
        EXPECT_NE(run.StandardOutput.find("Usage:  LISTRA"), std::string::npos);
    }
    EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace

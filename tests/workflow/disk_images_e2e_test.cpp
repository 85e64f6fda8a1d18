// Disk images between the kit and Debian's cc1541 and cbmconvert: what they write,
// DORMIK and LISTRA read as the PRG files that went in; what KARVEL writes, they
// list and extract byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using test_support::ProgramRun;
using test_support::ReadFile;
using test_support::RunProgram;
using test_support::ScratchDir;
using test_support::WriteFile;

// Gives a full path because RunProgram does not search PATH. An empty result tells the tests that
// the tool is missing.
std::string ToolPath(const char* name) {
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/"})
        if (std::filesystem::exists(std::string(folder) + name)) return std::string(folder) + name;
    return "";
}

// 10 PRINT"HI" at $0801, and a machine-code part of several blocks at $C000.
const std::string BasicPrg = test_support::Bytes("01 08 0B 08 0A 00 99 22 48 49 22 00 00 00");
// The bytes run 7, 20, 33 and so on, cut to 8 bits. As 13 is odd, all 256 values occur before the
// pattern repeats, so a lost or swapped block shows up. With the load address this makes 1502
// bytes, which at 254 data bytes a block takes 6 blocks.
std::string CodePrg() {
    std::string bytes = test_support::Bytes("00 C0");
    for (int at = 0; at < 1500; ++at) bytes += static_cast<char>(at * 13 + 7);
    return bytes;
}

// Changes only the ASCII letters a to z, whatever the locale.
std::string Upper(std::string text) {
    for (char& character : text)
        if (character >= 'a' && character <= 'z') character = static_cast<char>(character - 'a' + 'A');
    return text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. The searched text must not be empty, or the loop would find a
    // match without end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The free blocks cc1541 reports for an image.
std::string Cc1541FreeBlocks(const std::string& cc1541, const ScratchDir& dir, const std::string& image) {
    // Given nothing but an image, cc1541 lists its directory and the count of free blocks.
    const ProgramRun listed = RunProgram(cc1541, {image}, dir.Path());
    std::smatch found;
    // The "?" matches no count in a directory listing, so the caller's comparison fails instead of
    // passing by accident.
    if (!std::regex_search(listed.Output, found, std::regex(R"((\d+) blocks free\.)"))) return "?";
    // The match points into listed.Output, so the number is copied into the returned string before
    // listed goes away.
    return found[1];
}

// One image to make: the tool, the name of the image and the command line. The cbmconvert rows
// name the image among their arguments; for cc1541 the test appends it.
struct PeerImage {
    const char* Tool;
    const char* Image;
    std::vector<std::string> Arguments;  // the image's name and the files to put on it
};

TEST(DiskImagesOfPeers, DormikAndListraReadTheFilesAsThePrgFilesThatWentIn) {
    const std::string cbmconvert = ToolPath("cbmconvert");
    const std::string cc1541 = ToolPath("cc1541");
    // Skips only when both tools are missing; with one of them, its own rows still run.
    if (cbmconvert.empty() && cc1541.empty()) GTEST_SKIP() << "neither cbmconvert nor cc1541 is installed";
    for (const PeerImage& peer :
         {PeerImage{"cbmconvert", "peer.d64", {"-n", "-D4", "peer.d64", "basic.prg", "code.prg"}},
          PeerImage{"cbmconvert", "peer.d71", {"-n", "-D7", "peer.d71", "basic.prg", "code.prg"}},
          PeerImage{"cbmconvert", "peer.d81", {"-n", "-D8", "peer.d81", "basic.prg", "code.prg"}},
          PeerImage{"cc1541", "peer.d64", {"-q", "-f", "basic", "-w", "basic.prg", "-f", "code", "-w", "code.prg"}},
          PeerImage{"cc1541", "peer.d71", {"-q", "-f", "basic", "-w", "basic.prg", "-f", "code", "-w", "code.prg"}},
          PeerImage{"cc1541", "peer.d81", {"-q", "-f", "basic", "-w", "basic.prg", "-f", "code", "-w", "code.prg"}}}) {
        SCOPED_TRACE(std::string(peer.Tool) + " " + peer.Image);
        const std::string tool = ToolPath(peer.Tool);
        if (tool.empty()) {
            std::cout << "[  SKIPPED ] " << peer.Tool << " is not installed\n";
            // Goes on with the next row, because GTEST_SKIP would leave the whole test and drop
            // the other tool's images.
            continue;
        }
        // A fresh directory for each row, so that no image or listing of an earlier row can
        // satisfy a check.
        ScratchDir dir;
        WriteFile(dir / "basic.prg", BasicPrg);
        WriteFile(dir / "code.prg", CodePrg());
        std::vector<std::string> arguments = peer.Arguments;
        // cc1541 takes the image after the options that name the files.
        if (std::string(peer.Tool) == "cc1541") arguments.emplace_back(peer.Image);
        const ProgramRun made = RunProgram(tool, arguments, dir.Path());
        ASSERT_EQ(made.ExitCode, 0) << made.Output;

        // LISTRA's listing of the plain PRG file is the reference: the same program read from the
        // image must give the same text.
        ASSERT_EQ(RunProgram(test_support::ListraPath, {"basic.prg", "host.txt"}, dir.Path()).ExitCode, 0);
        const ProgramRun listed =
            RunProgram(test_support::ListraPath, {peer.Image, "disk.txt", "--disk-file=basic"}, dir.Path());
        ASSERT_EQ(listed.ExitCode, 0) << listed.Output;
        EXPECT_EQ(ReadFile(dir / "disk.txt"), ReadFile(dir / "host.txt"));

        ASSERT_EQ(RunProgram(test_support::DormikPath, {"code.prg", "host.hex", "/X"}, dir.Path()).ExitCode, 0);
        // The pattern "C?D*" fits CODE but not BASIC, so this also tries the choice of a file by
        // wildcards.
        const ProgramRun dumped =
            RunProgram(test_support::DormikPath, {peer.Image, "disk.hex", "/X", "--disk-file=C?D*"}, dir.Path());
        ASSERT_EQ(dumped.ExitCode, 0) << dumped.Output;
        // The dump names its input file, so CODE.PRG becomes, for example, PEER.D64 in the
        // reference before the two are compared. The rest must agree byte for byte.
        EXPECT_EQ(ReadFile(dir / "disk.hex"), Replaced(ReadFile(dir / "host.hex"), "CODE.PRG", Upper(peer.Image)));

        const ProgramRun directory =
            RunProgram(test_support::ListraPath, {peer.Image, "dir.txt", "--directory"}, dir.Path());
        ASSERT_EQ(directory.ExitCode, 0) << directory.Output;
        const std::string text = ReadFile(dir / "dir.txt");
        // The 14 bytes of BasicPrg fit in one block and the 1502 bytes of CodePrg need six.
        EXPECT_NE(text.find("1    \"BASIC"), std::string::npos) << text;
        EXPECT_NE(text.find("6    \"CODE"), std::string::npos) << text;
        // cc1541 counts a 1571's BAM track as free, the drive does not.
        if (!cc1541.empty() && std::string(peer.Image) != "peer.d71") {
            // The line end before the number makes it match whole: a count of 64 is not found
            // inside 664. With cc1541 installed, the images made by cbmconvert are checked this
            // way as well.
            EXPECT_NE(text.find("\r\n" + Cc1541FreeBlocks(cc1541, dir, peer.Image) + " BLOCKS FREE.\r\n"),
                      std::string::npos)
                << text;
        }
    }
}

TEST(DiskImagesOfKarvel, ThePeersListAndExtractWhatKarvelSaved) {
    const std::string cbmconvert = ToolPath("cbmconvert");
    const std::string cc1541 = ToolPath("cc1541");
    // Needs both peers, since cbmconvert does the extracting and cc1541 the listing.
    if (cbmconvert.empty() || cc1541.empty()) GTEST_SKIP() << "cbmconvert or cc1541 is not installed";
    for (const char* image : {"release.d64", "release.d71", "release.d81"}) {
        SCOPED_TRACE(image);
        ScratchDir dir;
        WriteFile(dir / "intro.asm", "*=$0801\n.BYTE 1,2,3\n");
        std::string main = "*=$C000\n";
        // Each pair of lines assembles to 2 + 3 bytes. With RTS and the load address that makes
        // 503 bytes, which take 2 blocks, the size expected in the listing below.
        for (int line = 0; line < 100; ++line) main += "LDA #" + std::to_string(line) + "\nSTA $D020\n";
        WriteFile(dir / "main.asm", main + "RTS\n");
        WriteFile(dir / "intro2.asm", "*=$0801\n.BYTE 4,5,6,7\n");
        // The order matters: the first run creates the image and names it, the second adds a file,
        // and the third saves intro2 under the name intro, which is already on the disk.
        for (const std::vector<std::string>& run :
             {std::vector<std::string>{"intro", std::string("--disk=") + image, "--disk-name=RELEASE,R1"},
              std::vector<std::string>{"main", std::string("--disk=") + image},
              std::vector<std::string>{"intro2", std::string("--disk=") + image, "--disk-file=intro"}}) {
            const ProgramRun karvel = RunProgram(test_support::KarvelPath, run, dir.Path());
            ASSERT_EQ(karvel.ExitCode, 0) << karvel.Output;
        }

        // Extracting into a folder of its own keeps main.prg and the others that KARVEL wrote
        // beside the image, as they are the references.
        std::filesystem::create_directory(dir / "out");
        const ProgramRun extracted = RunProgram(cbmconvert, {"-N", "-d", "../" + std::string(image)}, dir / "out");
        ASSERT_EQ(extracted.ExitCode, 0) << extracted.Output;
        // The extracted intro must hold the bytes 4 to 7 of intro2, not 1 to 3, which shows that
        // the third run replaced the file.
        EXPECT_EQ(ReadFile(dir / "out" / "intro.prg"), ReadFile(dir / "intro2.prg"));
        EXPECT_EQ(ReadFile(dir / "out" / "main.prg"), ReadFile(dir / "main.prg"));
        // Two entries, not three: the replaced intro must not remain as a second file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "out"), {}), 2);

        const ProgramRun listed = RunProgram(cc1541, {image}, dir.Path());
        ASSERT_EQ(listed.ExitCode, 0) << listed.Output;
        // The DOS type in the heading is 3D on a 1581 disk and 2A on the other two.
        const std::string dosType = std::string(image).ends_with(".d81") ? "3d" : "2a";
        EXPECT_NE(listed.Output.find("\"release         \" r1 " + dosType), std::string::npos) << listed.Output;
        EXPECT_TRUE(std::regex_search(listed.Output, std::regex("\\n1 +\"intro\" +prg")) &&
                    std::regex_search(listed.Output, std::regex("\\n2 +\"main\" +prg")))
            << listed.Output;
        const ProgramRun ours = RunProgram(test_support::DormikPath, {image, "dir.txt", "--directory"}, dir.Path());
        ASSERT_EQ(ours.ExitCode, 0) << ours.Output;
        EXPECT_NE(ReadFile(dir / "dir.txt").find("\r\n" + Cc1541FreeBlocks(cc1541, dir, image) + " BLOCKS FREE."),
                  std::string::npos);
        if (std::string(image).ends_with(".d64")) {
            // cc1541 validates only 1541 images before it writes to them.
            const ProgramRun valid =
                RunProgram(cc1541, {"-V", "-q", "-f", "more", "-w", "intro.prg", image}, dir.Path());
            EXPECT_EQ(valid.ExitCode, 0) << valid.Output;
        }
    }
}

// Without the peers: what the kit's own programs say about images they cannot use.
TEST(DiskImageErrors, AFailedSaveOrReadLeavesEveryFileAsItWas) {
    ScratchDir dir;
    // The code spans $1000 to $FFFF, 61440 bytes; with the load address that is 61442, or 241.9
    // blocks of 254 bytes, rounded up.
    WriteFile(dir / "big.asm", "*=$1000\n.BYTE 1\n*=$FFFF\n.BYTE 2\n");  // 242 blocks
    WriteFile(dir / "bad.d64", std::string(1000, '\0'));
    // One refused command: the exit code and a piece of text that its output must contain.
    struct Case {
        std::string Program;
        std::vector<std::string> Arguments;
        int ExitCode;
        std::string Screen;  // a line of it
    };
    // Two saves take 484 of the 664 blocks of an empty D64 and leave 180, too few for a third.
    // They also leave big.prg behind, which the last row reads.
    for (int fill = 0; fill < 2; ++fill)
        ASSERT_EQ(RunProgram(test_support::KarvelPath,
                             {"big", "--disk=full.d64", "--disk-file=BIG" + std::to_string(fill)}, dir.Path())
                      .ExitCode,
                  0);
    // Kept to prove after each row that the failed run did not touch the image.
    const std::string full = ReadFile(dir / "full.d64");
    // In these rows 1 stands for refused options, 2 for an input that cannot be used and 3 for an
    // output that cannot be made. Where only "karvel: " is given, the wording of the message is
    // left open.
    for (const Case& c : std::vector<Case>{
             {test_support::KarvelPath,
              {"big", "--disk=full.d64", "--disk-file=BIG2"},
              3,
              "Error:  FULL.D64: the disk is full (242 blocks needed, 180 free)"},
             {test_support::KarvelPath,
              {"big", "--disk=bad.d64"},
              3,
              "Error:  BAD.D64: 1000 bytes is the size of no D64 image"},
             {test_support::KarvelPath, {"big", "--disk-file=X"}, 1, "karvel: option '--disk-file' needs '--disk'"},
             {test_support::KarvelPath, {"big", "--disk=BIG.prg"}, 3, "Error:  Cannot create BIG.PRG"},
             {test_support::KarvelPath,
              {"big", "--disk=full.d64", "--vice-labels=full.d64"},
              3,
              "Error:  Cannot create FULL.D64"},
             {test_support::KarvelPath, {"big", "--disk=x.d64", "--disk-file=A*"}, 1, "karvel: "},
             {test_support::KarvelPath, {"big", "--disk=x.d64", "--disk-name=NAME,ABC"}, 1, "karvel: "},
             {test_support::DormikPath,
              {"bad.d64", "--directory"},
              2,
              "Error:  BAD.D64: 1000 bytes is the size of no D64 image"},
             {test_support::ListraPath,
              {"full.d64", "--disk-file=NONE"},
              2,
              "Error:  FULL.D64: no file NONE on the disk"},
             {test_support::ListraPath,
              {"big.prg", "--disk-file=BIG0"},
              1,
              "listra: option '--disk-file' needs an input ending in .d64, .d71 or .d81"},
         }) {
        // Uses the first two arguments, so each row needs at least two.
        SCOPED_TRACE(c.Arguments[0] + " " + c.Arguments[1]);
        const ProgramRun run = RunProgram(c.Program, c.Arguments, dir.Path());
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Output;
        EXPECT_NE(run.Output.find(c.Screen), std::string::npos) << run.Output;
        // The rows share one directory, so this is checked after each of them: a changed image
        // would upset the rows that follow.
        EXPECT_EQ(ReadFile(dir / "full.d64"), full);
        EXPECT_EQ(ReadFile(dir / "bad.d64"), std::string(1000, '\0'));
        // Names of images and listings that none of the refused runs may leave behind.
        for (const char* never : {"x.d64", "full.dis", "bad.dis", "full.txt", "big.txt"})
            EXPECT_FALSE(test_support::FileExists(dir / never)) << never;
    }
}

TEST(DiskImageOutputs, TheImageIsATargetOfTheDependencyRule) {
    ScratchDir dir;
    WriteFile(dir / "one.asm", "*=$0801\n.BYTE 1\n");
    const ProgramRun run = RunProgram(test_support::KarvelPath, {"one", "--disk=all.d64", "--deps=one.d"}, dir.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    // Both outputs must stand before the colon, the program first; what the rule depends on is not
    // checked here.
    EXPECT_TRUE(ReadFile(dir / "one.d").starts_with("one.prg all.d64:")) << ReadFile(dir / "one.d");
}

TEST(DiskImageOutputs, TheDirectoryComesAsUtf8Too) {
    ScratchDir dir;
    WriteFile(dir / "one.asm", "*=$0801\n.BYTE 1\n");
    // The image is saved as Disk.D81 and read below as disk.d81, so the kit must take both
    // spellings for the same file.
    ASSERT_EQ(
        RunProgram(test_support::KarvelPath, {"one", "--disk=Disk.D81", "--disk-name=A-B,XY"}, dir.Path()).ExitCode, 0);
    const ProgramRun run =
        RunProgram(test_support::ListraPath, {"disk.d81", "dir.txt", "--directory", "--utf8"}, dir.Path());
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    // Cuts off everything up to the first blank line, so only the report that follows is compared.
    EXPECT_EQ(run.StandardOutput.substr(run.StandardOutput.find("\n\n") + 2), "DIR.TXT created\n");
    // With --utf8 the lines end with LF alone. An empty D81 has 3160 free blocks, and the
    // one-block file leaves 3159.
    EXPECT_EQ(ReadFile(dir / "dir.txt"),
              "0 \"A-B             \" XY 3D\n1    \"ONE\"              PRG\n3159 BLOCKS FREE.\n");
}

}  // namespace

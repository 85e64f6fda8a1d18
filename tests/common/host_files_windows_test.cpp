// The Windows host layer in process: drive letters and both separators, the file
// system's own case rules, devices, identity of inputs and names beyond ASCII.
#include "common/host_files.h"

#include <gtest/gtest.h>

#include <cctype>

#include "common/ascii_case.h"
#include "common/file_names.h"
#include "support/test_support.h"

using test_support::ReadFile;
using test_support::ScratchDir;
using test_support::WriteFile;

namespace {

// The scratch folder as the programs take names: "C:\...\" with the drive letter.
std::string Folder(const ScratchDir& scratch) { return scratch.Path().string() + "\\"; }

// The marker text keeps a failed open apart from a file with no contents.
std::string ReadThrough(const std::string& printedName) {
    std::string contents;
    if (!ReadWholeFile(printedName, contents)) return "<cannot open>";
    return contents;
}

// Reports a refused Create to the caller instead of failing the test, and commits only after a
// successful one.
bool WriteThrough(const std::string& printedName, const std::string& text) {
    OutputFile out;
    if (!out.Create(printedName)) return false;
    out.Write(text);
    out.Commit();
    return true;
}

}  // namespace

TEST(WindowsHostFiles, DriveLettersAndBothSeparators) {
    ScratchDir scratch;
    const std::string folder = Folder(scratch);
    // The rest of the test cuts the name after two characters, which is right only if it begins
    // with a drive letter and a colon.
    ASSERT_TRUE(std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':') << folder;
    std::filesystem::create_directory(scratch / "Src");
    WriteFile(scratch / "Src" / "demo.asm", "text");
    EXPECT_EQ(ReadThrough(folder + "SRC\\DEMO.ASM"), "text");
    EXPECT_EQ(ReadThrough(folder + "src/Demo.Asm"), "text");
    // The name without its drive: "\" is the root of the current drive.
    const std::filesystem::path previous = std::filesystem::current_path();
    // Both names below depend on this: one lacks its drive, the other has a drive but no root, as
    // in "C:SRC\DEMO.ASM", and is looked up from that drive's current folder.
    std::filesystem::current_path(scratch.Path());
    EXPECT_EQ(ReadThrough(folder.substr(2) + "SRC\\DEMO.ASM"), "text");
    EXPECT_EQ(ReadThrough(folder.substr(0, 2) + "SRC\\DEMO.ASM"), "text");  // that drive's current folder
    EXPECT_TRUE(WriteThrough("src\\OUT.PRG", "out"));
    // Put back before the scratch folder goes out of scope, because Windows does not remove a
    // folder that is a process's current one.
    std::filesystem::current_path(previous);
    EXPECT_EQ(ReadFile(scratch / "Src" / "OUT.PRG"), "out");
}

TEST(WindowsHostFiles, FullNamesTakeTheCurrentDriveAndFolder) {
    ScratchDir scratch;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Path());
    const std::string folder = Folder(scratch);
    const std::string upper = UpperAsciiText(folder);
    EXPECT_EQ(FullFileName("main", ".ASM"), upper + "MAIN.ASM");
    // No folder "sub" exists, so the ".." has to be resolved in the text of the name, not on the
    // disk.
    EXPECT_EQ(FullFileName("sub/../Main.asm", ".ASM"), upper + "MAIN.ASM");
    EXPECT_EQ(FullFileName(folder.substr(0, 2) + "main", ".ASM"), upper + "MAIN.ASM");
    // A name starting at the root takes only the drive from the current folder: with C: current,
    // "\lib\x" becomes "C:\LIB\X.ASM".
    EXPECT_EQ(FullFileName("\\lib\\x", ".ASM"), upper.substr(0, 2) + "\\LIB\\X.ASM");
    std::filesystem::current_path(previous);
}

TEST(WindowsHostFiles, NamesKeepTheCaseOnDisk) {
    ScratchDir scratch;
    const std::string folder = Folder(scratch);
    WriteFile(scratch / "Game.prg", "old");
    EXPECT_EQ(SpelledAsOnDisk(folder + "GAME.PRG"), folder + "Game.prg");
    // A name that is not found comes back unchanged, so the result alone does not tell whether the
    // file exists.
    EXPECT_EQ(SpelledAsOnDisk(folder + "MISSING.PRG"), folder + "MISSING.PRG");
    EXPECT_EQ(SpelledAsOnDisk(folder + "GAME?.PRG"), folder + "GAME?.PRG");  // a wildcard is never a name
    EXPECT_TRUE(WriteThrough(folder + "GAME.PRG", "new"));
    // The new contents take over the old spelling; the folder holds one file, still called
    // Game.prg.
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"Game.prg"});
    EXPECT_EQ(ReadFile(scratch / "Game.prg"), "new");
}

TEST(WindowsHostFiles, DevicesAreWrittenInPlaceAndAreNoInputs) {
    ScratchDir scratch;
    const std::filesystem::path previous = std::filesystem::current_path();
    // With the scratch folder current, an ordinary file created by mistake under the name NUL
    // would show up in the entries checked at the end.
    std::filesystem::current_path(scratch.Path());
    EXPECT_TRUE(WriteThrough("NUL", "discarded"));
    EXPECT_TRUE(WriteThrough("nul", "discarded"));
    std::string contents;
    EXPECT_FALSE(ReadWholeFile("NUL", contents));  // not a file on a disk
    std::filesystem::current_path(previous);
    EXPECT_TRUE(scratch.Entries().empty());
}

TEST(WindowsHostFiles, NoOutputReplacesAnInputUnderAnyOfItsNames) {
    ScratchDir scratch;
    const std::string folder = Folder(scratch);
    std::filesystem::create_directory(scratch / "sub");
    WriteFile(scratch / "source.asm", "source");
    // Reading under a roundabout name marks the file itself as an input, so the two other
    // spellings below are refused as well. The read has to come first.
    EXPECT_EQ(ReadThrough(folder + "sub\\..\\SOURCE.ASM"), "source");
    OutputFile out;
    EXPECT_FALSE(out.Create(folder + "source.asm"));
    EXPECT_FALSE(out.Create(folder + "SUB/../Source.Asm"));
    EXPECT_FALSE(out.Create(folder + "SUB"));  // a folder
    EXPECT_FALSE(out.Create(folder + "MISSING\\OUT.PRG"));
    // The name has 304 characters, more than the 255 that a Windows file system allows for one
    // component.
    EXPECT_FALSE(out.Create(folder + std::string(300, 'N') + ".PRG"));
    EXPECT_EQ(ReadFile(scratch / "source.asm"), "source");
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"source.asm", "sub"}));
}

TEST(WindowsHostFiles, NamesBeyondAsciiReachTheWideFileFunctions) {
    ScratchDir scratch;
    const std::string folder = Folder(scratch);
    // The literal is split because 'e' is a hexadecimal digit and would otherwise be taken into
    // the escape \x9F.
    const std::string name =
        "Gr\xC3\xBC\xC3\x9F"
        "e.prg";  // Grüße.prg in UTF-8
    EXPECT_TRUE(WriteThrough(folder + name, "bytes"));
    // Looks the file up by its wide name, so that a name wrongly stored byte by byte in the ANSI
    // code page cannot pass.
    EXPECT_TRUE(std::filesystem::exists(scratch.Path() / std::filesystem::path(L"Gr\u00FC\u00DFe.prg")));
    EXPECT_EQ(ReadThrough(folder + name), "bytes");
    // Only the ASCII letters change case here; the UTF-8 bytes are the same as in the stored name.
    EXPECT_EQ(SpelledAsOnDisk(folder + "GR\xC3\xBC\xC3\x9F"
                                       "E.PRG"),
              folder + name);
}

// The first two arguments count as paths on POSIX; here the second slash makes no difference.
TEST(WindowsHostFiles, ASlashAlwaysStartsAnOption) {
    EXPECT_FALSE(IsHostPathArgument("/home/me/src/demo.asm"));
    EXPECT_FALSE(IsHostPathArgument("/tmp/"));
    EXPECT_FALSE(IsHostPathArgument("/S"));
}

/*
 * Runs the host file layer against a real POSIX file system, where names differing only in case
 * can stand side by side. The tests write through OutputFile or read through ReadWholeFile, then
 * look at the scratch folder directly to see which file was really touched and that no temporary
 * file stayed behind. Reading has a lasting effect: a file once read counts as an input of the
 * process, and later attempts to create it are refused.
 */
#include "common/host_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/test_support.h"

using test_support::ReadFile;
using test_support::ScratchDir;
using test_support::WriteFile;

namespace {

std::string Name(const ScratchDir& scratch, const std::string& relative) {
    return (scratch.Path() / relative).string();
}

// Returns a marker text on failure, so that a file that cannot be opened differs from an empty
// one.
std::string ReadThrough(const std::string& printedName) {
    std::string contents;
    if (!ReadWholeFile(printedName, contents)) return "<cannot open>";
    return contents;
}

// The ASSERT leaves only this helper, so a calling test goes on after a failed Create. Commit is
// what puts the new contents under the final name.
void WriteThrough(const std::string& printedName, const std::string& text) {
    OutputFile out;
    ASSERT_TRUE(out.Create(printedName)) << printedName;
    out.Write(text);
    out.Commit();
}

}  // namespace

TEST(HostFiles, OpenResolvesCaseComponentByComponent) {
    ScratchDir scratch;
    std::filesystem::create_directories(scratch / "Src" / "lib");
    WriteFile(scratch / "Src" / "lib" / "demo.asm", "lower");
    EXPECT_EQ(ReadThrough(Name(scratch, "SRC/LIB/DEMO.ASM")), "lower");
    EXPECT_EQ(ReadThrough(Name(scratch, "SRC\\LIB\\DEMO.ASM")), "lower");
    EXPECT_EQ(ReadThrough(Name(scratch, "src/LIB/./Demo.Asm")), "lower");
    EXPECT_EQ(ReadThrough(Name(scratch, "SRC/LIB/OTHER.ASM")), "<cannot open>");
    // An exact match wins; otherwise the first match in byte order.
    WriteFile(scratch / "Src" / "lib" / "DEMO.asm", "mixed");
    // Neither file matches exactly now, and "DEMO.asm" sorts before "demo.asm" because 'D' is 0x44
    // and 'd' is 0x64.
    EXPECT_EQ(ReadThrough(Name(scratch, "SRC/LIB/DEMO.ASM")), "mixed");
    WriteFile(scratch / "Src" / "lib" / "DEMO.ASM", "upper");
    EXPECT_EQ(ReadThrough(Name(scratch, "SRC/LIB/DEMO.ASM")), "upper");
    // Three files match apart from case and none exactly; "DEMO.ASM" comes first in byte order.
    EXPECT_EQ(ReadThrough(Name(scratch, "SRC/LIB/demo.ASM")), "upper");
    // A directory cannot be opened as a file.
    EXPECT_EQ(ReadThrough(Name(scratch, "SRC")), "<cannot open>");
}

TEST(HostFiles, CreateRefusesWhatCannotBeAFile) {
    ScratchDir scratch;
    std::filesystem::create_directory(scratch / "Folder.prg");
    OutputFile out;
    EXPECT_FALSE(out.Create(Name(scratch, "FOLDER.PRG")));
    EXPECT_FALSE(out.Create(Name(scratch, "MISSING/OUT.PRG")));
    // The host cannot hold the name, though a shortened temporary name would fit.
    EXPECT_FALSE(out.Create(Name(scratch, std::string(300, 'N') + ".PRG")));
    WriteFile(scratch / "source.asm", "source");
    // The read must come before the Create below, since it is what makes source.asm an input.
    EXPECT_EQ(ReadThrough(Name(scratch, "SOURCE.ASM")), "source");
    EXPECT_FALSE(out.Create(Name(scratch, "SOURCE.ASM")));  // an input of this run
    EXPECT_EQ(ReadFile(scratch / "source.asm"), "source");
    EXPECT_EQ(scratch.Entries(), (std::vector<std::string>{"Folder.prg", "source.asm"}));
}

TEST(HostFiles, CreateTakesTheLongestNameTheHostHolds) {
    ScratchDir scratch;
    const long longest = pathconf(scratch.Path().c_str(), _PC_NAME_MAX);
    // pathconf gives -1 for no limit or an error. Leaving here also keeps the subtraction of the
    // four characters of ".PRG" from going negative and turning into a huge size. With a limit of
    // 255 the name is 251 letters plus the extension.
    if (longest <= 4) GTEST_SKIP() << "no name limit to test against";
    const std::string fits = std::string(static_cast<std::size_t>(longest) - 4, 'N') + ".PRG";
    WriteThrough(Name(scratch, fits), "fits");
    EXPECT_EQ(ReadFile(scratch / fits), "fits");
    OutputFile out;
    EXPECT_FALSE(out.Create(Name(scratch, "N" + fits)));
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{fits});
}

TEST(HostFiles, LinksAreFollowedAndDevicesWrittenInPlace) {
    ScratchDir scratch;
    std::filesystem::create_directory(scratch / "real");
    WriteFile(scratch / "real" / "target.prg", "old");
    std::filesystem::create_symlink("real/target.prg", scratch / "LINK.PRG");
    WriteThrough(Name(scratch, "LINK.PRG"), "new");
    // Renaming a finished file onto the link would replace the link itself, so both the link and
    // its target are checked.
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "LINK.PRG"));
    EXPECT_EQ(ReadFile(scratch / "real" / "target.prg"), "new");

    std::filesystem::create_symlink("real/fresh.prg", scratch / "DANGLING.PRG");
    WriteThrough(Name(scratch, "DANGLING.PRG"), "created");
    EXPECT_TRUE(std::filesystem::is_symlink(scratch / "DANGLING.PRG"));
    EXPECT_EQ(ReadFile(scratch / "real" / "fresh.prg"), "created");

    WriteThrough("/dev/null", "discarded");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    std::vector<std::string> real;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "real"))
        real.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no fixed order.
    std::sort(real.begin(), real.end());
    EXPECT_EQ(real, (std::vector<std::string>{"fresh.prg", "target.prg"}));
}

TEST(HostFilesDeathTest, WriteFailureEndsWithExitCode74AndKeepsTheOldFile) {
    ScratchDir scratch;
    WriteFile(scratch / "BIG.PRG", "previous contents");
    const std::string name = Name(scratch, "BIG.PRG");
    // Runs in the child process of the death test, so the size limit does not reach the other
    // tests. Exit codes 3 and 0 tell a refused Create and a write that wrongly succeeded from the
    // expected failure.
    auto writeUnderLimit = [&name] {
        StartHostProgram();
        rlimit limit{1000, 1000};
        // A write beyond this limit raises SIGXFSZ, which by default kills the process; ending
        // with an exit code shows that the failure came back as an error instead.
        setrlimit(RLIMIT_FSIZE, &limit);
        OutputFile out;
        if (!out.Create(name)) std::_Exit(3);
        out.Write(std::string(200000, 'x'));
        out.Commit();
        std::_Exit(0);
    };
    EXPECT_EXIT(writeUnderLimit(), ::testing::ExitedWithCode(ExitInputOutputFailed), "");
    EXPECT_EQ(ReadFile(scratch / "BIG.PRG"), "previous contents");
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{"BIG.PRG"});
}

// A leading slash also starts an option, so a path is told apart by a second slash: "/tmp/" has
// one, "/S" and "/$1000-2000" do not.
TEST(HostFiles, AbsolutePathArguments) {
    EXPECT_TRUE(IsHostPathArgument("/home/me/src/demo.asm"));
    EXPECT_TRUE(IsHostPathArgument("/tmp/"));
    EXPECT_FALSE(IsHostPathArgument("/S"));
    EXPECT_FALSE(IsHostPathArgument("/$1000-2000"));
    EXPECT_FALSE(IsHostPathArgument("/"));
    EXPECT_FALSE(IsHostPathArgument("demo/x"));
    EXPECT_FALSE(IsHostPathArgument(""));
}

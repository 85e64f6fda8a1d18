// The ground the checks run without root stand on: a program started as the user
// without root's rights cannot write into a folder that is closed to writing. Were
// it able to, the read-only and unreadable cases of the other checks here would pass
// without testing anything.

#include <gtest/gtest.h>

#include "support/test_support.h"

using test_support::ScratchDir;

TEST(HostFiles, NonRootRunsCannotWriteIntoReadOnlyFolders) {
    if (!test_support::NonRootUserAvailable()) GTEST_SKIP() << "no user without root's rights to run as";
    ScratchDir scratch;
    test_support::OpenToAllUsers(scratch.Path(), false);
    auto run = test_support::RunProgram("/bin/sh", {"-c", "touch probe 2>/dev/null; id -u"}, scratch.Path(), 0, true);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_NE(run.Output, "0\n");
    EXPECT_TRUE(scratch.Entries().empty());
}

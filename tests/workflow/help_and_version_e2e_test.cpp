// --help and --version of the three programs, and the long options that none of
// them knows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using test_support::ProgramRun;
using test_support::RunProgram;
using test_support::ScratchDir;

struct Program {
    std::string Name;
    std::string Path;
    std::vector<std::string> LongOptions;  // each must have its line in --help
};

TEST(HelpAndVersion, EveryProgramAnswersBothAndRefusesUnknownLongOptions) {
    const std::vector<Program> programs = {
        {"karvel",
         test_support::KarvelPath,
         {"--error-format=gnu", "--vice-labels=FILE", "--deps=FILE", "--include-dir=DIR"}},
        {"dormik", test_support::DormikPath, {"--labels", "--entry=$hexnum", "--syntax=name", "--utf8"}},
        {"listra",
         test_support::ListraPath,
         {"--utf8", "--control-names", "--lower", "--relink", "--tokenize", "--load-address=$XXXX", "--upper"}},
    };
    for (const Program& program : programs) {
        ScratchDir dir;
        const ProgramRun usage = RunProgram(program.Path, {}, dir.Path());
        ASSERT_EQ(usage.ExitCode, 1);
        const std::string banner = usage.Output.substr(0, usage.Output.find('\n') + 1);

        const ProgramRun help = RunProgram(program.Path, {"in", "--help", "--version"}, dir.Path());
        EXPECT_EQ(help.ExitCode, 0) << program.Path;
        // The usage text as the usage error shows it, then an empty line and the long options.
        ASSERT_TRUE(help.Output.starts_with(usage.Output + "\nLong options:\n")) << help.Output;
        std::vector<std::string> options = program.LongOptions;
        options.insert(options.end(), {"--help", "--version"});
        for (const std::string& option : options)
            EXPECT_NE(help.Output.find("\n " + option + " "), std::string::npos) << option << "\n" << help.Output;

        const ProgramRun version = RunProgram(program.Path, {"--version"}, dir.Path());
        EXPECT_EQ(version.ExitCode, 0);
        EXPECT_EQ(version.Output, banner + "\n");

        // The screen as for any usage error; standard error names the argument.
        for (const std::string unknown : {"--bogus", "--utf", "--"}) {
            const ProgramRun refused = RunProgram(program.Path, {"in", unknown}, dir.Path());
            EXPECT_EQ(refused.ExitCode, 1) << unknown;
            EXPECT_EQ(refused.StandardOutput, usage.Output) << unknown;
            EXPECT_EQ(refused.StandardError, program.Name + ": unknown option '" + unknown + "'\n");
        }
        const ProgramRun valued = RunProgram(program.Path, {"in", "--help=yes"}, dir.Path());
        EXPECT_EQ(valued.ExitCode, 1);
        EXPECT_EQ(valued.StandardOutput, usage.Output);
        EXPECT_EQ(valued.StandardError, program.Name + ": option '--help' takes no value\n");
        EXPECT_TRUE(dir.Entries().empty());
    }
}

}  // namespace

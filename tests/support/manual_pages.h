#pragma once
// The manual pages held against a program's table of long options: every option the
// program takes is in its page, so a new option cannot go undocumented.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>

#include "common/program_front_end.h"
#include "support/test_support.h"

namespace test_support {

// True when a line of the page begins by setting the option in bold, as the option
// lists of the pages do: ".B \-\-labels", ".BI \-\-deps= file".
inline bool ManualPageListsOption(const std::string& page, std::string_view name, bool takesValue) {
    std::string escaped;
    for (char character : name) escaped += character == '-' ? std::string("\\-") : std::string(1, character);
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        for (const std::string_view macro : {".B ", ".BI ", ".BR "}) {
            if (!line.starts_with(std::string(macro) + escaped)) continue;
            const std::string_view rest = std::string_view(line).substr(macro.size() + escaped.size());
            if (takesValue ? rest.starts_with('=') : rest.empty() || rest.front() == ' ') return true;
        }
    }
    return false;
}

template <typename Settings>
void ExpectLongOptionsInManualPage(const ProgramFrontEnd<Settings>& program) {
    const std::string name(program.Name);
    const std::string page = ReadFile(FixtureDir.parent_path().parent_path() / "man" / (name + ".1"));
    ASSERT_FALSE(page.empty()) << name << ".1";
    for (const LongOption<Settings>& option : program.LongOptionTable)
        EXPECT_TRUE(ManualPageListsOption(page, option.Name, !option.ValueName.empty())) << name << ": " << option.Name;
    for (const InformationOption& option : InformationOptionTable)
        EXPECT_TRUE(ManualPageListsOption(page, option.Name, false)) << name << ": " << option.Name;
}

}  // namespace test_support

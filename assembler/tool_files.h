#pragma once
// The files a finished run writes for other tools: a label file that the VICE
// monitor loads, and a make dependency file of everything the run read.

#include <string>
#include <string_view>
#include <vector>

namespace karvel {

class SymbolContext;

// "al C:xxxx .NAME" per label, lower-case hex, sorted by address and then name. A
// local label is named ".OWNER:_NAME", OWNER being the first global label at the
// address of its scope (none before the first global label: "._NAME"). Constants,
// variables and .LABEL targets are no addresses and are left out.
std::vector<std::string> ViceLabelLines(const SymbolContext& names);

// Whether make can read the path as one name in a rule. It cannot read a tab, a
// line end or another blank control byte, ";" or "|" in a name, a blank at its
// end, a name of the form "archive(member)", one that begins with "~" (a home
// directory) or one of the form of its special targets (".PHONY").
bool MakeCanRead(std::string_view path);

// Where a name stands in a rule: make reads a "%" differently in the two places.
enum class MakeWordPlace { Target, Prerequisite };

// A path that MakeCanRead as make reads it in a rule. Blanks and "#", ":" and the
// wildcards "*", "?" and "[" are escaped with a backslash, "$" doubled, "=" and a
// final "&" given through a function call, "%" escaped in a target.
std::string EscapedForMake(std::string_view path, MakeWordPlace place);

// One rule from the targets to the prerequisites, then an empty rule for each
// prerequisite, so that make does not stop when one of them has gone. Every name
// must be one that MakeCanRead.
std::vector<std::string> DependencyLines(const std::vector<std::string>& targets,
                                         const std::vector<std::string>& prerequisites);

// The lines, each ended with LF; false when the file cannot be created.
bool WriteToolFile(const std::string& fileName, const std::vector<std::string>& lines);

}  // namespace karvel

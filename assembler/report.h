#pragma once
// The report file: head and symbol table, compiling list, summary and error lines.
// One stream for the whole run, opened for the main unit after its pass 1 and closed
// at the end of the main unit's assembly; included units write into it while open.

#include <cstdint>
#include <string>
#include <string_view>

struct MemoryImage;

namespace karvel {

class SourceUnit;
struct AssemblyOptions;

// The one rule for the report's name, applied to the command line's options and again
// to the main unit's after its pass 1 (.OPT may have named or asked for a report): a
// report name alone asks for the summary; when any section is asked for, the name is
// completed with .REP, or made from the source's name when none was given.
void DecideReportName(AssemblyOptions& options, std::string_view sourceName);

// Creates the report of the main unit under the name decided and writes its head and
// symbol table.
void WriteReportHead(SourceUnit& unit);
// One line of the compiling list (and the banners of files and jumps around it).
void WriteCompilingListLine(SourceUnit& unit);
void WriteSummarySection(SourceUnit& unit);
// The "***** " line and the failing line of a unit that stopped with an error.
void WriteErrorLines(SourceUnit& unit);
void CloseReport(SourceUnit& unit);

// One "-" for each enclosing unit.
std::string NestingPrefix(const SourceUnit& unit);
// The code column padded to 32 (at least one blank), the line number in 5 columns, the line.
// The line number is the unit's 16-bit one, so it never needs more than 5 digits.
std::string CompilingListText(const std::string& codeColumn, std::uint16_t lineNumber, std::string_view rawLine);

}  // namespace karvel

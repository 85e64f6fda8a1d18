#pragma once
// The report file: head and symbol table, compiling list, summary and error lines.
// One stream for the whole run, opened for the main unit after its pass 1 and closed
// at the end of the main unit's assembly; included units write into it while open.

#include <cstdint>
#include <string>
#include <string_view>

class SourceUnit;
struct MemoryImage;

// The name the main unit's report is created under; empty when its options ask
// for no report.
std::string ReportFileName(const SourceUnit& main);
// Creates the report of the main unit and writes its head and symbol table.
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

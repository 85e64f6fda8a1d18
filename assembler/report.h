#pragma once
// The report file: head and symbol table, compiling list, summary and error lines.

class SourceUnit;

void WriteReportHead(SourceUnit& unit);
void WriteCompilingListLine(SourceUnit& unit);
void WriteSummarySection(SourceUnit& unit);
void WriteErrorLines(SourceUnit& unit);
void CloseReport(SourceUnit& unit);

#include "assembler/report.h"

#include "assembler/source_unit.h"

// Reports are not written yet: the head switches the report off for the run.
void WriteReportHead(SourceUnit& unit) {
    if (unit.Parent == nullptr) unit.Options.ReportName.clear();
}

void WriteCompilingListLine(SourceUnit&) {}

void WriteSummarySection(SourceUnit&) {}

void WriteErrorLines(SourceUnit&) {}

void CloseReport(SourceUnit&) {}

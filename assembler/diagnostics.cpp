#include "assembler/diagnostics.h"

#include <string>

#include "assembler/errors.h"
#include "assembler/source_unit.h"
#include "common/host_files.h"
#include "common/program_front_end.h"

namespace karvel {

namespace {

void Located(const std::string& path, std::uint16_t line, std::string_view kind, std::string_view text) {
    StandardErrorLine(path + ":" + std::to_string(line) + ": " + std::string(kind) + ": " + std::string(text));
}

void IncludedFromHere(const std::string& path, std::uint16_t line) {
    Located(path, line, "note", "in file included from here");
}

}  // namespace

void ReportAssemblyErrorGnu(const SourceUnit& unit) {
    if (unit.ErrorCode == AssemblyError::CannotOpenSource)
        return ReportRunErrorGnu(ErrorMessage(unit.ErrorCode), unit.OpenName);
    if (unit.ErrorCode == AssemblyError::ErrorInIncludeFile) {
        const IncludeErrorSite& site = unit.IncludeError;
        Located(site.Path, site.Line, "error", ErrorMessage(site.Code));
        if (site.Line != 0) StandardErrorLine(" " + site.Text);
        for (const IncludeStep& step : site.Includers) IncludedFromHere(step.Path, step.Line);
        return IncludedFromHere(unit.OpenedPath, unit.LineNumber);
    }
    Located(unit.OpenedPath, unit.LineNumber, "error", ErrorMessage(unit.ErrorCode));
    if (unit.LineNumber != 0) StandardErrorLine(" " + std::string(unit.RawLine));
}

void ReportRunErrorGnu(std::string_view text, std::string_view name) {
    StandardErrorLine("karvel: error: " + std::string(text) + " " + std::string(name));
}

}  // namespace karvel

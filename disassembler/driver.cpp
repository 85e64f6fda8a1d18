#include "disassembler/driver.h"

#include <memory>
#include <string_view>

#include "common/ascii_case.h"
#include "common/host_files.h"
#include "common/line_sink.h"
#include "common/long_options.h"
#include "common/memory_image.h"
#include "common/program_files.h"
#include "disassembler/banner.h"
#include "disassembler/disassembly.h"
#include "disassembler/dumps.h"
#include "disassembler/file_information.h"
#include "disassembler/labelled_source.h"
#include "disassembler/settings.h"

namespace {

constexpr int ExitDone = 0;
constexpr int ExitUsage = 1;
constexpr int ExitError = 2;

int Fail(std::string_view message) {
    ConsoleLine("Error:  " + std::string(message));
    return ExitError;
}

void WriteBody(const MemoryImage& image, const DisassemblerSettings& settings, LineSink& file, LineSink& screen) {
    if (settings.Labels)
        WriteLabelledSource(image, settings, file);
    else if (settings.AssemblySource)
        WriteAssemblySource(image, settings, file, screen);
    else if (settings.HexDump)
        WriteHexDump(image, settings, file);
    else if (settings.AsciiDump)
        WriteAsciiDump(image, settings, file);
    else
        WriteDisassemblyListing(image, settings, file, screen);
}

}  // namespace

int RunDormik(const std::vector<std::string>& arguments) {
    ConsoleLine(DormikBanner);
    ConsoleLine("");

    switch (FindInformationRequest(arguments)) {
        case InformationRequest::Help:
            for (std::string_view line : DormikUsageTable) ConsoleLine(line);
            ConsoleLine("");
            for (std::string_view line : DormikLongOptionTable) ConsoleLine(line);
            return ExitDone;
        case InformationRequest::Version: return ExitDone;  // the banner says it
        case InformationRequest::None: break;
    }
    DisassemblerSettings settings;
    if (!ParseCommandLine(arguments, settings)) {
        for (std::string_view line : DormikUsageTable) ConsoleLine(line);
        return ExitUsage;
    }

    std::unique_ptr<MemoryImage> image = ObtainMemoryImage();
    if (!image) return Fail("Not enough memory");

    LoadResult result =
        LoadProgramFile(*image, settings.InputFileName, settings.LoadStart, settings.LoadEnd, settings.EntryNumber);
    if (result != LoadResult::LoadOk) return Fail(LoadFailureMessage(result, settings.InputFileName));
    ComputeEffectiveRange(settings);

    LineSink screen;
    if (settings.InfoOnly) {
        for (const std::string& line : InfoScreenLines(settings)) screen.Line(line);
        return ExitDone;
    }

    OutputFile output;
    if (!output.Create(settings.OutputFileName)) return Fail("Cannot open " + UpperAsciiText(settings.OutputFileName));
    output.SetUtf8Lines(settings.Utf8Output);
    LineSink file(output);
    for (const std::string& line : OutputHeaderLines(settings)) file.Line(line);
    for (const std::string& line : HeadingScreenLines(settings)) screen.Line(line);

    WriteBody(*image, settings, file, screen);
    output.Commit();
    screen.Line(UpperAsciiText(settings.OutputFileName) + " created");
    return ExitDone;
}

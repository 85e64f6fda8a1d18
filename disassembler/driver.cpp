#include "disassembler/driver.h"

#include <memory>
#include <optional>

#include "common/ascii_case.h"
#include "common/disk_files.h"
#include "common/host_files.h"
#include "common/line_sink.h"
#include "common/memory_image.h"
#include "common/program_files.h"
#include "common/program_front_end.h"
#include "disassembler/disassembly.h"
#include "disassembler/dumps.h"
#include "disassembler/file_information.h"
#include "disassembler/labelled_source.h"
#include "disassembler/settings.h"

namespace dormik {

namespace {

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

// --directory: the image's directory is the output text.
int WriteDiskDirectory(const DisassemblerSettings& settings) {
    std::vector<std::string> lines;
    if (DiskProblem problem = ListDirectory(settings.InputFileName, lines)) return Fail(*problem);
    OutputFile output;
    if (!output.Create(settings.OutputFileName)) return Fail("Cannot open " + UpperAsciiText(settings.OutputFileName));
    output.SetUtf8Lines(settings.Utf8Output);
    for (const std::string& line : lines) output.WriteLine(line);
    output.Commit();
    ConsoleLine(UpperAsciiText(settings.OutputFileName) + " created");
    return ExitDone;
}

}  // namespace

int RunDormik(const std::vector<std::string>& arguments) {
    DisassemblerSettings settings;
    if (const std::optional<int> exitCode = StartProgram(FrontEnd, arguments, settings)) return *exitCode;

    std::unique_ptr<MemoryImage> image = ObtainMemoryImage();
    if (!image) return Fail("Not enough memory");

    if (settings.DiskDirectory) return WriteDiskDirectory(settings);
    if (!settings.DiskFileName.empty()) {
        if (DiskProblem problem = LoadDiskFile(*image, settings.InputFileName, settings.DiskFileName,
                                               settings.LoadStart, settings.LoadEnd))
            return Fail(*problem);
    } else {
        LoadResult result =
            LoadProgramFile(*image, settings.InputFileName, settings.LoadStart, settings.LoadEnd, settings.EntryNumber);
        if (result != LoadResult::LoadOk) return Fail(LoadFailureMessage(result, settings.InputFileName));
    }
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

}  // namespace dormik

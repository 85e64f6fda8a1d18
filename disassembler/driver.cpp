#include "disassembler/driver.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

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
#include "disassembler/hints.h"
#include "disassembler/labelled_source.h"
#include "disassembler/settings.h"

namespace dormik {

namespace {

// Reads the hints file into the settings; false (with the reason on standard error)
// when it cannot be read or holds a line that cannot.
bool ReadHintsFile(DisassemblerSettings& settings) {
    std::string text;
    if (!ReadWholeFile(settings.HintsFileName, text)) {
        StandardErrorLine("dormik: " + settings.HintsFileName + ": cannot read the hints file");
        return false;
    }
    HintsReading reading = ReadHints(text);
    if (reading.Failed()) {
        StandardErrorLine(settings.HintsFileName + ":" + std::to_string(reading.ErrorLine) +
                          ": error: " + reading.Error);
        return false;
    }
    settings.Hints = std::move(reading.Hints);
    return true;
}

void WriteBody(const MemoryImage& image, const DisassemblerSettings& settings, LineSink& file, LineSink& screen) {
    if (settings.Labels) {
        for (const HintWarning& warning : WriteLabelledSource(image, settings, file))
            StandardErrorLine(settings.HintsFileName + ":" + std::to_string(warning.Line) +
                              ": warning: " + warning.Message);
    } else if (settings.AssemblySource) {
        WriteAssemblySource(image, settings, file, screen);
    } else if (settings.HexDump) {
        WriteHexDump(image, settings, file);
    } else if (settings.AsciiDump) {
        WriteAsciiDump(image, settings, file);
    } else {
        WriteDisassemblyListing(image, settings, file, screen);
    }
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
    if (DiskProblem problem = LoadProgramInput(*image, settings.InputFileName, settings.DiskFileName,
                                               settings.EntryNumber, settings.LoadStart, settings.LoadEnd))
        return Fail(*problem);
    ComputeEffectiveRange(settings);

    LineSink screen;
    if (settings.InfoOnly) {
        for (const std::string& line : InfoScreenLines(settings)) screen.Line(line);
        return ExitDone;
    }

    // A hints file that cannot be read stops the run before the output exists.
    if (!settings.HintsFileName.empty() && !ReadHintsFile(settings))
        return Fail("Cannot use the hints file " + UpperAsciiText(settings.HintsFileName));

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

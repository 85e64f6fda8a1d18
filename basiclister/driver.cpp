#include "basiclister/driver.h"

#include <string>

#include "basiclister/banner.h"
#include "basiclister/detokenizer.h"
#include "basiclister/settings.h"
#include "common/ascii_case.h"
#include "common/hex_text.h"
#include "common/host_files.h"
#include "common/long_options.h"
#include "common/memory_image.h"
#include "common/program_files.h"

namespace {

constexpr int ExitListed = 0;
constexpr int ExitUsage = 1;
constexpr int ExitError = 2;

int Fail(std::string_view message) {
    ConsoleLine("Error:  " + std::string(message));
    return ExitError;
}

std::string ConvertingLine(const BasicListerSettings& settings) {
    std::string line = "Converting " + UpperAsciiText(settings.InputFileName);
    if (settings.InputIsT64) line += " (Entry: " + std::to_string(settings.EntryNumber) + ")";
    return line + " from $" + HexWord(settings.LoadStart) + " to $" + HexWord(settings.LoadEnd);
}

}  // namespace

int RunBasicLister(const std::vector<std::string_view>& arguments) {
    ConsoleLine(ListraBanner);
    ConsoleLine("");

    switch (FindInformationRequest(arguments)) {
        case InformationRequest::Help:
            for (std::string_view line : ListraUsageLines) ConsoleLine(line);
            ConsoleLine("");
            for (std::string_view line : ListraLongOptionLines) ConsoleLine(line);
            return ExitListed;
        case InformationRequest::Version: return ExitListed;  // the banner says it
        case InformationRequest::None: break;
    }
    BasicListerSettings settings;
    if (!ParseBasicListerArguments(arguments, settings)) {
        for (std::string_view line : ListraUsageLines) ConsoleLine(line);
        return ExitUsage;
    }

    std::unique_ptr<MemoryImage> image = ObtainMemoryImage();
    if (image == nullptr) return Fail("Not enough memory");

    const LoadResult result = LoadProgramFile(*image, settings.InputFileName, settings.LoadStart,
                                              settings.LoadEnd, settings.EntryNumber);
    if (result != LoadResult::LoadOk) return Fail(LoadFailureMessage(result, settings.InputFileName));

    OutputFile output;
    if (!output.Create(settings.OutputFileName))
        return Fail("Cannot open " + UpperAsciiText(settings.OutputFileName) + " for output");
    output.SetUtf8Lines(settings.Utf8Output);

    ConsoleLine(ConvertingLine(settings));
    if (settings.LoadEnd - settings.LoadStart < 7) {
        output.Commit();  // the empty file stays
        return Fail("No BASIC program found in inputfile");
    }

    const BasicListingSinks sinks{
        [&output](std::string_view line) { output.WriteLine(line); },
        [](std::string_view message) { ConsoleLine(message); },
    };
    ListBasicProgram(*image, settings, sinks);
    output.Commit();
    ConsoleLine(UpperAsciiText(settings.OutputFileName) + " created");
    return ExitListed;
}

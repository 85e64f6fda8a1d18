/*
 * Runs the lister from its command line to an exit code. RunListra gets the settings filled in,
 * then takes one of three paths: text to program file, disk directory to text, or program to
 * listing. Each path obtains its input before it creates the output file, commits that file once
 * it is written, and reports to the console. The listing path loads the program into a memory
 * image and hands it to ListBasicProgram with two callbacks for its output.
 */
#include "basiclister/driver.h"

#include <string>

#include "basiclister/detokenizer.h"
#include "basiclister/settings.h"
#include "basiclister/tokenizer.h"
#include "common/ascii_case.h"
#include "common/disk_files.h"
#include "common/hex_text.h"
#include "common/host_files.h"
#include "common/memory_image.h"
#include "common/program_files.h"
#include "common/program_front_end.h"
#include "common/utf8_text.h"

namespace listra {

namespace {

// Prints the load range, so it is called only after LoadProgramInput has run.
std::string ConvertingLine(const BasicListerSettings& settings) {
    std::string line = "Converting " + UpperAsciiText(settings.InputFileName);
    if (settings.InputIsT64) line += " (Entry: " + std::to_string(settings.EntryNumber) + ")";
    return line + " from $" + HexWord(settings.LoadStart) + " to $" + HexWord(settings.LoadEnd);
}

// --tokenize: the text file in, the program file out.
int RunTokenize(const BasicListerSettings& settings) {
    // The upper-case form is for messages; the file is opened under the name as given.
    const std::string shownInput = UpperAsciiText(settings.InputFileName);
    std::string text;
    if (!ReadWholeFile(settings.InputFileName, text)) return Fail("Cannot open " + shownInput);
    ConsoleLine("Tokenizing " + shownInput);

    TokenizerSettings tokenizer;
    tokenizer.CapitalsUnshifted = settings.CapitalsUnshifted;
    tokenizer.LoadAddress = settings.TokenizeLoadAddress;
    const TokenizerResult result = TokenizeBasicText(text, tokenizer);
    if (!result.Program)
        return Fail(shownInput + " line " + std::to_string(result.Failure.TextLine) + ": " + result.Failure.Message);

    const TokenizedProgram& program = *result.Program;
    // Created only after tokenizing has succeeded, so a faulty text line leaves an existing output
    // file untouched.
    OutputFile output;
    const std::string shownOutput = UpperAsciiText(settings.OutputFileName);
    if (!output.Create(settings.OutputFileName)) return Fail("Cannot open " + shownOutput + " for output");
    // A program file begins with its load address, low byte first: $0801 is written as 01 08.
    const std::uint8_t start[2] = {static_cast<std::uint8_t>(program.LoadAddress & 0xFF),
                                   static_cast<std::uint8_t>(program.LoadAddress >> 8)};
    output.Write(start, sizeof start);
    output.Write(program.Bytes.data(), program.Bytes.size());
    output.Commit();
    // Address of the last byte, inclusive: 20 bytes from $0801 end at $0814.
    const unsigned last = program.LoadAddress + static_cast<unsigned>(program.Bytes.size()) - 1;
    ConsoleLine(shownOutput + " created from $" + HexWord(program.LoadAddress) + " to $" + HexWord(last));
    return ExitDone;
}

// --directory: the image's directory is the output text.
int WriteDiskDirectory(const BasicListerSettings& settings) {
    // The whole directory is collected first, so a disk problem ends the run before an output file
    // is created.
    std::vector<std::string> lines;
    if (DiskProblem problem = ListDirectory(settings.InputFileName, lines)) return Fail(*problem);
    OutputFile output;
    if (!output.Create(settings.OutputFileName))
        return Fail("Cannot open " + UpperAsciiText(settings.OutputFileName) + " for output");
    // Here the output file converts the lines, whereas the program listing arrives already
    // converted.
    output.SetUtf8Lines(settings.Utf8Output);
    for (const std::string& line : lines) output.WriteLine(line);
    output.Commit();
    ConsoleLine(UpperAsciiText(settings.OutputFileName) + " created");
    return ExitDone;
}

}  // namespace

int RunListra(const std::vector<std::string>& arguments) {
    BasicListerSettings settings;
    // An exit code means that the run is already over; without one, the settings are ready to use.
    if (const std::optional<int> exitCode = StartProgram(FrontEnd, arguments, settings)) return *exitCode;
    // Tokenizing works from text alone, so it branches off before the memory image is obtained.
    if (settings.Tokenize) return RunTokenize(settings);

    std::unique_ptr<MemoryImage> image = ObtainMemoryImage();
    if (image == nullptr) return Fail("Not enough memory");

    if (settings.DiskDirectory) return WriteDiskDirectory(settings);
    if (DiskProblem problem = LoadProgramInput(*image, settings.InputFileName, settings.DiskFileName,
                                               settings.EntryNumber, settings.LoadStart, settings.LoadEnd))
        return Fail(*problem);

    OutputFile output;
    if (!output.Create(settings.OutputFileName))
        return Fail("Cannot open " + UpperAsciiText(settings.OutputFileName) + " for output");

    ConsoleLine(ConvertingLine(settings));
    // LoadEnd is the last loaded address, so a difference of 7 means 8 bytes, the least that
    // ListBasicProgram accepts: $0801 to $0808 passes, $0801 to $0807 doesn't.
    if (settings.LoadEnd - settings.LoadStart < 7) {
        output.Commit();  // the empty file stays
        return Fail("No BASIC program found in inputfile");
    }

    // The first callback holds references to output and settings, so both must outlive the
    // ListBasicProgram call.
    const BasicListingSinks sinks{
        // The lister writes UTF-8 lines itself: they draw the graphics as the C64 does.
        [&output, &settings](std::string_view line) {
            if (!settings.Utf8Output) return output.WriteLine(line);
            output.Write(line);
            output.Write(Utf8LineEnd);
        },
        [](std::string_view message) { ConsoleLine(message); },
    };
    ListBasicProgram(*image, settings, sinks);
    // ListBasicProgram returns no status: after a bad line pointer, the lines listed so far are
    // still committed and the run ends with ExitDone.
    output.Commit();
    ConsoleLine(UpperAsciiText(settings.OutputFileName) + " created");
    return ExitDone;
}

}  // namespace listra

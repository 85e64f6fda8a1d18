/*
 * Builds the text of the report file while a source is assembled. The main unit creates the report
 * and writes the head and symbol table, pass 2 then adds list lines for the main source and its
 * included files, and the summary and a final commit end it. The units write to the one OutputFile
 * in the shared run state, and a report that is not open turns the later writers into no-ops. The
 * list line is written between handling a line and moving PC on, because its code column is worked
 * out from both PC and NextPC.
 */
#include "assembler/report.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "assembler/assemble_unit.h"
#include "assembler/banner.h"
#include "assembler/errors.h"
#include "assembler/source_unit.h"
#include "common/file_names.h"
#include "common/hex_text.h"
#include "common/instruction_text.h"

namespace karvel {

namespace {

constexpr std::size_t CodeColumnWidth = 32;
constexpr std::size_t LineNumberWidth = 5;

// Climbs to the outermost unit, whose options alone decide whether the compiling list is written,
// whatever an included unit's own options say.
const SourceUnit& MainUnit(const SourceUnit& unit) {
    const SourceUnit* main = &unit;
    while (main->Parent != nullptr) main = main->Parent;
    return *main;
}

// Null stands for "no report", so a caller has to test the result before it writes.
OutputFile* OpenReport(SourceUnit& unit) {
    OutputFile& report = unit.Run().Report;
    return report.IsOpen() ? &report : nullptr;
}

// The first count is widened to unsigned, so the whole sum is done in unsigned and does not wrap
// at the width of a single count.
unsigned SymbolCount(const SourceUnit& unit) {
    return unsigned{unit.GlobalConstants->Count} + unit.LocalConstants->Count + unit.GlobalVariables->Count +
           unit.GlobalLabels->Count + unit.LocalLabels->Count + unit.SourceLabels->Count;
}

void WriteSymbolTableSection(SourceUnit& unit, OutputFile& report) {
    report.WriteLine("");
    report.WriteLine("SYMBOL TABLE:");
    report.WriteLine("-------------");
    if (SymbolCount(unit) == 0) {
        report.WriteLine("    <EMPTY>");
        return;
    }
    report.WriteLine("");
    const LineSink sink(report);
    const std::pair<const char*, const SymbolTable*> blocks[] = {
        {"GLOBAL CONSTANTS:", unit.GlobalConstants.get()},
        {"GLOBAL VARIABLES:", unit.GlobalVariables.get()},
        {"GLOBAL LABELS:", unit.GlobalLabels.get()},
        {"LOCAL CONSTANTS:", unit.LocalConstants.get()},
        {"LOCAL LABELS:", unit.LocalLabels.get()},
        {"SOURCE LABELS (for .IF and .GOTO):", unit.SourceLabels.get()},
    };
    // The blank line goes between blocks, not after the last one.
    for (std::size_t i = 0; i < std::size(blocks); ++i) {
        report.WriteLine(blocks[i].first);
        blocks[i].second->Print(sink);
        if (i + 1 < std::size(blocks)) report.WriteLine("");
    }
}

// Writes report text into a fixed buffer: the compiling list has a line per source
// line, so its lines are put together without any allocation.
class TextWriter {
public:
    // The writer checks no bounds and does not own the buffer. Whoever creates it must provide
    // room for everything that will be put in, which is what ListLineCapacity is for.
    explicit TextWriter(char* buffer) : start_(buffer), end_(buffer) {}
    void Put(char character) { *end_++ = character; }
    void Put(std::string_view text) {
        std::memcpy(end_, text.data(), text.size());
        end_ += text.size();
    }
    void Blanks(std::size_t count) {
        std::memset(end_, ' ', count);
        end_ += count;
    }
    void HexByte(unsigned value) { end_ = PutHexByte(end_, value); }
    void HexWord(unsigned value) { end_ = PutHexWord(end_, value); }
    std::size_t Size() const { return static_cast<std::size_t>(end_ - start_); }
    std::string_view Text() const { return std::string_view(start_, Size()); }

private:
    char* start_;
    char* end_;
};

// Code column (at most 27) + padding + 5 digits + ")  " + a line of 255 + CR LF.
constexpr std::size_t ListLineCapacity = InstructionText::Capacity + CodeColumnWidth + 8 + 3 + 255 + 2;

// Needs the line's PC, its NextPC and its Flags as they stand after the line was handled. Code is
// listed as an instruction, a line that does not move the address gets an empty column, and one
// that moves it without data, such as *=, gets the address alone.
void WriteCodeColumn(TextWriter& column, const SourceUnit& unit) {
    if (unit.Flags.CodeOnLine) {
        column.Put(FormatInstructionListing(unit.Image, unit.PC).Text());
        return;
    }
    if (unit.PC == unit.NextPC) return;
    column.HexWord(unit.PC);
    column.Put(' ');
    if (!unit.Flags.DataOnLine) return;
    const auto size = static_cast<std::uint16_t>(unit.NextPC - unit.PC);
    // Shows at most three bytes. One byte gives min(2, 0) + 1 = 1, and five bytes give min(2, 4) +
    // 1 = 3 followed by "...". The size is not 0 here, since PC equals NextPC was dealt with
    // above.
    const unsigned shown = std::min<unsigned>(2, static_cast<std::uint16_t>(size - 1)) + 1;
    for (unsigned i = 0; i < shown; ++i) {
        column.Put(' ');
        // The address wraps like PC does, so data starting at $FFFF goes on with the byte at
        // $0000.
        column.HexByte(unit.Image[static_cast<std::uint16_t>(unit.PC + i)]);
    }
    if (size > 3) column.Put("...");
}

// After a code column of at most 27 characters: blanks up to column 32, the line
// number right-aligned in 5 columns, ")  " and the line as read.
void WriteListText(TextWriter& line, std::uint16_t lineNumber, std::string_view rawLine) {
    // A column that already fills the width still gets one blank, so the line number does not run
    // into it.
    line.Blanks(line.Size() < CodeColumnWidth ? CodeColumnWidth - line.Size() : 1);
    // digits10 is 4 for a 16-bit number, and one more makes room for 65535.
    char digits[std::numeric_limits<std::uint16_t>::digits10 + 1];
    std::size_t count = 0;
    // Digits come out lowest first and are written back to front: 123 is stored as 3, 2, 1 and
    // printed after two blanks. The do loop makes 0 give one digit.
    do {
        digits[count++] = static_cast<char>('0' + lineNumber % 10);
        lineNumber /= 10;
    } while (lineNumber != 0);
    if (count < LineNumberWidth) line.Blanks(LineNumberWidth - count);
    while (count > 0) line.Put(digits[--count]);
    line.Put(")  ");
    // The cut keeps the text within the length that ListLineCapacity reckons with.
    line.Put(rawLine.substr(0, MaxLineLength));
}

bool AsksForReport(const AssemblyOptions& options) {
    return options.WriteSymbolTable || options.WriteCompilingList || options.WriteSummary;
}

}  // namespace

std::string NestingPrefix(const SourceUnit& unit) {
    std::string prefix;
    for (const SourceUnit* outer = unit.Parent; outer != nullptr; outer = outer->Parent) prefix += '-';
    return prefix;
}

void DecideReportName(AssemblyOptions& options, std::string_view sourceName) {
    if (!options.ReportName.empty() && !options.WriteSymbolTable && !options.WriteCompilingList)
        options.WriteSummary = true;
    // Returning here implies an empty report name: a name without the other two sections has just
    // switched the summary on.
    if (!AsksForReport(options)) return;
    // Named after the source as found on disk, like the program file.
    options.ReportName =
        CompleteFileName(options.ReportName.empty() ? DerivedBaseName(sourceName) : options.ReportName, ".REP");
}

// Must follow pass 1, since the symbol table is printed from what the tables hold at this moment.
void WriteReportHead(SourceUnit& unit) {
    AssemblyOptions& options = unit.Options;
    if (unit.Parent != nullptr || !AsksForReport(options)) return;
    OutputFile& report = unit.Run().Report;
    // WritesNoFiles is tested first, so Create is not called in such a run. Clearing the name
    // makes WriteCompilingListLine take it that there is no report.
    if (unit.Run().WritesNoFiles || !report.Create(options.ReportName)) {
        options.ReportName.clear();
        return;
    }
    report.WriteLine(KarvelBanner);
    report.WriteLine("");
    report.WriteLine("Assembling " + unit.FileName);
    if (options.WriteSymbolTable) WriteSymbolTableSection(unit, report);
}

void WriteCompilingListLine(SourceUnit& unit) {
    if (unit.Flags.EndReached) return;
    // A run that goes on after an error lists what a run that stopped there would.
    if (unit.Run().ListingClosed && (unit.ListingClosed || IncludedAfterListingClosed(unit))) return;
    const SourceUnit& main = MainUnit(unit);
    OutputFile* report = OpenReport(unit);
    if (report == nullptr || main.Options.ReportName.empty() || !main.Options.WriteCompilingList) return;

    // An include line is not listed itself. By now the included file has written its own lines, so
    // only the return to this source is marked.
    if (unit.Flags.IncludeOnLine) {
        if (unit.Parent != nullptr && unit.Failed()) return;
        report->WriteLine("=====" + NestingPrefix(unit) + " Back to source: " + unit.FileName);
        return;
    }
    // The file's heading goes with its first line as read in order; a jump that lands
    // there again, or a line number that wrapped to 1, gets none.
    if (unit.CurrentLine().Index == 0 && !unit.Flags.JumpOnLine) {
        if (unit.Parent != nullptr) {
            report->WriteLine("=====" + NestingPrefix(unit) + " Processing included source: " + unit.FileName);
        } else {
            report->WriteLine("");
            report->WriteLine("COMPILING LIST:");
            report->WriteLine("---------------");
            report->WriteLine("");
            report->WriteLine("===== Processing main source: " + unit.FileName);
        }
    }
    if (unit.Flags.JumpOnLine) report->WriteLine("-- Jumping to line " + std::to_string(unit.LineNumber));

    // The line, with its CR LF, is put together on the stack and handed over in one Write.
    char buffer[ListLineCapacity];
    TextWriter line(buffer);
    WriteCodeColumn(line, unit);
    WriteListText(line, unit.LineNumber, unit.RawLine);
    line.Put("\r\n");
    report->Write(line.Text());
}

std::string CompilingListText(const std::string& codeColumn, std::uint16_t lineNumber, std::string_view rawLine) {
    // The caller's code column may have any length, so its size is added to the capacity. The
    // buffer is cut to the written length afterwards, and no CR LF is added.
    std::string buffer(codeColumn.size() + ListLineCapacity, '\0');
    TextWriter line(buffer.data());
    line.Put(codeColumn);
    WriteListText(line, lineNumber, rawLine);
    buffer.resize(line.Size());
    return buffer;
}

// Does nothing for an included unit, so the counts printed are those held by the main unit.
void WriteSummarySection(SourceUnit& unit) {
    OutputFile* report = OpenReport(unit);
    if (unit.Parent != nullptr || report == nullptr) return;
    report->WriteLine("");
    report->WriteLine("SUMMARY:");
    report->WriteLine("--------");
    report->WriteLine("");
    report->WriteLine("Total source compiled: " + std::to_string(unit.Counts.TotalLines) + " lines in " +
                      std::to_string(unit.Counts.FileCount) + " file(s)");
    // With a single file there is nothing to list beyond the source already named in the head.
    if (unit.Counts.FileCount > 1) {
        const LineSink sink(*report);
        report->WriteLine("Compiled source files:");
        unit.SourceFiles->Print(sink);
        report->WriteLine("Included binary files:");
        unit.BinaryFiles->Print(sink);
    }
    if (SymbolCount(unit) == 0) {
        report->WriteLine("Symbol table: <EMPTY>");
    } else {
        report->WriteLine("Symbol table:  " + std::to_string(unit.GlobalConstants->Count) + " global and " +
                          std::to_string(unit.LocalConstants->Count) + " local constants, " +
                          std::to_string(unit.GlobalVariables->Count) + " global variables,");
        report->WriteLine("  " + std::to_string(unit.GlobalLabels->Count) + " global and " +
                          std::to_string(unit.LocalLabels->Count) + " local labels, " +
                          std::to_string(unit.SourceLabels->Count) + " source labels. ");
    }
    report->WriteLine("Data size: " + std::to_string(unit.Counts.DataBytes) + " bytes");
    report->WriteLine("Code size: " + std::to_string(unit.Counts.CodeBytes) + " bytes in " +
                      std::to_string(unit.Counts.InstructionCount) + " instructions");
    if (const AddressRange& range = unit.Written; !range.Empty()) {
        // Both ends belong to the block, so $0801 to $0810 is 16 bytes. Reckoned in unsigned,
        // $0000 to $FFFF gives 65536 instead of wrapping to 0.
        const unsigned size = unsigned{range.HighestAddress} - range.LowestAddress + 1;
        report->WriteLine("Memory block affected: $" + HexWord(range.LowestAddress) + " - $" +
                          HexWord(range.HighestAddress) + " (total size: " + std::to_string(size) + " bytes)");
    }
}

// Takes the error, line number and text from the unit as they stand, so it must be called while
// the unit still holds its failing line.
void WriteErrorLines(SourceUnit& unit) {
    OutputFile* report = OpenReport(unit);
    if (report == nullptr) return;
    report->WriteLine("***** " + ErrorText(unit.ErrorCode, unit.LineNumber, unit.FileName));
    report->WriteLine(unit.RawLine);
}

void CloseReport(SourceUnit& unit) {
    OutputFile* report = OpenReport(unit);
    if (report != nullptr) report->Commit();
}

}  // namespace karvel

/*
 * Settles which part of a loaded file is worked on and builds the heading lines that name it. The
 * headings read the Start and End that ComputeEffectiveRange writes into the shared settings, so
 * it has to run before them. Output and screen share one heading line, followed by the loaded
 * range only when the two ranges differ.
 */
#include "disassembler/file_information.h"

#include "common/ascii_case.h"
#include "common/hex_text.h"
#include "disassembler/banner.h"

namespace dormik {

namespace {

bool CoversLoadedRange(const DisassemblerSettings& settings) {
    return settings.Start == settings.LoadStart && settings.End == settings.LoadEnd;
}

std::string TotalLine(const DisassemblerSettings& settings) {
    return "  Total C64 file from $" + HexWord(settings.LoadStart) + " to $" + HexWord(settings.LoadEnd);
}

std::string HeadingLine(const DisassemblerSettings& settings) {
    return HeadingWord(settings) + UpperAsciiText(settings.InputFileName) + EntryPart(settings) + " from $" +
           HexWord(settings.Start) + " to $" + HexWord(settings.End);
}

}  // namespace

void ComputeEffectiveRange(DisassemblerSettings& settings) {
    settings.Start = settings.LoadStart;
    // A start outside the load is dropped, not clamped: with $0801 to $0900 loaded, a request for
    // $0700 leaves $0801.
    if (settings.StartGiven && !settings.InfoOnly && settings.RequestedStart >= settings.LoadStart &&
        settings.RequestedStart <= settings.LoadEnd)
        settings.Start = settings.RequestedStart;
    settings.End = settings.LoadEnd;
    // Measured against the Start settled above, so an end before it is ignored: after a start of
    // $0850, an end of $0810 leaves $0900.
    if (settings.EndGiven && !settings.InfoOnly && settings.RequestedEnd >= settings.Start &&
        settings.RequestedEnd <= settings.LoadEnd)
        settings.End = settings.RequestedEnd;
}

std::string HeadingWord(const DisassemblerSettings& settings) {
    return settings.HexDump || settings.AsciiDump ? "Listing " : "Disassembling ";
}

std::string EntryPart(const DisassemblerSettings& settings) {
    // Empty for other input, so callers can append the result unconditionally.
    if (!settings.InputIsT64) return "";
    return " (Entry: " + std::to_string(settings.EntryNumber) + ")";
}

std::vector<std::string> OutputHeaderLines(const DisassemblerSettings& settings) {
    const std::string& prefix = settings.CommentPrefix;
    // The blank lines carry no comment prefix.
    std::vector<std::string> lines = {prefix + std::string(DormikBanner), "", prefix + HeadingLine(settings)};
    if (!CoversLoadedRange(settings)) lines.push_back(prefix + TotalLine(settings));
    lines.emplace_back();
    return lines;
}

std::vector<std::string> HeadingScreenLines(const DisassemblerSettings& settings) {
    std::vector<std::string> lines = {HeadingLine(settings)};
    if (!CoversLoadedRange(settings)) lines.push_back(TotalLine(settings));
    return lines;
}

std::vector<std::string> InfoScreenLines(const DisassemblerSettings& settings) {
    // The total line needs no condition here, since the heading line with the effective range is
    // left out.
    return {UpperAsciiText(settings.InputFileName) + EntryPart(settings), TotalLine(settings)};
}

}  // namespace dormik

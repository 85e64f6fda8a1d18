/*
 * Turns suspicious source constructs into warning diagnostics. The checks ask the run's settings
 * whether their kind is wanted, then pass a column and a detail text to one recorder, which drops
 * repeats and sets the severity. What must outlast a line is kept in the run state: the writer of
 * each byte, the first full spelling of a name, and the latest overlap warning while further
 * writes may still extend it. That warning gets its final text only in FinishWarnings, so the run
 * needs that call after its last write.
 */
#include "assembler/warnings.h"

#include <algorithm>

#include "assembler/line_errors.h"
#include "assembler/line_tokens.h"
#include "assembler/source_unit.h"
#include "common/hex_text.h"

namespace karvel {

namespace {

struct WarningRow {
    WarningKind Kind;
    std::string_view Name;
    std::string_view Text;
};

constexpr std::array<WarningRow, WarningKindCount> WarningTable = {{
    {WarningKind::BlankInToken, "blank-in-token", "Blank inside a number or name, which joins its parts"},
    {WarningKind::EmptyItem, "empty-item", "Empty item in the list"},
    {WarningKind::Overlap, "overlap", "Bytes written over bytes written before"},
    {WarningKind::IncbinAddress, "incbin-address", "Binary file loads elsewhere than the current address"},
    {WarningKind::AddressWrap, "wrap", "Bytes run past $FFFF and go on at $0000"},
    {WarningKind::LongName, "long-name", "Name taken for another that differs after its 16th character"},
    {WarningKind::IncludeShadow, "include-shadow", "Included file defines a name that this file has"},
}};

// The array's size is fixed, so a forgotten row would compile as an empty one; the empty name
// gives it away. The order matters because WarningName and WarningText use the kind as the index.
constexpr bool EveryKindHasItsRow() {
    for (std::size_t i = 0; i < WarningTable.size(); ++i)
        if (static_cast<std::size_t>(WarningTable[i].Kind) != i || WarningTable[i].Name.empty()) return false;
    return true;
}
static_assert(EveryKindHasItsRow(), "one row per warning, in the order of the kinds");

bool Wanted(const SourceUnit& unit, WarningKind kind) { return unit.Run().Warnings.Wants(kind); }

// Records the warning at the current line, once per file, line and kind: pass 1 of an
// included file may run twice, and a jump reads a line again.
bool Warn(SourceUnit& unit, WarningKind kind, unsigned column, std::string detail,
          std::optional<DiagnosticNote> note = std::nullopt) {
    SharedRunState& run = unit.Run();
    // The emplace tests and marks in one step. The column is not part of the key, so a second
    // warning of the same kind on a line is dropped wherever it points.
    if (!run.WarnedLines.emplace(unit.InternedPath(), unit.CurrentLine().Index, kind).second) return false;
    Diagnostic diagnostic = DiagnosticAtLine(unit, column, std::move(detail));
    diagnostic.Warning = kind;
    diagnostic.Severity = run.Warnings.AsErrors ? DiagnosticSeverity::Error : DiagnosticSeverity::Warning;
    if (note) diagnostic.Notes.insert(diagnostic.Notes.begin(), *note);
    run.Diagnostics.push_back(std::move(diagnostic));
    ++run.WarningCount;
    return true;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

std::string_view WarningName(WarningKind kind) { return WarningTable[static_cast<std::size_t>(kind)].Name; }
std::string_view WarningText(WarningKind kind) { return WarningTable[static_cast<std::size_t>(kind)].Text; }

// The match is exact; an unknown name gives nullopt.
std::optional<WarningKind> WarningNamed(std::string_view name) {
    for (const WarningRow& row : WarningTable)
        if (row.Name == name) return row.Kind;
    return std::nullopt;
}

// Reports the first run of blanks outside quotes that has an identifier character on both sides.
// For "LAB EL" the blank is at i = 3, start walks back to 0 and end goes on to 6, so the text says
// that 'LAB EL' is read as 'LABEL'.
void CheckBlanksInTokens(SourceUnit& unit) {
    if (!Wanted(unit, WarningKind::BlankInToken)) return;
    std::string_view text = unit.WorkLine;
    // Most operands hold no blank at all; the line reader often knows so already.
    if (!unit.MayHoldBlanks() || std::none_of(text.begin(), text.end(), IsBlank)) return;
    // The blank before the target of ".IF condition .GOTO name" separates words.
    if (const std::size_t jump = text.find(".GOTO"); jump != std::string_view::npos) text = text.substr(0, jump);
    bool inQuotes = false;
    // Each pass looks at text[i - 1], hence the start at 1; a blank in the last place has nothing
    // behind it to join.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i - 1] == '"') inQuotes = !inQuotes;
        if (inQuotes || !IsBlank(text[i]) || !IsIdentifierChar(text[i - 1])) continue;
        std::size_t next = i;
        while (next < text.size() && IsBlank(text[next])) ++next;
        if (next == text.size() || !IsIdentifierChar(text[next])) continue;
        std::size_t start = i - 1;
        while (start > 0 && IsIdentifierChar(text[start - 1])) --start;
        std::size_t end = next;
        while (end < text.size() && IsIdentifierChar(text[end])) ++end;
        std::string joined(text.substr(start, i - start));
        joined += text.substr(next, end - next);
        // text is still a view into WorkLine, so the address of the blank gives its column.
        Warn(unit, WarningKind::BlankInToken, unit.ColumnOf(text.data() + i),
             "(" + Quoted(text.substr(start, end - start)) + " is read as " + Quoted(joined) + ")");
        return;
    }
}

void CheckEmptyItem(SourceUnit& unit, std::string_view list) {
    if (!Wanted(unit, WarningKind::EmptyItem) || list.empty()) return;
    std::string_view rest = list;
    while (!rest.empty()) {
        const char* const at = rest.data();
        const std::string_view item = TakeItem(rest);
        // If rest is used up but the item ends before the list does, a comma was taken with
        // nothing behind it: in "1,2," the item "2" ends one character short of the list.
        const bool trailingComma = rest.empty() && item.data() + item.size() < list.data() + list.size();
        if (!item.empty() && !trailingComma) continue;
        const char* const empty = item.empty() ? at : rest.data();
        Warn(unit, WarningKind::EmptyItem, unit.ColumnOf(empty),
             rest.empty() ? "(nothing follows the comma)"
                          : "(the list ends here; " + Quoted(rest) + " after it is dropped)");
        return;
    }
}

void CheckIncbinAddress(SourceUnit& unit, std::uint16_t start) {
    if (!Wanted(unit, WarningKind::IncbinAddress) || start == unit.PC) return;
    Warn(unit, WarningKind::IncbinAddress, unit.ColumnOf(unit.WorkLine.data()),
         "(its bytes go to $" + HexWord(start) + ", while the current address and a label in front are $" +
             HexWord(unit.PC) + ")");
}

// Records which line wrote each byte and warns at the first byte that belonged to another line. A
// count of 0 leaves at once, which also keeps first + count - 1 from dropping below zero. Owners
// are tracked only while overlap warnings are wanted.
void CheckWrittenBytes(SourceUnit& unit, std::uint16_t first, unsigned count) {
    if (count == 0) return;
    // With first at $FFFE and a count of 4, 65534 + 4 - 65536 = 2 bytes land at $0000 and $0001.
    if (Wanted(unit, WarningKind::AddressWrap) && first + count - 1 > 0xFFFF)
        Warn(unit, WarningKind::AddressWrap, 0,
             "(" + std::to_string(first + count - 0x10000) + " of the bytes from $" + HexWord(first) + " on)");
    if (!Wanted(unit, WarningKind::Overlap)) return;
    SharedRunState& run = unit.Run();
    // The 65536 owners are set up at the first write that needs them; 0 marks a byte that no line
    // has written.
    if (run.ByteWriters.empty()) run.ByteWriters.assign(0x10000, 0);
    const std::string* const path = unit.InternedPath();
    // Lines of one file write one after the other: the file's number is looked up
    // only where the file changes.
    if (path != run.LastWriterPath) {
        // Numbers start at 1, so a writer value is never 0, and the path of number n is
        // WriterPaths[n - 1].
        const auto [entry, added] = run.WriterPathNumbers.emplace(path, run.WriterPaths.size() + 1);
        if (added) run.WriterPaths.push_back(path);
        run.LastWriterPath = path;
        run.LastWriterNumber = entry->second;
    }
    const std::uint64_t writer = (run.LastWriterNumber << 16) | unit.LineNumber;
    std::uint64_t overwritten = 0;
    unsigned overwrittenAt = 0;
    unsigned k = 0;
    // Up to the first byte of another line, then only the new owners. A line that
    // writes its own bytes again (a jump back over it) is no overlap.
    for (; k < count && overwritten == 0; ++k) {
        std::uint64_t& owner = run.ByteWriters[(first + k) & 0xFFFF];
        if (owner != 0 && owner != writer) {
            overwritten = owner;
            overwrittenAt = (first + k) & 0xFFFF;
        }
        owner = writer;
    }
    for (; k < count; ++k) run.ByteWriters[(first + k) & 0xFFFF] = writer;
    const auto next = static_cast<std::uint16_t>(first + count);
    // An overlapping write that starts where the last one ended extends that warning. Two-byte
    // overlaps at $1000, $1002 and $1004 become one warning for $1000 to $1005.
    if (overwritten != 0 && run.LastOverlap && run.LastOverlap->Next == first) {
        run.LastOverlap->Next = next;
        return;
    }
    // Any other write, even one without an overlap, closes the open range before a new one can
    // begin.
    FinishWarnings(run);
    if (overwritten == 0) return;
    const std::string& beforePath = *run.WriterPaths[(overwritten >> 16) - 1];
    const auto beforeLine = static_cast<std::uint16_t>(overwritten & 0xFFFF);
    // When Warn returns true its diagnostic is the last in the list, so size() - 1 is its index.
    // For a repeat no range is opened, and the earlier warning keeps its text.
    if (Warn(unit, WarningKind::Overlap, 0, "(at $" + HexWord(overwrittenAt) + ")",
             DiagnosticNote{{beforePath, beforeLine, 0}, "written before here"}))
        run.LastOverlap =
            SharedRunState::OpenOverlap{run.Diagnostics.size() - 1, static_cast<std::uint16_t>(overwrittenAt), next};
}

// The open range holds an index into run.Diagnostics, so this must run before that list is
// reordered. With no range open it does nothing, and a range of one byte keeps its "(at $...)"
// text.
void FinishWarnings(SharedRunState& run) {
    if (!run.LastOverlap) return;
    const SharedRunState::OpenOverlap& overlap = *run.LastOverlap;
    // Next lies one past the range; the cast turns a Next of $0000 into $FFFF.
    const auto last = static_cast<std::uint16_t>(overlap.Next - 1);
    if (last != overlap.First)
        run.Diagnostics[overlap.Diagnostic].Detail = "($" + HexWord(overlap.First) + " to $" + HexWord(last) + ")";
    run.LastOverlap.reset();
}

// The first spelling stays: emplace does not replace an entry when a later name shares its first
// 16 characters.
void NoteLongName(SourceUnit& unit, std::string_view name) {
    if (!Wanted(unit, WarningKind::LongName)) return;
    unit.Run().LongNames.emplace(std::string(name.substr(0, SignificantNameLength)), std::string(name));
}

// With SCREENBUFFERSTART1 noted, a use of SCREENBUFFERSTART2 finds it under SCREENBUFFERSTAR and
// warns. used must be a view into the current line, since its address gives the column.
void CheckLongName(SourceUnit& unit, std::string_view used) {
    if (!Wanted(unit, WarningKind::LongName)) return;
    const std::string significant(used.substr(0, SignificantNameLength));
    const auto defined = unit.Run().LongNames.find(significant);
    // Without an entry the name is compared with its own first 16 characters, so only a longer one
    // warns.
    const std::string& name = defined != unit.Run().LongNames.end() ? defined->second : significant;
    if (name == used) return;
    Warn(unit, WarningKind::LongName, unit.ColumnOf(used.data()),
         "(" + Quoted(used) + " is taken for " + Quoted(name) + ")");
}

// Has to run before the child's names are merged into the unit's tables, or they would be found
// there as clashes with themselves.
void CheckIncludedNames(SourceUnit& unit, const SourceUnit& child) {
    if (!Wanted(unit, WarningKind::IncludeShadow)) return;
    for (const SymbolTable* table : {child.GlobalLabels.get(), child.GlobalConstants.get()}) {
        for (const SymbolNode* node = table->First(); node != nullptr; node = table->Next(*node)) {
            const std::string_view name = node->Name.View();
            const SymbolNode* own = unit.GlobalLabels->Find(name, 0);
            // Labels and constants are checked across each other, so a label in the child can
            // clash with a constant here.
            if (own == nullptr) own = unit.GlobalConstants->Find(name, 0);
            if (own == nullptr) continue;
            std::optional<DiagnosticNote> note;
            if (const DiagnosticPlace* first = unit.Run().Definitions.First(name, false, 0))
                note = DiagnosticNote{*first, "defined here"};
            Warn(unit, WarningKind::IncludeShadow, unit.ColumnOf(unit.WorkLine.data()),
                 "(" + Quoted(name) + ": $" + HexWord(node->Value) + " inside " + child.FileName + ", $" +
                     HexWord(own->Value) + " here)",
                 note);
            // One clash is enough: Warn would drop a second one for the same line.
            return;
        }
    }
}

}  // namespace karvel

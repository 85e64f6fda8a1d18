#pragma once
// One source file being assembled: its reader, counters, tables and error state.
// Every file's text is read once per run and kept, so rewinds for jumps, .END, the
// second pass and every re-assembly of an include read from memory.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "assembler/diagnostics.h"
#include "assembler/errors.h"
#include "assembler/line_errors.h"
#include "assembler/line_tokens.h"
#include "assembler/options.h"
#include "assembler/symbol_tables.h"
#include "assembler/warnings.h"
#include "common/host_files.h"
#include "common/memory_image.h"

namespace karvel {

// Where a line of a source file starts, and its number from 0.
struct LinePlace {
    std::size_t Position = 0;
    std::size_t Index = 0;
};

// Where each line of a text starts, and after the last line where the text ends.
// Found once when the file is read, so that the passes, which read every line again
// and again, take a line without looking for its end. Four bytes a line; eight only
// for a text too long for them.
class LineStarts {
public:
    void Add(std::size_t position) {
        if (position > std::numeric_limits<std::uint32_t>::max() && wide_.empty())
            wide_.assign(narrow_.begin(), narrow_.end());
        if (wide_.empty())
            narrow_.push_back(static_cast<std::uint32_t>(position));
        else
            wide_.push_back(position);
    }
    std::size_t operator[](std::size_t index) const { return wide_.empty() ? narrow_[index] : wide_[index]; }

private:
    std::vector<std::uint32_t> narrow_;
    std::vector<std::size_t> wide_;
};

// A source file's text, read line by line where it lies, and, built on the first
// jump, the first .LABEL line of each target name (by its significant characters) as
// a search from the top finds it.
struct SourceText {
    std::string Contents;
    TextLineCursor Top;  // at the first line, the text cut at a Ctrl-Z
    std::size_t LineCount = 0;
    LineStarts Starts;  // LineCount + 1 of them
    LinePlace LastLine;

    // The line of the number (from 0, below LineCount), without its end.
    std::string_view Line(std::size_t index) const;
    bool LabelIndexBuilt = false;
    std::unordered_map<std::string, LinePlace> LabelLines;
};

// The texts of all source files read during a run, by printed and by host name.
class SourceCache {
public:
    // Null when the file cannot be opened.
    SourceText* Open(const std::string& printedName);
    // Texts that stand in for files on disk, found by absolute host path: what an
    // editor holds, unsaved changes included. Null from the lookup: the file on disk.
    using EditorTextLookup = std::function<const std::string*(const std::string& absolutePath)>;
    void UseEditorTexts(EditorTextLookup lookup) { editorTexts_ = std::move(lookup); }
    // The host path of every file read.
    std::vector<std::string> HostPaths() const;

private:
    const std::string* EditorText(const std::string& hostPath) const;

    EditorTextLookup editorTexts_;
    std::unordered_map<std::string, SourceText*> byPrintedName_;
    std::unordered_map<std::string, std::unique_ptr<SourceText>> byHostPath_;
};

// A source file as the include search found it.
struct LocatedFile {
    std::string Candidate;   // the name it opened under
    std::string OpenedPath;  // that name with every component in its case on disk
    std::string Identity;    // the same for every name of the file
};

class SourceUnit;

// What all source units of one run share: the file texts, the report stream, where
// includes are looked for and which files were read.
struct SharedRunState {
    SourceCache Sources;
    OutputFile Report;  // open from the report head to the end of the main unit
    std::unordered_set<std::string> DistinctFullNames;
    std::unordered_map<std::string, const std::string*> FullNames;
    std::vector<std::string> IncludeDirectories;  // --include-dir, in the order given
    // Every source and binary file opened, as opened, each file once, in the order met.
    std::vector<std::string> InputsOpened;
    std::unordered_set<std::string> InputIdentities;
    // Where the search for a name from a given file ended, so a repeated include
    // searches once.
    std::unordered_map<std::string, LocatedFile> Located;
    // Pass 1 runs over any file, and the included units kept after their pass 1 and
    // not yet taken up by pass 2 (see assemble_unit.cpp).
    std::size_t Pass1Runs = 0;
    std::size_t KeptUnits = 0;
    // Asked once, after the main unit's pass 1, when the name of every output is
    // settled: false stops the run before anything is written.
    std::function<bool(const SourceUnit& main)> OutputsMayBeWritten;

    // The errors of the run as found, and how many a run may find before it stops
    // (0: no limit). With one, the first error ends the run.
    std::vector<Diagnostic> Diagnostics;
    unsigned MaxErrors = 1;
    unsigned ErrorCount = 0;
    // Where each name was first defined, for the note of a second definition; kept
    // only when asked for, as it costs time on every definition.
    bool KeepDefinitionPlaces = false;
    DefinitionPlaces Definitions;
    // Where each defined name was used, with its value there, for a run that asks
    // (SymbolContext::RecordsNameUses); and for each use the number of definitions
    // recorded before it, which tells the assignment of a variable in force there.
    DefinitionPlaces NameUses;
    std::vector<std::size_t> DefinitionsBeforeUse;
    // Each .GOTO and .IF line's target name, taken or not, for the same run.
    DefinitionPlaces JumpUses;
    // Each instruction pass 2 wrote and its bytes, for the same run.
    struct InstructionPlace {
        const std::string* Path;
        std::uint16_t Line;
        std::uint16_t Address;
        std::array<std::uint8_t, 3> Bytes;
        std::uint8_t Length;
    };
    std::vector<InstructionPlace> Instructions;
    // Each source file's path as opened, once, for the places that refer to it.
    std::unordered_set<std::string> Paths;
    // What makes a later error only a consequence of an earlier one: names whose
    // definition failed, and an included file that could not be read, whose names
    // are then unknown.
    std::unordered_set<std::string> FailedDefinitions;
    bool IncludeFailed = false;
    // Some unit stopped writing its compiling list after an error.
    bool ListingClosed = false;
    // A run that only looks for errors and names (the language server) creates no report.
    bool WritesNoFiles = false;

    // The warnings asked for; each reported once per file, line and kind. For the
    // overlap warning, which line wrote each address last: 0 for none yet, else the
    // line number and above it the file's number in WriterPaths plus one. A place in
    // 8 bytes an address, not one record for every line that writes.
    WarningSettings Warnings;
    unsigned WarningCount = 0;
    std::set<std::tuple<const std::string*, std::size_t, WarningKind>> WarnedLines;  // by line index
    std::vector<std::uint64_t> ByteWriters;
    std::vector<const std::string*> WriterPaths;
    std::unordered_map<const std::string*, std::uint64_t> WriterPathNumbers;
    const std::string* LastWriterPath = nullptr;
    std::uint64_t LastWriterNumber = 0;
    // The overlap warning that the next line's bytes extend when they go on where
    // the last overlapping ones ended: one warning per run of overwritten bytes.
    struct OpenOverlap {
        std::size_t Diagnostic;
        std::uint16_t First;
        std::uint16_t Next;
    };
    std::optional<OpenOverlap> LastOverlap;
    // The full text of each name longer than the significant length, by its significant part.
    std::unordered_map<std::string, std::string> LongNames;

    // After a jump loop, or a line that fails again because a jump came back to it,
    // nothing can go on: the loop would not end.
    bool Stopped = false;

    bool GoesOnAfterErrors() const { return MaxErrors != 1; }
    bool ErrorLimitReached() const { return Stopped || (MaxErrors != 0 && ErrorCount >= MaxErrors); }

    // FullFileName(name, ".ASM"), worked out once per name and run; equal full names
    // give the same pointer.
    const std::string* FullSourceName(std::string_view name);
    void RecordInput(const std::string& openedPath, const std::string& identity);
};

// Whether the line is a ".LABEL name" line (a label in front of it skipped), as the
// search of a jump reads it; then target is the name, a view into work, which holds
// the line from its first non-blank on.
bool LabelLineTarget(std::string_view rawLine, std::string& work, std::string_view& target);

// The same text for every name of one file (links and "." or ".." resolved).
std::string FileIdentity(const std::string& openedPath);

// What pass 2 did on the current line, for the compiling list; cleared before each line.
struct LineFlags {
    bool DataOnLine = false;     // data bytes written
    bool CodeOnLine = false;     // an instruction written
    bool IncludeOnLine = false;  // an .INCLUDE line
    bool JumpOnLine = false;     // a .GOTO, or an .IF that jumps
    bool EndReached = false;     // .END handled: nothing more is listed
};

// The summary's counters. An included file's counts are added to its parent's.
struct SummaryCounts {
    std::uint16_t TotalLines = 0;  // pass-2 lines of this file and its includes
    std::uint16_t FileCount = 1;   // this file, its binary files and included files
    std::uint16_t DataBytes = 0;   // written by data directives and binary files
    std::uint16_t CodeBytes = 0;   // written by instructions
    std::uint16_t InstructionCount = 0;

    SummaryCounts& operator+=(const SummaryCounts& other);
};

// The addresses written into the image; the program file holds this range.
struct AddressRange {
    std::uint16_t LowestAddress = 0xFFFF;
    std::uint16_t HighestAddress = 0;

    bool Empty() const { return LowestAddress > HighestAddress; }
    // Widens the range to hold first..last.
    void Include(std::uint16_t first, std::uint16_t last);
    void Merge(const AddressRange& other) { Include(other.LowestAddress, other.HighestAddress); }
};

// An .INCLUDE line on the way from the main file to a failing included file.
struct IncludeStep {
    std::string Path;  // the including file as opened
    std::uint16_t Line = 0;
};

// Where an error inside an included file arose: the innermost file, passed up as it
// is, and the files in between that included it, innermost first.
struct IncludeErrorSite {
    AssemblyError Code = AssemblyError::None;
    std::uint16_t Line = 0;
    std::string Text;  // the line as in the file
    std::string File;  // as shown
    std::string Path;  // as opened
    std::vector<IncludeStep> Includers;
};

// What the current line's error adds to its number: the column where the fault
// begins (0: not known), the text after the message, the name that error 5 did not
// find, and a note on another place.
struct LineFault {
    unsigned Column = 0;
    std::string Detail;
    std::string Name;
    std::optional<DiagnosticNote> Note;
};

// A unit's first error as the screen and the report show it, kept while the pass
// goes on to find more.
struct FirstUnitError {
    AssemblyError Code = AssemblyError::None;
    std::uint16_t Line = 0;
    std::string_view RawLine;
    IncludeErrorSite IncludeError;
};

class SourceUnit;

// Bytes that an .INCBIN line of pass 1 put into the image from Start on.
struct LoadedBytes {
    std::uint16_t Start = 0;
    std::string Bytes;
};

// An included unit as its pass 1 left it, and the options it was created with.
struct KeptInclude {
    AssemblyOptions Inherited;
    std::unique_ptr<SourceUnit> Unit;
};

// The mark of a line that failed in pass 1 among the addresses of Pass1LineEnds.
inline constexpr std::uint32_t FailedInPass1 = 0x10000;

class SourceUnit : public SymbolContext {
public:
    SourceUnit(std::string_view fileName, MemoryImage& image, SourceUnit* parent, const AssemblyOptions& options);
    ~SourceUnit() override;

    // The file, the unit that included it (none for the main file) and the shared image.
    SourceUnit* const Parent;
    MemoryImage& Image;
    const std::string FileName;  // completed with .ASM, upper case: shown and compared
    const std::string OpenName;  // completed with .ASM in the case given: opened
    // The file as opened: relative as given, or as the include search found it, with
    // every component in its case on disk. Empty until the file is found.
    std::string OpenedPath;
    AssemblyOptions Options;  // .OPT may change them; StartAddress is the parent's PC

    // The tables beside the five name tables of the base.
    std::unique_ptr<SourceLabelTable> SourceLabels;
    std::unique_ptr<SourceFileList> SourceFiles;
    std::unique_ptr<BinaryFileList> BinaryFiles;

    // Where the current line stands. Pass 2 moves NextPC; PC follows after the line.
    std::uint16_t PC = 0;
    std::uint16_t NextPC = 0;
    std::uint16_t Scope = 0;  // of local names: PC at the most recent global label
    std::uint16_t FileSequence = 0;
    std::uint16_t LinesInFile = 0;

    SummaryCounts Counts;
    AddressRange Written;
    LineFlags Flags;
    IncludeErrorSite IncludeError;
    bool ReportGenerated = false;

    // Included units whose pass 1 ran within this unit's pass 1, by file name and
    // start, for this unit's pass 2; and whether its pass 1 included any file.
    std::multimap<std::pair<std::string, std::uint16_t>, KeptInclude> KeptIncludes;
    bool IncludedInPass1 = false;
    // In order, what the .INCBIN lines of this unit's pass 1 and of the files it
    // included loaded: a kept unit loads them again when pass 2 takes it up, as its
    // pass 1 would have. Empty for the main unit, which is never kept.
    std::vector<std::shared_ptr<const LoadedBytes>> Pass1Loads;

    // When the run goes on after errors: the fault of the current line, the unit's
    // first error, and for each line that pass 1 read, in order, the address after
    // it and whether it failed; pass 2 reads the same lines, leaves out those that
    // failed and keeps pass 1's addresses after a line that fails, so that one error
    // does not move every address after it.
    LineFault Fault;
    std::optional<FirstUnitError> FirstError;
    std::vector<std::uint32_t> Pass1LineEnds;
    std::size_t LinesReadInPass2 = 0;
    bool ListingClosed = false;                                   // no compiling list after this unit's first error
    std::set<std::pair<std::size_t, AssemblyError>> FailedLines;  // by line index

    // The line reader: the line last read and what is left of it to handle.
    std::uint16_t LineNumber = 0;
    std::string_view RawLine;   // as in the file (at most 255 characters)
    std::string_view WorkLine;  // a view into the unit's own buffer

    // Finds and reads the file once; an included unit's file is searched for (see
    // IncludeCandidates of the parent). False when no name opens.
    bool LocateSource();
    // The names under which a file that a line of this unit names is tried, in
    // order: as specified, beside this unit's file, then in each include directory.
    std::vector<std::string> IncludeCandidates(std::string_view name) const;
    const std::string& Identity() const { return identity_; }
    // (Re)opens the file at its first line; error 7 when it cannot be opened.
    void OpenSource();
    void CloseSource();
    bool AtEndOfSource() const;
    // Lines of the open file.
    std::size_t LineCount() const { return text_ != nullptr ? text_->LineCount : 0; }
    void ReadSourceLine();
    Token NextToken() { return TakeToken(WorkLine); }
    std::string_view NextItem() { return TakeItem(WorkLine); }
    void RemoveBlanks();
    // False when the work line is known to hold no blank, inside quotes or not.
    bool MayHoldBlanks() const;
    // Copies the text into the unit's buffer as its work line.
    void SetWorkLine(std::string_view text);
    // Rewinds and stops after the first .LABEL line of the name; at the end when none.
    bool FindSourceLabel(std::string_view name);
    // Where the line last read lies, and reading it again from there: a jump whose
    // target is not found is reported at its own line, not where the search ended.
    LinePlace CurrentLine() const { return currentLine_; }
    void ReturnToLine(LinePlace place) { StandAtLine(place); }
    // Rewinds and reads every line, leaving the reader at the end.
    void SkipToEnd();
    void PropagateIncludeError(const SourceUnit& child);
    // The error with the place of its fault (a character of the work line) and its detail.
    void FailAt(AssemblyError error, const char* where, std::string detail = {});
    void FailAtColumn(AssemblyError error, unsigned column, std::string detail = {});
    // The column in the line as written of a character of the work line; of the
    // statement's first character when the place is not one.
    unsigned ColumnOf(const char* where) const;
    // OpenedPath, kept by the run for as long as it lasts.
    const std::string* InternedPath();
    // Books the bytes just written from PC up to next (exclusive).
    void RecordEmitted(std::uint16_t next, bool isCode);

    void NameUsed(std::string_view name, std::uint16_t scope, std::uint16_t value) const override;

    // The host's full path of the file, as include loops are told by.
    const std::string* FullName();
    SharedRunState& Run() { return *run_; }
    const SharedRunState& Run() const { return *run_; }

private:
    void StandAtLine(LinePlace place);

    std::shared_ptr<SharedRunState> run_;
    SourceText* text_ = nullptr;
    std::size_t nextLine_ = 0;
    LinePlace currentLine_;
    bool open_ = false;
    const std::string* fullName_ = nullptr;
    std::string identity_;
    const std::string* internedPath_ = nullptr;
    std::string workBuffer_;
    // Whether the work buffer holds the line read, and from which character of it on
    // RemoveBlanks squeezed it: what the columns are worked out from.
    bool workFromRawLine_ = false;
    std::size_t squeezedFrom_ = std::string::npos;
    // No blank stands in the work buffer from here on, while it holds the line read.
    std::size_t blanksEnd_ = std::string::npos;
};

}  // namespace karvel

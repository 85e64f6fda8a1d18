#pragma once
// One source file being assembled: its reader, tokenizer, counters, tables and error
// state. Every file's text is read once per run and kept, so rewinds for jumps, .END,
// the second pass and every re-assembly of an include read from memory.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "assembler/options.h"
#include "assembler/symbol_tables.h"
#include "common/host_files.h"
#include "common/memory_image.h"

inline constexpr std::size_t MaxLineLength = 255;

// A source file's lines (each cut to 255 characters) and, built on the first jump, the
// first .LABEL line of each target name as a search from the top would find it.
struct SourceText {
    std::string Contents;
    std::vector<std::string_view> Lines;
    bool LabelIndexBuilt = false;
    std::unordered_map<std::string, std::size_t> LabelLines;
};

// The texts of all source files read during a run, by printed and by host name.
class SourceCache {
public:
    // Null when the file cannot be opened.
    SourceText* Open(const std::string& printedName);

private:
    std::unordered_map<std::string, SourceText*> byPrintedName_;
    std::unordered_map<std::string, std::unique_ptr<SourceText>> byHostPath_;
};

// What all source units of one run share: the file texts and the report stream.
struct SharedRunState {
    SourceCache Sources;
    OutputFile Report;  // open from the report head to the end of the main unit
    std::unordered_set<std::string> DistinctFullNames;
    std::unordered_map<std::string, const std::string*> FullNames;

    // FullFileName(name, ".ASM"), worked out once per name and run; equal full names
    // give the same pointer.
    const std::string* FullSourceName(const std::string& name);
};

struct Token {
    std::string Text;
    bool Valid = false;
};

bool IsBlank(char character);
bool IsIdentifierStart(char character);
bool IsIdentifierChar(char character);

// Text helpers the unit's reader and tokenizer are built from.
void TrimLeadingBlanks(std::string& text);
void MakeWorkLine(std::string_view rawLine, std::string& workLine);
Token TakeToken(std::string& text);
std::string TakeItem(std::string& text);
void RemoveBlanksOutsideQuotes(std::string& text);

class SourceUnit : public SymbolContext {
public:
    SourceUnit(std::string_view fileName, MemoryImage& image, SourceUnit* parent,
               const AssemblyOptions& options);
    ~SourceUnit() override;

    SourceUnit* Parent;
    MemoryImage& Image;
    std::string FileName;
    AssemblyOptions Options;
    std::unique_ptr<SourceLabelTable> SourceLabels;
    std::unique_ptr<SourceFileList> SourceFiles;
    std::unique_ptr<BinaryFileList> BinaryFiles;
    std::uint16_t Scope = 0;
    std::uint16_t FileSequence = 0;
    std::uint16_t LinesInFile = 0;
    std::uint16_t TotalLines = 0;
    std::uint16_t FileCount = 1;
    std::uint16_t DataBytes = 0;
    std::uint16_t CodeBytes = 0;
    std::uint16_t InstructionCount = 0;
    bool ReportGenerated = false;
    std::uint16_t PC = 0;
    std::uint16_t LineNumber = 0;
    std::string RawLine;
    std::string WorkLine;
    std::uint16_t LowestAddress = 0xFFFF;
    std::uint16_t HighestAddress = 0;
    std::uint16_t NextPC = 0;
    bool DataOnLine = false;
    bool CodeOnLine = false;
    bool IncludeOnLine = false;
    bool JumpOnLine = false;
    bool EndReached = false;
    std::uint16_t IncludeErrorCode = 0;
    std::uint16_t IncludeErrorLine = 0;
    std::string IncludeErrorText;
    std::string IncludeErrorFile;

    // (Re)opens the file at its first line; error 7 when it cannot be opened.
    void OpenSource();
    void CloseSource();
    bool AtEndOfSource() const;
    void ReadSourceLine();
    Token NextToken() { return TakeToken(WorkLine); }
    std::string NextItem() { return TakeItem(WorkLine); }
    void RemoveBlanks() { RemoveBlanksOutsideQuotes(WorkLine); }
    // Rewinds and stops after the first .LABEL line of the name; at the end when none.
    bool FindSourceLabel(std::string_view name);
    // Rewinds and reads every line, leaving the reader at the end.
    void SkipToEnd();
    void PropagateIncludeError(const SourceUnit& child);
    // Books the bytes just written from PC up to next (exclusive).
    void RecordEmitted(std::uint16_t next, bool isCode);
    // Loads the binary file that WorkLine names at its own load address, as .INCBIN
    // does in both passes; error 18 when it cannot be loaded. The name comes back
    // completed, and the address after the block as next.
    bool LoadBinaryFile(std::string& name, std::uint16_t& start, std::uint16_t& end, std::uint16_t& next);

    // The host's full path of the file, as include loops are told by.
    const std::string* FullName();
    SharedRunState& Run() { return *run_; }

private:
    void StandAtLine(std::size_t index);

    std::shared_ptr<SharedRunState> run_;
    SourceText* text_ = nullptr;
    std::size_t nextLine_ = 0;
    bool open_ = false;
    const std::string* fullName_ = nullptr;
};

void RunPass1(SourceUnit& unit);
void RunPass2(SourceUnit& unit);

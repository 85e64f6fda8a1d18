#include "assembler/source_unit.h"

#include <algorithm>

#include "assembler/errors.h"
#include "assembler/pass1.h"
#include "assembler/pass2.h"
#include "assembler/report.h"
#include "common/ascii_case.h"
#include "common/file_names.h"
#include "common/program_files.h"

namespace {

bool EndsToken(char character) {
    return character == ' ' || character == '\t' || character == ':' || character == '=';
}

// What FindSourceLabel reads from one line: the target name when the line is a
// ".LABEL name" line (a label in front of it skipped), else nothing.
bool LabelLineTarget(std::string_view rawLine, std::string& target) {
    std::string work;
    MakeWorkLine(rawLine, work);
    Token first = TakeToken(work);
    if (first.Text != ".LABEL" && first.Valid) first = TakeToken(work);
    if (first.Text != ".LABEL") return false;
    Token second = TakeToken(work);
    if (!second.Valid) return false;
    target = std::move(second.Text);
    return true;
}

void BuildLabelIndex(SourceText& text) {
    std::string target;
    for (std::size_t i = 0; i < text.Lines.size(); ++i)
        if (LabelLineTarget(text.Lines[i], target)) text.LabelLines.emplace(target, i);
    text.LabelIndexBuilt = true;
}

}  // namespace

bool IsBlank(char character) { return character == ' ' || character == '\t'; }

bool IsIdentifierStart(char character) {
    return (character >= 'A' && character <= 'Z') || character == '_';
}

bool IsIdentifierChar(char character) {
    return IsIdentifierStart(character) || (character >= '0' && character <= '9');
}

void TrimLeadingBlanks(std::string& text) {
    std::size_t count = 0;
    while (count < text.size() && IsBlank(text[count])) ++count;
    text.erase(0, count);
}

void MakeWorkLine(std::string_view rawLine, std::string& workLine) {
    std::size_t start = 0;
    while (start < rawLine.size() && IsBlank(rawLine[start])) ++start;
    workLine.resize(rawLine.size() - start);
    char* out = workLine.data();
    bool inQuotes = false;
    for (std::size_t i = start; i < rawLine.size(); ++i) {
        const char character = rawLine[i];
        if (character == ';' && !inQuotes) break;
        *out++ = inQuotes ? character : UpperAscii(character);
        if (character == '"') inQuotes = !inQuotes;
    }
    workLine.resize(static_cast<std::size_t>(out - workLine.data()));
}

Token TakeToken(std::string& text) {
    Token token;
    if (text.empty()) return token;
    token.Valid = IsIdentifierStart(text[0]);
    std::size_t length = 1;
    while (length < text.size() && !EndsToken(text[length])) {
        if (!IsIdentifierChar(text[length])) token.Valid = false;
        ++length;
    }
    token.Text.assign(text, 0, length);
    std::size_t rest = length;
    while (rest < text.size() && IsBlank(text[rest])) ++rest;
    text.erase(0, rest);
    return token;
}

std::string TakeItem(std::string& text) {
    bool inQuotes = false;
    std::size_t length = 0;
    while (length < text.size() && (inQuotes || text[length] != ',')) {
        if (text[length] == '"') inQuotes = !inQuotes;
        ++length;
    }
    std::string item = text.substr(0, length);
    text.erase(0, std::min(text.size(), length + 1));
    return item;
}

void RemoveBlanksOutsideQuotes(std::string& text) {
    bool inQuotes = false;
    std::size_t kept = 0;
    for (const char character : text) {
        if (character == '"') inQuotes = !inQuotes;
        if (!inQuotes && IsBlank(character)) continue;
        text[kept++] = character;
    }
    text.resize(kept);
}

SourceText* SourceCache::Open(const std::string& printedName) {
    if (auto known = byPrintedName_.find(printedName); known != byPrintedName_.end()) return known->second;
    const std::string hostPath = ResolveExistingPath(printedName);
    SourceText* text = nullptr;
    if (auto known = byHostPath_.find(hostPath); known != byHostPath_.end()) {
        text = known->second.get();
    } else {
        auto loaded = std::make_unique<SourceText>();
        if (!ReadWholeFile(printedName, loaded->Contents)) return nullptr;
        loaded->Lines = SplitTextLines(loaded->Contents);
        for (std::string_view& line : loaded->Lines) line = line.substr(0, MaxLineLength);
        text = loaded.get();
        byHostPath_.emplace(hostPath, std::move(loaded));
    }
    byPrintedName_.emplace(printedName, text);
    return text;
}

SourceUnit::SourceUnit(std::string_view fileName, MemoryImage& image, SourceUnit* parent,
                       const AssemblyOptions& options)
    : Parent(parent),
      Image(image),
      FileName(DefaultExtension(fileName, ".ASM")),
      Options(options),
      SourceLabels(std::make_unique<SourceLabelTable>()),
      SourceFiles(std::make_unique<SourceFileList>()),
      BinaryFiles(std::make_unique<BinaryFileList>()),
      run_(parent != nullptr ? parent->run_ : std::make_shared<SharedRunState>()) {
    if (parent != nullptr) Options.StartAddress = parent->PC;
}

SourceUnit::~SourceUnit() = default;

void SourceUnit::OpenSource() {
    LineNumber = 0;
    nextLine_ = 0;
    if (text_ == nullptr) text_ = run_->Sources.Open(FileName);
    if (text_ == nullptr) {
        ErrorCode = CannotOpenSource;
        return;
    }
    open_ = true;
}

void SourceUnit::CloseSource() { open_ = false; }

bool SourceUnit::AtEndOfSource() const {
    return !open_ || text_ == nullptr || nextLine_ >= text_->Lines.size();
}

void SourceUnit::ReadSourceLine() {
    if (AtEndOfSource()) {
        RawLine.clear();
        WorkLine.clear();
        ++LineNumber;
        return;
    }
    StandAtLine(nextLine_);
}

// Reads the line of the given index as the next line of a sequential read would be.
void SourceUnit::StandAtLine(std::size_t index) {
    RawLine.assign(text_->Lines[index]);
    LineNumber = static_cast<std::uint16_t>(index + 1);
    nextLine_ = index + 1;
    MakeWorkLine(RawLine, WorkLine);
}

bool SourceUnit::FindSourceLabel(std::string_view name) {
    CloseSource();
    OpenSource();
    if (ErrorCode != 0) return false;
    if (!text_->LabelIndexBuilt) BuildLabelIndex(*text_);
    const std::size_t lineCount = text_->Lines.size();
    if (lineCount == 0) return false;
    const auto found = text_->LabelLines.find(std::string(name));
    if (found == text_->LabelLines.end()) {
        StandAtLine(lineCount - 1);
        return false;
    }
    StandAtLine(found->second);
    Token first = NextToken();
    if (first.Text != ".LABEL" && first.Valid) NextToken();
    NextToken();
    return true;
}

void SourceUnit::SkipToEnd() {
    CloseSource();
    OpenSource();
    if (ErrorCode != 0) return;
    if (text_->Lines.empty()) {
        ReadSourceLine();
        return;
    }
    StandAtLine(text_->Lines.size() - 1);
}

void SourceUnit::PropagateIncludeError(const SourceUnit& child) {
    if (child.ErrorCode == CannotOpenSource) {
        ErrorCode = CannotOpenInclude;
        return;
    }
    ErrorCode = ErrorInIncludeFile;
    if (child.ErrorCode == ErrorInIncludeFile) {
        IncludeErrorCode = child.IncludeErrorCode;
        IncludeErrorLine = child.IncludeErrorLine;
        IncludeErrorText = child.IncludeErrorText;
        IncludeErrorFile = child.IncludeErrorFile;
    } else {
        IncludeErrorCode = child.ErrorCode;
        IncludeErrorLine = child.LineNumber;
        IncludeErrorText = child.RawLine;
        IncludeErrorFile = child.FileName;
    }
}

void SourceUnit::RecordEmitted(std::uint16_t next, bool isCode) {
    const auto count = static_cast<std::uint16_t>(next - PC);
    if (isCode) {
        CodeBytes = static_cast<std::uint16_t>(CodeBytes + count);
        ++InstructionCount;
        CodeOnLine = true;
    } else {
        DataBytes = static_cast<std::uint16_t>(DataBytes + count);
        DataOnLine = true;
    }
    // Bytes that ran past $FFFF end the range at $FFFF; those that wrapped to $0000
    // stay in the image, outside the one range a program file holds.
    const auto last = static_cast<std::uint16_t>(next - 1);
    if (count != 0 && static_cast<unsigned>(PC) + count - 1 > 0xFFFF)
        HighestAddress = 0xFFFF;
    else if (last > HighestAddress)
        HighestAddress = last;
    if (PC < LowestAddress) LowestAddress = PC;
    NextPC = next;
}

bool SourceUnit::LoadBinaryFile(std::string& name, std::uint16_t& start, std::uint16_t& end, std::uint16_t& next) {
    name = LimitFileName(WorkLine);
    if (LoadProgramFile(Image, name, start, end, 1) != LoadResult::LoadOk) {
        ErrorCode = CannotOpenInclude;
        return false;
    }
    // The code after the block follows it; a block that ends at $FFFF leaves $FFFF.
    next = end == 0xFFFF ? 0xFFFF : static_cast<std::uint16_t>(end + 1);
    return true;
}

const std::string* SharedRunState::FullSourceName(const std::string& name) {
    auto known = FullNames.find(name);
    if (known == FullNames.end()) {
        const std::string* full = &*DistinctFullNames.insert(FullFileName(name, ".ASM")).first;
        known = FullNames.emplace(name, full).first;
    }
    return known->second;
}

const std::string* SourceUnit::FullName() {
    if (fullName_ == nullptr) fullName_ = run_->FullSourceName(FileName);
    return fullName_;
}

void RunPass1(SourceUnit& unit) {
    unit.OpenSource();
    if (unit.ErrorCode != 0) return;
    unit.PC = unit.Options.StartAddress;
    while (unit.ErrorCode == 0 && !unit.AtEndOfSource()) {
        unit.ReadSourceLine();
        if (!unit.WorkLine.empty()) HandleLinePass1(unit);
    }
    unit.CloseSource();
}

void RunPass2(SourceUnit& unit) {
    unit.OpenSource();
    if (unit.ErrorCode != 0) return;
    unit.PC = unit.Options.StartAddress;
    unit.NextPC = unit.PC;
    unit.Scope = 0;
    while (unit.ErrorCode == 0 && !unit.AtEndOfSource()) {
        unit.DataOnLine = false;
        unit.CodeOnLine = false;
        unit.IncludeOnLine = false;
        unit.JumpOnLine = false;
        unit.EndReached = false;
        unit.ReadSourceLine();
        ++unit.LinesInFile;
        ++unit.TotalLines;
        if (!unit.WorkLine.empty()) HandleLinePass2(unit);
        WriteCompilingListLine(unit);
        unit.PC = unit.NextPC;
    }
    unit.CloseSource();
    const FileNameParts parts = SplitFileName(unit.FileName);
    unit.SourceFiles->Add(parts.Name + parts.Extension, unit.LinesInFile, unit.FileSequence);
    ++unit.FileSequence;
}

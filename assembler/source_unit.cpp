/*
 * Finds, loads and steps through source text, and keeps the state of one unit as the passes work
 * on it. SourceCache loads a text once and records where its lines start; a SourceUnit locates its
 * text through the run state it shares with its parent, then copies one line at a time into a work
 * buffer from which tokens are taken. RawLine stays as read while WorkLine shrinks and loses its
 * blanks, and ColumnOf maps a place in the second back to the first. Jumps rewind the source and
 * stand on another line, and RecordEmitted books the bytes a line has produced.
 */
#include "assembler/source_unit.h"

#include <algorithm>

#include "assembler/warnings.h"
#include "common/file_names.h"

namespace karvel {

namespace {

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsDirectorySeparator(char character) { return character == '/' || character == '\\'; }

// Source labels are told apart by their first characters, as names in the tables are.
std::string SignificantName(std::string_view name) { return std::string(name.substr(0, SignificantNameLength)); }

}  // namespace

// What FindSourceLabel reads from one line: the target name when the line is a
// ".LABEL name" line (a label in front of it skipped), else nothing.
/// labelLine ::= [name] '.LABEL' name
bool LabelLineTarget(std::string_view rawLine, std::string& work, std::string_view& target) {
    // The target returned is a view into work, so it holds only until work is changed, for
    // instance by the next call.
    work.resize(rawLine.size());
    std::string_view rest(work.data(), MakeWorkLine(rawLine, work.data()));
    Token first = TakeToken(rest);
    // A valid first token that is not .LABEL is taken for a label in front, and the directive is
    // looked for once more behind it.
    if (first.Text != ".LABEL" && first.Valid) first = TakeToken(rest);
    if (first.Text != ".LABEL") return false;
    const Token second = TakeToken(rest);
    if (!second.Valid) return false;
    target = second.Text;
    return true;
}

namespace {

void BuildLabelIndex(SourceText& text) {
    std::string work;
    std::string_view target;
    TextLineCursor cursor = text.Top;
    for (LinePlace place; !cursor.AtEnd(); ++place.Index) {
        // Taken before Next moves the cursor on to the following line.
        place.Position = cursor.Position();
        const std::string_view line = cursor.Next().substr(0, MaxLineLength);
        // emplace does not overwrite an entry that is already there. Names that agree in their
        // first SignificantNameLength characters count as the same label.
        if (LabelLineTarget(line, work, target)) text.LabelLines.emplace(SignificantName(target), place);
    }
    text.LabelIndexBuilt = true;
}

}  // namespace

std::string_view SourceText::Line(std::size_t index) const {
    const std::size_t start = Starts[index];
    std::size_t end = Starts[index + 1];
    // A line holds no CR or LF, so what the next line start leaves behind of them is
    // the line's end: CR LF, LF or CR, or nothing at the end of the text.
    if (end > start && Contents[end - 1] == '\n') --end;
    if (end > start && Contents[end - 1] == '\r') --end;
    return std::string_view(Contents).substr(start, end - start);
}

// The totals are kept in 16 bits and wrap: 65000 and 1000 add up to 464.
SummaryCounts& SummaryCounts::operator+=(const SummaryCounts& other) {
    TotalLines = static_cast<std::uint16_t>(TotalLines + other.TotalLines);
    FileCount = static_cast<std::uint16_t>(FileCount + other.FileCount);
    DataBytes = static_cast<std::uint16_t>(DataBytes + other.DataBytes);
    CodeBytes = static_cast<std::uint16_t>(CodeBytes + other.CodeBytes);
    InstructionCount = static_cast<std::uint16_t>(InstructionCount + other.InstructionCount);
    return *this;
}

// Both ends are inclusive, and the range can only grow.
void AddressRange::Include(std::uint16_t first, std::uint16_t last) {
    LowestAddress = std::min(LowestAddress, first);
    HighestAddress = std::max(HighestAddress, last);
}

// Null means that the file is to be read from disk. The hook is asked by absolute path, so it must
// know its texts under such names.
const std::string* SourceCache::EditorText(const std::string& hostPath) const {
    return editorTexts_ ? editorTexts_(AbsoluteHostPath(hostPath)) : nullptr;
}

// One path for each loaded text, however many printed names led to it.
std::vector<std::string> SourceCache::HostPaths() const {
    std::vector<std::string> paths;
    for (const auto& [path, text] : byHostPath_) paths.push_back(path);
    return paths;
}

// Looks in two maps: by the name as given, then by the resolved path, so that two spellings of one
// file share a text and its label index. A failed read enters neither map and is tried again on
// the next call. The cache owns the text; callers get a plain pointer.
SourceText* SourceCache::Open(const std::string& printedName) {
    if (auto known = byPrintedName_.find(printedName); known != byPrintedName_.end()) return known->second;
    const std::string hostPath = ResolveExistingPath(printedName);
    SourceText* text = nullptr;
    if (auto known = byHostPath_.find(hostPath); known != byHostPath_.end()) {
        text = known->second.get();
    } else {
        auto loaded = std::make_unique<SourceText>();
        if (const std::string* edited = EditorText(hostPath))
            loaded->Contents = *edited;
        else if (!ReadWholeFile(printedName, loaded->Contents))
            return nullptr;
        // Editors on Windows put a UTF-8 byte-order mark in front of the first line.
        if (loaded->Contents.starts_with(Utf8ByteOrderMark)) loaded->Contents.erase(0, Utf8ByteOrderMark.size());
        // Has to follow the removal of the byte-order mark, since positions are counted in the
        // final contents. After this the contents must not change.
        loaded->Top = TextLineCursor(loaded->Contents);
        TextLineCursor cursor = loaded->Top;
        for (; !cursor.AtEnd(); ++loaded->LineCount) {
            // Overwritten on each round, so it ends up as the last line. For an empty text it is
            // not set here, which is why callers test LineCount before using it.
            loaded->LastLine = {cursor.Position(), loaded->LineCount};
            loaded->Starts.Add(cursor.Position());
            cursor.Next();
        }
        // The end of the text closes the list, giving one more start than there are lines.
        loaded->Starts.Add(cursor.Position());
        // Fetched before the move below. The text itself stays where it is on the heap, so the
        // pointer remains good.
        text = loaded.get();
        byHostPath_.emplace(hostPath, std::move(loaded));
    }
    byPrintedName_.emplace(printedName, text);
    return text;
}

// Names that complete to the same full name share one string and so yield the same pointer. The
// pointer leads into DistinctFullNames, whose entries therefore have to stay in place.
const std::string* SharedRunState::FullSourceName(std::string_view name) {
    auto known = FullNames.find(std::string(name));
    if (known == FullNames.end()) {
        const std::string* full = &*DistinctFullNames.insert(FullFileName(name, ".ASM")).first;
        known = FullNames.emplace(std::string(name), full).first;
    }
    return known->second;
}

// Keeps the files in the order of first opening; one reached again by another path has the same
// identity and is not added.
void SharedRunState::RecordInput(const std::string& openedPath, const std::string& identity) {
    if (InputIdentities.insert(identity).second) InputsOpened.push_back(openedPath);
}

// Falls back on the full name when the system gives no identity, so the result can still tell
// files apart.
std::string FileIdentity(const std::string& openedPath) {
    const std::string identity = FileIdentityOf(openedPath);
    return identity.empty() ? FullFileName(openedPath, "") : identity;
}

SourceUnit::SourceUnit(std::string_view fileName, MemoryImage& image, SourceUnit* parent,
                       const AssemblyOptions& options)
    : Parent(parent),
      Image(image),
      FileName(DefaultExtension(fileName, ".ASM")),
      OpenName(CompleteFileName(fileName, ".ASM")),
      Options(options),
      SourceLabels(std::make_unique<SourceLabelTable>()),
      SourceFiles(std::make_unique<SourceFileList>()),
      BinaryFiles(std::make_unique<BinaryFileList>()),
      run_(parent != nullptr ? parent->run_ : std::make_shared<SharedRunState>()) {
    // An included unit starts where its parent stands, so its first statement gets the address of
    // the line that includes it.
    if (parent != nullptr) {
        Options.StartAddress = parent->PC;
        RecordsNameUses = parent->RecordsNameUses;
    }
    // StandAtLine cuts lines to the same length before it copies them here.
    workBuffer_.resize(MaxLineLength);
}

SourceUnit::~SourceUnit() = default;

// The order sets the precedence: the name as given, then the directory of this unit's file, then
// the include directories in turn. A name that starts with a separator is tried only as it is.
std::vector<std::string> SourceUnit::IncludeCandidates(std::string_view name) const {
    std::vector<std::string> candidates{std::string(name)};
    if (name.empty() || IsDirectorySeparator(name.front())) return candidates;
    const auto add = [&candidates, name](const std::string& directory) {
        std::string candidate = directory;
        // An empty directory gets no separator, or the name would point to the root. The candidate
        // then equals the plain name and is dropped as a duplicate.
        if (!candidate.empty() && !IsDirectorySeparator(candidate.back())) candidate += '/';
        candidate += name;
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(std::move(candidate));
    };
    add(SplitFileName(OpenedPath).Directory);
    for (const std::string& directory : run_->IncludeDirectories) add(directory);
    return candidates;
}

bool SourceUnit::LocateSource() {
    // Once found, the text is kept, so both passes and every rewind read the same one.
    if (text_ != nullptr) return true;
    // The including file is part of the key, because the same name may lead to another file when a
    // different source includes it.
    const std::string key = (Parent != nullptr ? Parent->OpenedPath : std::string()) + '\n' + OpenName;
    const auto known = run_->Located.find(key);
    const std::vector<std::string> candidates = known != run_->Located.end()
                                                    ? std::vector<std::string>{known->second.Candidate}
                                                : Parent != nullptr ? Parent->IncludeCandidates(OpenName)
                                                                    : std::vector<std::string>{OpenName};
    for (const std::string& candidate : candidates) {
        text_ = run_->Sources.Open(candidate);
        if (text_ == nullptr) continue;
        if (known != run_->Located.end()) {
            OpenedPath = known->second.OpenedPath;
            identity_ = known->second.Identity;
        } else {
            OpenedPath = PathAsOpened(candidate);
            identity_ = FileIdentity(OpenedPath);
            run_->Located.emplace(key, LocatedFile{candidate, OpenedPath, identity_});
            run_->RecordInput(OpenedPath, identity_);
        }
        return true;
    }
    return false;
}

// Also serves as a rewind: FindSourceLabel and SkipToEnd close and open again to get back to the
// top.
void SourceUnit::OpenSource() {
    LineNumber = 0;
    nextLine_ = 0;
    if (!LocateSource()) return Fail(AssemblyError::CannotOpenSource);
    open_ = true;
}

void SourceUnit::CloseSource() { open_ = false; }

bool SourceUnit::AtEndOfSource() const { return !open_ || text_ == nullptr || nextLine_ >= text_->LineCount; }

void SourceUnit::ReadSourceLine() {
    // Reading past the end gives an empty line and still counts the line number up, without
    // touching the table of starts.
    if (AtEndOfSource()) {
        RawLine = {};
        WorkLine = {};
        ++LineNumber;
        return;
    }
    StandAtLine({text_->Starts[nextLine_], nextLine_});
}

// Reads the line at the place as the next line of a sequential read would be.
void SourceUnit::StandAtLine(LinePlace place) {
    currentLine_ = place;
    RawLine = text_->Line(place.Index).substr(0, MaxLineLength);
    // The line number wraps at 16 bits, so line index 65535 gets number 0. Use the index, not the
    // number, to tell lines apart.
    LineNumber = static_cast<std::uint16_t>(place.Index + 1);
    nextLine_ = place.Index + 1;
    WorkLine = std::string_view(workBuffer_.data(), MakeWorkLine(RawLine, workBuffer_.data(), blanksEnd_));
    workFromRawLine_ = true;
    squeezedFrom_ = std::string::npos;
}

// Answers true whenever it cannot tell, which costs RemoveBlanks only a needless pass. False needs
// a work line that still comes from the source line and begins at or after blanksEnd_.
bool SourceUnit::MayHoldBlanks() const {
    const char* const buffer = workBuffer_.data();
    if (!workFromRawLine_ || WorkLine.data() < buffer || WorkLine.data() > buffer + workBuffer_.size()) return true;
    return static_cast<std::size_t>(WorkLine.data() - buffer) < blanksEnd_;
}

void SourceUnit::RemoveBlanks() {
    const bool mayHoldBlanks = MayHoldBlanks();
    // Compacted where it stands, so tokens already taken off the line stay valid.
    const char* const buffer = workBuffer_.data();
    if (WorkLine.data() < buffer || WorkLine.data() > buffer + workBuffer_.size()) SetWorkLine(WorkLine);
    char* const start = workBuffer_.data() + (WorkLine.data() - workBuffer_.data());
    // Only the first squeeze of a line is noted, since from there on offsets in the buffer no
    // longer match the source line. ColumnOf depends on it.
    if (squeezedFrom_ == std::string::npos) squeezedFrom_ = static_cast<std::size_t>(start - buffer);
    // Most operands hold no blank: then the text is already as squeezing would leave it.
    if (!mayHoldBlanks) return;
    WorkLine = std::string_view(start, RemoveBlanksOutsideQuotes(start, WorkLine.size()));
}

void SourceUnit::SetWorkLine(std::string_view text) {
    // Copied first because the text may be a view into workBuffer_, which the resize can move.
    const std::string copy(text);
    if (workBuffer_.size() < copy.size()) workBuffer_.resize(copy.size());
    std::copy(copy.begin(), copy.end(), workBuffer_.begin());
    WorkLine = std::string_view(workBuffer_.data(), copy.size());
    // The buffer no longer mirrors the source line, so ColumnOf will answer with the line's first
    // non-blank column.
    workFromRawLine_ = false;
}

// Moves the unit to the .LABEL line, forwards or backwards. If the name is not there it stands on
// the last line and returns false, so the next read finds the end of the source.
bool SourceUnit::FindSourceLabel(std::string_view name) {
    const std::string target(name);  // the name may be a view into the line read next
    CloseSource();
    OpenSource();
    if (Failed()) return false;
    if (!text_->LabelIndexBuilt) BuildLabelIndex(*text_);
    if (text_->LineCount == 0) return false;
    const auto found = text_->LabelLines.find(SignificantName(target));
    if (found == text_->LabelLines.end()) {
        StandAtLine(text_->LastLine);
        return false;
    }
    StandAtLine(found->second);
    // Takes the tokens up to and including the name off again, so the work line stands just behind
    // it.
    const Token first = NextToken();
    if (first.Text != ".LABEL" && first.Valid) NextToken();
    NextToken();
    return true;
}

void SourceUnit::SkipToEnd() {
    CloseSource();
    OpenSource();
    if (Failed()) return;
    // An empty text has no last line to stand on; this read leaves an empty line instead.
    if (text_->LineCount == 0) return ReadSourceLine();
    StandAtLine(text_->LastLine);
}

// Turns the error of an included unit into one of the line that includes it. If C fails inside B
// inside A, B stores C's error, and A takes over that record and appends B's path and line, so
// Includers runs from the inside out.
void SourceUnit::PropagateIncludeError(const SourceUnit& child) {
    if (child.ErrorCode == AssemblyError::CannotOpenSource) {
        run_->IncludeFailed = true;
        return FailAt(AssemblyError::CannotOpenInclude, WorkLine.data(), "'" + child.OpenName + "'");
    }
    Fail(AssemblyError::ErrorInIncludeFile);
    if (child.ErrorCode == AssemblyError::ErrorInIncludeFile) {
        IncludeError = child.IncludeError;
        IncludeError.Includers.push_back({child.OpenedPath, child.LineNumber});
    } else {
        // The failing line is copied into a string, so the record does not depend on the child's
        // view of it.
        IncludeError = {child.ErrorCode, child.LineNumber, std::string(child.RawLine),
                        child.FileName,  child.OpenedPath, {}};
    }
}

void SourceUnit::FailAt(AssemblyError error, const char* where, std::string detail) {
    // The first error wins; a later one changes neither the code nor the column and detail.
    if (Failed()) return;
    FailAtColumn(error, ColumnOf(where), std::move(detail));
}

void SourceUnit::FailAtColumn(AssemblyError error, unsigned column, std::string detail) {
    if (Failed()) return;
    Fail(error);
    Fault.Column = column;
    Fault.Detail = std::move(detail);
}

// The name must not be empty and must point into the work line, from which its column is found.
// The number of definitions recorded so far is stored with each call.
void SourceUnit::NameUsed(std::string_view name, std::uint16_t scope, std::uint16_t value) const {
    const std::string* path = internedPath_ != nullptr ? internedPath_ : &*run_->Paths.insert(OpenedPath).first;
    run_->NameUses.Record(name, name.front() == '_', scope, path, LineNumber, ColumnOf(name.data()), value);
    run_->DefinitionsBeforeUse.push_back(run_->Definitions.All().size());
}

unsigned SourceUnit::ColumnOf(const char* where) const {
    std::size_t raw = 0;
    while (raw < RawLine.size() && IsBlank(RawLine[raw])) ++raw;
    const char* const buffer = workBuffer_.data();
    if (where == nullptr || !workFromRawLine_ || where < buffer || where > buffer + workBuffer_.size())
        return CharacterColumn(RawLine, raw);
    // The work line is the line from its first non-blank on, one character for one,
    // up to where RemoveBlanks began; after that its blanks outside quotes are gone.
    const auto offset = static_cast<std::size_t>(where - buffer);
    if (offset <= squeezedFrom_) return CharacterColumn(RawLine, raw + offset);
    raw += squeezedFrom_;
    bool inQuotes = false;
    // Counts kept characters until the wanted offset is reached. In "  LDA $10 , X" squeezed from
    // offset 4, the X has offset 8; the count starts at the $ with 4, skips both blanks and stops
    // at index 12 of the source line. Blanks inside quotes were kept, so they count.
    for (std::size_t kept = squeezedFrom_; raw < RawLine.size(); ++raw) {
        const char character = RawLine[raw];
        if (!inQuotes && IsBlank(character)) continue;
        if (kept == offset) break;
        if (character == '"') inQuotes = !inQuotes;
        ++kept;
    }
    return CharacterColumn(RawLine, raw);
}

// Expects PC still at the first byte written. The count is taken modulo 65536, so $FFFE to $0001
// is 3 bytes. NextPC is set, not PC, because the list line still needs the start address.
void SourceUnit::RecordEmitted(std::uint16_t next, bool isCode) {
    const auto count = static_cast<std::uint16_t>(next - PC);
    CheckWrittenBytes(*this, PC, count);
    if (isCode) {
        Counts.CodeBytes = static_cast<std::uint16_t>(Counts.CodeBytes + count);
        ++Counts.InstructionCount;
        Flags.CodeOnLine = true;
        if (RecordsNameUses && count <= 3) {
            SharedRunState::InstructionPlace place{
                InternedPath(), LineNumber, PC, {}, static_cast<std::uint8_t>(count)};
            for (std::uint16_t at = 0; at < count; ++at)
                place.Bytes[at] = Image.Bytes[static_cast<std::uint16_t>(PC + at)];
            run_->Instructions.push_back(place);
        }
    } else {
        Counts.DataBytes = static_cast<std::uint16_t>(Counts.DataBytes + count);
        Flags.DataOnLine = true;
    }
    // Bytes that ran past $FFFF end the range at $FFFF; those that wrapped to $0000
    // stay in the image, outside the one range a program file holds.
    const auto last = static_cast<std::uint16_t>(next - 1);
    // From $FFFE, 3 bytes reach $10000, so the range ends at $FFFF. Without this test the last
    // address would come out as $0000 and the range would stop short.
    if (count != 0 && static_cast<unsigned>(PC) + count - 1 > 0xFFFF)
        Written.HighestAddress = 0xFFFF;
    else if (last > Written.HighestAddress)
        Written.HighestAddress = last;
    if (PC < Written.LowestAddress) Written.LowestAddress = PC;
    NextPC = next;
}

// Units with the same opened path share one string in the run state. It is looked up once and then
// remembered, as is the name in FullName.
const std::string* SourceUnit::InternedPath() {
    if (internedPath_ == nullptr) internedPath_ = &*run_->Paths.insert(OpenedPath).first;
    return internedPath_;
}

const std::string* SourceUnit::FullName() {
    if (fullName_ == nullptr) fullName_ = run_->FullSourceName(FileName);
    return fullName_;
}

}  // namespace karvel

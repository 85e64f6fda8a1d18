/*
 * Answers the editor's requests and turns its document events into diagnostics, with one
 * ServerState between them. Opening or saving a document scans the workspace and checks the mains
 * concerned at once; a change is noted in Changed until CheckChangedDocuments or another check
 * takes it up. A check stores its result by main in Analyses and the files it reported on in
 * Published, so that Publish can rebuild the lists of the touched files and empty those whose
 * faults are gone. Definition, Hover, Rename and the like read the stored analyses, so their
 * answers are as fresh as the last check.
 */
#include "assembler/language_server_requests.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "assembler/language_server_workspace.h"
#include "assembler/line_forms.h"
#include "common/ascii_case.h"
#include "common/hex_text.h"
#include "common/host_files.h"
#include "common/instruction_set.h"
#include "common/instruction_timing.h"

namespace karvel {

namespace {

using protocol::Json;

// The protocol's symbol kinds the names map to.
constexpr int SymbolKindFunction = 12;
constexpr int SymbolKindVariable = 13;
constexpr int SymbolKindConstant = 14;
constexpr int SymbolKindKey = 20;
// The protocol's severities; a finding that is not an error goes out as a warning.
constexpr int SeverityError = 1;
constexpr int SeverityWarning = 2;

Json RangeJson(const TextRange& range) { return protocol::Range(range.Line, range.Start, range.End); }

// NoteRanges runs parallel to Found.Notes, so a note without a path is passed over by index and
// not removed. The relatedInformation member is left out when there are no notes, which Publish
// tests for when it merges.
Json DiagnosticJson(const ServerState& state, const EditorDiagnostic& editor) {
    const Diagnostic& found = editor.Found;
    Json diagnostic = {
        {"range", RangeJson(editor.Range)},
        {"severity", found.Severity == DiagnosticSeverity::Error ? SeverityError : SeverityWarning},
        {"source", "karvel"},
        {"message", found.Message()},
    };
    if (found.Notes.empty()) return diagnostic;
    Json related = Json::array();
    for (std::size_t at = 0; at < found.Notes.size(); ++at) {
        const DiagnosticNote& note = found.Notes[at];
        if (note.Place.Path.empty()) continue;
        related.push_back(
            {{"location",
              {{"uri", state.Documents.UriOf(note.Place.Path)}, {"range", RangeJson(editor.NoteRanges[at])}}},
             {"message", note.Text}});
    }
    diagnostic["relatedInformation"] = std::move(related);
    return diagnostic;
}

// The URI is the one the editor opened the file under, when it did, so that the editor ties the
// list to its own document.
Json PublishJson(const ServerState& state, const std::string& path, Json diagnostics) {
    return protocol::Notification("textDocument/publishDiagnostics",
                                  {{"uri", state.Documents.UriOf(path)}, {"diagnostics", std::move(diagnostics)}});
}

// The diagnostics of each file, from every check that read it: a file of several
// mains has the union of theirs, each once. An empty list for a file that had some
// before and has none now.
std::vector<Json> Publish(const ServerState& state, const std::set<std::string>& files) {
    std::map<std::string, Json> byFile;
    // Each file starts with an empty list, since an empty list is what makes the editor drop the
    // diagnostics it still shows.
    for (const std::string& file : files) byFile.emplace(file, Json::array());
    // A fault that several mains find is one diagnostic, with the including lines of each.
    std::map<std::string, std::map<std::string, std::size_t>> seen;
    for (const auto& [main, analysis] : state.Analyses) {
        for (const EditorDiagnostic& editor : analysis.Diagnostics) {
            // A finding without a path of its own is shown in the main. CheckMain files it in
            // Published by the same rule, and the two must agree or an old diagnostic would stay
            // on screen.
            const std::string& path = editor.Found.Place.Path.empty() ? main : editor.Found.Place.Path;
            const auto entry = byFile.find(path);
            if (entry == byFile.end()) continue;
            Json diagnostic = DiagnosticJson(state, editor);
            // The notes are left out of the key: one fault in a shared file, reached from two
            // mains, has the same range, severity and message but different including lines, and
            // must still count as one.
            const std::string key = Json{diagnostic["range"], diagnostic["severity"], diagnostic["message"]}.dump();
            // The value kept is the index the diagnostic will have in its file's array, taken
            // before it is appended; a second find of the same key uses it to reach the first.
            const auto [known, added] = seen[path].emplace(key, entry->second.size());
            if (added) {
                entry->second.push_back(std::move(diagnostic));
                continue;
            }
            if (!diagnostic.contains("relatedInformation")) continue;
            Json& first = entry->second[known->second];
            if (!first.contains("relatedInformation")) first["relatedInformation"] = Json::array();
            // Notes the first diagnostic has already are not added again, so two mains that share
            // an including line show it once.
            for (Json& related : diagnostic["relatedInformation"])
                if (std::find(first["relatedInformation"].begin(), first["relatedInformation"].end(), related) ==
                    first["relatedInformation"].end())
                    first["relatedInformation"].push_back(std::move(related));
        }
    }
    std::vector<Json> messages;
    messages.reserve(byFile.size());
    for (auto& [path, diagnostics] : byFile) {
        // Those of several mains in the order of the file.
        std::stable_sort(diagnostics.begin(), diagnostics.end(), [](const Json& a, const Json& b) {
            // The sort compares start lines alone; being stable, it leaves findings of one line in
            // the order they were gathered.
            return a["range"]["start"]["line"].get<std::size_t>() < b["range"]["start"]["line"].get<std::size_t>();
        });
        messages.push_back(PublishJson(state, path, std::move(diagnostics)));
    }
    return messages;
}

// One main checked again: the files whose diagnostics may have changed are added. A
// file that it reads is no longer a main of its own.
void CheckMain(ServerState& state, const std::string& main, const AnalysisSettings& settings,
               std::set<std::string>& touched) {
    SourceAnalysis analysis = AnalyseSource(main, state.Documents, settings);
    // The loop starts at 1 because the first file is taken to be the main itself, whose entry must
    // stay. The others may have been checked as mains before, and their old analyses would repeat
    // the faults this run reports.
    for (std::size_t at = 1; at < analysis.Files.size(); ++at) {
        state.Analyses.erase(analysis.Files[at]);
        if (const auto published = state.Published.find(analysis.Files[at]); published != state.Published.end()) {
            // The files the former main reported on have to be published again, for its findings
            // leave with its analysis.
            touched.insert(published->second.begin(), published->second.end());
            state.Published.erase(published);
        }
    }
    std::set<std::string>& published = state.Published[main];
    // The old set goes into touched before it is cleared. If the last run found a fault in B.INC
    // and this one finds none, B.INC is still touched and gets its empty list.
    touched.insert(published.begin(), published.end());
    touched.insert(analysis.Files.begin(), analysis.Files.end());
    published.clear();
    for (const EditorDiagnostic& editor : analysis.Diagnostics)
        published.insert(editor.Found.Place.Path.empty() ? main : editor.Found.Place.Path);
    // The analysis is moved away here, so its files and diagnostics must have been read by now.
    state.Analyses.insert_or_assign(main, std::move(analysis));
}

// The name must be the whole last part of the path: one that merely ends in the same letters, with
// no separator before them, is an ordinary source.
bool IsProjectFile(const std::string& path) {
    return path.size() >= ProjectFileName.size() && path.ends_with(ProjectFileName) &&
           (path.size() == ProjectFileName.size() || path[path.size() - ProjectFileName.size() - 1] == '/' ||
            path[path.size() - ProjectFileName.size() - 1] == '\\');
}

// The documents (and every one changed before) checked as part of their mains, each
// main once.
std::vector<Json> CheckDocuments(ServerState& state, std::set<std::string> paths) {
    // Changes that were waiting join this check and are struck off, so the next
    // CheckChangedDocuments does not repeat the work.
    paths.insert(state.Changed.begin(), state.Changed.end());
    state.Changed.clear();
    // A copy, since the directories found by the scan are for this check and must not pile up in
    // the server's own settings.
    AnalysisSettings settings = state.Settings;
    settings.IncludeDirectories = state.Sources.IncludeDirectories(state.Settings.IncludeDirectories);
    // Two changed includes of one main give that main twice; the set makes it one check.
    std::set<std::string> mains;
    for (const std::string& path : paths)
        if (!IsProjectFile(path))
            for (std::string& main : MainsToCheck(state, path)) mains.insert(std::move(main));
    std::set<std::string> touched;
    for (const std::string& main : mains) CheckMain(state, main, settings, touched);
    // A file the scan takes for included that no run read (its .INCLUDE line passed
    // over) is checked on its own.
    for (const std::string& path : paths) {
        if (IsProjectFile(path) || mains.contains(path)) continue;
        // The main chosen for the file was checked just now; its Files tell whether the run really
        // came to this one. If not, the text would go without diagnostics although the editor has
        // it open.
        const bool read = std::any_of(mains.begin(), mains.end(), [&](const std::string& main) {
            const auto found = state.Analyses.find(main);
            return found != state.Analyses.end() &&
                   std::find(found->second.Files.begin(), found->second.Files.end(), path) != found->second.Files.end();
        });
        if (!read && state.Documents.Text(path) != nullptr) CheckMain(state, path, settings, touched);
    }
    // Publishing waits until the mains are done, so a file read by several of them gets one
    // message with the findings of all.
    return Publish(state, touched);
}

// The faults of each project file as its diagnostics, an empty list for one without;
// the same for one that had some and is gone.
std::vector<Json> PublishProjectFaults(ServerState& state) {
    std::map<std::string, Json> byFile;
    // Files that had faults last time are entered first with empty lists. One that has vanished
    // from the projects keeps that list, and so its old faults are cleared in the editor.
    for (const std::string& path : state.ProjectFaults) byFile.emplace(path, Json::array());
    state.ProjectFaults.clear();
    for (const ProjectFile& project : state.Sources.Projects()) {
        if (project.Faults.empty()) {
            byFile.emplace(project.Path, Json::array());
            continue;
        }
        // The open document goes before the file on disk, as the ranges must fit what the editor
        // shows. With a file that cannot be read the text is empty, and each fault gets a range of
        // no width at the start of its line.
        std::string text;
        if (const std::string* open = state.Documents.Text(project.Path))
            text = *open;
        else if (!ReadWholeFile(project.Path, text))
            text.clear();
        // For a file entered above, emplace adds nothing and returns the entry that is there.
        Json& diagnostics = byFile.emplace(project.Path, Json::array()).first->second;
        for (const ProjectFault& fault : project.Faults) {
            const std::string_view line = LineOfText(text, fault.Line);
            // A fault knows its line but no column, so the range spans the whole line, its end
            // counted in UTF-16 units.
            diagnostics.push_back({{"range", protocol::Range(fault.Line, 0, Utf16OfByte(line, line.size()))},
                                   {"severity", SeverityError},
                                   {"source", "karvel"},
                                   {"message", fault.Message}});
        }
        state.ProjectFaults.insert(project.Path);
    }
    std::vector<Json> messages;
    messages.reserve(byFile.size());
    for (auto& [path, diagnostics] : byFile) messages.push_back(PublishJson(state, path, std::move(diagnostics)));
    return messages;
}

// The workspace scanned again, when the client named one.
std::vector<Json> ScanWorkspace(ServerState& state) {
    // Without a root there is neither a scan nor a message; mains are then found without a fresh
    // scan.
    if (state.Sources.Roots().empty()) return {};
    state.Sources.Scan(state.Documents, state.Settings.IncludeDirectories);
    return PublishProjectFaults(state);
}

void Append(std::vector<Json>& messages, std::vector<Json> more) {
    messages.insert(messages.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// On Windows a drive letter path such as C:/SRC counts, while C:SRC, which depends on the current
// folder of the drive, does not.
bool NamesAbsolutePath(std::string_view path) {
#ifdef _WIN32
    return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
#else
    return path.starts_with('/');
#endif
}

// A folder of the client, when the server may scan it.
void AddRoot(const ServerState& state, std::vector<std::string>& roots, const std::optional<std::string>& path) {
    if (!path) return;
    // Separators at the end go, so that /src/ and /src are one root and the prefix test below
    // compares like with like; a lone / is kept.
    std::string root = *path;
    while (root.size() > 1 && (root.back() == '/' || root.back() == '\\')) root.pop_back();
    const std::string& within = state.Settings.RootsWithin;
    // With a limit set, the root must equal it or go on with a separator: under /srv/asm, the root
    // /srv/asm/demo is taken and /srv/asmold is not.
    if (!within.empty() && root != within &&
        !(root.starts_with(within) && root.size() > within.size() &&
          (root[within.size()] == '/' || root[within.size()] == '\\')))
        return;
    if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(std::move(root));
}

// None stands for a missing document, a missing URI and one that names no file alike; the callers
// treat them the same.
std::optional<std::string> DocumentPath(const Json& params) {
    const Json* document = protocol::Member(params, "textDocument");
    if (document == nullptr) return std::nullopt;
    const auto uri = protocol::StringMember(*document, "uri");
    if (!uri) return std::nullopt;
    return PathOfUri(*uri);
}

// ASCII only, so a byte of a longer UTF-8 character ends a name. WordAtPosition finds the bounds
// of a word with this test and IsValidName judges new names by it, so a renamed word can be found
// again.
bool IsNameCharacter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9') || character == '_';
}

// Whether the byte index lies in the line's comment: after a ';' outside quotes.
bool InComment(std::string_view line, std::size_t index) {
    // A quote flips the state: in .ASC "A;B" ;C the first semicolon is text and the second opens
    // the comment. The byte at the index itself is not looked at.
    bool quoted = false;
    for (std::size_t at = 0; at < index && at < line.size(); ++at) {
        if (line[at] == '"') quoted = !quoted;
        if (line[at] == ';' && !quoted) return true;
    }
    return false;
}

// A word under the cursor: the document, its line and the name there.
struct WordAt {
    std::string Path;
    std::uint16_t Line = 0;  // from 1, as the assembler counts
    std::string Word;
    TextRange Range;
};

std::optional<WordAt> WordAtPosition(const ServerState& state, const Json& params) {
    const auto position = protocol::PositionParams(params);
    if (!position) return std::nullopt;
    auto path = PathOfUri(position->Uri);
    // The assembler's line is 16 bits wide and one more than the editor's: 65534 becomes 65535 and
    // still fits, while 65535 would wrap to 0.
    if (!path || position->Line >= 0xFFFF) return std::nullopt;
    // Positions are resolved in the text the editor holds, so a document that is not open has no
    // words.
    const std::string* text = state.Documents.Text(*path);
    if (text == nullptr) return std::nullopt;
    const std::string_view line = LineOfText(*text, position->Line);
    const std::size_t at = ByteOfUtf16(line, position->Character);
    // The word grows both ways from the cursor, so a cursor just behind the last letter finds it
    // too. With no name character on either side, start and end stay equal.
    std::size_t start = at;
    std::size_t end = at;
    while (start > 0 && IsNameCharacter(line[start - 1])) --start;
    while (end < line.size() && IsNameCharacter(line[end])) ++end;
    if (start == end || InComment(line, start)) return std::nullopt;
    // A number, not a name: $FF, %101, 12.
    if (line[start] >= '0' && line[start] <= '9') return std::nullopt;
    // FF in $FF starts with a letter, so the sign before it has to be looked at as well as the
    // first character.
    if (start > 0 && (line[start - 1] == '$' || line[start - 1] == '%')) return std::nullopt;
    WordAt word;
    word.Path = std::move(*path);
    word.Line = static_cast<std::uint16_t>(position->Line + 1);
    word.Word = std::string(line.substr(start, end - start));
    word.Range = {position->Line, Utf16OfByte(line, start), Utf16OfByte(line, end)};
    return word;
}

// Results are stored by main, so an included file is answered from the analysis of the main that
// reads it; null until that main has been checked. The pointer goes into the state and holds until
// a check replaces or removes the entry.
const SourceAnalysis* AnalysisOf(const ServerState& state, const std::string& path) {
    const auto found = state.Analyses.find(MainSourceOf(state, path));
    return found != state.Analyses.end() ? &found->second : nullptr;
}

// A result other than null means that AnalysisOf finds an analysis for the same path. Hover,
// References and Rename rely on this when they dereference it without a test.
const NameDefinition* DefinitionUnder(const ServerState& state, const WordAt& word) {
    const SourceAnalysis* analysis = AnalysisOf(state, word.Path);
    if (analysis == nullptr) return nullptr;
    return DefinitionAt(*analysis, word.Word, word.Path, word.Range);
}

// Both separators count on either platform; a path without one is a file name already.
std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The value in both notations: 4096 gives $1000 (4096).
std::string ValueText(std::uint16_t value) { return "$" + HexWord(value) + " (" + std::to_string(value) + ")"; }

// The switch has no default, so the return after it serves a value outside the listed kinds.
int SymbolKindOf(NameKind kind) {
    switch (kind) {
        case NameKind::Constant:
        case NameKind::LocalConstant: return SymbolKindConstant;
        case NameKind::Variable: return SymbolKindVariable;
        case NameKind::Label:
        case NameKind::LocalLabel: return SymbolKindFunction;
        case NameKind::JumpTarget: return SymbolKindKey;
    }
    return SymbolKindFunction;
}

// Where the name is defined and used, as locations, the definitions first.
std::vector<std::pair<std::string, TextRange>> PlacesOfName(const SourceAnalysis& analysis,
                                                            const NameDefinition& target, bool withDefinitions) {
    // A name may have several definitions within reach of the target, so all are compared by name
    // and scope instead of listing the target alone. Rename depends on it: a definition left out
    // would keep the old name.
    std::vector<std::pair<std::string, TextRange>> places;
    if (withDefinitions)
        for (const NameDefinition& definition : analysis.Definitions)
            if (Names(definition, target.Name, target)) places.emplace_back(definition.Path, definition.Range);
    for (const NameUse& use : analysis.Uses)
        if (Names(target, use)) places.emplace_back(use.Path, use.Range);
    return places;
}

bool IsValidName(std::string_view name) {
    if (name.empty() || (name.front() >= '0' && name.front() <= '9')) return false;
    for (const char character : name)
        if (!IsNameCharacter(character)) return false;
    return true;
}

// The protocol numbers completion kinds apart from symbol kinds: a function is 3 here and 12
// above, so the two sets cannot stand in for each other.
constexpr int CompletionKindFunction = 3;
constexpr int CompletionKindVariable = 6;
constexpr int CompletionKindKeyword = 14;
constexpr int CompletionKindConstant = 21;

// The directives as completion offers them: the name and its form.
struct DirectiveForm {
    std::string_view Name;
    std::string_view Form;
};
// The size is written out and has to follow the rows: one row too many does not compile, one too
// few leaves an empty entry that completion would offer.
constexpr std::array<DirectiveForm, 15> DirectiveFormTable = {{
    {".OPT", ".OPT S|L|T[+|-], O=name, R=name"},
    {".INCLUDE", ".INCLUDE file"},
    {".INCBIN", ".INCBIN file"},
    {".LABEL", ".LABEL name"},
    {".GOTO", ".GOTO name"},
    {".IF", ".IF expression .GOTO name"},
    {".END", ".END"},
    {".BYTE", ".BYTE expression, ..."},
    {".WORD", ".WORD expression, ..."},
    {".ASC", ".ASC \"text\""},
    {".TEXT", ".TEXT \"text\""},
    {".SCRL", ".SCRL \"text\""},
    {".SCRU", ".SCRU \"text\""},
    {".ENTRY", ".ENTRY anything"},
    {"*=", "*= address"},
}};

// Completion passes over jump targets before it asks for a kind; their case here keeps the switch
// complete.
int CompletionKindOf(NameKind kind) {
    switch (kind) {
        case NameKind::Constant:
        case NameKind::LocalConstant: return CompletionKindConstant;
        case NameKind::Variable: return CompletionKindVariable;
        case NameKind::Label:
        case NameKind::LocalLabel:
        case NameKind::JumpTarget: return CompletionKindFunction;
    }
    return CompletionKindFunction;
}

// A mnemonic's hover: what pass 2 made of the line (mode, bytes, cycles) when it
// wrote one instruction there, and the flags it changes.
std::string InstructionHoverText(const ServerState& state, const WordAt& word, Mnemonic mnemonic) {
    std::string text = "**" + std::string(MnemonicText(mnemonic)) + "** instruction";
    // Without an analysis, or when the line wrote no instruction, the middle part is left out and
    // the hover still names the mnemonic and its flags.
    const SourceAnalysis* analysis = AnalysisOf(state, word.Path);
    const WrittenInstruction* written = nullptr;
    if (analysis != nullptr)
        for (const WrittenInstruction& instruction : analysis->Instructions)
            if (instruction.Path == word.Path && instruction.Line == word.Line) {
                // A line read twice (a jump back) wrote it more than once; all alike.
                written = &instruction;
                break;
            }
    if (written != nullptr && !written->Bytes.empty()) {
        // The first byte is the opcode, and it alone settles the addressing mode and the timing;
        // the bytes after it are the operand.
        const DecodedOpcode decoded = DecodeOpcode(written->Bytes[0]);
        const InstructionTiming timing = TimingOf(written->Bytes[0]);
        text += ", " + std::string(AddressingModeName(decoded.Mode)) + "\n\n`";
        for (std::size_t at = 0; at < written->Bytes.size(); ++at)
            text += (at == 0 ? "" : " ") + HexByte(written->Bytes[at]);
        text += "` at $" + HexWord(written->Address) + ", " + std::to_string(timing.Cycles) + " cycles";
        // Whether the extra cycles are spent is known only when the program runs, so they are
        // named beside the base count and not added to it.
        if (timing.PageCrossing) text += " (+1 when the page is crossed)";
        if (timing.Branch) text += " (+1 when taken, +2 to another page)";
    }
    // The flags depend on the mnemonic, not on the mode, so they can be given for a line that was
    // not assembled.
    const std::string_view flags = FlagsChangedBy(mnemonic);
    text += "\n\nflags: " + (flags.empty() ? std::string("none") : std::string(flags));
    return text;
}

}  // namespace

// What is promised here must match the handlers. The change kind 1 asks for whole texts, which
// DocumentChanged depends on, and the utf-16 encoding is the unit of the ranges sent. The dot as
// trigger brings up completion when a directive is begun.
Json InitializeResult() {
    return {
        {"capabilities",
         {
             {"positionEncoding", "utf-16"},
             {"textDocumentSync", {{"openClose", true}, {"change", 1}, {"save", {{"includeText", false}}}}},
             {"definitionProvider", true},
             {"hoverProvider", true},
             {"documentSymbolProvider", true},
             {"referencesProvider", true},
             {"workspaceSymbolProvider", true},
             {"renameProvider", true},
             {"completionProvider", {{"triggerCharacters", {"."}}}},
         }},
        {"serverInfo", {{"name", "karvel"}}},
    };
}

// The newest form the client gives wins: workspaceFolders, then rootUri, then rootPath. A null is
// not an array or a string and falls through to the next, but an empty folder array counts as an
// answer and leaves the server without roots.
Json Initialize(ServerState& state, const Json& params) {
    std::vector<std::string> roots;
    const Json* folders = protocol::Member(params, "workspaceFolders");
    if (folders != nullptr && folders->is_array()) {
        for (const Json& folder : *folders)
            if (const auto uri = protocol::StringMember(folder, "uri")) AddRoot(state, roots, PathOfUri(*uri));
    } else if (const auto uri = protocol::StringMember(params, "rootUri")) {
        AddRoot(state, roots, PathOfUri(*uri));
    } else if (const auto path = protocol::StringMember(params, "rootPath")) {
        // Only an absolute path names a folder whatever the server's own folder is.
        if (NamesAbsolutePath(*path) && path->find('\0') == std::string::npos)
            AddRoot(state, roots, PathKeyOf(HostPathOf(*path)));
    }
    state.Sources.SetRoots(std::move(roots));
    // The scan runs now but its faults are not sent: the protocol wants the answer to this request
    // before such notifications, so WorkspaceReady publishes them.
    if (!state.Sources.Roots().empty()) state.Sources.Scan(state.Documents, state.Settings.IncludeDirectories);
    return InitializeResult();
}

// Sends the project faults that the scan in Initialize found; it does not scan again.
std::vector<Json> WorkspaceReady(ServerState& state, const Json&) { return PublishProjectFaults(state); }

std::vector<Json> CheckChangedDocuments(ServerState& state) {
    if (state.Changed.empty()) return {};
    // The empty set is enough, as CheckDocuments adds the waiting paths itself. Several changes of
    // one document between two calls therefore cost one check.
    return CheckDocuments(state, {});
}

std::vector<Json> DocumentOpened(ServerState& state, const Json& params) {
    const Json* document = protocol::Member(params, "textDocument");
    if (document == nullptr) return {};
    auto uri = protocol::StringMember(*document, "uri");
    auto text = protocol::StringMember(*document, "text");
    if (!uri || !text) return {};
    // The path is worked out before the URI is moved into the store on the next step.
    const auto path = PathOfUri(*uri);
    if (!path) return {};
    // The text must be in the store before the scan and the check, since both read the documents
    // through it and would otherwise see the file on disk.
    state.Documents.Open(*path, std::move(*uri), std::move(*text));
    std::vector<Json> messages = ScanWorkspace(state);
    Append(messages, CheckDocuments(state, {*path}));
    return messages;
}

std::vector<Json> DocumentChanged(ServerState& state, const Json& params) {
    const auto path = DocumentPath(params);
    const Json* changes = protocol::Member(params, "contentChanges");
    if (!path || changes == nullptr || !changes->is_array()) return {};
    // The server asked for whole texts: the last change without a range is the text.
    std::optional<std::string> text;
    for (const Json& change : *changes)
        if (protocol::Member(change, "range") == nullptr)
            if (auto whole = protocol::StringMember(change, "text")) text = std::move(whole);
    // Change refuses a document that is not open, and nothing is marked then.
    if (!text || !state.Documents.Change(*path, std::move(*text))) return {};
    // Its .INCLUDE lines may have changed: the mains it belongs to with them.
    state.Sources.Rescan(*path, state.Documents, state.Settings.IncludeDirectories);
    // The mains are looked up when the check runs, after the rescan, so an .INCLUDE line just
    // typed counts. No message is returned, which keeps typing from waiting on the assembler.
    state.Changed.insert(*path);
    return {};
}

std::vector<Json> DocumentSaved(ServerState& state, const Json& params) {
    const auto path = DocumentPath(params);
    if (!path || state.Documents.Text(*path) == nullptr) return {};
    // The server did not ask for the text on saving, but a client that sends it has it taken as
    // the current one.
    if (auto text = protocol::StringMember(params, "text")) state.Documents.Change(*path, std::move(*text));
    // The scan goes first because the check takes its include directories and mains from what the
    // scan found.
    std::vector<Json> messages = ScanWorkspace(state);
    Append(messages, CheckDocuments(state, {*path}));
    return messages;
}

std::vector<Json> DocumentClosed(ServerState& state, const Json& params) {
    const auto path = DocumentPath(params);
    if (!path || state.Documents.Text(*path) == nullptr) return {};
    state.Documents.Close(*path);
    // A change still waiting is dropped with the document, or the next check would take up a file
    // the editor has closed.
    state.Changed.erase(*path);
    // The file on disk stands for it now; a main of its own is forgotten with its diagnostics.
    const std::vector<std::string> mains = MainsToCheck(state, *path);
    // On its own means that the file is its only main and that the scan knows no other that
    // includes it.
    const bool onItsOwn = mains.size() == 1 && mains[0] == *path && state.Sources.MainsOf(*path).empty();
    // Otherwise other sources may read the file, and their mains are checked again with the text
    // on disk in place of the closed one.
    if (!onItsOwn || IsProjectFile(*path)) return CheckDocuments(state, {*path});
    // Waiting changes of other documents are checked first, so what is published below rests on
    // current analyses.
    std::vector<Json> messages = CheckChangedDocuments(state);
    // The set is taken out before its entry is erased. The analysis must also be gone before
    // Publish runs, for Publish gathers from all that are stored and would send the old findings
    // again.
    std::set<std::string> files = std::move(state.Published[*path]);
    state.Analyses.erase(*path);
    state.Published.erase(*path);
    // Added by hand, since Published lists just the files with findings and the closed one may
    // have had none.
    files.insert(*path);
    Append(messages, Publish(state, files));
    return messages;
}

std::vector<Json> WatchedFilesChanged(ServerState& state, const Json&) {
    std::vector<Json> messages = ScanWorkspace(state);
    // Any open document may read a file that changed on disk, so all are marked, whatever the
    // client listed. Their checks wait for CheckChangedDocuments; only the project faults are
    // returned at once.
    for (std::string& path : state.Documents.Paths()) state.Changed.insert(std::move(path));
    return messages;
}

RequestAnswer Definition(const ServerState& state, const Json& params) {
    const auto word = WordAtPosition(state, params);
    // The null becomes a JSON null, the protocol's answer for nothing found, and is not an error.
    if (!word) return nullptr;
    const NameDefinition* definition = DefinitionUnder(state, *word);
    if (definition == nullptr) return nullptr;
    return Json{{"uri", state.Documents.UriOf(definition->Path)}, {"range", RangeJson(definition->Range)}};
}

RequestAnswer Hover(const ServerState& state, const Json& params) {
    const auto word = WordAtPosition(state, params);
    if (!word) return nullptr;
    std::string text;
    // A defined name goes before a mnemonic of the same spelling, so the hover agrees with what
    // Definition would jump to.
    if (const NameDefinition* definition = DefinitionUnder(state, *word)) {
        text = "**" + definition->Written + "** " + std::string(NameKindText(definition->Kind));
        // The value is asked for at the place of the word and may differ from the one stored with
        // the definition; when there is none, the text gives just the kind.
        if (const auto value = ValueAt(*AnalysisOf(state, word->Path), *definition, word->Path, word->Range))
            text += " = " + ValueText(*value);
        text += "\n\ndefined in " + FileNameOf(definition->Path) + ":" + std::to_string(definition->Line);
    } else if (const Mnemonic mnemonic = MnemonicOfToken(UpperAsciiText(word->Word)); mnemonic != Mnemonic::None) {
        // The word was raised to upper case for the test, so lda and LDA give the same hover.
        text = InstructionHoverText(state, *word, mnemonic);
    } else {
        return nullptr;
    }
    return Json{{"contents", {{"kind", "markdown"}, {"value", text}}}, {"range", RangeJson(word->Range)}};
}

RequestAnswer DocumentSymbols(const ServerState& state, const Json& params) {
    Json symbols = Json::array();
    const auto path = DocumentPath(params);
    if (!path) return symbols;
    const SourceAnalysis* analysis = AnalysisOf(state, *path);
    if (analysis == nullptr) return symbols;
    for (const NameDefinition& definition : analysis->Definitions) {
        // The analysis covers all files its main reads; the outline shows the names of the one
        // asked for.
        if (definition.Path != *path) continue;
        std::string detail(NameKindText(definition.Kind));
        if (definition.Value) detail += " = " + ValueText(*definition.Value);
        // Both ranges are the name itself: the protocol wants selectionRange to lie within range,
        // and equal ones satisfy that.
        symbols.push_back({{"name", definition.Written},
                           {"detail", detail},
                           {"kind", SymbolKindOf(definition.Kind)},
                           {"range", RangeJson(definition.Range)},
                           {"selectionRange", RangeJson(definition.Range)}});
    }
    return symbols;
}

RequestAnswer References(const ServerState& state, const Json& params) {
    Json locations = Json::array();
    const auto word = WordAtPosition(state, params);
    if (!word) return locations;
    const NameDefinition* definition = DefinitionUnder(state, *word);
    if (definition == nullptr) return locations;
    const Json* context = protocol::Member(params, "context");
    const Json* declaration = context != nullptr ? protocol::Member(*context, "includeDeclaration") : nullptr;
    // The definitions are left out only on a plain false; a missing or wrongly typed member counts
    // as true.
    const bool withDefinitions = declaration == nullptr || !declaration->is_boolean() || declaration->get<bool>();
    for (const auto& [path, range] : PlacesOfName(*AnalysisOf(state, word->Path), *definition, withDefinitions))
        locations.push_back({{"uri", state.Documents.UriOf(path)}, {"range", RangeJson(range)}});
    return locations;
}

RequestAnswer WorkspaceSymbols(const ServerState& state, const Json& params) {
    // The query is raised to upper case to be compared with Name, and may match anywhere within
    // it; an empty query matches each name. The answer shows the name as it was written.
    const std::string query = UpperAsciiText(protocol::StringMember(params, "query").value_or(""));
    Json symbols = Json::array();
    for (const auto& [main, analysis] : state.Analyses) {
        for (const NameDefinition& definition : analysis.Definitions) {
            if (definition.Name.find(query) == std::string::npos) continue;
            symbols.push_back(
                {{"name", definition.Written},
                 {"kind", SymbolKindOf(definition.Kind)},
                 {"location",
                  {{"uri", state.Documents.UriOf(definition.Path)}, {"range", RangeJson(definition.Range)}}},
                 {"containerName", FileNameOf(definition.Path)}});
        }
    }
    return symbols;
}

// The whole list is offered without regard to what is typed so far; narrowing it is left to the
// editor.
RequestAnswer Completion(const ServerState& state, const Json& params) {
    Json items = Json::array();
    // Counts on the mnemonics being numbered from 1 to MnemonicCount without a gap.
    for (int number = 1; number <= MnemonicCount; ++number) {
        const std::string_view mnemonic = MnemonicText(static_cast<Mnemonic>(number));
        items.push_back({{"label", mnemonic}, {"kind", CompletionKindKeyword}, {"detail", "instruction"}});
    }
    for (const DirectiveForm& directive : DirectiveFormTable)
        items.push_back({{"label", directive.Name}, {"kind", CompletionKindKeyword}, {"detail", directive.Form}});
    const auto position = protocol::PositionParams(params);
    const auto path = position ? PathOfUri(position->Uri) : std::nullopt;
    const SourceAnalysis* analysis = path ? AnalysisOf(state, *path) : nullptr;
    // Instructions and directives are known without a source, so they are still offered when the
    // position is unusable or the file has not been checked.
    if (analysis == nullptr) return items;
    // Local names of other files are out of reach; those of this file are offered
    // whatever their scope, as the line may be about to open a new one.
    std::set<std::string> offered;
    for (const NameDefinition& definition : analysis->Definitions) {
        // Only a jump reaches a .LABEL target; expressions do not see it.
        if (definition.Kind == NameKind::JumpTarget) continue;
        if (definition.Local && definition.Path != *path) continue;
        // A name defined more than once is offered once, with the kind and value of its first
        // definition in the analysis.
        if (!offered.insert(definition.Name).second) continue;
        std::string detail(NameKindText(definition.Kind));
        if (definition.Value) detail += " = " + ValueText(*definition.Value);
        items.push_back(
            {{"label", definition.Written}, {"kind", CompletionKindOf(definition.Kind)}, {"detail", detail}});
    }
    return items;
}

RequestAnswer Rename(const ServerState& state, const Json& params) {
    const auto word = WordAtPosition(state, params);
    const auto newName = protocol::StringMember(params, "newName");
    if (!word || !newName) return nullptr;
    const NameDefinition* definition = DefinitionUnder(state, *word);
    if (definition == nullptr) return RequestRefusal{protocol::InvalidParams, "no defined name here"};
    // A .LABEL line takes any name; the others keep to their kind of name.
    const bool jumpTarget = definition->Kind == NameKind::JumpTarget;
    const std::string kindOfName = jumpTarget ? "" : definition->Local ? "local " : "global ";
    // A leading underscore is what makes a name local, so a rename may not add or drop it: LOOP to
    // _LOOP is refused as no global name, and _LOOP to LOOP as no local one.
    if (!IsValidName(*newName) || (!jumpTarget && (newName->front() == '_') != definition->Local))
        return RequestRefusal{protocol::InvalidParams, "'" + *newName + "' is no " + kindOfName + "name"};
    // Such a name would be read as an instruction wherever it opens a line. This holds for jump
    // targets too.
    if (MnemonicOfToken(UpperAsciiText(*newName)) != Mnemonic::None)
        return RequestRefusal{protocol::InvalidParams, "'" + *newName + "' is a mnemonic"};
    const SourceAnalysis& analysis = *AnalysisOf(state, word->Path);
    const std::string compared = ComparedName(*newName);
    // A definition that answers to the new name within the same scope would merge with the renamed
    // one, so the rename is refused. The last test excepts the name's own definitions, so a new
    // spelling that compares equal to the old name passes.
    for (const NameDefinition& other : analysis.Definitions)
        if (Names(other, compared, *definition) && other.Name != definition->Name)
            return RequestRefusal{protocol::InvalidParams, "'" + *newName + "' is defined already in " +
                                                               FileNameOf(other.Path) + ":" +
                                                               std::to_string(other.Line)};
    Json changes = Json::object();
    // Definitions and uses are changed together, grouped by file. The first edit of a file finds a
    // null under its URI, which push_back turns into an array.
    for (const auto& [path, range] : PlacesOfName(analysis, *definition, true))
        changes[state.Documents.UriOf(path)].push_back({{"range", RangeJson(range)}, {"newText", *newName}});
    return Json{{"changes", std::move(changes)}};
}

}  // namespace karvel

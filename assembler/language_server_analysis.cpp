/*
 * Runs the assembler once over a main source in memory and turns what the run recorded into the
 * lists the editor's requests are answered from. AnalyseSource sets the recording switches,
 * assembles, then converts diagnostics, definitions, uses, jump targets, instructions and file
 * names in that order, since uses refer to definitions by index. The recorded places name files as
 * the run opened them, so line texts are looked up by that name and only the results carry
 * absolute paths. DefinitionAt and ValueAt later search the finished lists, without assembling
 * again, and match names through SameName.
 */
#include "assembler/language_server_analysis.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <tuple>
#include <unordered_map>

#include "assembler/assemble_unit.h"
#include "assembler/diagnostics.h"
#include "assembler/line_errors.h"
#include "assembler/line_tokens.h"
#include "assembler/source_unit.h"
#include "common/ascii_case.h"
#include "common/host_files.h"
#include "common/memory_image.h"

namespace karvel {

namespace {

// The absolute path of each file as the run opened it, worked out once: every
// definition, use and instruction of a file names it, and asking the host is slow.
class AbsolutePaths {
public:
    // The reference stays good while more paths are added, as an unordered_map doesn't move its
    // elements when it grows.
    const std::string& Of(const std::string& opened) {
        auto known = paths_.find(opened);
        if (known == paths_.end()) known = paths_.emplace(opened, PathKeyOf(HostPathOf(opened))).first;
        return known->second;
    }

private:
    std::unordered_map<std::string, std::string> paths_;
};

// Where a definition or a use was recorded, as hash keys: a large source records
// tens of thousands of each on every check.
struct DefinitionKey {
    SymbolName Name;
    bool Local;
    std::uint16_t Scope;
    // Compared as a pointer, not as text, which keeps the key cheap. Two records of one line count
    // as the same only when they hold the same string object.
    const std::string* Path;
    std::uint16_t Line;
    bool operator==(const DefinitionKey&) const = default;
};
struct DefinitionKeyHash {
    std::size_t operator()(const DefinitionKey& key) const {
        // The shifts keep line, scope and the local flag from cancelling each other in the low
        // bits. A collision costs only time, as equality compares the full key.
        return std::hash<std::string_view>()(key.Name.View()) ^ std::hash<const void*>()(key.Path) ^
               (static_cast<std::size_t>(key.Line) << 20) ^ (static_cast<std::size_t>(key.Scope) << 4) ^
               static_cast<std::size_t>(key.Local);
    }
};
struct UseKey {
    const std::string* Path;
    std::uint16_t Line;
    unsigned Column;
    bool operator==(const UseKey&) const = default;
};
struct UseKeyHash {
    std::size_t operator()(const UseKey& key) const {
        return std::hash<const void*>()(key.Path) ^ (static_cast<std::size_t>(key.Line) << 16) ^ key.Column;
    }
};

// ASCII only, whatever the locale. Where RangeAt and AnalyseSource take a word from a line, it
// ends at the first other character, such as a comma or a byte of a UTF-8 sequence.
bool IsNameCharacter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
           (character >= '0' && character <= '9') || character == '_';
}

// The lines of each file the run read, by the path it was opened under, split once.
class RunLines {
public:
    explicit RunLines(SharedRunState& run) : run_(run) {}

    // The views point into the text that the run's sources hold, so they must not outlive the run.
    // A file that can't be opened is remembered as having no lines and isn't tried again.
    const std::vector<std::string_view>& Lines(const std::string& openedPath) {
        auto known = lines_.find(openedPath);
        if (known == lines_.end()) {
            const SourceText* text = run_.Sources.Open(openedPath);
            known = lines_
                        .emplace(openedPath,
                                 text != nullptr ? SplitTextLines(text->Contents) : std::vector<std::string_view>{})
                        .first;
        }
        return known->second;
    }

    // Lines count from 1. Number 0 or one past the end gives an empty view, which RangeAt turns
    // into an empty range at offset 0.
    std::string_view Line(const std::string& openedPath, std::uint16_t number) {
        const std::vector<std::string_view>& lines = Lines(openedPath);
        return number >= 1 && number <= lines.size() ? lines[number - 1] : std::string_view{};
    }

private:
    SharedRunState& run_;
    std::unordered_map<std::string, std::vector<std::string_view>> lines_;
};

// From the column the word there (a name, a number), or the one character; the
// line's statement for column 0.
TextRange RangeAt(std::string_view line, std::uint16_t number, unsigned column) {
    TextRange range;
    range.Line = number >= 1 ? number - 1U : 0;
    std::size_t start = 0;
    std::size_t end = line.size();
    if (column == 0) {
        while (start < end && (line[start] == ' ' || line[start] == '\t')) ++start;
    } else {
        // The column counts characters while the text is indexed in bytes, so the two differ after
        // a character outside ASCII.
        start = ByteOfColumn(line, column);
        end = start;
        while (end < line.size() && IsNameCharacter(line[end])) ++end;
        // No word starts here, so one character is marked. ByteOfUtf16 steps over whole sequences,
        // so a character that takes two UTF-16 units is still covered completely although only one
        // unit is added.
        if (end == start && start < line.size()) end = ByteOfUtf16(line, Utf16OfByte(line, start) + 1);
    }
    range.Start = Utf16OfByte(line, start);
    range.End = Utf16OfByte(line, end);
    return range;
}

TextRange RangeOf(RunLines& lines, const DiagnosticPlace& place) {
    return RangeAt(lines.Line(place.Path, place.Line), place.Line, place.Column);
}

EditorDiagnostic ForEditor(Diagnostic diagnostic, RunLines& lines, AbsolutePaths& absolute) {
    EditorDiagnostic editor;
    // The ranges must be worked out before the paths are replaced: RunLines finds a file by the
    // name the run opened it under, not by its absolute path.
    editor.Range = RangeOf(lines, diagnostic.Place);
    if (!diagnostic.Place.Path.empty()) diagnostic.Place.Path = absolute.Of(diagnostic.Place.Path);
    for (DiagnosticNote& note : diagnostic.Notes) {
        // One range is added for a note even when its path is empty, so NoteRanges and Notes keep
        // the same indexes.
        editor.NoteRanges.push_back(RangeOf(lines, note.Place));
        if (!note.Place.Path.empty()) note.Place.Path = absolute.Of(note.Place.Path);
    }
    editor.Found = std::move(diagnostic);
    return editor;
}

// The kind and value the run's tables hold for a defined name: constants first, as
// the tables of one kind never hold a name of another.
void TakeKindAndValue(const SourceUnit& main, NameDefinition& definition) {
    // Reads the tables as they stand after the run. For a variable that is a single final value,
    // which is why AnalyseSource replaces it with the value recorded at the place.
    const std::string_view name = definition.Name;
    const std::uint16_t scope = definition.Scope;
    struct Candidate {
        const SymbolTable& Table;
        NameKind Kind;
    };
    const std::array<Candidate, 2> local = {
        {{*main.LocalConstants, NameKind::LocalConstant}, {*main.LocalLabels, NameKind::LocalLabel}}};
    const std::array<Candidate, 3> global = {{{*main.GlobalConstants, NameKind::Constant},
                                              {*main.GlobalVariables, NameKind::Variable},
                                              {*main.GlobalLabels, NameKind::Label}}};
    // Stays in force when no table holds the name, for instance after an error. The value is then
    // left unset.
    definition.Kind = definition.Local ? NameKind::LocalLabel : NameKind::Label;
    for (const Candidate& candidate :
         definition.Local ? std::span<const Candidate>(local) : std::span<const Candidate>(global)) {
        // Global names are looked up under scope 0. A local one needs its own scope, since the
        // same name may be defined again in another.
        if (const SymbolNode* node = candidate.Table.Find(name, definition.Local ? scope : 0)) {
            definition.Kind = candidate.Kind;
            definition.Value = node->Value;
            return;
        }
    }
}

// Whether a line may be a .LABEL line: most are not, and are passed over quickly.
bool MayBeLabelLine(std::string_view line) {
    constexpr std::string_view directive = "LABEL";
    // Each dot is tried, as the directive need not come first on the line. A match inside other
    // text does no harm: LabelLineTarget makes the decision.
    for (std::size_t dot = line.find('.'); dot != std::string_view::npos; dot = line.find('.', dot + 1))
        if (EqualIgnoringAsciiCase(line.substr(dot + 1, directive.size()), directive)) return true;
    return false;
}

// Every .LABEL line of a file, in order: a jump lands after the first of a name, but
// each one names it, so that a rename keeps the jumps where they went.
void AddJumpTargets(RunLines& lines, const std::string& hostPath, std::vector<NameDefinition>& definitions) {
    const std::vector<std::string_view>& text = lines.Lines(hostPath);
    const std::string path = PathKeyOf(hostPath);
    std::string work;
    for (std::size_t index = 0; index < text.size() && index < 0xFFFF; ++index) {
        const std::string_view line = text[index].substr(0, MaxLineLength);
        std::string_view target;
        if (!MayBeLabelLine(line) || !LabelLineTarget(line, work, target)) continue;
        // The target is a view into work, not into the line. Its offset in work, added to the
        // blanks skipped here, gives its place in the line as written: with two leading blanks and
        // a target at offset 7 of work, it starts at byte 9.
        std::size_t start = 0;
        while (start < line.size() && IsBlank(line[start])) ++start;
        start += static_cast<std::size_t>(target.data() - work.data());
        const std::size_t end = start + target.size();
        NameDefinition definition;
        // The compared form is used for matching, while Written keeps the spelling of the line.
        // Value stays unset, as a jump target has none.
        definition.Name = ComparedName(target);
        definition.Kind = NameKind::JumpTarget;
        definition.Path = path;
        definition.Line = static_cast<std::uint16_t>(index + 1);
        definition.Column = CharacterColumn(line, start);
        definition.Written = std::string(line.substr(start, end - start));
        definition.Range = {index, Utf16OfByte(line, start), Utf16OfByte(line, end)};
        definitions.push_back(std::move(definition));
    }
}

// The names of a use or definition: global, local in a scope, or a jump target of a file.
bool SameName(const NameDefinition& definition, std::string_view name, bool local, std::uint16_t scope, bool jumpTarget,
              const std::string& path) {
    // Jump targets are separated first, so a label and a .LABEL target of the same name never
    // match. A jump target is then bound to its file, a local name to its scope, and a global name
    // to neither.
    if (definition.Name != name || (definition.Kind == NameKind::JumpTarget) != jumpTarget) return false;
    if (jumpTarget) return definition.Path == path;
    return definition.Local == local && (!local || definition.Scope == scope);
}

}  // namespace

std::string_view NameKindText(NameKind kind) {
    switch (kind) {
        case NameKind::Label: return "label";
        case NameKind::LocalLabel: return "local label";
        case NameKind::Constant: return "constant";
        case NameKind::LocalConstant: return "local constant";
        case NameKind::Variable: return "variable";
        case NameKind::JumpTarget: return ".LABEL target";
    }
    // Reached only by a value outside the enumeration, as the cases above cover its members.
    return "name";
}

// Two names that differ only after the significant length, or only in ASCII case, become equal
// here. A name from the editor must pass through this before it is compared with a recorded one.
std::string ComparedName(std::string_view name) {
    return UpperAsciiText(std::string(name.substr(0, std::min(name.size(), SignificantNameLength))));
}

// The main path must already be in the form PathKeyOf gives: it is compared with such keys when
// the files are listed, and in any other spelling the main file would be listed twice.
SourceAnalysis AnalyseSource(const std::string& mainPath, const DocumentStore& documents,
                             const AnalysisSettings& settings) {
    SourceAnalysis analysis;
    analysis.MainPath = mainPath;
    std::unique_ptr<MemoryImage> image = ObtainMemoryImage();
    // Without an image nothing is assembled. The result then has only its main path, and even
    // Files is empty.
    if (image == nullptr) return analysis;
    image->Bytes.fill(0);
    AssemblyOptions options;
    auto main = std::make_unique<SourceUnit>(mainPath, *image, nullptr, options);
    SharedRunState& run = main->Run();
    // The store is asked by path key, the form its documents are kept under. The function holds a
    // reference to the store, which must therefore outlive the run.
    run.Sources.UseEditorTexts([&documents](const std::string& path) { return documents.Text(PathKey(path)); });
    run.IncludeDirectories = settings.IncludeDirectories;
    run.MaxErrors = 0;
    // These switches must be set before AssembleUnit: the places and uses read below are recorded
    // during the run and can't be recovered afterwards.
    run.KeepDefinitionPlaces = true;
    main->RecordsNameUses = true;
    // A check runs while the user is still typing, so it must not leave output on the disk.
    run.WritesNoFiles = true;
    run.Warnings.On.fill(true);
    AssembleUnit(*main);

    RunLines lines(run);
    AbsolutePaths absolute;
    for (Diagnostic& diagnostic : InSourceOrder(std::move(run.Diagnostics)))
        analysis.Diagnostics.push_back(ForEditor(std::move(diagnostic), lines, absolute));
    // A variable assigned again, or a name met again in a second pass 1 of an
    // include, has one place per line; a variable's keeps the value given there last.
    // Each place recorded leads to its definition, and of a variable each is kept by
    // name, in order, to tell which assignment a use saw.
    std::unordered_map<DefinitionKey, std::size_t, DefinitionKeyHash> seen;
    const std::vector<DefinitionPlaces::Place>& places = run.Definitions.All();
    // An entry for a place without a path stays 0 and is never read, because only places that get
    // past that test enter the assignment lists.
    std::vector<std::size_t> definitionOfPlace(places.size());
    seen.reserve(places.size());
    std::unordered_map<std::string, std::vector<std::size_t>> assignments;
    for (std::size_t at = 0; at < places.size(); ++at) {
        const DefinitionPlaces::Place& place = places[at];
        if (place.Path == nullptr) continue;
        // The size of the list is the index the new definition will get. This holds because a
        // newly added key always reaches the push_back at the end of the same round.
        const auto [known, added] = seen.emplace(
            DefinitionKey{place.Name, place.Local, place.Scope, place.Path, place.Line}, analysis.Definitions.size());
        const std::string name(place.Name.View());
        definitionOfPlace[at] = known->second;
        if (!added) {
            NameDefinition& again = analysis.Definitions[known->second];
            // Only a variable takes the later value. A label or constant met again keeps the value
            // TakeKindAndValue read from the final tables.
            if (again.Kind == NameKind::Variable) {
                again.Value = place.Value;
                assignments[name].push_back(at);
            }
            continue;
        }
        NameDefinition definition;
        definition.Name = name;
        definition.Local = place.Local;
        definition.Scope = place.Scope;
        definition.Path = absolute.Of(*place.Path);
        definition.Line = place.Line;
        definition.Column = place.Column;
        const std::string_view text = lines.Line(*place.Path, place.Line);
        definition.Range = RangeAt(text, place.Line, place.Column);
        const std::size_t start = ByteOfColumn(text, place.Column);
        std::size_t end = start;
        while (end < text.size() && IsNameCharacter(text[end])) ++end;
        definition.Written = std::string(text.substr(start, end - start));
        // The line may be unreadable, or have no name character at that column. The compared name
        // then stands in, so Written isn't empty for a named definition.
        if (definition.Written.empty()) definition.Written = name;
        TakeKindAndValue(*main, definition);
        if (definition.Kind == NameKind::Variable) {
            // Replaces the final value from the table, so that with N set to 1 on one line and to
            // 5 on a later one, the first definition still shows 1.
            definition.Value = place.Value;
            assignments[name].push_back(at);
        }
        analysis.Definitions.push_back(std::move(definition));
    }
    // Both passes, and a second pass 1 of an include, meet a use again: the last time
    // pass 2 read the line tells its value.
    std::unordered_map<UseKey, std::size_t, UseKeyHash> used;
    const std::vector<DefinitionPlaces::Place>& uses = run.NameUses.All();
    used.reserve(uses.size());
    for (std::size_t at = 0; at < uses.size(); ++at) {
        const DefinitionPlaces::Place& place = uses[at];
        if (place.Path == nullptr) continue;
        // As with definitions, the index is taken before the use is added. A repeated place finds
        // the first record and refreshes its value and assignment instead of adding another.
        const auto [known, added] = used.emplace(UseKey{place.Path, place.Line, place.Column}, analysis.Uses.size());
        if (added) {
            NameUse use;
            use.Name = std::string(place.Name.View());
            use.Local = place.Local;
            use.Scope = place.Scope;
            use.Path = absolute.Of(*place.Path);
            use.Range = RangeAt(lines.Line(*place.Path, place.Line), place.Line, place.Column);
            analysis.Uses.push_back(std::move(use));
        }
        NameUse& use = analysis.Uses[known->second];
        use.Value = place.Value;
        // Only global variables have assignment lists. A local name is kept out, as it could
        // otherwise pick up a global variable of the same spelling.
        const auto assigned = use.Local ? assignments.end() : assignments.find(use.Name);
        if (assigned == assignments.end()) continue;
        // The last assignment recorded before the use.
        const std::vector<std::size_t>& order = assigned->second;
        // The lists hold place indexes in rising order, as the search needs. With assignments at
        // places 4 and 9 and 7 definitions recorded before the use, the search stops at 9 and the
        // one before it, place 4, is taken. A count of 9 also gives 4, since place 9 itself was
        // not yet recorded.
        const auto after = std::lower_bound(order.begin(), order.end(), run.DefinitionsBeforeUse[at]);
        if (after != order.begin()) use.Assignment = definitionOfPlace[*std::prev(after)];
    }
    // A file read under two host names (a Windows host's separators or case) is one file.
    std::vector<std::string> hostPaths = run.Sources.HostPaths();
    // Sorted so that the order of jump targets, and which of two spellings of a file is scanned,
    // don't depend on the order the files were opened in.
    std::sort(hostPaths.begin(), hostPaths.end());
    std::set<std::string> scanned;
    for (const std::string& hostPath : hostPaths)
        if (scanned.insert(PathKeyOf(hostPath)).second) AddJumpTargets(lines, hostPath, analysis.Definitions);
    // The same jump may be recorded more than once. Only the first record of a place is kept,
    // which loses nothing because a jump use carries no value.
    std::set<std::tuple<const std::string*, std::uint16_t, unsigned>> jumps;
    for (const DefinitionPlaces::Place& place : run.JumpUses.All()) {
        if (place.Path == nullptr || !jumps.emplace(place.Path, place.Line, place.Column).second) continue;
        NameUse use;
        use.Name = std::string(place.Name.View());
        use.JumpTarget = true;
        use.Path = absolute.Of(*place.Path);
        use.Range = RangeAt(lines.Line(*place.Path, place.Line), place.Line, place.Column);
        analysis.Uses.push_back(std::move(use));
    }
    for (const SharedRunState::InstructionPlace& place : run.Instructions) {
        if (place.Path == nullptr) continue;
        // Only the first Length bytes of the place's buffer belong to the instruction. They are
        // copied, as the run ends with this function.
        analysis.Instructions.push_back(
            {absolute.Of(*place.Path), place.Line, place.Address,
             std::vector<std::uint8_t>(place.Bytes.begin(), place.Bytes.begin() + place.Length)});
    }
    analysis.Files.push_back(mainPath);
    for (const std::string& path : run.Sources.HostPaths()) {
        std::string absolute = PathKeyOf(path);
        if (absolute != mainPath) analysis.Files.push_back(std::move(absolute));
    }
    // Sorting starts at the second entry so that the main source stays first. It also brings equal
    // paths together, which unique needs in order to remove them.
    std::sort(analysis.Files.begin() + 1, analysis.Files.end());
    analysis.Files.erase(std::unique(analysis.Files.begin() + 1, analysis.Files.end()), analysis.Files.end());
    return analysis;
}

// For a jump the use's path decides. For other names the path is ignored, so a use in one file can
// match a definition in another.
bool Names(const NameDefinition& definition, const NameUse& use) {
    return SameName(definition, use.Name, use.Local, use.Scope, use.JumpTarget, use.Path);
}

// The space comes from the other definition and only the name is free, so a caller can ask whether
// a different name is already taken there.
bool Names(const NameDefinition& definition, std::string_view name, const NameDefinition& like) {
    return SameName(definition, name, like.Local, like.Scope, like.Kind == NameKind::JumpTarget, like.Path);
}

std::optional<std::uint16_t> ValueAt(const SourceAnalysis& analysis, const NameDefinition& definition,
                                     const std::string& path, const TextRange& range) {
    // Only the start of the range is compared, as one use begins there. A use recorded without a
    // value is passed over, and the definition's own value answers instead.
    for (const NameUse& use : analysis.Uses)
        if (use.Path == path && use.Range.Line == range.Line && use.Range.Start == range.Start && use.Value &&
            Names(definition, use))
            return use.Value;
    return definition.Value;
}

// The pointer leads into the analysis's Definitions and is good only until that list is changed or
// destroyed.
const NameDefinition* DefinitionAt(const SourceAnalysis& analysis, std::string_view name, const std::string& path,
                                   const TextRange& range) {
    const std::string compared = ComparedName(name);
    const auto here = [&](const std::string& where, const TextRange& at) {
        return where == path && at.Line == range.Line && at.Start == range.Start;
    };
    for (const NameUse& use : analysis.Uses) {
        if (use.Name != compared || !here(use.Path, use.Range)) continue;
        // The index is preferred over a search by name, which would give the variable's first
        // assignment rather than the one in force.
        if (use.Assignment) return &analysis.Definitions[*use.Assignment];
        // Jump targets were added in line order, so the first match is the first .LABEL line of
        // the file. If nothing matches, the search goes on below.
        for (const NameDefinition& definition : analysis.Definitions)
            if (Names(definition, use)) return &definition;
    }
    const NameDefinition* before = nullptr;
    const NameDefinition* after = nullptr;
    const NameDefinition* jumpTarget = nullptr;
    // This needs a pass of its own: the loop below returns the first global definition of the
    // name, which may be an earlier one than the definition under the cursor.
    for (const NameDefinition& definition : analysis.Definitions) {
        if (definition.Name != compared) continue;
        if (here(definition.Path, definition.Range)) return &definition;
    }
    for (const NameDefinition& definition : analysis.Definitions) {
        if (definition.Name != compared) continue;
        // A word that is no recorded use is taken for a jump target of its own file last.
        if (definition.Kind == NameKind::JumpTarget) {
            if (definition.Path == path && jumpTarget == nullptr) jumpTarget = &definition;
            continue;
        }
        if (!definition.Local) return &definition;
        if (definition.Path != path) continue;
        if (definition.Range.Line <= range.Line) {
            if (before == nullptr || definition.Line >= before->Line) before = &definition;
        } else if (after == nullptr || definition.Line < after->Line) {
            after = &definition;
        }
    }
    if (before != nullptr) return before;
    return after != nullptr ? after : jumpTarget;
}

}  // namespace karvel

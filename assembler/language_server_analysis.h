#pragma once
// One check of a main source as the editor holds it: the assembler's own passes over
// the open documents' texts (files on disk for the rest), with every error and
// warning, and where each name was defined with its kind and value.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/diagnostics.h"
#include "assembler/language_server_documents.h"

namespace karvel {

// A jump target is the name of a .LABEL line, which only .GOTO and .IF of its own
// file reach; it shares no names with the others.
enum class NameKind : std::uint8_t { Label, LocalLabel, Constant, LocalConstant, Variable, JumpTarget };

std::string_view NameKindText(NameKind kind);

// A place as the editor counts: the line from 0, UTF-16 offsets of the first
// character and after the last.
struct TextRange {
    std::size_t Line = 0;
    std::size_t Start = 0;
    std::size_t End = 0;
};

struct NameDefinition {
    std::string Name;  // as the assembler compares it: upper case, its significant part
    bool Local = false;
    std::uint16_t Scope = 0;
    std::string Path;  // absolute host path
    std::uint16_t Line = 0;
    unsigned Column = 0;
    NameKind Kind = NameKind::Label;
    // None when the run did not keep it (an error) and for a jump target; of a
    // variable, what this line assigned (the last time pass 2 read it).
    std::optional<std::uint16_t> Value;
    std::string Written;  // the name as the line writes it
    TextRange Range;
};

// A diagnostic with the editor's ranges of its place and of each note's.
struct EditorDiagnostic {
    Diagnostic Found;
    TextRange Range;
    std::vector<TextRange> NoteRanges;
};

// A use of a defined name in an expression, or of a jump target by a .GOTO.
struct NameUse {
    std::string Name;  // as compared
    bool Local = false;
    std::uint16_t Scope = 0;
    bool JumpTarget = false;
    std::string Path;
    TextRange Range;
    std::optional<std::uint16_t> Value;  // as the expression took it, the last time pass 2 read the line
    // Of a variable, the assignment in force there (an index into the definitions).
    std::optional<std::size_t> Assignment;
};

// An instruction as pass 2 wrote it.
struct WrittenInstruction {
    std::string Path;
    std::uint16_t Line = 0;
    std::uint16_t Address = 0;
    std::vector<std::uint8_t> Bytes;
};

struct SourceAnalysis {
    std::string MainPath;
    std::vector<WrittenInstruction> Instructions;
    std::vector<NameUse> Uses;                  // in the order met, each place once
    std::vector<EditorDiagnostic> Diagnostics;  // in source order, paths absolute
    std::vector<NameDefinition> Definitions;
    std::vector<std::string> Files;  // every source file the run read, absolute, the main one first
};

struct AnalysisSettings {
    std::vector<std::string> IncludeDirectories;
    // When not empty, a workspace folder outside this one is not scanned: the fuzz
    // target's scratch folder, which must be all it reads.
    std::string RootsWithin;
};

SourceAnalysis AnalyseSource(const std::string& mainPath, const DocumentStore& documents,
                             const AnalysisSettings& settings);

// The name as the assembler compares it: upper case, at most its significant characters.
std::string ComparedName(std::string_view name);

// The definition the name at that place refers to: the one of the use there (of a
// variable, the assignment in force; of a jump, the first .LABEL line of the name in
// its file), or the definition there; else, for a local name, the one of its scope
// (the nearest before the line in the file, else the first after it), for any other
// its first definition, a jump target of the file last. Null when there is none.
const NameDefinition* DefinitionAt(const SourceAnalysis& analysis, std::string_view name, const std::string& path,
                                   const TextRange& range);

// Whether a use, or a definition of the name in the space of another, names what the
// definition defines.
bool Names(const NameDefinition& definition, const NameUse& use);
bool Names(const NameDefinition& definition, std::string_view name, const NameDefinition& like);

// The value the defined name has at that place: for a use, what it was there; else
// the definition's.
std::optional<std::uint16_t> ValueAt(const SourceAnalysis& analysis, const NameDefinition& definition,
                                     const std::string& path, const TextRange& range);

}  // namespace karvel

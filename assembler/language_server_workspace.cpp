/*
 * Finds the assembler sources under the workspace roots, works out which file includes which, and
 * from that graph tells which main sources a given file is assembled with. A full scan reads the
 * project files first, since they add include directories, then walks the folders, then reads the
 * include lines of each source found, and last decides the mains. Rescan repeats only the include
 * step for one file and decides the mains again if its list changed. The graph, the mains and the
 * reverse lookup are keyed by path text, so paths must be spelled as PathKeyOf spells them to
 * match.
 */
#include "assembler/language_server_workspace.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

#include "assembler/line_forms.h"
#include "assembler/source_unit.h"
#include "common/ascii_case.h"
#include "common/file_names.h"
#include "common/host_files.h"
#include "common/memory_image.h"

namespace karvel {

namespace {

// What KARVEL takes for a source: its default .ASM, and what 6502 projects name
// their sources and include files.
constexpr std::array<std::string_view, 4> SourceExtensionTable = {".asm", ".s", ".a65", ".inc"};

// Only the last extension counts, in any case: "IO.V2.INC" is a source. A name whose only dot
// comes first, such as ".asm", is not.
bool IsSourceName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string extension = LowerAsciiText(std::string(name.substr(dot)));
    return std::find(SourceExtensionTable.begin(), SourceExtensionTable.end(), extension) != SourceExtensionTable.end();
}

bool IsSeparator(char character) { return character == '/' || character == '\\'; }

// Compares text, so both paths must be spelled alike, and the folder must not be empty because its
// last character is read. The separator test keeps "/work/ab/x.asm" out of "/work/a": the
// character after the prefix is 'b'. A folder that ends in a separator, such as "/", needs no
// further one. The folder itself does not count as inside.
bool InsideFolder(const std::string& folder, const std::string& path) {
    return path.size() > folder.size() && path.starts_with(folder) &&
           (IsSeparator(folder.back()) || IsSeparator(path[folder.size()]));
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The file's text as the editor holds it, else as on disk; false when neither.
bool TextOf(const std::string& path, const DocumentStore& documents, std::string& text) {
    // The editor's text goes first, so that unsaved changes count.
    if (const std::string* open = documents.Text(path)) {
        text = *open;
        return true;
    }
    return ReadWholeFile(path, text);
}

// The files that the source's .INCLUDE lines name, where the assembler's include
// search finds them: the source read by the assembler's own line reader, each
// statement taken apart as pass 1 does, each name tried as an included unit would
// try it. Lines that a .GOTO or .IF passes over count too: the scan does not run.
std::vector<std::string> IncludedFiles(const std::string& path, MemoryImage& image, const DocumentStore& documents,
                                       const std::vector<std::string>& includeDirectories,
                                       const std::vector<std::string>& reachable) {
    std::vector<std::string> included;
    const AssemblyOptions options;
    SourceUnit unit(path, image, nullptr, options);
    // The unit then reads open documents from the editor too, by the same key that TextOf and the
    // candidate test below use.
    unit.Run().Sources.UseEditorTexts(
        [&documents](const std::string& absolute) { return documents.Text(PathKey(absolute)); });
    unit.Run().IncludeDirectories = includeDirectories;
    unit.OpenSource();
    // A source that cannot be opened counts as including nothing.
    if (unit.Failed()) return included;
    while (!unit.AtEndOfSource()) {
        unit.ReadSourceLine();
        Token token = unit.NextToken();
        // A first word that is no mnemonic is taken for a label, and the statement is looked for
        // after it. With '=' or ":=" next, the line is an assignment and cannot hold an include.
        if (token.Valid && MnemonicOfToken(token.Text) == Mnemonic::None) {
            if (unit.WorkLine.starts_with('=') || unit.WorkLine.starts_with(":=")) continue;
            token = unit.NextToken();  // after a label
        }
        if (token.Text != ".INCLUDE") continue;
        unit.RemoveBlanks();
        if (unit.WorkLine.empty()) continue;
        // Built only to get the name the assembler would open, with .ASM as the default extension;
        // the child itself is not opened here.
        const SourceUnit child(DefaultExtension(unit.WorkLine, ".ASM"), image, &unit, unit.Options);
        // Only where the scan may look: a name tried beside the server's own folder
        // outside the roots is passed over. A file is opened, not read: it may lie in
        // an include directory outside the roots.
        for (const std::string& candidate : unit.IncludeCandidates(child.OpenName)) {
            const std::string lexical = PathKeyOf(HostPathOf(candidate));
            if (std::none_of(reachable.begin(), reachable.end(),
                             [&lexical](const std::string& folder) { return InsideFolder(folder, lexical); }))
                continue;
            std::string key = PathKeyOf(ResolveExistingPath(candidate));
            InputFile probe;
            // A document open in the editor counts even when the disk has no such file.
            if (documents.Text(key) == nullptr && !probe.Open(candidate, false)) continue;
            // Each file is listed once, in the order of first mention. The first candidate found
            // ends the search, also when it is listed already, so a later directory cannot add a
            // second file for the same line.
            if (std::find(included.begin(), included.end(), key) == included.end()) included.push_back(std::move(key));
            break;
        }
    }
    return included;
}

// Collects what can be reached from a file through any number of includes. A file is queued only
// when it is new to the set, so include cycles end. The start is not put in at first, but a cycle
// can bring it in: if A includes B and B includes A, starting at A gives both.
void Reach(const std::map<std::string, std::vector<std::string>>& includes, const std::string& from,
           std::set<std::string>& reached) {
    std::vector<std::string> waiting{from};
    while (!waiting.empty()) {
        const std::string file = std::move(waiting.back());
        waiting.pop_back();
        const auto found = includes.find(file);
        // A file without an entry, such as one in an include directory outside the roots, is
        // reached but leads no further.
        if (found == includes.end()) continue;
        for (const std::string& included : found->second)
            if (reached.insert(included).second) waiting.push_back(included);
    }
}

}  // namespace

// Works on the text alone, without asking the disk whether anything exists. "src/../lib/./io.inc"
// leaves the components "lib" and "io.inc". "a/../../b" is refused, because the second ".." finds
// no component left to take away.
std::optional<std::string> PathInsideRoot(const std::string& root, std::string_view relative) {
    if (relative.empty() || IsSeparator(relative.front())) return std::nullopt;
    if (relative.size() >= 2 && relative[1] == ':') return std::nullopt;  // a drive
    std::vector<std::string_view> components;
    while (!relative.empty()) {
        std::size_t end = 0;
        while (end < relative.size() && !IsSeparator(relative[end])) ++end;
        const std::string_view component = relative.substr(0, end);
        // The last component has no separator after it, so end + 1 would pass the end of the view;
        // the minimum keeps the cut within it.
        relative.remove_prefix(std::min(end + 1, relative.size()));
        if (component.empty() || component == ".") continue;
        if (component == "..") {
            if (components.empty()) return std::nullopt;
            components.pop_back();
            continue;
        }
        components.push_back(component);
    }
    std::string path = root;
    for (const std::string_view component : components) {
        if (path.empty() || !IsSeparator(path.back())) path += '/';
        path += component;
    }
    return PathKeyOf(HostPathOf(path));
}

ProjectFile ReadProjectFile(const std::string& root, const std::string& path, std::string_view text) {
    ProjectFile project;
    project.Path = path;
    // A UTF-8 byte order mark would otherwise become part of the first key.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::vector<std::string_view> lines = SplitTextLines(text);
    for (std::size_t number = 0; number < lines.size(); ++number) {
        std::string_view line = lines[number];
        const std::string_view statement = Trimmed(line);
        if (statement.empty() || statement.starts_with('#')) continue;
        const auto fault = [&](std::string message) { project.Faults.push_back({number, std::move(message)}); };
        // Up to a ';' the line counts, as in a source.
        line = Trimmed(line.substr(0, line.find(';')));
        // The first '=' splits the line, so a file name may itself contain one.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            fault("expected 'main = FILE' or 'include-dir = DIR'");
            continue;
        }
        const std::string key = LowerAsciiText(std::string(Trimmed(line.substr(0, equals))));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (key != "main" && key != "include-dir") {
            fault("unknown key '" + key + "' (main or include-dir)");
            continue;
        }
        if (value.empty()) {
            fault("no path after '" + key + " ='");
            continue;
        }
        const std::optional<std::string> inside = PathInsideRoot(root, value);
        if (!inside) {
            fault("'" + std::string(value) + "' is not inside the workspace folder");
            continue;
        }
        if (key == "include-dir") {
            // Include directories are taken without a look at the disk, and repeats stay; a main
            // must open and is kept once.
            project.IncludeDirectories.push_back(*inside);
            continue;
        }
        InputFile probe;
        if (!probe.Open(*inside, false)) {
            fault("the main source '" + std::string(value) + "' does not exist");
            continue;
        }
        if (std::find(project.Mains.begin(), project.Mains.end(), *inside) == project.Mains.end())
            project.Mains.push_back(*inside);
    }
    return project;
}

std::vector<std::string> Workspace::IncludeDirectories(const std::vector<std::string>& given) const {
    std::vector<std::string> directories = given;
    for (const ProjectFile& project : projects_)
        directories.insert(directories.end(), project.IncludeDirectories.begin(), project.IncludeDirectories.end());
    return directories;
}

void Workspace::Scan(const DocumentStore& documents, const std::vector<std::string>& includeDirectories) {
    sources_.clear();
    includes_.clear();
    projects_.clear();
    // Counted over all roots together, like the sources, so an earlier root can use up the bound
    // for later ones.
    std::size_t folders = 0;
    for (const std::string& root : roots_) {
        const std::string projectPath = PathKeyOf(HostPathOf(root + "/" + std::string(ProjectFileName)));
        if (std::string text; TextOf(projectPath, documents, text))
            projects_.push_back(ReadProjectFile(root, projectPath, text));
        // Depth first, each folder's entries in name order, so that the bounds cut
        // the same files off every time.
        std::vector<std::pair<std::string, std::size_t>> waiting{{root, 0}};
        while (!waiting.empty() && sources_.size() < MostSources && folders < MostFolders) {
            auto [folder, depth] = std::move(waiting.back());
            waiting.pop_back();
            ++folders;
            std::vector<FolderEntry> entries = ListFolder(HostPathOf(folder));
            std::sort(entries.begin(), entries.end(),
                      [](const FolderEntry& a, const FolderEntry& b) { return a.Name < b.Name; });
            std::vector<std::string> below;
            for (const FolderEntry& entry : entries) {
                // Hidden folders hold tools' state (.git, .vscode), not sources.
                if (entry.Name.starts_with('.')) continue;
                const std::string path = folder + (IsSeparator(folder.back()) ? "" : "/") + entry.Name;
                // The root has depth 0, so folders down to depth DeepestFolder are listed, but
                // nothing below them.
                if (entry.IsFolder && depth < DeepestFolder) below.push_back(path);
                if (entry.IsFile && IsSourceName(entry.Name) && sources_.size() < MostSources)
                    sources_.insert(PathKeyOf(HostPathOf(path)));
            }
            // The last one pushed is taken first, so pushing in reverse visits "a", and what lies
            // below it, before "b".
            for (auto next = below.rbegin(); next != below.rend(); ++next) waiting.emplace_back(*next, depth + 1);
        }
    }
    // A main the project names is a source whatever its name.
    for (const ProjectFile& project : projects_) sources_.insert(project.Mains.begin(), project.Mains.end());
    std::unique_ptr<MemoryImage> image = ObtainMemoryImage();
    // Without an image no include can be read. The graph stays empty, so in a root without project
    // mains every source becomes a main of its own.
    if (image == nullptr) return DecideMains();
    // Needs projects_ filled above, since the projects' own directories are added here.
    const std::vector<std::string> directories = IncludeDirectories(includeDirectories);
    for (const std::string& source : sources_)
        includes_[source] = IncludedFiles(source, *image, documents, directories, Reachable(directories));
    DecideMains();
}

void Workspace::Rescan(const std::string& path, const DocumentStore& documents,
                       const std::vector<std::string>& includeDirectories) {
    // Files that the last scan did not take as sources are left alone; a new file is noticed only
    // by Scan.
    if (!sources_.contains(path)) return;
    std::unique_ptr<MemoryImage> image = ObtainMemoryImage();
    if (image == nullptr) return;
    const std::vector<std::string> directories = IncludeDirectories(includeDirectories);
    std::vector<std::string> included = IncludedFiles(path, *image, documents, directories, Reachable(directories));
    std::vector<std::string>& known = includes_[path];
    // Most edits leave the include lines as they were, and then the mains and their reach still
    // hold.
    if (included == known) return;
    known = std::move(included);
    DecideMains();
}

std::vector<std::string> Workspace::Reachable(const std::vector<std::string>& includeDirectories) const {
    std::vector<std::string> folders = roots_;
    for (const std::string& directory : includeDirectories) folders.push_back(PathKeyOf(HostPathOf(directory)));
    return folders;
}

// Rebuilds mains_ and reach_ from sources_, includes_ and projects_, so it must run after any
// change to these.
void Workspace::DecideMains() {
    mains_.clear();
    reach_.clear();
    std::set<std::string> included;
    for (const auto& [file, files] : includes_) included.insert(files.begin(), files.end());
    for (const std::string& root : roots_) {
        // A project file without a usable main is passed over here, and the root falls back to the
        // include rule below; its include directories still count.
        const auto project = std::find_if(projects_.begin(), projects_.end(), [&root](const ProjectFile& candidate) {
            return InsideFolder(root, candidate.Path) && !candidate.Mains.empty();
        });
        if (project != projects_.end()) {
            mains_.insert(mains_.end(), project->Mains.begin(), project->Mains.end());
            continue;
        }
        // A source no other source includes is a main: what is left when includes are taken away.
        for (const std::string& source : sources_)
            if (!included.contains(source) && InsideFolder(root, source)) mains_.push_back(source);
    }
    // MainsOf searches this list by halves, so it must be sorted; sorting also brings together the
    // repeats that overlapping roots give, for unique to drop.
    std::sort(mains_.begin(), mains_.end());
    mains_.erase(std::unique(mains_.begin(), mains_.end()), mains_.end());
    // A main that a cycle leads back to is left out of its own entry, so MainsOf does not list it
    // twice.
    for (const std::string& main : mains_) {
        std::set<std::string> reached;
        Reach(includes_, main, reached);
        for (const std::string& file : reached)
            if (file != main) reach_[file].push_back(main);
    }
}

// A main can also be included by another: if a project names a.asm and b.asm and a.asm includes
// b.asm, b.asm gives both. Sources that only include each other have no main unless a project
// names one, and give an empty list.
std::vector<std::string> Workspace::MainsOf(const std::string& path) const {
    std::vector<std::string> mains;
    if (std::binary_search(mains_.begin(), mains_.end(), path)) mains.push_back(path);
    if (const auto found = reach_.find(path); found != reach_.end())
        mains.insert(mains.end(), found->second.begin(), found->second.end());
    std::sort(mains.begin(), mains.end());
    return mains;
}

}  // namespace karvel

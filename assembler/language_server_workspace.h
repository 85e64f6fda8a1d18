#pragma once
// Which file is assembled: the sources found under the workspace's roots, the files
// each of them includes (found by the assembler's own include search), and from
// these the main sources that a document is checked as part of. A project file at
// a root may name the main sources instead, and more include directories.

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/language_server_documents.h"

namespace karvel {

inline constexpr std::string_view ProjectFileName = "karvel.project";

// A line of a project file that does not count, with why; the line from 0.
struct ProjectFault {
    std::size_t Line = 0;
    std::string Message;
};

struct ProjectFile {
    std::string Path;                             // absolute, as PathKey spells it
    std::vector<std::string> Mains;               // absolute, each once, in the order given
    std::vector<std::string> IncludeDirectories;  // absolute, in the order given
    std::vector<ProjectFault> Faults;
};

// The project file's text, its paths taken relative to the root (an absolute path of
// a folder). A faulty line is a fault and the rest still counts.
ProjectFile ReadProjectFile(const std::string& root, const std::string& path, std::string_view text);

// The absolute path of a path relative to the root; none when it is absolute or a
// ".." takes it out of the root.
std::optional<std::string> PathInsideRoot(const std::string& root, std::string_view relative);

class Workspace {
public:
    // The folders the client named, absolute; a scan looks at nothing else.
    void SetRoots(std::vector<std::string> roots) { roots_ = std::move(roots); }
    const std::vector<std::string>& Roots() const { return roots_; }

    // Walks the roots again: the sources, the project files and what each source
    // includes (an open document as the editor holds it). The include directories
    // are the command line's; a project's own come after them.
    void Scan(const DocumentStore& documents, const std::vector<std::string>& includeDirectories);
    // What one file includes, read again from its text, without walking the folders:
    // an open document changed. Nothing for a file outside the roots.
    void Rescan(const std::string& path, const DocumentStore& documents,
                const std::vector<std::string>& includeDirectories);

    // The main sources that reach the file through includes, sorted; the file itself
    // when it is a main; empty when none reaches it.
    std::vector<std::string> MainsOf(const std::string& path) const;
    const std::vector<std::string>& Mains() const { return mains_; }
    const std::vector<ProjectFile>& Projects() const { return projects_; }
    // The command line's include directories, then those of the project files.
    std::vector<std::string> IncludeDirectories(const std::vector<std::string>& given) const;

    // The bounds of a scan: a workspace that is a whole home folder must not make the
    // server read for minutes. Past them the rest of the tree is not looked at.
    static constexpr std::size_t MostSources = 2000;
    static constexpr std::size_t DeepestFolder = 8;  // folders below the root
    static constexpr std::size_t MostFolders = 5000;

private:
    void DecideMains();
    // The folders an include is looked for in: the roots and the include directories.
    std::vector<std::string> Reachable(const std::vector<std::string>& includeDirectories) const;

    std::vector<std::string> roots_;
    std::set<std::string> sources_;                             // found by the walk
    std::map<std::string, std::vector<std::string>> includes_;  // by file: the files it includes
    std::vector<ProjectFile> projects_;
    std::vector<std::string> mains_;                         // sorted
    std::map<std::string, std::vector<std::string>> reach_;  // by file: the mains that reach it
};

}  // namespace karvel

#include "assembler/tool_files.h"

#include <algorithm>
#include <map>
#include <utility>

#include "assembler/symbol_tables.h"
#include "common/ascii_case.h"
#include "common/hex_text.h"
#include "common/host_files.h"

namespace karvel {

std::vector<std::string> ViceLabelLines(const SymbolContext& names) {
    std::vector<std::pair<std::uint16_t, std::string>> labels;
    std::map<std::uint16_t, std::string_view> ownerAt;  // the first global label at each address
    for (const SymbolNode* node = names.GlobalLabels->First(); node != nullptr;
         node = names.GlobalLabels->Next(*node)) {
        labels.emplace_back(node->Value, "." + std::string(node->Name.View()));
        ownerAt.emplace(node->Value, node->Name.View());
    }
    for (const SymbolNode* node = names.LocalLabels->First(); node != nullptr; node = names.LocalLabels->Next(*node)) {
        const auto owner = ownerAt.find(node->Scope);
        std::string name = ".";
        if (owner != ownerAt.end()) name += std::string(owner->second) + ":";
        labels.emplace_back(node->Value, name + std::string(node->Name.View()));
    }
    std::sort(labels.begin(), labels.end());
    std::vector<std::string> lines;
    lines.reserve(labels.size());
    for (const auto& [address, name] : labels) lines.push_back("al C:" + LowerAsciiText(HexWord(address)) + " " + name);
    return lines;
}

namespace {

#ifdef _WIN32
// A Windows name holds a colon only after its drive letter, and make there reads
// that colon as part of the name. Its '\' separators become '/', which make and
// Windows both read as separators, where make would take a '\' for an escape.
constexpr bool WindowsNames = true;
#else
constexpr bool WindowsNames = false;
#endif

// make expands a leading "~" to a home directory (also after a leading "./", which
// it drops), and takes ".NAME" for one of its special targets.
bool ReadAsSomethingElse(std::string_view path) {
    if (path.starts_with('~')) return true;
    return path.size() > 1 && path.front() == '.' &&
           std::all_of(path.begin() + 1, path.end(), [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; });
}

}  // namespace

bool MakeCanRead(std::string_view path) {
    // make drops blanks at the end of a line.
    if (path.empty() || path.back() == ' ' || ReadAsSomethingElse(path)) return false;
    for (char character : path) {
        switch (character) {
            case '\t':
            case '\n':
            case '\v':
            case '\f':
            case '\r':  // blanks to make, never escaped
            case ';':   // begins a recipe
            case '|':   // begins the order-only prerequisites
                return false;
            default: break;
        }
    }
    // "archive(member)" names a member of an archive.
    const std::size_t open = path.find('(');
    return !(open != std::string_view::npos && open > 0 && path.back() == ')' && path.size() > open + 2);
}

std::string EscapedForMake(std::string_view path, MakeWordPlace place) {
    std::string escaped;
    for (std::size_t at = 0; at < path.size(); ++at) {
        const char character = path[at];
        switch (character) {
            case ':':
                if (!WindowsNames) escaped += '\\';
                break;
            case '\\':
                if (WindowsNames) {
                    escaped += '/';
                    continue;
                }
                break;
            case ' ':
            case '#':
            case '*':
            case '?':
            case '[': escaped += '\\'; break;
            case '%':  // "%" makes a target a pattern; in a prerequisite the backslash would stay
                if (place == MakeWordPlace::Target) escaped += '\\';
                break;
            case '$': escaped += '$'; break;
            // A "=" makes the line an assignment, "&:" groups targets; neither has an
            // escape, but the text of a function call is read as part of the name.
            case '=': escaped += "$(if ,,=)"; continue;
            case '&':
                if (at + 1 == path.size()) {
                    escaped += "$(if ,,&)";
                    continue;
                }
                break;
            default: break;
        }
        escaped += character;
    }
    return escaped;
}

std::vector<std::string> DependencyLines(const std::vector<std::string>& targets,
                                         const std::vector<std::string>& prerequisites) {
    std::string rule;
    for (const std::string& target : targets)
        rule += (rule.empty() ? "" : " ") + EscapedForMake(target, MakeWordPlace::Target);
    rule += ":";
    for (const std::string& prerequisite : prerequisites)
        rule += " " + EscapedForMake(prerequisite, MakeWordPlace::Prerequisite);
    std::vector<std::string> lines{rule};
    for (const std::string& prerequisite : prerequisites) {
        lines.emplace_back();
        lines.push_back(EscapedForMake(prerequisite, MakeWordPlace::Target) + ":");
    }
    return lines;
}

bool WriteToolFile(const std::string& fileName, const std::vector<std::string>& lines) {
    OutputFile file;
    if (!file.Create(fileName)) return false;
    for (const std::string& line : lines) {
        file.Write(line);
        file.Write(std::string_view("\n"));
    }
    file.Commit();
    return true;
}

}  // namespace karvel

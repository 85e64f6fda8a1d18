#include "assembler/tool_files.h"

#include <algorithm>
#include <map>
#include <utility>

#include "assembler/symbol_tables.h"
#include "common/ascii_case.h"
#include "common/hex_text.h"
#include "common/host_files.h"

std::vector<std::string> ViceLabelLines(const SymbolContext& names) {
    std::vector<std::pair<std::uint16_t, std::string>> labels;
    std::map<std::uint16_t, std::string_view> ownerAt;  // the first global label at each address
    for (const SymbolNode* node = names.GlobalLabels->First(); node != nullptr; node = names.GlobalLabels->Next(*node)) {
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

std::string EscapedForMake(std::string_view path) {
    std::string escaped;
    for (char character : path) {
        if (character == ' ' || character == '#') escaped += '\\';
        if (character == '$') escaped += '$';
        escaped += character;
    }
    return escaped;
}

std::vector<std::string> DependencyLines(const std::vector<std::string>& targets,
                                         const std::vector<std::string>& prerequisites) {
    std::string rule;
    for (const std::string& target : targets) rule += (rule.empty() ? "" : " ") + EscapedForMake(target);
    rule += ":";
    for (const std::string& prerequisite : prerequisites) rule += " " + EscapedForMake(prerequisite);
    std::vector<std::string> lines{rule};
    for (const std::string& prerequisite : prerequisites) {
        lines.emplace_back();
        lines.push_back(EscapedForMake(prerequisite) + ":");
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

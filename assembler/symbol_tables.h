#pragma once
// The assembler's name tables: one list structure in insertion order, six kinds that
// differ in how they add a name and how they print in the report. A hash index beside
// the list keeps lookups fast; the list order is what the report and Find follow.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/errors.h"
#include "common/line_sink.h"

namespace karvel {

// Names are significant up to 16 characters.
inline constexpr std::size_t SignificantNameLength = 16;

struct SymbolName {
    std::array<char, SignificantNameLength> Text{};
    std::uint8_t Length = 0;

    static SymbolName From(std::string_view name);
    std::string_view View() const { return std::string_view(Text.data(), Length); }
    bool operator==(const SymbolName& other) const {
        std::uint64_t a[2];
        std::uint64_t b[2];
        std::memcpy(a, Text.data(), sizeof a);
        std::memcpy(b, other.Text.data(), sizeof b);
        return Length == other.Length && a[0] == b[0] && a[1] == b[1];
    }
};

struct SymbolNode {
    SymbolName Name;
    std::uint16_t Value = 0;
    std::uint16_t Scope = 0;
    std::int32_t Next = -1;  // index of the following node, -1 at the end
};

// 19 characters: short names start in column 11, longer ones end in column 18.
std::string NameField(std::string_view name);

// The nodes of a table by number. Beyond the first block they sit in blocks of fixed
// size that never move, so a growing table never holds two copies of its nodes.
class NodeStore {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void clear() {
        blocks_.clear();
        size_ = 0;
    }
    void push_back(const SymbolNode& node) {
        if ((size_ & (BlockSize - 1)) == 0 && (size_ >> BlockBits) == blocks_.size()) {
            blocks_.emplace_back();
            // The first block grows as needed, so small tables stay small.
            if (blocks_.size() > 1) blocks_.back().reserve(BlockSize);
        }
        blocks_.back().push_back(node);
        ++size_;
    }
    SymbolNode& operator[](std::size_t index) { return blocks_[index >> BlockBits][index & (BlockSize - 1)]; }
    const SymbolNode& operator[](std::size_t index) const {
        return blocks_[index >> BlockBits][index & (BlockSize - 1)];
    }

private:
    static constexpr std::size_t BlockBits = 10;
    static constexpr std::size_t BlockSize = std::size_t{1} << BlockBits;
    std::vector<std::vector<SymbolNode>> blocks_;
    std::size_t size_ = 0;
};

// Open-addressing index from a key hash to node numbers; the caller compares keys.
// An empty slot is all zero bytes, so a table comes from calloc and its pages are
// taken from the system only as slots are used: a table sized ahead for a large
// source costs nothing where it stays empty.
class NodeIndex {
public:
    NodeIndex() = default;
    NodeIndex(const NodeIndex&) = delete;
    NodeIndex& operator=(const NodeIndex&) = delete;

    void Clear();
    // Room for the given number of nodes without growing.
    void Reserve(std::size_t nodes);
    template <typename Matches>
    std::int32_t Find(std::uint64_t hash, Matches matches) const {
        if (size_ == 0) return -1;
        const std::size_t mask = size_ - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = slots_.get()[i];
            if (slot.NodePlusOne == 0) return -1;
            const auto node = static_cast<std::int32_t>(slot.NodePlusOne - 1);
            if (slot.Hash == static_cast<std::uint32_t>(hash) && matches(node)) return node;
        }
    }
    void Insert(std::uint64_t hash, std::int32_t node);
    // Find, and when nothing matches Insert of the node, in one walk of the slots.
    template <typename Matches>
    std::int32_t FindOrInsert(std::uint64_t hash, Matches matches, std::int32_t node) {
        if ((used_ + 1) * 5 > size_ * 4) Rehash(std::max<std::size_t>(16, size_ * 2));
        const std::size_t mask = size_ - 1;
        Slot* const slots = slots_.get();
        std::size_t i = hash & mask;
        for (; slots[i].NodePlusOne != 0; i = (i + 1) & mask) {
            const auto found = static_cast<std::int32_t>(slots[i].NodePlusOne - 1);
            if (slots[i].Hash == static_cast<std::uint32_t>(hash) && matches(found)) return found;
        }
        slots[i] = {static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(node) + 1};
        ++used_;
        return -1;
    }

private:
    struct Slot {
        std::uint32_t Hash;
        std::uint32_t NodePlusOne;  // 0: empty
    };
    struct FreeSlots {
        void operator()(Slot* slots) const { std::free(slots); }
    };
    void Rehash(std::size_t size);
    std::unique_ptr<Slot, FreeSlots> slots_;
    std::size_t size_ = 0;  // a power of two, or 0
    std::size_t used_ = 0;
};

// The unique-name kind (GlobalLabels, GlobalConstants) and the structure all kinds share.
class SymbolTable {
public:
    SymbolTable() = default;
    SymbolTable(const SymbolTable&) = delete;
    SymbolTable& operator=(const SymbolTable&) = delete;
    virtual ~SymbolTable() = default;

    virtual bool Add(std::string_view name, std::uint16_t value, std::uint16_t scope);
    virtual void Print(const LineSink& sink) const;

    const SymbolNode* Find(std::string_view name, std::uint16_t scope) const;
    // Room for the given number of names without growing the index.
    void ReserveNames(std::size_t names) { byName_.Reserve(names); }
    // Find for names met in the order they were added, as pass 2 meets the labels
    // pass 1 defined: the node after the one this found last is tried first.
    const SymbolNode* FindInAddedOrder(std::string_view name, std::uint16_t scope) const;
    void Clear();
    void MergeInto(SymbolTable& target) const;

    const SymbolNode* First() const { return NodeAt(first_); }
    const SymbolNode* Next(const SymbolNode& node) const { return NodeAt(node.Next); }

    std::uint16_t Count = 0;  // names added; 16-bit like every counter

protected:
    explicit SymbolTable(bool scopedNames) : scopedNames_(scopedNames) {}

    const SymbolNode* NodeAt(std::int32_t index) const {
        return index < 0 ? nullptr : &nodes_[static_cast<std::size_t>(index)];
    }
    std::int32_t FirstOfName(const SymbolName& name, std::uint64_t nameHash) const;
    std::int32_t FindIndex(std::string_view name, std::uint16_t scope) const;
    std::int32_t Append(const SymbolName& name, std::uint16_t value, std::uint16_t scope, std::uint64_t nameHash);
    // Append for a node that byName_ already holds.
    std::int32_t Link(const SymbolName& name, std::uint16_t value, std::uint16_t scope, std::uint64_t nameHash);
    std::int32_t InsertAfter(std::int32_t previous, const SymbolName& name, std::uint16_t value, std::uint16_t scope);

    // The add rules and print styles the kinds choose from.
    bool AddUniqueName(std::string_view name, std::uint16_t value, std::uint16_t scope);
    bool AddReplacingValue(std::string_view name, std::uint16_t value, std::uint16_t scope);
    bool AddOncePerScope(std::string_view name, std::uint16_t value, std::uint16_t scope);
    bool AddUse(std::string_view name);
    void PrintValueList(const LineSink& sink) const;
    void PrintGroupedValueList(const LineSink& sink) const;
    void PrintNamesOnly(const LineSink& sink) const;
    void PrintFileList(const LineSink& sink, std::string_view suffix) const;

    NodeStore nodes_;

private:
    const bool scopedNames_ = false;  // several nodes of one name, one per scope
    std::int32_t first_ = -1;
    std::int32_t last_ = -1;
    NodeIndex byName_;          // the first node of each name in list order
    NodeIndex byNameAndScope_;  // the node of each name and scope (scoped kinds only)
    mutable std::size_t nextInAddedOrder_ = 0;
};

// GlobalVariables: assigning an existing name replaces its value.
class VariableTable : public SymbolTable {
public:
    bool Add(std::string_view name, std::uint16_t value, std::uint16_t scope) override;
};

// LocalLabels, LocalConstants: one node per name and scope, nodes of a name kept together.
class LocalSymbolTable : public SymbolTable {
public:
    LocalSymbolTable() : SymbolTable(true) {}
    bool Add(std::string_view name, std::uint16_t value, std::uint16_t scope) override;
    void Print(const LineSink& sink) const override;
};

// SourceLabels: each add counts one arrival; refused when the counter reaches 65535.
class SourceLabelTable : public SymbolTable {
public:
    bool Add(std::string_view name, std::uint16_t value, std::uint16_t scope) override;
    void Print(const LineSink& sink) const override;
};

// SourceFiles: name, lines handled, file sequence number as scope.
class SourceFileList : public SymbolTable {
public:
    SourceFileList() : SymbolTable(true) {}
    bool Add(std::string_view name, std::uint16_t value, std::uint16_t scope) override;
    void Print(const LineSink& sink) const override;
};

// BinaryFiles: name, size in bytes, file sequence number as scope.
class BinaryFileList : public SymbolTable {
public:
    BinaryFileList() : SymbolTable(true) {}
    bool Add(std::string_view name, std::uint16_t value, std::uint16_t scope) override;
    void Print(const LineSink& sink) const override;
};

// What the expression evaluator looks names up in, and the error that stopped the work.
class SymbolContext {
public:
    SymbolContext();
    SymbolContext(const SymbolContext&) = delete;
    SymbolContext& operator=(const SymbolContext&) = delete;
    virtual ~SymbolContext();

    std::unique_ptr<SymbolTable> GlobalLabels;
    std::unique_ptr<SymbolTable> GlobalConstants;
    std::unique_ptr<VariableTable> GlobalVariables;
    std::unique_ptr<LocalSymbolTable> LocalLabels;
    std::unique_ptr<LocalSymbolTable> LocalConstants;
    AssemblyError ErrorCode = AssemblyError::None;

    // The first error wins; nothing is done after it, so later ones are not kept.
    void Fail(AssemblyError error) {
        if (ErrorCode == AssemblyError::None) ErrorCode = error;
    }
    bool Failed() const { return ErrorCode != AssemblyError::None; }

    // Told of each defined name an expression uses and the value it has there, when
    // asked for (the language server's references and hovers); the name is a view
    // into the line being read.
    bool RecordsNameUses = false;
    virtual void NameUsed(std::string_view /*name*/, std::uint16_t /*scope*/, std::uint16_t /*value*/) const {}
};

}  // namespace karvel

/*
 * Keeps the assembler's name tables as lists linked by node number, with hash indexes leading from
 * a name, or a name and its scope, to a node. An add cuts the name to its significant characters,
 * asks an index for it, and then refuses, updates or links in a node; the table kind picks that
 * rule and the report layout. A number put into an index must be the one the node gets in the
 * store, so both are filled and cleared together. Printing and merging follow the links, which can
 * differ from the store order once a name has several scopes.
 */
#include "assembler/symbol_tables.h"

#include <algorithm>
#include <cstring>

#include "common/hex_text.h"

namespace karvel {

namespace {

// Each step can be undone, so different inputs never give the same result here; differences are
// carried into the low bits, from which NodeIndex picks a slot.
std::uint64_t Mix(std::uint64_t value) {
    value ^= value >> 31;
    value *= 0xBF58476D1CE4E5B9ULL;
    value ^= value >> 29;
    value *= 0x94D049BB133111EBULL;
    value ^= value >> 32;
    return value;
}

// Reads all 16 text bytes as two words. The bytes after Length must be zero, as SymbolName::From
// leaves them, or equal names could hash apart.
std::uint64_t HashOfName(const SymbolName& name) {
    std::uint64_t low;
    std::uint64_t high;
    std::memcpy(&low, name.Text.data(), 8);
    std::memcpy(&high, name.Text.data() + 8, 8);
    std::uint64_t hash = (low ^ (high * 0xC2B2AE3D27D4EB4FULL) ^ name.Length) * 0x9E3779B97F4A7C15ULL;
    // The multiplication carries differences upwards only, so high bits are folded back down to
    // where the slot mask looks.
    return hash ^ (hash >> 29);
}

std::uint64_t HashOfNameAndScope(std::uint64_t nameHash, std::uint16_t scope) {
    // Adding 1 keeps the product from being zero for scope 0.
    return Mix(nameHash ^ (static_cast<std::uint64_t>(scope) + 1) * 0xC2B2AE3D27D4EB4FULL);
}

// Values below 256 print with 2 digits, all others with 4.
// Appends the digits; returns how many were written.
std::size_t AppendHexValue(std::string& text, std::uint16_t value) {
    if (value < 256) {
        AppendHexByte(text, value);
        return 2;
    }
    AppendHexWord(text, value);
    return 4;
}

void PrintNone(const LineSink& sink, std::size_t indent) { sink.Line(std::string(indent, ' ') + "<none>"); }

}  // namespace

// A 20-character name keeps its first 16 and so equals every longer name with the same start. The
// unused bytes stay zero, which lets operator== compare the whole array.
SymbolName SymbolName::From(std::string_view name) {
    SymbolName result;
    result.Length = static_cast<std::uint8_t>(std::min(name.size(), SignificantNameLength));
    std::memcpy(result.Text.data(), name.data(), result.Length);
    return result;
}

void AppendNameField(std::string& text, std::string_view name) {
    name = name.substr(0, SignificantNameLength);
    // Both branches give 19 characters: a 3-letter name takes 10 + 3 + 6, a 12-letter one 6 + 12 +
    // 1.
    if (name.size() <= 8) {
        text.append(10, ' ').append(name).append(9 - name.size(), ' ');
    } else {
        text.append(18 - name.size(), ' ').append(name).push_back(' ');
    }
}

std::string NameField(std::string_view name) {
    std::string field;
    AppendNameField(field, name);
    return field;
}

void NodeIndex::Clear() {
    slots_.reset();
    size_ = 0;
    used_ = 0;
}

void NodeIndex::Reserve(std::size_t nodes) {
    // For 1000 nodes at least 1250 slots are needed, so doubling from 16 stops at 2048. Starting
    // from the present size means the index never shrinks.
    std::size_t size = std::max<std::size_t>(16, size_);
    while (size * 4 < nodes * 5) size *= 2;
    if (size > size_) Rehash(size);
}

// Compares no keys, so the caller must know that the key is absent. Growth comes first because the
// probe ends only at an empty slot: with 16 slots the 13th insert (13 * 5 = 65 > 64) doubles the
// table.
void NodeIndex::Insert(std::uint64_t hash, std::int32_t node) {
    // At most four slots in five are used: probes stay short, the table small.
    if ((used_ + 1) * 5 > size_ * 4) Rehash(std::max<std::size_t>(16, size_ * 2));
    const std::size_t mask = size_ - 1;
    Slot* const slots = slots_.get();
    std::size_t i = hash & mask;
    while (slots[i].NodePlusOne != 0) i = (i + 1) & mask;
    slots[i] = {static_cast<std::uint32_t>(hash), static_cast<std::uint32_t>(node) + 1};
    ++used_;
}

// The size must be a power of two, since size - 1 is the mask. Entries are placed anew because a
// larger mask uses more hash bits: hash 18 starts probing at slot 2 of 16, but at slot 18 of 32.
// used_ stays, as no entry comes or goes.
void NodeIndex::Rehash(std::size_t size) {
    std::unique_ptr<Slot, FreeSlots> old = std::move(slots_);
    const std::size_t oldSize = size_;
    slots_.reset(static_cast<Slot*>(std::calloc(size, sizeof(Slot))));
    if (!slots_) std::abort();  // as operator new would, without an exception
    size_ = size;
    const std::size_t mask = size_ - 1;
    Slot* const slots = slots_.get();
    for (std::size_t j = 0; j < oldSize; ++j) {
        const Slot& slot = old.get()[j];
        if (slot.NodePlusOne == 0) continue;
        std::size_t i = slot.Hash & mask;
        while (slots[i].NodePlusOne != 0) i = (i + 1) & mask;
        slots[i] = slot;
    }
}

std::int32_t SymbolTable::FirstOfName(const SymbolName& name, std::uint64_t nameHash) const {
    return byName_.Find(nameHash,
                        [&](std::int32_t node) { return nodes_[static_cast<std::size_t>(node)].Name == name; });
}

// The number taken before push_back is the new node's place in the store. The callers have already
// filed that number in byName_, so no other node may be added in between.
std::int32_t SymbolTable::Link(const SymbolName& name, std::uint16_t value, std::uint16_t scope,
                               std::uint64_t nameHash) {
    const auto index = static_cast<std::int32_t>(nodes_.size());
    nodes_.push_back({name, value, scope, -1});
    if (last_ < 0)
        first_ = index;
    else
        nodes_[static_cast<std::size_t>(last_)].Next = index;
    last_ = index;
    if (scopedNames_) byNameAndScope_.Insert(HashOfNameAndScope(nameHash, scope), index);
    return index;
}

std::int32_t SymbolTable::Append(const SymbolName& name, std::uint16_t value, std::uint16_t scope,
                                 std::uint64_t nameHash) {
    byName_.Insert(nameHash, static_cast<std::int32_t>(nodes_.size()));
    return Link(name, value, scope, nameHash);
}

// Keeps the nodes of a name together in the list while the new node goes to the end of the store.
// With A as node 0 and B as node 1, a second A makes the list 0, 2, 1, and a third makes it 0, 3,
// 2, 1. byName_ is left alone and still leads to the first.
std::int32_t SymbolTable::InsertAfter(std::int32_t previous, const SymbolName& name, std::uint16_t value,
                                      std::uint16_t scope) {
    const auto index = static_cast<std::int32_t>(nodes_.size());
    SymbolNode& before = nodes_[static_cast<std::size_t>(previous)];
    const std::int32_t following = before.Next;
    // The link is set before push_back, which may move the nodes of the first block and leave this
    // reference dangling.
    before.Next = index;
    nodes_.push_back({name, value, scope, following});
    if (last_ == previous) last_ = index;
    byNameAndScope_.Insert(HashOfNameAndScope(HashOfName(name), scope), index);
    return index;
}

std::int32_t SymbolTable::FindIndex(std::string_view name, std::uint16_t scope) const {
    if (nodes_.empty()) return -1;
    const SymbolName key = SymbolName::From(name);
    const std::uint64_t nameHash = HashOfName(key);
    if (scopedNames_) {
        return byNameAndScope_.Find(HashOfNameAndScope(nameHash, scope), [&](std::int32_t node) {
            const SymbolNode& candidate = nodes_[static_cast<std::size_t>(node)];
            return candidate.Name == key && candidate.Scope == scope;
        });
    }
    // An unscoped table has one node per name, so a different scope on it means not found.
    const std::int32_t first = FirstOfName(key, nameHash);
    return (first >= 0 && nodes_[static_cast<std::size_t>(first)].Scope == scope) ? first : -1;
}

const SymbolNode* SymbolTable::Find(std::string_view name, std::uint16_t scope) const {
    return NodeAt(FindIndex(name, scope));
}

const SymbolNode* SymbolTable::FindInAddedOrder(std::string_view name, std::uint16_t scope) const {
    // A name is unique in its table (scoped kinds: per scope), so a node that matches
    // is the one Find gives.
    if (nextInAddedOrder_ < nodes_.size()) {
        const SymbolNode& candidate = nodes_[nextInAddedOrder_];
        if (candidate.Scope == scope && candidate.Name == SymbolName::From(name)) {
            ++nextInAddedOrder_;
            return &candidate;
        }
    }
    const std::int32_t found = FindIndex(name, scope);
    // A hit at node 5 makes node 6 the next guess; a miss leaves the guess as it was.
    if (found >= 0) nextInAddedOrder_ = static_cast<std::size_t>(found) + 1;
    return NodeAt(found);
}

// The indexes hold numbers into nodes_ and must go with them, or a lookup would reach into the
// emptied store.
void SymbolTable::Clear() {
    nodes_.clear();
    first_ = -1;
    last_ = -1;
    byName_.Clear();
    byNameAndScope_.Clear();
    nextInAddedOrder_ = 0;
    Count = 0;
}

// Goes through the target's virtual Add, so the target's kind decides what happens to a name it
// already holds; refusals are ignored.
void SymbolTable::MergeInto(SymbolTable& target) const {
    for (const SymbolNode* node = First(); node != nullptr; node = Next(*node))
        target.Add(node->Name.View(), node->Value, node->Scope);
}

bool SymbolTable::AddUniqueName(std::string_view name, std::uint16_t value, std::uint16_t scope) {
    const SymbolName key = SymbolName::From(name);
    const std::uint64_t nameHash = HashOfName(key);
    const auto matches = [&](std::int32_t node) { return nodes_[static_cast<std::size_t>(node)].Name == key; };
    // Files the number before the node exists, so Link has to follow at once. Scope plays no part
    // in the match: a known name is refused under any scope.
    if (byName_.FindOrInsert(nameHash, matches, static_cast<std::int32_t>(nodes_.size())) >= 0) return false;
    Link(key, value, scope, nameHash);
    ++Count;
    return true;
}

// An existing name keeps its place and its old scope; false here means that the value was
// replaced.
bool SymbolTable::AddReplacingValue(std::string_view name, std::uint16_t value, std::uint16_t scope) {
    const SymbolName key = SymbolName::From(name);
    const std::uint64_t nameHash = HashOfName(key);
    const std::int32_t existing = FirstOfName(key, nameHash);
    if (existing >= 0) {
        nodes_[static_cast<std::size_t>(existing)].Value = value;
        return false;
    }
    Append(key, value, scope, nameHash);
    ++Count;
    return true;
}

// Count rises for a new name but not for a further scope of it: X added in scopes 1 and 2 gives
// two nodes and raises Count by 1.
bool SymbolTable::AddOncePerScope(std::string_view name, std::uint16_t value, std::uint16_t scope) {
    if (Find(name, scope) != nullptr) return false;
    const SymbolName key = SymbolName::From(name);
    const std::uint64_t nameHash = HashOfName(key);
    const std::int32_t firstOfName = FirstOfName(key, nameHash);
    if (firstOfName >= 0) {
        InsertAfter(firstOfName, key, value, scope);
        return true;
    }
    Append(key, value, scope, nameHash);
    ++Count;
    return true;
}

// Value is the arrival counter and starts at 1, so the 65535th arrival is the one that returns
// false.
bool SymbolTable::AddUse(std::string_view name) {
    const SymbolName key = SymbolName::From(name);
    const std::uint64_t nameHash = HashOfName(key);
    const std::int32_t existing = FirstOfName(key, nameHash);
    if (existing < 0) {
        Append(key, 1, 0, nameHash);
        ++Count;
        return true;
    }
    std::uint16_t& arrivals = nodes_[static_cast<std::size_t>(existing)].Value;
    ++arrivals;
    return arrivals != 0xFFFF;
}

void SymbolTable::PrintValueList(const LineSink& sink) const {
    if (First() == nullptr) return PrintNone(sink, 10);
    std::string line;
    for (const SymbolNode* node = First(); node != nullptr; node = Next(*node)) {
        line.clear();
        AppendNameField(line, node->Name.View());
        line += "= $";
        AppendHexValue(line, node->Value);
        sink.Line(line);
    }
}

// Compares each node only with the one before it, so it needs the nodes of a name side by side. A
// line is held back until a new name or a full line follows, hence the last sink.Line after the
// loop.
void SymbolTable::PrintGroupedValueList(const LineSink& sink) const {
    if (First() == nullptr) return PrintNone(sink, 10);
    std::string line;
    std::size_t width = 0;
    const SymbolNode* previous = nullptr;
    for (const SymbolNode* node = First(); node != nullptr; previous = node, node = Next(*node)) {
        if (previous == nullptr || !(node->Name == previous->Name)) {
            if (previous != nullptr) sink.Line(line);
            line.clear();
            AppendNameField(line, node->Name.View());
            line += "= $";
            // 22 is the 19-character field plus "= $". With four-digit values the width grows by 7
            // from 26 to 68, which still admits one more and gives 75, so a line ends after eight
            // values.
            width = 22 + AppendHexValue(line, node->Value);
        } else if (width <= 72) {
            line += ", $";
            width += 3 + AppendHexValue(line, node->Value);
        } else {
            sink.Line(line);
            line.assign(18, ' ');
            line += '$';
            width = 22 + AppendHexValue(line, node->Value);
        }
    }
    sink.Line(line);
}

void SymbolTable::PrintNamesOnly(const LineSink& sink) const {
    if (First() == nullptr) return PrintNone(sink, 10);
    std::string line;
    for (const SymbolNode* node = First(); node != nullptr; node = Next(*node)) {
        line.clear();
        AppendNameField(line, node->Name.View());
        sink.Line(line);
    }
}

void SymbolTable::PrintFileList(const LineSink& sink, std::string_view suffix) const {
    if (First() == nullptr) return PrintNone(sink, 4);
    const SymbolNode* node = First();
    while (node != nullptr) {
        const SymbolNode* first = node;
        unsigned times = 0;
        while (node != nullptr && node->Name == first->Name) {
            ++times;
            node = Next(*node);
        }
        const std::string_view name = first->Name.View();
        std::string line = "    " + std::string(name);
        // Pads the name to 14 columns so that the brackets line up: 8 characters get 6 blanks, 13
        // or more get one.
        line.append(name.size() < 13 ? 14 - name.size() : 1, ' ');
        line += "(" + std::to_string(first->Value) + std::string(suffix);
        line += times >= 2 ? ", " + std::to_string(times) + " times)" : ")";
        sink.Line(line);
    }
}

bool SymbolTable::Add(std::string_view name, std::uint16_t value, std::uint16_t scope) {
    return AddUniqueName(name, value, scope);
}

void SymbolTable::Print(const LineSink& sink) const { PrintValueList(sink); }

bool VariableTable::Add(std::string_view name, std::uint16_t value, std::uint16_t scope) {
    return AddReplacingValue(name, value, scope);
}

bool LocalSymbolTable::Add(std::string_view name, std::uint16_t value, std::uint16_t scope) {
    return AddOncePerScope(name, value, scope);
}

void LocalSymbolTable::Print(const LineSink& sink) const { PrintGroupedValueList(sink); }

bool SourceLabelTable::Add(std::string_view name, std::uint16_t, std::uint16_t) { return AddUse(name); }

void SourceLabelTable::Print(const LineSink& sink) const { PrintNamesOnly(sink); }

// The scope is the file's sequence number, so a name listed under two numbers has two nodes, which
// PrintFileList shows as "2 times".
bool SourceFileList::Add(std::string_view name, std::uint16_t value, std::uint16_t scope) {
    return AddOncePerScope(name, value, scope);
}

void SourceFileList::Print(const LineSink& sink) const { PrintFileList(sink, " lines"); }

bool BinaryFileList::Add(std::string_view name, std::uint16_t value, std::uint16_t scope) {
    return AddOncePerScope(name, value, scope);
}

void BinaryFileList::Print(const LineSink& sink) const { PrintFileList(sink, " bytes"); }

SymbolContext::SymbolContext()
    : GlobalLabels(std::make_unique<SymbolTable>()),
      GlobalConstants(std::make_unique<SymbolTable>()),
      GlobalVariables(std::make_unique<VariableTable>()),
      LocalLabels(std::make_unique<LocalSymbolTable>()),
      LocalConstants(std::make_unique<LocalSymbolTable>()) {}

SymbolContext::~SymbolContext() = default;

}  // namespace karvel

#pragma once
// What the hints make of one program's source under --labels. Before the walk the
// code ranges are claimed as instructions and the data ranges fixed as data, so that
// no path takes them otherwise; the entries and the targets of address tables join
// the walk. After it, the hints that the walk proved wrong are warned about. A hint
// that cannot hold is left out with a warning, never written in a way that would
// assemble to other bytes.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/memory_image.h"
#include "disassembler/code_map.h"
#include "disassembler/hints.h"
#include "disassembler/text_runs.h"

namespace dormik {

// A data range that holds: how its bytes are written.
struct HintedRange {
    HintKind Kind;  // Bytes, Words, Table, ReturnTable, Petscii or Screen
    std::uint32_t First;
    std::uint32_t Last;
    TextEncoding Encoding = TextEncoding::Petscii;  // .SCRU or .SCRL for Screen
};

// How the next line of a hinted text range writes its bytes (those up to the next
// line break): a directive for as many as one writes, else .BYTE lines (Petscii) up
// to the next byte that one writes, with the directives of the assembler written for.
TextRun HintedTextPiece(const HintedRange& range, std::span<const std::uint8_t> bytes,
                        const TextDirectives& directives);

class HintLayout {
public:
    HintLayout(const std::vector<Hint>& hints, bool systemNames) : hints_(hints), systemNames_(systemNames) {}

    // Before the walk, with the BASIC program already fixed: claims and fixes what
    // holds and adds the entry points of the hints to entries. startLabel is the
    // line that DORMIK calls START.
    void Prepare(const MemoryImage& image, CodeMap& map, std::optional<std::uint32_t> startLabel,
                 std::vector<std::uint16_t>& entries);
    // After the walk: entries and table targets that did not become code, names of
    // addresses inside an instruction or a word (left out).
    void Check(const CodeMap& map);

    // The data range that holds the address, or null.
    const HintedRange* RangeAt(std::uint32_t address) const;
    // Whether the address is the second byte of a hinted word.
    bool InsideWord(std::uint32_t address) const;
    // The name a label hint gives the address, or null.
    const std::string* NameOf(std::uint32_t address) const;
    const std::map<std::uint32_t, std::string>& Comments() const { return comments_; }
    const std::map<std::uint32_t, std::string>& Names() const { return names_; }

    // The warnings, in the order of the hints' lines.
    std::vector<HintWarning> TakeWarnings();

private:
    // A hint that does not hold before the walk is left out whole.
    void Warn(const Hint& hint, const std::string& message) { warnings_.push_back({hint.Line, message + "; ignored"}); }
    bool InProgram(const Hint& hint, const CodeMap& map);
    void AddName(const Hint& hint, std::optional<std::uint32_t> startLabel);
    void AddCode(const MemoryImage& image, CodeMap& map, const Hint& hint);
    void AddData(const MemoryImage& image, CodeMap& map, const Hint& hint, std::vector<std::uint16_t>& entries);
    std::string FixedBy(std::uint32_t address) const;

    const std::vector<Hint>& hints_;
    bool systemNames_;
    std::map<std::uint32_t, HintedRange> ranges_;  // by their first address
    std::map<std::uint32_t, unsigned> rangeLines_;
    std::map<std::uint32_t, std::string> names_;
    std::map<std::string, std::uint32_t> addressOfName_;
    std::map<std::uint32_t, unsigned> nameLines_;
    std::map<std::uint32_t, std::string> comments_;
    // Entry points and table targets, each with its line, checked after the walk.
    struct Expected {
        unsigned Line;
        std::uint32_t Address;
        std::uint32_t Word;  // the table word's address; Address itself for an entry
    };
    std::vector<Expected> expected_;
    std::vector<HintWarning> warnings_;
};

}  // namespace dormik

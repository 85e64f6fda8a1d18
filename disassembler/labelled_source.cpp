#include "disassembler/labelled_source.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "common/hex_text.h"
#include "common/instruction_set.h"
#include "common/instruction_text.h"
#include "disassembler/basic_stub.h"
#include "disassembler/code_map.h"
#include "disassembler/entry_evidence.h"
#include "disassembler/hint_layout.h"
#include "disassembler/source_syntax.h"
#include "disassembler/system_names.h"
#include "disassembler/text_runs.h"

namespace dormik {

using enum AddressingMode;

namespace {

constexpr std::size_t MaxLineLength = 255;
constexpr std::uint32_t BytesPerDataLine = 8;
constexpr std::size_t LabelColumnWidth = 8;
constexpr std::size_t CommentColumn = 48;
constexpr std::uint32_t BasicStart = 0x0801;

// An operand that names an address: the assembler reads a name as an absolute
// address, so only these modes may name one.
bool NamesAddress(AddressingMode mode) {
    return mode == Absolute || mode == AbsoluteX || mode == AbsoluteY || mode == Indirect || mode == Relative;
}

// The modes that the assembler shortens to zero page when the operand is a number
// below $0100.
bool ShortensToZeroPage(AddressingMode mode) { return mode == Absolute || mode == AbsoluteX || mode == AbsoluteY; }

// A zero-page pointer keeps its two-byte form whatever its operand is, so it may
// name a system location (but never a label: the range's labels are left as they were).
bool NamesPointer(AddressingMode mode) { return mode == IndexedIndirect || mode == IndirectIndexed; }

std::uint32_t OperandTarget(const MemoryImage& image, std::uint32_t address, AddressingMode mode) {
    const std::uint8_t low = image[static_cast<std::uint16_t>(address + 1)];
    if (mode == Relative) return address + 2 + static_cast<std::uint32_t>(static_cast<std::int8_t>(low));
    if (NamesPointer(mode)) return low;
    return image.WordAt(address + 1);
}

class SourceWriter {
public:
    SourceWriter(const MemoryImage& image, const DisassemblerSettings& settings, LineSink& file)
        : image_(image),
          file_(file),
          start_(settings.Start),
          end_(settings.End),
          systemNames_(settings.SystemNames),
          syntax_(settings.Syntax),
          map_(start_, end_),
          hints_(settings.Hints, settings.SystemNames),
          marks_(end_ - start_ + 1, 0) {}

    std::vector<HintWarning> Write(const std::vector<std::uint16_t>& requestedEntries) {
        std::vector<std::uint16_t> entries;
        stub_ = FindBasicStub(image_, start_, end_);
        // A file saved from $0800 holds the 0 that BASIC keeps in front of its program.
        if (!stub_ && start_ == BasicStart - 1 && end_ > start_ && image_[static_cast<std::uint16_t>(start_)] == 0)
            stub_ = FindBasicStub(image_, start_ + 1, end_);
        if (stub_) {
            map_.Fix(start_, stub_->End - 1);
            entries = stub_->SysTargets;
            if (!entries.empty()) startLabel_ = entries.front();
        }
        for (std::uint16_t entry : requestedEntries) {
            if (map_.Contains(entry))
                entries.push_back(entry);
            else
                file_.Line("; Entry $" + HexWord(entry) + " lies outside $" + HexWord(start_) + "-$" + HexWord(end_));
        }
        // A SYS target is where the program starts; without one the range start (or
        // the first byte after a BASIC program) is, whatever --entry adds to it.
        const std::uint32_t fallback = stub_ ? stub_->End : start_;
        const bool sysTarget = stub_ && !stub_->SysTargets.empty();
        if (!sysTarget && fallback <= end_ && std::find(entries.begin(), entries.end(), fallback) == entries.end())
            entries.push_back(static_cast<std::uint16_t>(fallback));
        map_.SkipTextAfterCallsTo([this](std::uint32_t routine) { return ReadsInlineText(image_, routine); });
        hints_.Prepare(image_, map_, startLabel_, entries);
        map_.Trace(image_, entries);
        FollowEvidence(image_, map_, entries);
        hints_.Check(map_);

        MarkStubLines();
        // An entry inside a kept instruction has no line of its own; its comment
        // stands at that instruction.
        for (std::uint16_t entry : entries)
            if (!HolderOf(entry)) Mark(entry, Break | Labelled);
        MarkOperandTargets();
        MarkHintLines();
        MarkBuiltAddresses();
        MarkOverlaps();
        WriteConstants();
        for (const std::string& statement :
             syntax_.OriginStatements(static_cast<std::uint16_t>(start_), static_cast<std::uint16_t>(end_)))
            file_.Line(std::string(LabelColumnWidth, ' ') + statement);
        WriteBody();
        return hints_.TakeWarnings();
    }

private:
    enum LineMark : std::uint8_t {
        Break = 1,          // a data line starts here
        Labelled = 2,       // the line here has a label
        EnteredInside = 4,  // a path arrived inside this instruction
        OverlapData = 8,    // a path arrived here, but an instruction here would overlap another
    };

    std::uint8_t& MarksAt(std::uint32_t address) { return marks_[address - start_]; }
    void Mark(std::uint32_t address, std::uint8_t marks) { MarksAt(address) |= marks; }

    void MarkStubLines() {
        if (!stub_) return;
        for (const BasicStubLine& line : stub_->Lines) Mark(line.Address, Break);
        Mark(stub_->EndLink, Break);
    }

    void MarkOperandTargets() {
        for (std::uint32_t at = start_; at <= end_; ++at) {
            if (map_.Role(at) != ByteRole::InstructionStart) continue;
            const DecodedOpcode decoded = DecodeOpcode(image_[static_cast<std::uint16_t>(at)]);
            if (!NamesAddress(decoded.Mode) && !NamesPointer(decoded.Mode)) continue;
            MarkTarget(OperandTarget(image_, at, decoded.Mode), decoded.Mode);
        }
    }

    // What naming the target takes: a label line, or a constant in the header.
    void MarkTarget(std::uint32_t target, AddressingMode mode) {
        if (map_.Contains(target) && NamesAddress(mode)) {
            // A word's line may hold more words, so the label needs a line of its own.
            if (const std::optional<std::uint32_t> holder = HolderOf(target))
                Mark(*holder, hints_.InsideWord(target) ? Break | Labelled : Labelled);
            else
                Mark(target, Break | Labelled);
        } else if (HintName(target) != nullptr) {
            hintConstants_.insert(target);
        } else if (const SystemName* name = UsableSystemName(target)) {
            systemConstants_[name->Address] = name->Name;
        } else if (ShortensToZeroPage(mode) && target < 0x100) {
            zeroPageConstants_[target] = true;
        }
    }

    // The line that holds an address that starts none: an instruction, or a word of
    // the hints (a label there is its line's label and an offset).
    std::optional<std::uint32_t> HolderOf(std::uint32_t address) const {
        if (map_.Role(address) == ByteRole::InstructionRest) return map_.InstructionHolding(address);
        if (hints_.InsideWord(address)) return address - 1;
        return std::nullopt;
    }

    // A name of the hints for an address outside the range (inside it the name is
    // the label's).
    const std::string* HintName(std::uint32_t address) const {
        return map_.Contains(address) ? nullptr : hints_.NameOf(address);
    }

    // Lines start at the hinted ranges, names and comments; the words of address
    // tables name their targets.
    void MarkHintLines() {
        for (const auto& [address, name] : hints_.Names())
            if (map_.Contains(address)) Mark(address, Break | Labelled);
        for (const auto& [address, comment] : hints_.Comments()) {
            const std::uint32_t line = HolderOf(address).value_or(address);
            Mark(line, Break);
            std::string& text = lineComments_[line];
            text += text.empty() ? comment : "; " + comment;
        }
        for (std::uint32_t at = start_; at <= end_; ++at) {
            const HintedRange* range = hints_.RangeAt(at);
            if (range == nullptr || at != range->First) continue;
            Mark(at, Break);
            if (range->Last < end_) Mark(range->Last + 1, Break);
            if (range->Kind != HintKind::Table && range->Kind != HintKind::ReturnTable) continue;
            for (std::uint32_t word = range->First; word < range->Last; word += 2)
                MarkTarget(WordTarget(*range, word), Absolute);
        }
    }

    std::uint32_t WordTarget(const HintedRange& range, std::uint32_t address) const {
        return image_.WordAt(address) + (range.Kind == HintKind::ReturnTable ? 1 : 0);
    }

    // An address built from two immediates gets a label when it has a line of its
    // own, and the two loads name it (#<L1234 / #>L1234 gives the same bytes). A load
    // that takes part in two different addresses keeps its number.
    void MarkBuiltAddresses() {
        std::map<std::uint32_t, ImmediateName> names;
        std::vector<std::uint32_t> torn;
        auto name = [&](std::uint32_t load, ImmediateName wanted) {
            const auto [place, added] = names.emplace(load, wanted);
            if (!added && (place->second.Address != wanted.Address || place->second.High != wanted.High))
                torn.push_back(load);
        };
        for (const BuiltAddress& built : AddressesBuiltFromImmediates(image_, map_)) {
            // The target of a pushed address is one byte on, which the loads cannot
            // name as a label of their own.
            if (built.Returned || !map_.Contains(built.Address)) continue;
            if (HolderOf(built.Address) || map_.Role(built.Address) == ByteRole::Fixed) continue;
            name(built.LowAt, {built.Address, false});
            name(built.HighAt, {built.Address, true});
        }
        for (std::uint32_t load : torn) names.erase(load);
        // Both halves or neither: a lone #<L1234 would still assemble, but reads as
        // though the other load had been missed.
        std::map<std::uint32_t, unsigned> halves;  // bit 0 the low byte's load, bit 1 the high byte's
        for (const auto& [load, named] : names) halves[named.Address] |= named.High ? 2U : 1U;
        for (const auto& [load, named] : names) {
            if (halves[named.Address] != 3U) continue;
            immediateNames_.emplace(load, named);
            Mark(named.Address, Break | Labelled);
        }
    }

    // The first overlap met at a place gives its comment.
    void MarkOverlaps() {
        for (const Overlap& overlap : map_.Overlaps()) {
            if (map_.Role(overlap.Address) == ByteRole::InstructionRest) {
                const std::uint32_t holder = map_.InstructionHolding(overlap.Address);
                if (!(MarksAt(holder) & EnteredInside))
                    overlapComments_.emplace(holder, "a path also enters at $" + HexWord(overlap.Address));
                Mark(holder, EnteredInside);
            } else {
                if (!(MarksAt(overlap.Address) & OverlapData))
                    overlapComments_.emplace(overlap.Address, "reached as code, but it runs into the instruction at $" +
                                                                  HexWord(overlap.Kept));
                Mark(overlap.Address, Break | OverlapData);
            }
        }
    }

    // The zero-page constants and the system names, together in address order.
    void WriteConstants() {
        std::multimap<std::uint32_t, std::string> constants;
        for (std::uint32_t address : hintConstants_)
            constants.emplace(address, syntax_.ConstantDefinition(*hints_.NameOf(address), address));
        for (unsigned value = 0; value < zeroPageConstants_.size(); ++value)
            if (zeroPageConstants_[value])
                constants.emplace(value, syntax_.ConstantDefinition(ZeroPageName(value), value));
        for (const auto& [address, name] : systemConstants_)
            constants.emplace(address, syntax_.ConstantDefinition(name, address));
        // A name of the hints that is also the C64's for the same address comes twice.
        std::set<std::string> written;
        for (const auto& [address, line] : constants)
            if (written.insert(line).second) file_.Line(line);
        if (!constants.empty()) file_.Line("");
    }

    const SystemName* UsableSystemName(std::uint32_t target) const {
        return systemNames_ ? FindSystemName(target) : nullptr;
    }

    static std::string ZeroPageName(unsigned value) { return "ZP_" + HexByte(value); }

    std::string LabelName(std::uint32_t address) const {
        if (const std::string* name = hints_.NameOf(address)) return *name;
        return startLabel_ && *startLabel_ == address ? std::string("START") : "L" + HexWord(address);
    }

    // How an operand names its target: a label, a label and an offset into an
    // instruction, a system name (with an offset into its bytes), a zero-page
    // constant, or empty when the number stays.
    std::string TargetName(std::uint32_t target, AddressingMode mode) const {
        if (map_.Contains(target) && NamesAddress(mode)) {
            const std::optional<std::uint32_t> holder = HolderOf(target);
            if (!holder) return LabelName(target);
            return LabelName(*holder) + "+" + std::to_string(target - *holder);
        }
        if (const std::string* name = HintName(target)) return *name;
        if (const SystemName* name = UsableSystemName(target))
            return syntax_.Name(name->Name) + SystemNameText(target).substr(name->Name.size());
        if (ShortensToZeroPage(mode) && target < 0x100) return ZeroPageName(target);
        return {};
    }

    void StartLine(std::uint32_t address) {
        lineAddress_ = address;
        line_.clear();
        if (MarksAt(address) & Labelled) line_ = syntax_.LabelDefinition(LabelName(address));
        line_.resize(std::max(line_.size() + 1, LabelColumnWidth), ' ');
    }

    void AddComment(std::string_view comment) {
        line_.resize(std::max(line_.size() + 1, CommentColumn), ' ');
        line_ += "; ";
        line_ += comment;
    }

    void EndLine() {
        if (lineAddress_) {
            if (const auto comment = lineComments_.find(*lineAddress_); comment != lineComments_.end())
                AddComment(comment->second);
            lineAddress_.reset();
        }
        if (line_.size() > MaxLineLength) line_.resize(MaxLineLength);
        file_.Line(line_);
    }

    std::uint32_t WriteInstruction(std::uint32_t address) {
        const DecodedOpcode decoded = DecodeOpcode(image_[static_cast<std::uint16_t>(address)]);
        StartLine(address);
        std::string name;
        const std::uint32_t target = OperandTarget(image_, address, decoded.Mode);
        if (NamesAddress(decoded.Mode) || NamesPointer(decoded.Mode)) name = TargetName(target, decoded.Mode);
        if (const auto immediate = immediateNames_.find(address); immediate != immediateNames_.end()) {
            line_ += MnemonicText(decoded.Mnemonic);
            line_ += immediate->second.High ? " #>" : " #<";
            line_ += LabelName(immediate->second.Address);
        } else if (name.empty()) {
            line_ += syntax_.PlainInstruction(
                FormatInstructionSource(image_, static_cast<std::uint16_t>(address)).Text(), decoded.Mode);
        } else {
            const bool keepAbsolute = syntax_.KeepsAbsolute(decoded, target);
            line_ += MnemonicText(decoded.Mnemonic);
            if (keepAbsolute) line_ += syntax_.Rules().AbsoluteAfterMnemonic;
            line_ += ' ';
            if (keepAbsolute) line_ += syntax_.Rules().AbsoluteBeforeOperand;
            if (decoded.Mode == Indirect || NamesPointer(decoded.Mode)) line_ += '(';
            line_ += name;
            if (decoded.Mode == AbsoluteX || decoded.Mode == IndexedIndirect) line_ += ",X";
            if (decoded.Mode == Indirect || NamesPointer(decoded.Mode)) line_ += ')';
            if (decoded.Mode == AbsoluteY || decoded.Mode == IndirectIndexed) line_ += ",Y";
        }
        if (MarksAt(address) & EnteredInside) AddComment(overlapComments_.at(address));
        EndLine();
        return static_cast<std::uint32_t>(decoded.Length);
    }

    // The bytes from the address that one data line may take: up to a label, an
    // instruction or the end of the range, and no more than a line and the text run
    // after it need.
    std::span<const std::uint8_t> DataBytes(std::uint32_t address) {
        std::uint32_t count = 1;
        while (count < LongestTextRun + BytesPerDataLine && address + count <= end_ &&
               map_.Role(address + count) == ByteRole::Data && !(MarksAt(address + count) & Break))
            ++count;
        return std::span(image_.Bytes).subspan(address, count);
    }

    std::uint32_t WriteData(std::uint32_t address) {
        const bool plainData = map_.Role(address) == ByteRole::Data && !(MarksAt(address) & OverlapData) &&
                               !(stub_ && address == stub_->EndLink);
        const std::span<const std::uint8_t> following =
            plainData ? DataBytes(address) : std::span<const std::uint8_t>();
        // A run goes on over several lines once it has been found at its start.
        if (plainData && address >= textRunEnd_) {
            if (const std::optional<TextRun> run = syntax_.Text().RunAt(following)) {
                textRunEnd_ = address + static_cast<std::uint32_t>(run->Length);
                textRunEncoding_ = run->Encoding;
            }
        }
        const bool inText = plainData && address < textRunEnd_;
        if (inText && textRunEncoding_ != TextEncoding::Petscii) {
            const auto count =
                static_cast<std::uint32_t>(std::min<std::size_t>(textRunEnd_ - address, TextCharactersPerLine));
            const SourceDialect::TextLines text = syntax_.TextStatement(textRunEncoding_, following.first(count));
            if (!text.Before.empty()) file_.Line(std::string(LabelColumnWidth, ' ') + text.Before);
            StartLine(address);
            const std::string& directive = text.Statement;
            line_ += directive;
            // .ASC keeps the bytes, so its letters are in the case opposite to what
            // the C64 shows.
            if (textRunEncoding_ == TextEncoding::Asc) {
                const std::string shown = PetsciiAsShown(following.first(count));
                if (!directive.ends_with('"' + shown + '"')) AddComment(shown);
            }
            EndLine();
            if (!text.After.empty()) file_.Line(std::string(LabelColumnWidth, ' ') + text.After);
            return count;
        }

        std::uint32_t count = 0;
        do {
            ++count;
        } while (count < BytesPerDataLine && address + count <= end_ &&
                 map_.Role(address + count) != ByteRole::InstructionStart && !(MarksAt(address + count) & Break) &&
                 (inText ? address + count < textRunEnd_
                         : count >= following.size() || !syntax_.Text().RunAt(following.subspan(count))));

        StartLine(address);
        line_ += syntax_.Rules().ByteDirective;
        line_ += ' ';
        unsigned printable = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t byte = image_[static_cast<std::uint16_t>(address + i)];
            if (i > 0) line_ += ',';
            line_ += '$';
            line_ += HexByte(byte);
            if (PrintablePetscii(byte)) ++printable;
        }
        if (MarksAt(address) & OverlapData) {
            AddComment(overlapComments_.at(address));
        } else if (stub_ && address == stub_->EndLink) {
            AddComment("end of the BASIC program");
        } else if (inText || (map_.Role(address) == ByteRole::Data && 2 * printable >= count)) {
            AddComment(PetsciiAsShown(std::span(image_.Bytes).subspan(address, count)));
        }
        EndLine();
        return count;
    }

    // The bytes of a hinted range from the address up to the next line break.
    std::span<const std::uint8_t> HintedBytes(std::uint32_t address, const HintedRange& range) {
        std::uint32_t count = 1;
        while (address + count <= range.Last && !(MarksAt(address + count) & Break)) ++count;
        return std::span(image_.Bytes).subspan(address, count);
    }

    std::uint32_t WriteHintedData(std::uint32_t address, const HintedRange& range) {
        const std::span<const std::uint8_t> bytes = HintedBytes(address, range);
        if (range.Kind == HintKind::Petscii || range.Kind == HintKind::Screen)
            return WriteHintedText(address, range, bytes);
        // A line break inside a word would split it: that byte goes alone.
        if ((address - range.First) % 2 != 0 || bytes.size() < 2) return WriteByteLine(address, bytes.first(1));
        std::vector<std::string> words;
        for (std::uint32_t at = address; at + 1 < address + bytes.size() && words.size() < BytesPerDataLine / 2;
             at += 2)
            words.push_back(WordItem(range, at));
        StartLine(address);
        line_ += WordsLine(words);
        EndLine();
        return 2 * static_cast<std::uint32_t>(words.size());
    }

    // A word of a table is its target's name (less one for RTS) where it has one.
    std::string WordItem(const HintedRange& range, std::uint32_t address) const {
        if (range.Kind != HintKind::Words) {
            const std::string name = TargetName(WordTarget(range, address), Absolute);
            if (!name.empty()) return range.Kind == HintKind::ReturnTable ? name + "-1" : name;
        }
        return "$" + HexWord(image_.WordAt(address));
    }

    std::string WordsLine(const std::vector<std::string>& items) const {
        std::string line = std::string(syntax_.Rules().WordDirective) + " ";
        for (std::size_t i = 0; i < items.size(); ++i) line += (i > 0 ? "," : "") + items[i];
        return line;
    }

    std::uint32_t WriteHintedText(std::uint32_t address, const HintedRange& range,
                                  std::span<const std::uint8_t> bytes) {
        const TextRun piece = HintedTextPiece(range, bytes, syntax_.Text());
        const auto text = bytes.first(piece.Length);
        if (piece.Encoding == TextEncoding::Petscii) return WriteByteLine(address, text, PetsciiAsShown(text));
        const SourceDialect::TextLines lines = syntax_.TextStatement(piece.Encoding, text);
        if (!lines.Before.empty()) file_.Line(std::string(LabelColumnWidth, ' ') + lines.Before);
        StartLine(address);
        line_ += lines.Statement;
        const std::string shown = PetsciiAsShown(text);
        if (piece.Encoding == TextEncoding::Asc && !lines.Statement.ends_with('"' + shown + '"')) AddComment(shown);
        EndLine();
        if (!lines.After.empty()) file_.Line(std::string(LabelColumnWidth, ' ') + lines.After);
        return static_cast<std::uint32_t>(piece.Length);
    }

    std::uint32_t WriteByteLine(std::uint32_t address, std::span<const std::uint8_t> bytes,
                                std::string_view comment = {}) {
        StartLine(address);
        line_ += syntax_.ByteStatement(bytes);
        if (!comment.empty()) AddComment(comment);
        EndLine();
        return static_cast<std::uint32_t>(bytes.size());
    }

    void WriteBody() {
        std::size_t nextStubLine = 0;
        std::uint32_t address = start_;
        while (address <= end_) {
            if (stub_ && nextStubLine < stub_->Lines.size() && stub_->Lines[nextStubLine].Address == address) {
                line_ = "; " + stub_->Lines[nextStubLine++].Text;
                EndLine();
            }
            const HintedRange* range = hints_.RangeAt(address);
            if (map_.Role(address) == ByteRole::InstructionStart)
                address += WriteInstruction(address);
            else if (range != nullptr && range->Kind != HintKind::Bytes)
                address += WriteHintedData(address, *range);
            else
                address += WriteData(address);
        }
    }

    const MemoryImage& image_;
    LineSink& file_;
    std::uint32_t start_;
    std::uint32_t end_;
    bool systemNames_;
    SourceDialect syntax_;
    CodeMap map_;
    HintLayout hints_;
    std::vector<std::uint8_t> marks_;
    std::optional<BasicStub> stub_;
    std::optional<std::uint32_t> startLabel_;
    std::array<bool, 256> zeroPageConstants_{};
    std::map<std::uint32_t, std::string_view> systemConstants_;
    std::map<std::uint32_t, std::string> overlapComments_;
    std::set<std::uint32_t> hintConstants_;
    std::map<std::uint32_t, std::string> lineComments_;
    std::optional<std::uint32_t> lineAddress_;
    struct ImmediateName {
        std::uint32_t Address;
        bool High;
    };
    std::map<std::uint32_t, ImmediateName> immediateNames_;  // by the load's address
    std::uint32_t textRunEnd_ = 0;
    TextEncoding textRunEncoding_ = TextEncoding::Petscii;
    std::string line_;
};

}  // namespace

std::vector<HintWarning> WriteLabelledSource(const MemoryImage& image, const DisassemblerSettings& settings,
                                             LineSink& file) {
    return SourceWriter(image, settings, file).Write(settings.EntryPoints);
}

}  // namespace dormik

/*
 * Turns the parsed hints into claims on a code map, and afterwards reports the ones the walk did
 * not bear out. Prepare goes through the hints in file order, so where two clash the earlier one
 * stands and the later one is dropped with a warning. Entry points and table targets are handed to
 * the walk through the entries list and also kept in expected_, which Check compares with the map
 * once the walk is over. The range and name lookups serve the writing of the source, and Check
 * must run before names are used there, because it removes those that fall inside an instruction
 * or a word.
 */
#include "disassembler/hint_layout.h"

#include <algorithm>
#include <span>

#include "common/hex_text.h"
#include "disassembler/system_names.h"

namespace dormik {

namespace {

std::string Address(std::uint32_t address) { return "$" + HexWord(address); }

std::string RangeText(const Hint& hint) {
    return hint.First == hint.Last ? Address(hint.First) : Address(hint.First) + "-" + Address(hint.Last);
}

// Ranges of these kinds are cut into two-byte units counted from their first address. The
// even-size test in AddData and the odd-offset test in InsideWord both rest on this.
bool IsWordKind(HintKind kind) {
    return kind == HintKind::Words || kind == HintKind::Table || kind == HintKind::ReturnTable;
}

// PETSCII text is what the C64 prints and the control codes that go with it (return,
// colours, cursor moves, the 0 that ends a text); the graphics characters are not.
bool IsPetsciiTextByte(std::uint8_t byte) { return PrintablePetscii(byte) || (byte & 0x7F) < 0x20; }

const SystemName* SystemNameCalled(std::string_view name) {
    for (const SystemName& entry : SystemNames())
        if (entry.Name == name) return &entry;
    return nullptr;
}

}  // namespace

// Expects at least one byte. The result is at least one byte long too, so a caller that advances
// by its length makes progress.
TextRun HintedTextPiece(const HintedRange& range, std::span<const std::uint8_t> bytes,
                        const TextDirectives& directives) {
    constexpr std::size_t BytesPerLine = 8;
    bytes = bytes.first(std::min(bytes.size(), TextCharactersPerLine));
    auto longest = [&](std::span<const std::uint8_t> text) {
        // The encoding of a screen range was settled for the whole range by AddData, so just the
        // length is open here.
        if (range.Kind == HintKind::Screen) return TextRun{range.Encoding, directives.Prefix(range.Encoding, text)};
        const std::size_t plain = directives.Prefix(TextEncoding::Text, text);
        const std::size_t asc = directives.Prefix(TextEncoding::Asc, text);
        // On a tie the plain text directive wins; .ASC is taken only when it reaches further.
        return plain >= asc ? TextRun{TextEncoding::Text, plain} : TextRun{TextEncoding::Asc, asc};
    };
    // A length of 0 means that no directive can write the first byte. The loop below then gathers
    // bytes until a directive could start, the line holds 8 or the bytes run out: with two
    // unwritable bytes before a text, count ends at 2 and the text begins on the next call.
    if (const TextRun run = longest(bytes); run.Length > 0) return run;
    // What the assembler has no directive for stays .BYTE lines.
    std::size_t count = 1;
    while (count < bytes.size() && count < BytesPerLine && longest(bytes.subspan(count)).Length == 0) ++count;
    return {TextEncoding::Petscii, count};
}

// Testing the two ends is enough because the program is one unbroken range. The warning is given
// here, so callers simply skip the hint.
bool HintLayout::InProgram(const Hint& hint, const CodeMap& map) {
    if (map.Contains(hint.First) && map.Contains(hint.Last)) return true;
    Warn(hint, RangeText(hint) + " lies outside the program " + Address(map.Start()) + "-" + Address(map.End()));
    return false;
}

// Runs once, before the walk. Claims take effect at once, so each hint is tested against what the
// hints above it have already fixed or claimed.
void HintLayout::Prepare(const MemoryImage& image, CodeMap& map, std::optional<std::uint32_t> startLabel,
                         std::vector<std::uint16_t>& entries) {
    for (const Hint& hint : hints_) {
        switch (hint.Kind) {
            case HintKind::Entry:
                if (!InProgram(hint, map)) break;
                entries.push_back(hint.First);
                // Giving the same address twice marks this as an entry rather than a table word;
                // Check picks its wording by that.
                expected_.push_back({hint.Line, hint.First, hint.First});
                break;
            // No InProgram test here: a label may name an address outside the program.
            case HintKind::Label: AddName(hint, startLabel); break;
            case HintKind::Code:
                if (InProgram(hint, map)) AddCode(image, map, hint);
                break;
            case HintKind::Comment:
                if (!InProgram(hint, map)) break;
                // Several comments for one address are joined in file order, separated by "; ".
                if (comments_.contains(hint.First))
                    comments_[hint.First] += "; " + hint.Text;
                else
                    comments_[hint.First] = hint.Text;
                break;
            default:
                if (InProgram(hint, map)) AddData(image, map, hint, entries);
                break;
        }
    }
}

// Every test comes before the first store, so a refused label leaves the three name maps as they
// were. One address has one name and one name has one address; even an exact repeat of an earlier
// label is warned about.
void HintLayout::AddName(const Hint& hint, std::optional<std::uint32_t> startLabel) {
    if (const auto named = names_.find(hint.First); named != names_.end()) {
        Warn(hint, Address(hint.First) + " is named " + named->second + " already (line " +
                       std::to_string(nameLines_.at(hint.First)) + ")");
        return;
    }
    if (const auto address = addressOfName_.find(hint.Text); address != addressOfName_.end()) {
        Warn(hint, "the name " + hint.Text + " is given to " + Address(address->second) + " already (line " +
                       std::to_string(nameLines_.at(address->second)) + ")");
        return;
    }
    // Naming the SYS target itself START is accepted, as that agrees with the name it gets anyway.
    if (hint.Text == "START" && startLabel && *startLabel != hint.First) {
        Warn(hint, "START is the name of the SYS target " + Address(*startLabel));
        return;
    }
    // With system names on, a C64 name may be given only to its own address; elsewhere one name
    // would stand for two addresses.
    if (const SystemName* system = systemNames_ ? SystemNameCalled(hint.Text) : nullptr) {
        if (system->Address != hint.First) {
            Warn(hint, hint.Text + " is the C64's name of " + Address(system->Address));
            return;
        }
    }
    names_[hint.First] = hint.Text;
    addressOfName_[hint.Text] = hint.First;
    nameLines_[hint.First] = hint.Line;
}

// The map does the decoding and claiming; this method only words the fault it returns. Other holds
// the start of the instruction that is in the way, Address the place where the claim failed.
void HintLayout::AddCode(const MemoryImage& image, CodeMap& map, const Hint& hint) {
    const CodeRangeClaim claim = map.ClaimRange(image, hint.First, hint.Last);
    const std::string range = "code " + RangeText(hint);
    switch (claim.Fault) {
        case CodeRangeFault::None: return;
        case CodeRangeFault::InvalidOpcode:
            Warn(hint, range + " runs into the invalid opcode $" +
                           HexByte(image[static_cast<std::uint16_t>(claim.Address)]) + " at " + Address(claim.Address));
            return;
        case CodeRangeFault::PastEnd:
            Warn(hint, range + ": the instruction at " + Address(claim.Address) + " runs past its end");
            return;
        case CodeRangeFault::IntoInstruction:
            Warn(hint, range + " runs into the instruction at " + Address(claim.Other));
            return;
        case CodeRangeFault::IntoData: Warn(hint, range + " runs into " + FixedBy(claim.Address)); return;
        case CodeRangeFault::BranchOutside:
            Warn(hint, range + ": the branch at " + Address(claim.Address) + " leaves the address space");
            return;
    }
}

// Meant for addresses whose role is Fixed. Before the walk only hinted data and the BASIC program
// are fixed, so an address that no hinted range holds belongs to the latter.
std::string HintLayout::FixedBy(std::uint32_t address) const {
    if (const HintedRange* range = RangeAt(address))
        return "the data of line " + std::to_string(rangeLines_.at(range->First)) + " at " + Address(address);
    return "the BASIC program at " + Address(address);
}

// All tests precede map.Fix, so a refused hint changes neither the map nor the entries.
void HintLayout::AddData(const MemoryImage& image, CodeMap& map, const Hint& hint,
                         std::vector<std::uint16_t>& entries) {
    // Last is included: $1000-$1003 holds 4 bytes, or two words.
    const std::uint32_t size = hint.Last - hint.First + 1;
    if (IsWordKind(hint.Kind) && size % 2 != 0) {
        Warn(hint, "words need an even number of bytes, " + RangeText(hint) + " holds " + std::to_string(size));
        return;
    }
    for (std::uint32_t at = hint.First; at <= hint.Last; ++at) {
        if (map.Role(at) == ByteRole::Fixed) {
            Warn(hint, RangeText(hint) + " overlaps " + FixedBy(at));
            return;
        }
        // Before the walk an instruction can only come from an earlier code hint.
        if (map.Role(at) != ByteRole::Data) {
            Warn(hint, RangeText(hint) + " overlaps the instruction at " + Address(map.InstructionHolding(at)));
            return;
        }
    }
    const std::span<const std::uint8_t> bytes = std::span(image.Bytes).subspan(hint.First, size);
    HintedRange range{hint.Kind, hint.First, hint.Last};
    // Warns about the first byte that fails the test and returns true, which makes the caller drop
    // the whole hint.
    auto misfit = [&](auto&& fits, std::string_view what) {
        const auto bad = std::find_if_not(bytes.begin(), bytes.end(), fits);
        if (bad == bytes.end()) return false;
        Warn(hint, "the byte $" + HexByte(*bad) + " at " + Address(hint.First + (bad - bytes.begin())) + " is no " +
                       std::string(what));
        return true;
    };
    if (hint.Kind == HintKind::Petscii && misfit(IsPetsciiTextByte, "PETSCII text")) return;
    if (hint.Kind == HintKind::Screen) {
        // One directive has to write the whole range. A range that needs both is refused, and one
        // that either could write gets .SCRU.
        auto writes = [&](TextEncoding encoding) { return DirectivePrefix(encoding, bytes) == bytes.size(); };
        if (writes(TextEncoding::ScreenUpper)) {
            range.Encoding = TextEncoding::ScreenUpper;
        } else if (writes(TextEncoding::ScreenLower)) {
            range.Encoding = TextEncoding::ScreenLower;
        } else {
            // The first byte that neither directive writes, for the message.
            const std::size_t upper = DirectivePrefix(TextEncoding::ScreenUpper, bytes);
            const std::size_t lower = DirectivePrefix(TextEncoding::ScreenLower, bytes);
            // Both prefixes fall short of the range here, so the index is valid. If .SCRU gets
            // through 3 bytes and .SCRL through 5, the byte at offset 5 is the one that stops
            // both.
            const std::size_t bad = std::max(upper, lower);
            Warn(hint, "the byte $" + HexByte(bytes[bad]) + " at " + Address(hint.First + bad) +
                           " is no screen code that .SCRU or .SCRL writes");
            return;
        }
    }
    // From here on the hint holds. ranges_ and rangeLines_ get the same key, which FixedBy relies
    // on when it looks up the line.
    map.Fix(hint.First, hint.Last);
    ranges_.emplace(hint.First, range);
    rangeLines_.emplace(hint.First, hint.Line);
    if (hint.Kind != HintKind::Table && hint.Kind != HintKind::ReturnTable) return;
    // RTS adds one to the address it pulls, so the word $1233 in such a table leads to $1234.
    const std::uint32_t less = hint.Kind == HintKind::ReturnTable ? 1 : 0;
    for (std::uint32_t at = hint.First; at < hint.Last; at += 2) {
        // The sum has 32 bits: $FFFF plus one becomes $10000 and does not wrap round to $0000.
        const std::uint32_t target = image.WordAt(at) + less;
        // A table may point outside the program, say into the ROM. Such a word stays in the table
        // but gives the walk no entry.
        if (!map.Contains(target)) continue;
        entries.push_back(static_cast<std::uint16_t>(target));
        expected_.push_back({hint.Line, target, at});
    }
}

// Needs the finished map, since before the walk most targets are still plain data.
void HintLayout::Check(const CodeMap& map) {
    for (const Expected& expected : expected_) {
        const ByteRole role = map.Role(expected.Address);
        if (role == ByteRole::InstructionStart) continue;
        std::string what = expected.Word == expected.Address ? "entry " + Address(expected.Address)
                                                             : "the target " + Address(expected.Address) +
                                                                   " of the word at " + Address(expected.Word);
        if (role == ByteRole::InstructionRest)
            what += " lies inside the instruction at " + Address(map.InstructionHolding(expected.Address));
        else if (role == ByteRole::Fixed)
            what += " is data, not code";
        else
            what += " does not decode as code";
        warnings_.push_back({expected.Line, what});
    }
    // Erasing inside the loop works because erase returns the next iterator. The warning and the
    // removal from addressOfName_ need the name's text, so both come before it.
    for (auto named = names_.begin(); named != names_.end();) {
        const std::uint32_t address = named->first;
        std::string holder;
        if (map.Contains(address) && map.Role(address) == ByteRole::InstructionRest)
            holder = "the instruction at " + Address(map.InstructionHolding(address));
        else if (InsideWord(address))
            holder = "the word at " + Address(address - 1);
        if (holder.empty()) {
            ++named;
            continue;
        }
        warnings_.push_back({nameLines_.at(address), "the label " + named->second + " at " + Address(address) +
                                                         " lies inside " + holder + "; it is left out"});
        addressOfName_.erase(named->second);
        named = names_.erase(named);
    }
}

// Steps back from the first range that starts after the address. With ranges $1000-$100F and
// $2000-$20FF, $1010 finds the first one, whose end lies below it, so the answer is null. One
// candidate is enough because AddData lets no two ranges overlap.
const HintedRange* HintLayout::RangeAt(std::uint32_t address) const {
    auto after = ranges_.upper_bound(address);
    if (after == ranges_.begin()) return nullptr;
    const HintedRange& range = std::prev(after)->second;
    return address <= range.Last ? &range : nullptr;
}

bool HintLayout::InsideWord(std::uint32_t address) const {
    const HintedRange* range = RangeAt(address);
    return range != nullptr && IsWordKind(range->Kind) && (address - range->First) % 2 == 1;
}

// The pointer refers into names_ and holds until Check erases that name.
const std::string* HintLayout::NameOf(std::uint32_t address) const {
    const auto named = names_.find(address);
    return named == names_.end() ? nullptr : &named->second;
}

// Prepare and Check each add warnings in their own order, hence the sort; being stable, it keeps
// those of one line as they arose. The list is moved out, so take it once, after Check.
std::vector<HintWarning> HintLayout::TakeWarnings() {
    std::stable_sort(warnings_.begin(), warnings_.end(),
                     [](const HintWarning& a, const HintWarning& b) { return a.Line < b.Line; });
    return std::move(warnings_);
}

}  // namespace dormik

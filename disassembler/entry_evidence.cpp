#include "disassembler/entry_evidence.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "common/instruction_set.h"

namespace dormik {

using enum AddressingMode;

namespace {

// A trial walk that has not failed after so many instructions has shown enough.
constexpr unsigned TrialLimit = 400;
constexpr unsigned StrictMinimum = 3;
constexpr unsigned SweepMinimum = 8;
constexpr unsigned SweepJoiningMinimum = 4;
// How far into a routine the look for the return address goes.
constexpr unsigned RoutineHead = 10;
constexpr std::size_t UnnamedTableMinimum = 4;

std::uint8_t ByteAt(const MemoryImage& image, std::uint32_t address) {
    return image[static_cast<std::uint16_t>(address)];
}

bool EndsPath(std::uint8_t opcode) { return opcode == RtsOpcode || opcode == RtiOpcode || opcode == JmpIndirectOpcode; }

bool KeepsRegisters(Mnemonic mnemonic) {
    // Flags, the stack and comparisons: PHP / SEI / STA / STX / PLP is how a careful
    // program installs a vector.
    switch (mnemonic) {
        case Mnemonic::SEI:
        case Mnemonic::CLI:
        case Mnemonic::CLC:
        case Mnemonic::SEC:
        case Mnemonic::CLD:
        case Mnemonic::SED:
        case Mnemonic::CLV:
        case Mnemonic::NOP:
        case Mnemonic::PHP:
        case Mnemonic::PLP:
        case Mnemonic::PHA:
        case Mnemonic::CMP:
        case Mnemonic::CPX:
        case Mnemonic::CPY:
        case Mnemonic::BIT: return true;
        default: return false;
    }
}

bool IsStore(Mnemonic mnemonic) {
    return mnemonic == Mnemonic::STA || mnemonic == Mnemonic::STX || mnemonic == Mnemonic::STY;
}

// An assembler writes the zero-page form whenever there is one, so an absolute
// operand below $0100 with such a form is rare in code and common in data.
bool NeedlesslyAbsolute(const MemoryImage& image, std::uint32_t address, const DecodedOpcode& decoded) {
    if (image.WordAt(address + 1) >= 0x100) return false;
    AddressingMode shorter = Implied;
    if (decoded.Mode == Absolute) shorter = ZeroPage;
    if (decoded.Mode == AbsoluteX) shorter = ZeroPageX;
    if (decoded.Mode == AbsoluteY) shorter = ZeroPageY;
    return shorter != Implied && FindOpcode(decoded.Mnemonic, shorter).has_value();
}

// Code jumps to and calls into the range, the ROMs and RAM past the stack; a jump
// to zero page or the stack is how text such as "LO" ($4C $4F $00) decodes.
bool ImplausibleCall(const MemoryImage& image, const CodeMap& map, std::uint32_t address, std::uint8_t opcode) {
    if (opcode != JmpAbsoluteOpcode && opcode != JsrOpcode) return false;
    const std::uint32_t target = image.WordAt(address + 1);
    return !map.Contains(target) && target < 0x0200;
}

// The C64's vectors that hold a code address: IRQ, BRK, NMI and the KERNAL's other
// vectors of page 3, the BASIC vectors before them, and the processor's own at the top.
bool IsSystemVector(std::uint32_t address) { return (address >= 0x0300 && address <= 0x0333) || address >= 0xFFFA; }

}  // namespace

bool LooksLikeCode(const MemoryImage& image, const CodeMap& map, const std::vector<std::uint8_t>& knownData,
                   std::uint32_t start, CodeBar bar) {
    enum Seen : std::uint8_t { Unseen, Opcode, Operand };
    if (!map.Contains(start)) return false;
    // Trials come by the thousand, each short: what one reached is kept in marks for
    // the whole range that carry the trial's number, so no trial clears or allocates.
    struct TrialMarks {
        std::vector<std::uint32_t> Trial;
        std::vector<std::uint8_t> Seen;
        std::uint32_t Current = 0;
    };
    thread_local TrialMarks marks;
    const std::size_t size = map.End() - map.Start() + 1;
    if (marks.Trial.size() < size) {
        marks.Trial.assign(size, 0);
        marks.Seen.assign(size, Unseen);
        marks.Current = 0;
    }
    if (++marks.Current == 0) {
        std::fill(marks.Trial.begin(), marks.Trial.end(), 0);
        marks.Current = 1;
    }
    auto seenAt = [&](std::uint32_t address) -> std::uint8_t& {
        const std::size_t index = address - map.Start();
        if (marks.Trial[index] != marks.Current) {
            marks.Trial[index] = marks.Current;
            marks.Seen[index] = Unseen;
        }
        return marks.Seen[index];
    };
    std::vector<std::uint32_t> waiting{start};
    unsigned instructions = 0;
    bool joins = false;
    // A short walk passes the sweep's bar when it is one straight run into known
    // code: a routine's second entry (LDA #0 / TAX in front of the routine it runs
    // into, or a JMP to it), as a library links them and nothing calls. A few
    // instructions more pass when they also meet known code and leave the range
    // nowhere: the small routines that share their ends (BEQ RET1 / BMI RET1 /
    // LDX #0 / TXA / RTS).
    bool firstPath = true;
    bool runsIntoKnownCode = false;
    bool leavesRange = false;
    unsigned pathsDecoded = 0;
    while (!waiting.empty()) {
        std::uint32_t address = waiting.back();
        waiting.pop_back();
        bool pathDecoded = false;
        for (;;) {
            if (!map.Contains(address)) return false;
            const ByteRole role = map.Role(address);
            if (role == ByteRole::InstructionStart) {
                joins = true;
                runsIntoKnownCode |= firstPath;
                break;
            }
            const std::uint8_t use = knownData[address - map.Start()];
            if (role != ByteRole::Data || (use != Unused && !(bar == CodeBar::NamedTable && use == UsedSingly)))
                return false;
            if (seenAt(address) == Opcode) break;
            if (seenAt(address) == Operand) return false;
            const std::uint8_t opcode = ByteAt(image, address);
            const DecodedOpcode decoded = DecodeOpcode(opcode);
            if (decoded.Mnemonic == Mnemonic::None || opcode == BrkOpcode) return false;
            const auto length = static_cast<std::uint32_t>(decoded.Length);
            for (std::uint32_t at = address + 1; at < address + length; ++at)
                if (!map.Contains(at) || map.Role(at) != ByteRole::Data || knownData[at - map.Start()] == UsedAsTable ||
                    seenAt(at) != Unseen)
                    return false;
            if (bar != CodeBar::Plain &&
                (NeedlesslyAbsolute(image, address, decoded) || ImplausibleCall(image, map, address, opcode)))
                return false;
            seenAt(address) = Opcode;
            for (std::uint32_t at = address + 1; at < address + length; ++at) seenAt(at) = Operand;
            if (!pathDecoded) ++pathsDecoded;
            pathDecoded = true;
            if (++instructions >= TrialLimit) return true;
            if (EndsPath(opcode)) break;
            if (opcode == JmpAbsoluteOpcode) {
                const std::uint32_t target = image.WordAt(address + 1);
                if (!map.Contains(target)) {
                    leavesRange = true;
                    break;
                }
                address = target;
                continue;
            }
            if (opcode == JsrOpcode && map.Contains(image.WordAt(address + 1)))
                waiting.push_back(image.WordAt(address + 1));
            if (decoded.Mode == Relative)
                waiting.push_back(address + 2 +
                                  static_cast<std::uint32_t>(static_cast<std::int8_t>(ByteAt(image, address + 1))));
            address += length;
        }
        firstPath = false;
    }
    switch (bar) {
        case CodeBar::Plain: return instructions > 0;
        case CodeBar::Strict:
        case CodeBar::NamedTable: return instructions >= StrictMinimum || (instructions > 0 && joins);
        case CodeBar::Sweep:
            return instructions >= SweepMinimum || (runsIntoKnownCode && pathsDecoded == 1) ||
                   (joins && !leavesRange && instructions >= SweepJoiningMinimum);
    }
    return false;
}

void MarkKnownData(const MemoryImage& image, const CodeMap& map, std::uint32_t address,
                   std::vector<std::uint8_t>& known) {
    auto markData = [&](std::uint32_t at, DataUse use) {
        if (map.Contains(at) && map.Role(at) == ByteRole::Data)
            known[at - map.Start()] = std::max(known[at - map.Start()], static_cast<std::uint8_t>(use));
    };
    const std::uint8_t opcode = ByteAt(image, address);
    const DecodedOpcode decoded = DecodeOpcode(opcode);
    if (opcode == JmpAbsoluteOpcode || opcode == JsrOpcode) return;
    const std::uint32_t operand = image.WordAt(address + 1);
    if (decoded.Mode == Absolute) markData(operand, UsedSingly);
    if (decoded.Mode == AbsoluteX || decoded.Mode == AbsoluteY) markData(operand, UsedAsTable);
    if (decoded.Mode == Indirect) {
        markData(operand, UsedAsTable);
        markData(operand + 1, UsedAsTable);
    }
}

std::vector<std::uint8_t> KnownData(const MemoryImage& image, const CodeMap& map) {
    std::vector<std::uint8_t> known(map.End() - map.Start() + 1, Unused);
    for (std::uint32_t at = map.Start(); at <= map.End(); ++at) {
        if (map.Role(at) == ByteRole::Fixed) known[at - map.Start()] = UsedAsTable;
        if (map.Role(at) == ByteRole::InstructionStart) MarkKnownData(image, map, at, known);
    }
    return known;
}

bool ReadsInlineText(const MemoryImage& image, std::uint32_t routine) {
    struct Step {
        std::uint8_t Opcode;
        DecodedOpcode Decoded;
        std::uint16_t Operand;
    };
    std::vector<Step> steps;
    std::uint32_t address = routine;
    while (steps.size() < RoutineHead && address <= 0xFFFF) {
        const std::uint8_t opcode = ByteAt(image, address);
        const DecodedOpcode decoded = DecodeOpcode(opcode);
        if (decoded.Mnemonic == Mnemonic::None || address + static_cast<std::uint32_t>(decoded.Length) > 0x10000) break;
        const std::uint16_t operand = decoded.Length == 3   ? image.WordAt(address + 1)
                                      : decoded.Length == 2 ? ByteAt(image, address + 1)
                                                            : 0;
        steps.push_back({opcode, decoded, operand});
        if (EndsPath(opcode) || opcode == JmpAbsoluteOpcode || opcode == JsrOpcode || decoded.Mode == Relative) break;
        address += static_cast<std::uint32_t>(decoded.Length);
    }
    auto storesPulled = [&](std::size_t i) {
        return i + 1 < steps.size() && steps[i].Decoded.Mnemonic == Mnemonic::PLA &&
               steps[i + 1].Decoded.Mnemonic == Mnemonic::STA &&
               (steps[i + 1].Decoded.Mode == ZeroPage || steps[i + 1].Decoded.Mode == Absolute);
    };
    unsigned pushed = 0;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Mnemonic mnemonic = steps[i].Decoded.Mnemonic;
        if (mnemonic == Mnemonic::PHA || mnemonic == Mnemonic::PHP) ++pushed;
        if (storesPulled(i))
            for (std::size_t j = i + 2; j < steps.size(); ++j)
                if (storesPulled(j) && steps[j + 1].Operand == steps[i + 1].Operand + 1) return true;
        if (mnemonic == Mnemonic::TSX)
            for (std::size_t j = i + 1; j < steps.size() && j <= i + 3; ++j)
                if (steps[j].Decoded.Mode == AbsoluteX && !IsStore(steps[j].Decoded.Mnemonic) &&
                    (steps[j].Operand == 0x0101 + pushed || steps[j].Operand == 0x0102 + pushed))
                    return true;
    }
    return false;
}

std::vector<BuiltAddress> AddressesBuiltFromImmediates(const MemoryImage& image, const CodeMap& map) {
    // What each register holds is followed along straight code: its value and the
    // load that gave it.
    struct Held {
        std::uint8_t Value;
        std::uint32_t LoadAt;
    };
    struct Stored {
        std::uint32_t Location;
        Held From;
    };
    std::vector<BuiltAddress> built;
    auto add = [&](const Held& low, const Held& high, std::optional<std::uint32_t> vector, bool returned = false) {
        built.push_back(
            {low.LoadAt, high.LoadAt, low.Value | static_cast<std::uint32_t>(high.Value << 8), vector, returned});
    };
    std::array<std::optional<Held>, 3> held{};  // A, X, Y
    std::vector<Stored> stores;
    std::vector<std::optional<Held>> pushed;  // what PHA and PHP put on the stack, in order
    int previousLoad = -1;                    // the register of the immediate load right before, if any
    auto endPath = [&] {
        held = {};
        stores.clear();
        pushed.clear();
        previousLoad = -1;
    };
    for (std::uint32_t at = map.Start(); at <= map.End(); ++at) {
        if (map.Role(at) != ByteRole::InstructionStart) {
            if (map.Role(at) != ByteRole::InstructionRest) endPath();
            continue;
        }
        const std::uint8_t opcode = ByteAt(image, at);
        const DecodedOpcode decoded = DecodeOpcode(opcode);
        const Mnemonic mnemonic = decoded.Mnemonic;
        const int reg = mnemonic == Mnemonic::LDA || mnemonic == Mnemonic::STA   ? 0
                        : mnemonic == Mnemonic::LDX || mnemonic == Mnemonic::STX ? 1
                        : mnemonic == Mnemonic::LDY || mnemonic == Mnemonic::STY ? 2
                                                                                 : -1;
        int load = -1;
        if (reg >= 0 && !IsStore(mnemonic)) {
            const auto index = static_cast<std::size_t>(reg);
            held[index] = std::nullopt;
            if (decoded.Mode == Immediate) {
                held[index] = Held{ByteAt(image, at + 1), at};
                load = reg;
                // Two loads in a row that fill a pair of registers, the low byte in A
                // (or X beside Y): how a routine is handed an address (LDA #<X /
                // LDX #>X / JSR, LDX #<NAME / LDY #>NAME / JSR SETNAM).
                if (previousLoad >= 0 && previousLoad != load)
                    add(*held[static_cast<std::size_t>(std::min(previousLoad, load))],
                        *held[static_cast<std::size_t>(std::max(previousLoad, load))], std::nullopt);
            }
        } else if (reg >= 0 && (decoded.Mode == Absolute || decoded.Mode == ZeroPage)) {
            const std::uint32_t target = decoded.Mode == Absolute ? image.WordAt(at + 1) : ByteAt(image, at + 1);
            if (const auto value = held[static_cast<std::size_t>(reg)]) {
                // LDA #<X / STA v / LDA #>X / STA v+1 and the like, in either order;
                // every store of a known value is kept until the path ends.
                for (const Stored& store : stores) {
                    if (store.Location == target + 1) add(*value, store.From, target);
                    if (store.Location + 1 == target) add(store.From, *value, store.Location);
                }
                stores.push_back({target, *value});
            }
        } else if (mnemonic == Mnemonic::PHA || mnemonic == Mnemonic::PHP) {
            pushed.push_back(mnemonic == Mnemonic::PHA ? held[0] : std::nullopt);
        } else if (opcode == RtsOpcode && pushed.size() >= 2 && pushed[pushed.size() - 1] &&
                   pushed[pushed.size() - 2]) {
            // LDA #>X-1 / PHA / LDA #<X-1 / PHA / RTS goes to X: the low byte was pushed last.
            add(*pushed[pushed.size() - 1], *pushed[pushed.size() - 2], std::nullopt, true);
        } else if (reg < 0 && !KeepsRegisters(mnemonic)) {
            // Anything else may change a register (an indexed store does not).
            endPath();
        }
        previousLoad = load;
        if (EndsPath(opcode) || opcode == JmpAbsoluteOpcode || decoded.Mode == Relative) endPath();
    }
    return built;
}

namespace {

class EvidenceFinder {
public:
    EvidenceFinder(const MemoryImage& image, CodeMap& map, std::vector<std::uint16_t>& entries)
        : image_(image), map_(map), entries_(entries) {}

    void Run() {
        // New code may hold new evidence, so the finders run again until none adds
        // anything; the weakest, the sweep and the tables nothing reads, come only
        // when the others are done. Such a table is tried after the sweep: words
        // read from the operands of code not found yet point a byte or two into
        // real routines, and an entry taken there would hide the routine's start.
        bool grown = true;
        while (grown) {
            grown = false;
            while (FollowVectors() || FollowTables(false) || FollowSplitTables()) grown = true;
            grown = Sweep() || FollowTables(true);
        }
    }

private:
    bool Accept(std::uint32_t target, CodeBar bar) {
        if (!map_.Contains(target)) return false;
        if (map_.Role(target) == ByteRole::InstructionStart) return false;
        if (!LooksLikeCode(image_, map_, Known(), target, bar)) return false;
        entries_.push_back(static_cast<std::uint16_t>(target));
        claimed_.clear();
        map_.Trace(image_, {static_cast<std::uint16_t>(target)}, &claimed_);
        // Only the new instructions add uses, so the uses are brought up to date from
        // them rather than from the whole range: a program of many small routines
        // found one by one would otherwise cost the range once per routine.
        if (!known_.empty())
            for (std::uint32_t at : claimed_) MarkKnownData(image_, map_, at, known_);
        ++generation_;
        return true;
    }

    const std::vector<std::uint8_t>& Known() {
        if (known_.empty()) known_ = KnownData(image_, map_);
        return known_;
    }
    // A trial holds until the map grows: one from an older generation is tried again.
    bool PassesStrictTrial(std::uint32_t target) {
        if (strictTrials_.empty()) strictTrials_.assign(map_.End() - map_.Start() + 1, Trial{});
        Trial& trial = strictTrials_[target - map_.Start()];
        if (trial.Generation != generation_) {
            trial.Generation = generation_;
            trial.Passed = LooksLikeCode(image_, map_, Known(), target, CodeBar::Strict);
        }
        return trial.Passed;
    }

    // An address built from two immediates and stored into two consecutive
    // locations: a C64 vector holds a code address, any other one only when it
    // passes the stricter trial. One pushed and left by RTS is a jump to the byte
    // after it, with the stricter trial too.
    bool FollowVectors() {
        bool grown = false;
        if (built_.empty()) built_.assign(map_.End() - map_.Start() + 1, false);
        for (const BuiltAddress& built : AddressesBuiltFromImmediates(image_, map_)) {
            if (map_.Contains(built.Address)) built_[built.Address - map_.Start()] = true;
            if (built.Vector)
                grown |= Accept(built.Address, IsSystemVector(*built.Vector) ? CodeBar::Plain : CodeBar::Strict);
            if (built.Returned) grown |= Accept(built.Address + 1, CodeBar::Strict);
        }
        return grown;
    }

    // Words in a row of data, each an address (or, all of them, an address less one)
    // of what passes the strict trial or is known code: two when the code reads the
    // table, four different ones of the sweep's standard when nothing does (and
    // only with unnamedToo).
    bool FollowTables(bool unnamedToo) {
        bool grown = false;
        std::uint32_t at = map_.Start();
        while (at <= map_.End()) {
            if (map_.Role(at) != ByteRole::Data) {
                ++at;
                continue;
            }
            std::uint32_t runEnd = at;
            while (runEnd + 1 <= map_.End() && map_.Role(runEnd + 1) == ByteRole::Data) ++runEnd;
            for (std::uint32_t parity = 0; parity < 2; ++parity)
                for (std::uint32_t less = 0; less < 2; ++less)
                    grown |= FollowTablesIn(at + parity, runEnd, less, unnamedToo);
            at = runEnd + 1;
        }
        return grown;
    }

    bool Points(std::uint32_t word, std::uint32_t less, bool named = false) {
        const std::uint32_t target = word + less;
        if (!map_.Contains(target)) return false;
        if (map_.Role(target) == ByteRole::InstructionStart) return true;
        return named ? LooksLikeCode(image_, map_, Known(), target, CodeBar::NamedTable) : PassesStrictTrial(target);
    }

    bool FollowTablesIn(std::uint32_t from, std::uint32_t runEnd, std::uint32_t less, bool unnamedToo) {
        bool grown = false;
        auto isData = [&](std::uint32_t at) { return at <= runEnd && map_.Role(at) == ByteRole::Data; };
        for (std::uint32_t at = from; isData(at) && isData(at + 1);) {
            // A table that the code reads by its address is evidence enough for two
            // words; one that nothing names needs more, each passing the sweep's bar.
            // An address built from immediates names the table as well: cc65 hands its
            // tables of constructors to the routine that calls them that way.
            const bool named = Known()[at - map_.Start()] != Unused || Known()[at + 1 - map_.Start()] != Unused ||
                               built_[at - map_.Start()];
            if (!named && !unnamedToo) {
                at += 2;
                continue;
            }
            std::vector<std::uint32_t>& targets = targets_;
            targets.clear();
            std::uint32_t next = at;
            for (; isData(next) && isData(next + 1) && Points(image_.WordAt(next), less, named); next += 2)
                targets.push_back(image_.WordAt(next) + less);
            // Text that code names reads as words too ("%3u" is $3325 and a
            // letter); a table whose every byte is a character below $60 is text.
            auto textLike = [&](std::uint32_t byteAt) {
                const std::uint8_t byte = ByteAt(image_, byteAt);
                return byte >= 0x20 && byte <= 0x5F;
            };
            if (named && !targets.empty()) {
                bool text = true;
                for (std::uint32_t byteAt = at; byteAt < at + 2 * targets.size() && text; ++byteAt)
                    text = textLike(byteAt);
                if (text) targets.clear();
            }
            std::size_t fresh = 0;
            if (!named && targets.size() >= UnnamedTableMinimum) {
                // The operands of code not found yet also read as words into the code,
                // so words that nothing reads count only when enough point at new
                // code; and bitmaps and fonts repeat a word far more often than a
                // table of handlers does.
                std::vector<std::uint32_t> distinct = targets;
                std::sort(distinct.begin(), distinct.end());
                distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
                fresh = static_cast<std::size_t>(std::count_if(distinct.begin(), distinct.end(), [&](std::uint32_t t) {
                    return map_.Role(t) != ByteRole::InstructionStart;
                }));
            }
            if (named ? targets.size() >= 2 : fresh >= UnnamedTableMinimum) {
                for (std::uint32_t target : targets) {
                    if (named || map_.Role(target) == ByteRole::InstructionStart ||
                        LooksLikeCode(image_, map_, Known(), target, CodeBar::Sweep))
                        grown |= Accept(target, named ? CodeBar::NamedTable : CodeBar::Sweep);
                }
            }
            at = next + 2;
        }
        return grown;
    }

    // Tables of low bytes and of high bytes apart: two reads through the same index
    // close together (LDA low,X ... LDA high,X, in either order), the high table
    // behind the low one, no further than a table of 128 entries would reach.
    bool FollowSplitTables() {
        constexpr unsigned Window = 6;
        constexpr std::uint32_t LongestSplitTable = 128;
        std::vector<std::uint32_t> reads;  // the instructions, in address order
        for (std::uint32_t at = map_.Start(); at <= map_.End(); ++at)
            if (map_.Role(at) == ByteRole::InstructionStart) reads.push_back(at);
        bool grown = false;
        for (std::size_t i = 0; i < reads.size(); ++i) {
            for (std::size_t j = i + 1; j < reads.size() && j <= i + Window; ++j) {
                const std::uint8_t first = ByteAt(image_, reads[i]);
                if (ByteAt(image_, reads[j]) != first) continue;
                const DecodedOpcode decoded = DecodeOpcode(first);
                if (decoded.Mnemonic != Mnemonic::LDA || (decoded.Mode != AbsoluteX && decoded.Mode != AbsoluteY))
                    continue;
                const std::uint32_t a = image_.WordAt(reads[i] + 1);
                const std::uint32_t b = image_.WordAt(reads[j] + 1);
                const std::uint32_t low = std::min(a, b);
                const std::uint32_t high = std::max(a, b);
                if (high == low || high - low > LongestSplitTable || !map_.Contains(low)) continue;
                for (std::uint32_t less = 0; less < 2; ++less) grown |= FollowSplitTable(low, high, less);
            }
        }
        return grown;
    }

    bool FollowSplitTable(std::uint32_t low, std::uint32_t high, std::uint32_t less) {
        std::vector<std::uint32_t> targets;
        for (std::uint32_t k = 0; k < high - low && map_.Contains(high + k); ++k) {
            if (map_.Role(low + k) != ByteRole::Data || map_.Role(high + k) != ByteRole::Data) break;
            const auto word = static_cast<std::uint32_t>(ByteAt(image_, low + k) | (ByteAt(image_, high + k) << 8));
            if (!Points(word, less)) break;
            targets.push_back(word + less);
        }
        if (targets.size() < 2) return false;
        bool grown = false;
        for (std::uint32_t target : targets) grown |= Accept(target, CodeBar::Strict);
        return grown;
    }

    // Code that nothing names: only right behind a path's last instruction, where a
    // linker puts the next routine.
    bool Sweep() {
        bool grown = false;
        for (std::uint32_t at = map_.Start() + 1; at <= map_.End(); ++at) {
            if (map_.Role(at) != ByteRole::Data) continue;
            const bool afterReturn = map_.Role(at - 1) == ByteRole::InstructionStart;
            const std::uint8_t last = ByteAt(image_, at - 1);
            const bool afterJump = at - map_.Start() >= 3 && map_.Role(at - 3) == ByteRole::InstructionStart &&
                                   ByteAt(image_, at - 3) == JmpAbsoluteOpcode;
            if (!(afterReturn && (last == RtsOpcode || last == RtiOpcode)) && !afterJump) continue;
            grown |= Accept(at, CodeBar::Sweep);
        }
        return grown;
    }

    const MemoryImage& image_;
    CodeMap& map_;
    std::vector<std::uint16_t>& entries_;
    struct Trial {
        std::uint32_t Generation = 0;
        bool Passed = false;
    };
    std::vector<std::uint8_t> known_;
    std::vector<std::uint32_t> claimed_;
    // Starts at 1, so that no trial is taken for done before it is made.
    std::uint32_t generation_ = 1;
    std::vector<Trial> strictTrials_;
    std::vector<bool> built_;  // the addresses built from immediates, by offset in the range
    std::vector<std::uint32_t> targets_;
};

}  // namespace

void FollowEvidence(const MemoryImage& image, CodeMap& map, std::vector<std::uint16_t>& entries) {
    EvidenceFinder(image, map, entries).Run();
}

}  // namespace dormik

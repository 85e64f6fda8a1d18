#pragma once
// Which bytes of a range are instructions: the program is followed from its entry
// points along every path an instruction can take, and each byte reached as an
// instruction is marked as one. Everything else is data.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "common/memory_image.h"

namespace dormik {

enum class ByteRole : std::uint8_t {
    Data,
    Fixed,             // data that no path may take as code (a BASIC program)
    InstructionStart,  // the opcode of an instruction that was reached
    InstructionRest,   // an operand byte of such an instruction
};

// Why a range could not be taken as instructions one after the other.
enum class CodeRangeFault : std::uint8_t {
    None,
    InvalidOpcode,    // at Address
    PastEnd,          // the instruction at Address runs past the range's end
    IntoInstruction,  // the byte at Address belongs to the instruction at Other
    IntoData,         // the byte at Address is Fixed
    BranchOutside,    // the branch at Address leaves $0000-$FFFF
};

struct CodeRangeClaim {
    CodeRangeFault Fault = CodeRangeFault::None;
    std::uint32_t Address = 0;
    std::uint32_t Other = 0;
};

// A place a path reached as an instruction but that could not be one because it
// overlaps an instruction reached before.
struct Overlap {
    std::uint32_t Address;  // where the path arrived
    std::uint32_t Kept;     // the start of the instruction that was kept
};

class CodeMap {
public:
    CodeMap(std::uint32_t start, std::uint32_t end);

    std::uint32_t Start() const { return start_; }
    std::uint32_t End() const { return end_; }
    bool Contains(std::uint32_t address) const { return address >= start_ && address <= end_; }
    ByteRole Role(std::uint32_t address) const { return roles_[address - start_]; }
    // The start of the instruction that holds an address of role InstructionRest.
    std::uint32_t InstructionHolding(std::uint32_t address) const;
    const std::vector<Overlap>& Overlaps() const { return overlaps_; }

    // Marks start..end as Fixed; done before the walk.
    void Fix(std::uint32_t start, std::uint32_t end);
    // Follows the program from each entry point in turn. Entry points outside the
    // range are passed over. The start of each instruction claimed goes to claimed
    // when it is given, so a caller can bring what it derived up to date.
    void Trace(const MemoryImage& image, const std::vector<std::uint16_t>& entries,
               std::vector<std::uint32_t>* claimed = nullptr);
    // Claims first..last (inside the range) as instructions one after the other
    // when each can be one among the bytes still free, then follows the paths that
    // leave them; on a fault nothing is claimed.
    CodeRangeClaim ClaimRange(const MemoryImage& image, std::uint32_t first, std::uint32_t last);
    // Routines inside the range for which this holds read the text that follows a
    // JSR to them: that text, up to its 0, is Fixed, and the path goes on after it.
    void SkipTextAfterCallsTo(std::function<bool(std::uint32_t)> readsText) { readsText_ = std::move(readsText); }

private:
    // Claims the instruction at address when it can be one; false ends the path.
    bool Claim(const MemoryImage& image, std::uint32_t address);
    // Follows the paths waiting, latest first, as far as they go.
    void Walk(const MemoryImage& image, std::vector<std::uint32_t>& waiting, std::vector<std::uint32_t>* claimed);
    // For the instruction claimed at address: puts the other ways it may go onto
    // waiting and gives the address where its path goes on, nothing when it ends.
    std::optional<std::uint32_t> Follow(const MemoryImage& image, std::uint32_t address,
                                        std::vector<std::uint32_t>& waiting);
    // Fixes the text from address to its 0 and gives the address after it; nothing
    // when no 0 follows soon among bytes still free.
    std::optional<std::uint32_t> SkipText(const MemoryImage& image, std::uint32_t address);

    std::uint32_t start_;
    std::uint32_t end_;
    std::vector<ByteRole> roles_;
    std::vector<Overlap> overlaps_;
    std::function<bool(std::uint32_t)> readsText_;
};

}  // namespace dormik

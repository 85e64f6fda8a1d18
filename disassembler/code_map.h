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
    // Routines inside the range for which this holds read the text that follows a
    // JSR to them: that text, up to its 0, is Fixed, and the path goes on after it.
    void SkipTextAfterCallsTo(std::function<bool(std::uint32_t)> readsText) { readsText_ = std::move(readsText); }

private:
    // Claims the instruction at address when it can be one; false ends the path.
    bool Claim(const MemoryImage& image, std::uint32_t address);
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

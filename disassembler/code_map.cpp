#include "disassembler/code_map.h"

#include "common/instruction_set.h"

namespace dormik {

using enum AddressingMode;

namespace {

// Addresses are kept wider than 16 bits: a branch whose target lies past $FFFF or
// before $0000 cannot be written as an address, so it is no instruction here.
std::int64_t BranchTarget(const MemoryImage& image, std::uint32_t address) {
    const auto offset = static_cast<std::int8_t>(image[static_cast<std::uint16_t>(address + 1)]);
    return static_cast<std::int64_t>(address) + 2 + offset;
}

}  // namespace

CodeMap::CodeMap(std::uint32_t start, std::uint32_t end)
    : start_(start), end_(end), roles_(end - start + 1, ByteRole::Data) {}

std::uint32_t CodeMap::InstructionHolding(std::uint32_t address) const {
    while (Role(address) != ByteRole::InstructionStart) --address;
    return address;
}

void CodeMap::Fix(std::uint32_t start, std::uint32_t end) {
    for (std::uint32_t at = start; at <= end; ++at)
        if (Contains(at)) roles_[at - start_] = ByteRole::Fixed;
}

bool CodeMap::Claim(const MemoryImage& image, std::uint32_t address) {
    const ByteRole role = Role(address);
    if (role == ByteRole::InstructionRest) overlaps_.push_back({address, InstructionHolding(address)});
    if (role != ByteRole::Data) return false;

    const std::uint8_t opcode = image[static_cast<std::uint16_t>(address)];
    const DecodedOpcode decoded = DecodeOpcode(opcode);
    if (decoded.Mnemonic == Mnemonic::None) return false;
    const auto length = static_cast<std::uint32_t>(decoded.Length);
    if (address + length - 1 > end_) return false;
    if (decoded.Mode == Relative) {
        const std::int64_t target = BranchTarget(image, address);
        if (target < 0 || target > 0xFFFF) return false;
    }
    for (std::uint32_t at = address + 1; at < address + length; ++at) {
        const ByteRole rest = Role(at);
        if (rest == ByteRole::InstructionStart || rest == ByteRole::InstructionRest) {
            overlaps_.push_back({address, rest == ByteRole::InstructionStart ? at : InstructionHolding(at)});
            return false;
        }
        if (rest == ByteRole::Fixed) return false;
    }
    roles_[address - start_] = ByteRole::InstructionStart;
    for (std::uint32_t at = address + 1; at < address + length; ++at) roles_[at - start_] = ByteRole::InstructionRest;
    return true;
}

std::optional<std::uint32_t> CodeMap::SkipText(const MemoryImage& image, std::uint32_t address) {
    constexpr std::uint32_t LongestText = 255;
    for (std::uint32_t at = address; at <= end_ && at - address < LongestText; ++at) {
        if (Role(at) != ByteRole::Data) return std::nullopt;
        if (image[static_cast<std::uint16_t>(at)] == 0) {
            Fix(address, at);
            return at + 1;
        }
    }
    return std::nullopt;
}

void CodeMap::Trace(const MemoryImage& image, const std::vector<std::uint16_t>& entries,
                    std::vector<std::uint32_t>* claimed) {
    std::vector<std::uint32_t> waiting(entries.rbegin(), entries.rend());
    Walk(image, waiting, claimed);
}

void CodeMap::Walk(const MemoryImage& image, std::vector<std::uint32_t>& waiting, std::vector<std::uint32_t>* claimed) {
    // Each path runs on to the next instruction as long as it can; the other way of
    // a branch and the target of a JSR wait, the latest first.
    while (!waiting.empty()) {
        std::uint32_t address = waiting.back();
        waiting.pop_back();
        while (Contains(address) && Claim(image, address)) {
            if (claimed != nullptr) claimed->push_back(address);
            const std::optional<std::uint32_t> next = Follow(image, address, waiting);
            if (!next) break;
            address = *next;
        }
    }
}

std::optional<std::uint32_t> CodeMap::Follow(const MemoryImage& image, std::uint32_t address,
                                             std::vector<std::uint32_t>& waiting) {
    const std::uint8_t opcode = image[static_cast<std::uint16_t>(address)];
    const DecodedOpcode decoded = DecodeOpcode(opcode);
    if (opcode == RtsOpcode || opcode == RtiOpcode || opcode == BrkOpcode || opcode == JmpIndirectOpcode)
        return std::nullopt;
    if (opcode == JmpAbsoluteOpcode) return image.WordAt(address + 1);
    if (opcode == JsrOpcode) {
        const std::uint32_t routine = image.WordAt(address + 1);
        waiting.push_back(routine);
        if (readsText_ && Contains(routine) && readsText_(routine)) return SkipText(image, address + 3);
    }
    if (decoded.Mode == Relative) waiting.push_back(static_cast<std::uint32_t>(BranchTarget(image, address)));
    return address + static_cast<std::uint32_t>(decoded.Length);
}

CodeRangeClaim CodeMap::ClaimRange(const MemoryImage& image, std::uint32_t first, std::uint32_t last) {
    std::vector<std::uint32_t> starts;
    for (std::uint32_t address = first; address <= last;) {
        // What is known of a byte comes before what it would decode as.
        auto known = [&](std::uint32_t at) -> std::optional<CodeRangeClaim> {
            const ByteRole role = Role(at);
            if (role == ByteRole::Fixed) return CodeRangeClaim{CodeRangeFault::IntoData, at, 0};
            if (role == ByteRole::Data) return std::nullopt;
            return CodeRangeClaim{CodeRangeFault::IntoInstruction, at,
                                  role == ByteRole::InstructionStart ? at : InstructionHolding(at)};
        };
        if (const std::optional<CodeRangeClaim> fault = known(address)) return *fault;
        const DecodedOpcode decoded = DecodeOpcode(image[static_cast<std::uint16_t>(address)]);
        if (decoded.Mnemonic == Mnemonic::None) return {CodeRangeFault::InvalidOpcode, address, 0};
        const auto length = static_cast<std::uint32_t>(decoded.Length);
        if (address + length - 1 > last) return {CodeRangeFault::PastEnd, address, 0};
        for (std::uint32_t at = address + 1; at < address + length; ++at)
            if (const std::optional<CodeRangeClaim> fault = known(at)) return *fault;
        if (decoded.Mode == Relative) {
            const std::int64_t target = BranchTarget(image, address);
            if (target < 0 || target > 0xFFFF) return {CodeRangeFault::BranchOutside, address, 0};
        }
        starts.push_back(address);
        address += length;
    }
    std::vector<std::uint32_t> waiting;
    for (std::uint32_t address : starts) Claim(image, address);
    for (auto start = starts.rbegin(); start != starts.rend(); ++start)
        if (const std::optional<std::uint32_t> next = Follow(image, *start, waiting)) waiting.push_back(*next);
    Walk(image, waiting, nullptr);
    return {};
}

}  // namespace dormik

#pragma once
// Entry points that the program itself gives away, found after the first walk: an
// address built from two immediates and stored into a vector, tables of addresses
// (or of addresses less one, for RTS) in the data, whole or split into low and high
// bytes, and, last, runs of bytes left over that look like code beyond doubt. Each
// candidate is walked on trial first and kept only when everything it reaches
// decodes as instructions that run into no invalid opcode, no known data and no
// middle of a known instruction; the weaker the evidence, the stricter the trial.

#include <cstdint>
#include <optional>
#include <vector>

#include "common/memory_image.h"
#include "disassembler/code_map.h"

namespace dormik {

// How much a trial walk demands of what it reaches.
enum class CodeBar : std::uint8_t {
    Plain,   // decodes cleanly along every path
    Strict,  // also no absolute operand below $0100 that has a zero-page form, no
             // JMP or JSR to below $0200 outside the range, and at least three new
             // instructions unless it joins known code
    Sweep,   // Strict, and at least eight new instructions of its own
    // Strict, for what a table that the code names points at: there an opcode may
    // also be a byte that the code uses as a variable, since cc65 puts its variables
    // over the start-up code that has run by then.
    NamedTable,
};

// How the instructions found so far use a byte of data.
enum DataUse : std::uint8_t {
    Unused = 0,
    UsedSingly = 1,   // named by a plain operand: a variable, or an operand that the
                      // code changes, so no opcode, but maybe an operand
    UsedAsTable = 2,  // reached through an index or a JMP (...): no part of code
};

// Whether the walk from start, over the bytes the map still holds as data, meets the
// bar. knownData holds the DataUse of each byte (indexed from the map's start).
bool LooksLikeCode(const MemoryImage& image, const CodeMap& map, const std::vector<std::uint8_t>& knownData,
                   std::uint32_t start, CodeBar bar);

// The DataUse of each byte of the range by the instructions found so far.
std::vector<std::uint8_t> KnownData(const MemoryImage& image, const CodeMap& map);
// Adds what the instruction at address uses to known, as KnownData does.
void MarkKnownData(const MemoryImage& image, const CodeMap& map, std::uint32_t address,
                   std::vector<std::uint8_t>& known);

// Whether the routine at this address takes the return address off the stack to
// read what follows the JSR (PLA / STA v / PLA / STA v+1, or TSX and a read of
// $0101,X or $0102,X past what it pushed).
bool ReadsInlineText(const MemoryImage& image, std::uint32_t routine);

// An address that the code builds from two immediates: loaded into two registers
// in a row, stored into two consecutive locations (a vector), or pushed for an RTS.
struct BuiltAddress {
    std::uint32_t LowAt;   // the instruction that loads the low byte
    std::uint32_t HighAt;  // and the high byte
    std::uint32_t Address;
    std::optional<std::uint32_t> Vector;  // where the low byte is stored, if it is
    bool Returned = false;                // pushed, high byte first, for an RTS to Address + 1
};
std::vector<BuiltAddress> AddressesBuiltFromImmediates(const MemoryImage& image, const CodeMap& map);

// Walks the map further from every entry point the evidence gives, adding each to
// entries.
void FollowEvidence(const MemoryImage& image, CodeMap& map, std::vector<std::uint16_t>& entries);

}  // namespace dormik

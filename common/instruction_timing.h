#pragma once
// How long each documented 6510 instruction takes and which flags it changes: the
// cycles of each opcode, the extra cycles of a page crossing or a taken branch, and
// the status flags of each mnemonic.

#include <cstdint>
#include <string_view>

#include "common/instruction_set.h"

struct InstructionTiming {
    int Cycles = 0;             // 0: no documented instruction
    bool PageCrossing = false;  // one more when the indexed address crosses a page
    bool Branch = false;        // one more when taken, another when the target is on another page
};

InstructionTiming TimingOf(std::uint8_t opcode);

// The flags the mnemonic changes, in the order of the status register ("NV-BDIZC"
// without the unused bit): "NZC" for ASL; empty when it changes none.
std::string_view FlagsChangedBy(Mnemonic mnemonic);

// "absolute,X", "(indirect),Y", ... for a hover or a listing's reader.
std::string_view AddressingModeName(AddressingMode mode);

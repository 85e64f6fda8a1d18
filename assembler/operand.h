#pragma once
// Instruction operands: the addressing mode from the operand's shape, and the bytes.

#include <cstdint>

#include "common/instruction_set.h"

namespace karvel {

class SourceUnit;

// Classifies the operand in WorkLine (blanks removed) and leaves its expression there.
// Never leaves an error behind.
AddressingMode ClassifyOperand(Mnemonic mnemonic, SourceUnit& unit);

// Pass 2: classifies, evaluates and writes the instruction at PC.
void EncodeInstruction(Mnemonic mnemonic, SourceUnit& unit);

}  // namespace karvel

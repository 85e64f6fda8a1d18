#pragma once
// The names C64 programmers give to the machine's own addresses: the KERNAL jump
// table, BASIC ROM routines, the I/O chips and the system's RAM locations. --labels
// writes an operand that hits one of them with its name.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dormik {

// Size bytes from Address belong to the name: a register pair, a vector or a buffer,
// so that an address inside reads as the name plus an offset.
struct SystemName {
    std::uint16_t Address;
    std::uint16_t Size;
    std::string_view Name;
};

// All names, in address order, none overlapping another.
std::span<const SystemName> SystemNames();

// The name that covers the address, or null; addresses above $FFFF have none.
const SystemName* FindSystemName(std::uint32_t address);

// The name of the address, with "+offset" when it lies inside the name's bytes;
// empty when no name covers it.
std::string SystemNameText(std::uint32_t address);

}  // namespace dormik

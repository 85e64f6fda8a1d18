#include "disassembler/disassembly.h"

#include <cstdint>
#include <string>

#include "common/hex_text.h"
#include "common/instruction_set.h"
#include "common/instruction_text.h"

namespace dormik {

namespace {

enum class WalkForm { Listing, Source };

// Addresses are kept wider than 16 bits, so an instruction that would need bytes
// past $FFFF simply does not fit the range.
void Walk(const MemoryImage& image, const DisassemblerSettings& settings, LineSink& file, LineSink& screen,
          WalkForm form) {
    const bool listing = form == WalkForm::Listing;
    const std::uint32_t end = settings.End;
    std::uint32_t address = settings.Start;
    bool skipped = false;
    for (;;) {
        const auto at = static_cast<std::uint16_t>(address);
        const std::uint8_t opcode = image[at];
        const DecodedOpcode decoded = DecodeOpcode(opcode);
        const auto length = static_cast<std::uint32_t>(decoded.Length);
        // Tested before formatting, so no byte past the range is ever read.
        if (address + length - 1 > end) return;

        if (decoded.Mnemonic == Mnemonic::None) {
            if (settings.StopAtInvalid) {
                if (listing) file.Line("Invalid instruction reached.");
                screen.Line("Invalid instruction reached at $" + HexWord(at));
                return;
            }
            if (!listing) {
                file.Line("; Invalid instruction follows:");
                file.Line(".BYTE " + std::to_string(opcode));
            } else if (settings.SkipInvalid) {
                skipped = true;
            } else {
                file.Line(FormatInstructionListing(image, at).Text());
            }
        } else {
            if (skipped) {
                file.Line("");
                skipped = false;
            }
            file.Line(listing ? FormatInstructionListing(image, at).Text() : FormatInstructionSource(image, at).Text());
            if (settings.StopAtBrk && opcode == BrkOpcode) {
                screen.Line("BRK instruction reached at $" + HexWord(at));
                return;
            }
        }
        if (address + length - 1 == end) return;
        address += length;
    }
}

}  // namespace

void WriteDisassemblyListing(const MemoryImage& image, const DisassemblerSettings& settings, LineSink& file,
                             LineSink& screen) {
    Walk(image, settings, file, screen, WalkForm::Listing);
}

void WriteAssemblySource(const MemoryImage& image, const DisassemblerSettings& settings, LineSink& file,
                         LineSink& screen) {
    Walk(image, settings, file, screen, WalkForm::Source);
}

}  // namespace dormik

#include "disassembler/dumps.h"

#include <algorithm>

#include "common/charsets.h"
#include "common/hex_text.h"

namespace dormik {

namespace {

void AppendCharacters(std::string& text, const MemoryImage& image, std::uint16_t address, int count) {
    for (int i = 0; i < count; ++i)
        text.push_back(static_cast<char>(PetsciiToPc(image[static_cast<std::uint16_t>(address + i)], true)));
}

// Cuts start to end into lines of at most perLine bytes; no line passes end, so a
// range ending at $FFFF never wraps.
template <typename FormatLine>
void WriteDumpLines(const DisassemblerSettings& settings, int perLine, LineSink& file, FormatLine format) {
    std::uint32_t address = settings.Start;
    const std::uint32_t end = settings.End;
    while (address <= end) {
        int count = static_cast<int>(std::min<std::uint32_t>(perLine, end - address + 1));
        file.Line(format(static_cast<std::uint16_t>(address), count));
        address += static_cast<std::uint32_t>(count);
    }
}

}  // namespace

std::string FormatHexDumpLine(const MemoryImage& image, std::uint16_t address, int count) {
    std::string text;
    text.reserve(73);
    AppendHexWord(text, address);
    text += ' ';
    text += DumpSeparator;
    for (int i = 0; i < count; ++i) {
        std::uint8_t byte = image[static_cast<std::uint16_t>(address + i)];
        text += ' ';
        AppendHexByte(text, byte);
    }
    text.append(static_cast<std::size_t>(16 - count) * 3, ' ');
    text += ' ';
    text += DumpSeparator;
    text += ' ';
    AppendCharacters(text, image, address, count);
    return text;
}

std::string FormatAsciiDumpLine(const MemoryImage& image, std::uint16_t address, int count) {
    std::string text;
    text.reserve(71);
    AppendHexWord(text, address);
    text += ' ';
    text += DumpSeparator;
    text += ' ';
    AppendCharacters(text, image, address, count);
    return text;
}

void WriteHexDump(const MemoryImage& image, const DisassemblerSettings& settings, LineSink& file) {
    WriteDumpLines(settings, 16, file,
                   [&](std::uint16_t address, int count) { return FormatHexDumpLine(image, address, count); });
}

void WriteAsciiDump(const MemoryImage& image, const DisassemblerSettings& settings, LineSink& file) {
    WriteDumpLines(settings, 64, file,
                   [&](std::uint16_t address, int count) { return FormatAsciiDumpLine(image, address, count); });
}

}  // namespace dormik

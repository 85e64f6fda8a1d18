// Fuzz target: LISTRA's tokenizer, and its round trip. The first byte picks the
// character set of the listing (bit 0: lower/upper case) and how the text is read
// (bit 1: capitals unshifted); the rest is the text. A text that tokenises is
// listed with names and without keyword blanks, and that listing must tokenise
// to the same bytes again.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "basiclister/detokenizer.h"
#include "basiclister/tokenizer.h"
#include "common/memory_image.h"
#include "fuzz_scratch.h"  // the _Exit wrapper that every target links with

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool lower = (data[0] & 1) != 0;
    listra::TokenizerSettings settings;
    settings.CapitalsUnshifted = (data[0] & 2) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const listra::TokenizerResult first = listra::TokenizeBasicText(text, settings);
    if (!first.Program) {
        if (first.Failure.Message.empty()) std::abort();  // a failure says what it is
        return 0;
    }

    static MemoryImage image;
    const std::vector<std::uint8_t>& bytes = first.Program->Bytes;
    const std::uint16_t start = first.Program->LoadAddress;
    for (std::size_t i = 0; i < bytes.size(); ++i) image.Bytes[start + i] = bytes[i];
    listra::BasicListerSettings listing;
    listing.LoadStart = start;
    listing.LoadEnd = static_cast<std::uint16_t>(start + bytes.size() - 1);
    listing.ControlNames = true;
    listing.NoBlanksAroundKeywords = true;
    listing.LowerCaseSet = lower;
    std::string listed;
    bool faultReported = false;
    const listra::BasicListingSinks sinks{[&](std::string_view line) { (listed += line) += "\r\n"; },
                                          [&](std::string_view) { faultReported = true; }};
    listra::ListBasicProgram(image, listing, sinks);
    // The tokenizer writes ascending lines with good links and nothing after them.
    if (faultReported) std::abort();

    listra::TokenizerSettings again;
    again.CapitalsUnshifted = !lower;
    again.LoadAddress = start;
    const listra::TokenizerResult second = listra::TokenizeBasicText(listed, again);
    if (!second.Program || second.Program->Bytes != bytes) std::abort();
    return 0;
}

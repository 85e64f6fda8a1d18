#include "common/memory_image.h"

#include <new>

std::unique_ptr<MemoryImage> ObtainMemoryImage() {
    // The reserve is taken and given back at once: it only proves that the rest of
    // the run has room beside the image.
    constexpr std::size_t ReserveBytes = 4096;
    std::unique_ptr<char[]> reserve(new (std::nothrow) char[ReserveBytes]);
    if (!reserve) return nullptr;
    return std::unique_ptr<MemoryImage>(new (std::nothrow) MemoryImage());
}

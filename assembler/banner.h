/*
 * Holds the program's title line as a compile-time constant for its includers.
 */
#pragma once
#include <string_view>

namespace karvel {

inline constexpr std::string_view KarvelBanner = "KARVEL v1.1  - C64 (6510) Assembler";

}  // namespace karvel

#pragma once
#include <string_view>

inline constexpr std::string_view KarvelBanner = "KARVEL v1.1  - C64 (6510) Assembler";

#pragma once
#include <string_view>

namespace dormik {

inline constexpr std::string_view DormikBanner = "DORMIK v1.1  - C64 (6510) DisAssembler";

}  // namespace dormik

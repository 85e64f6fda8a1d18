/*
 * Holds the program's name and version as one compile-time string.
 */
#pragma once
#include <string_view>

namespace listra {

inline constexpr std::string_view ListraBanner = "LISTRA v1.1";

}  // namespace listra

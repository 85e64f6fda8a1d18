#pragma once
#include <string_view>

inline constexpr std::string_view ListraBanner = "LISTRA v1.1";

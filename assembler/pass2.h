#pragma once
// Pass 2: writes code and data at the addresses pass 1 settled.

#include <string_view>

class SourceUnit;

void HandleLinePass2(SourceUnit& unit);
void DirectivePass2(std::string_view directive, SourceUnit& unit);

#pragma once
// Pass 1: gives every statement its address and defines the names of the file.

#include <string_view>

#include "common/instruction_set.h"

class SourceUnit;

void HandleLinePass1(SourceUnit& unit);
void DirectivePass1(std::string_view directive, SourceUnit& unit);

// The line forms both passes share.
Mnemonic MnemonicOfToken(std::string_view token);
bool IsLocalName(std::string_view name);

#pragma once
// Pass 1: gives every statement its address and defines the names of the file.

namespace karvel {

class SourceUnit;

// Pass 1 over the whole file.
void RunPass1(SourceUnit& unit);
// One line whose work text is not empty.
void HandleLinePass1(SourceUnit& unit);

}  // namespace karvel

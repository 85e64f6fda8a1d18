#pragma once
// Pass 2: writes code and data at the addresses pass 1 settled.

namespace karvel {

class SourceUnit;

// Pass 2 over the whole file, with a compiling-list line for every line read.
void RunPass2(SourceUnit& unit);
// One line whose work text is not empty.
void HandleLinePass2(SourceUnit& unit);

}  // namespace karvel

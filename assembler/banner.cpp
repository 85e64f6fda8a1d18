#include "assembler/banner.h"

namespace karvel {}  // namespace karvel

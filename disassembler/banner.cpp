#include "disassembler/banner.h"

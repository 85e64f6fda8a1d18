#include "assembler/banner.h"

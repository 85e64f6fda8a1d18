#include "basiclister/banner.h"

#include "assembler/options.h"

#include <gtest/gtest.h>

#include "support/manual_pages.h"

namespace karvel {

namespace {

TEST(KarvelFrontEnd, EveryLongOptionIsInTheManualPage) {
    test_support::ExpectLongOptionsInManualPage(karvel::FrontEnd);
}

}  // namespace

}  // namespace karvel

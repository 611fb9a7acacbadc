// Program listings the tests load, written as a user types them.
#pragma once

namespace vexlo::testing {

// Sum of 1..n by a loop on I: n in X, the sum in X and in register 0.
inline constexpr const char* kSumListing =
    "# Sum of 1..n\n"
    "000 -\n"
    "001 - 43,22, A\n"
    "002 - 44 32\n"
    "003 - 0\n"
    "004 - 43,22, 1\n"
    "005 - 45 32\n"
    "006 - 40\n"
    "007 - 43 23\n"
    "008 - 22 1\n"
    "009 - 44 0\n"
    "010 - 43 21\n";

// LBL A: doubles X.
inline constexpr const char* kDoubleListing =
    "000 -\n"
    "001 - 43,22, A\n"
    "002 - 2\n"
    "003 - 20\n"
    "004 - 43 21\n";

// LBL B: counts up in X for ever.
inline constexpr const char* kLoopListing =
    "000 -\n"
    "001 - 43,22, b\n"
    "002 - 1\n"
    "003 - 40\n"
    "004 - 22 b\n";

}  // namespace vexlo::testing

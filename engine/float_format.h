// The 56-bit BCD register format of floating-point mode.
//
// Nibbles from the top of the 56 bits: mantissa sign (0 positive, 9
// negative), ten mantissa digits d0..d9 (d0 != 0 unless the word is zero),
// exponent sign (0 positive, 9 negative), two exponent digits. The value is
// 0.d0d1..d9 x 10^(E+1), where E is the exponent (a negative E is stored as
// E + 100, the hundreds complement). The all-zero word is 0.
#pragma once

#include <cstdint>

namespace vexlo {

constexpr double kFloatMax = 9.999999999e99;
constexpr double kFloatMin = 1e-99;

// Ten significant decimal digits of |x| rounded to nearest, with the decimal
// exponent p such that |x| = 0.d0d1..d9 x 10^p. digits[0] is 0 only for x = 0
// (then p = 0).
struct DecimalDigits {
    int digits[10];
    int exponent;   // p
    bool negative;
};
DecimalDigits ToDecimalDigits(double x, int significant = 10);

uint64_t EncodeFloat(double x);
double DecodeFloat(uint64_t word);
bool IsValidFloat(uint64_t word);

}  // namespace vexlo

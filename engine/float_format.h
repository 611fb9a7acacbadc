// The 56-bit BCD register format of floating-point mode.
//
// Nibbles from the top of the 56 bits: mantissa sign (0 positive, 9
// negative), ten mantissa digits d0..d9 (d0 != 0 unless the word is zero),
// exponent sign (0 positive, 9 negative), two exponent digits. The value is
// 0.d0d1..d9 x 10^(E+1), where E is the exponent (a negative E is stored as
// E + 100, the hundreds complement). The all-zero word is 0.
#pragma once

#include <cstdint>
#include <string_view>
#include <system_error>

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

// The double nearest a decimal number as std::from_chars reads one ("-12.5",
// "3e-7": no leading space or "+"), in every locale. Out of the double
// range (beyond its largest, or too small even for a subnormal) it gives
// result_out_of_range and leaves value as it was; text that does not start
// with a number gives invalid_argument. Reads the text whole or up to the
// first character that cannot continue the number.
std::errc ReadDecimal(std::string_view text, double& value);

}  // namespace vexlo

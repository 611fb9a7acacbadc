// The 56-bit BCD register word of floating-point mode and its conversions.
//
// Both directions go through decimal text with the C library's conversions,
// which round correctly to nearest: a double becomes the ten-digit decimal
// nearest to it, and a ten-digit decimal becomes the double nearest to it.
#include "engine/float_format.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace vexlo {

namespace {

constexpr int kMantissaDigits = 10;
constexpr uint64_t kWordBits = 0x00FFFFFFFFFFFFFFull;  // the 56 bits of the word
constexpr uint64_t kNegativeNibble = 9;

// Nibble i of the word counted from the top of the 56 bits (0 = the mantissa
// sign, 1..10 = d0..d9, 11 = exponent sign, 12 and 13 = exponent digits).
constexpr int NibbleShift(int i) { return 52 - 4 * i; }
constexpr unsigned Nibble(uint64_t word, int i) {
    return static_cast<unsigned>((word >> NibbleShift(i)) & 0xF);
}
constexpr int kSignNibble = 0;
constexpr int kFirstDigitNibble = 1;
constexpr int kExponentSignNibble = 11;
constexpr int kExponentTensNibble = 12;
constexpr int kExponentOnesNibble = 13;
static_assert(NibbleShift(kSignNibble) == 52 && NibbleShift(kExponentOnesNibble) == 0);
static_assert(kFirstDigitNibble + kMantissaDigits == kExponentSignNibble);

}  // namespace

DecimalDigits ToDecimalDigits(double x, int significant) {
    DecimalDigits out{};
    out.negative = std::signbit(x) && x != 0.0;
    if (significant < 1) significant = 1;
    if (significant > kMantissaDigits) significant = kMantissaDigits;
    const double magnitude = std::fabs(x);
    if (magnitude == 0.0 || !std::isfinite(magnitude)) {
        return out;  // all digits 0, exponent 0
    }
    // "d.ddddde+XX": the first digit, the point, significant - 1 more digits,
    // then the exponent. Rounding to nearest here may carry into a new
    // leading digit (9.99..96 -> 1.0e+1); the printed exponent already says so.
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", significant - 1, magnitude);
    const char* c = text;
    int count = 0;
    for (; *c != '\0' && *c != 'e'; ++c) {
        if (*c >= '0' && *c <= '9' && count < significant) {
            out.digits[count++] = *c - '0';
        }
    }
    const int exponent = (*c == 'e') ? std::atoi(c + 1) : 0;
    out.exponent = exponent + 1;  // d.ddd x 10^e = 0.dddd x 10^(e+1)
    return out;
}

uint64_t EncodeFloat(double x) {
    // A result that is not a number has no digits; it is treated as the
    // largest magnitude, as overflowing arithmetic is.
    if (std::isnan(x)) x = kFloatMax;
    // Clamp before rounding, so that an exponent of 100 can never arise.
    if (x >= kFloatMax) x = kFloatMax;
    if (x <= -kFloatMax) x = -kFloatMax;
    if (std::fabs(x) <= 1e-100) x = 0.0;
    if (x == 0.0) return 0;

    const DecimalDigits d = ToDecimalDigits(x, kMantissaDigits);
    uint64_t word = d.negative ? kNegativeNibble : 0;
    for (int i = 0; i < kMantissaDigits; ++i) {
        word = (word << 4) | static_cast<uint64_t>(d.digits[i]);
    }
    // The exponent of d0.d1..d9 x 10^E; a negative one is kept as its
    // hundreds complement beside the sign nibble 9.
    const int e = d.exponent - 1;
    const int stored = e < 0 ? e + 100 : e;
    word = (word << 4) | (e < 0 ? kNegativeNibble : 0);
    word = (word << 4) | static_cast<uint64_t>(stored / 10);
    word = (word << 4) | static_cast<uint64_t>(stored % 10);
    return word;
}

double DecodeFloat(uint64_t word) {
    word &= kWordBits;
    // The mantissa as the integer d0d1..d9 and the power of ten that scales it.
    // Nibbles above 9 (an invalid word) simply weigh as their value, so every
    // pattern has some finite reading.
    long long mantissa = 0;
    for (int i = 0; i < kMantissaDigits; ++i) {
        mantissa = mantissa * 10 + Nibble(word, kFirstDigitNibble + i);
    }
    int e = 10 * static_cast<int>(Nibble(word, kExponentTensNibble)) +
            static_cast<int>(Nibble(word, kExponentOnesNibble));
    if (Nibble(word, kExponentSignNibble) == kNegativeNibble) e -= 100;
    const bool negative = Nibble(word, kSignNibble) == kNegativeNibble;
    // d0.d1..d9 x 10^e = d0d1..d9 x 10^(e-9): one correctly rounded conversion.
    char text[64];
    std::snprintf(text, sizeof text, "%s%llde%d", negative ? "-" : "", mantissa,
                  e - (kMantissaDigits - 1));
    return std::strtod(text, nullptr);
}

std::errc ReadDecimal(std::string_view text, double& value) {
    // The C library's reading in the C locale: the point is always ".".
    // (The C++ library's own reading would bring the maths library into
    // vexlo-cli for its rounding-mode calls.)
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const bool startsNumber = !text.empty() && (text[0] == '-' || text[0] == '.' || (text[0] >= '0' && text[0] <= '9'));
    if (!startsNumber || c == static_cast<locale_t>(nullptr)) return std::errc::invalid_argument;
    // Only the characters of a decimal number go to strtod, which would also
    // read hexadecimal, "inf" and "nan".
    std::string number;
    size_t i = 0;
    auto digits = [&] {
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') number += text[i++];
    };
    if (text[i] == '-') number += text[i++];
    digits();
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        digits();
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            number.append(text.substr(i, j - i));
            i = j;
            digits();
        }
    }
    errno = 0;
    char* end = nullptr;
    const double v = ::strtod_l(number.c_str(), &end, c);
    if (end == number.c_str()) return std::errc::invalid_argument;
    // A subnormal result is a result; infinity and a zero for digits that
    // were not all zero are out of range.
    if (errno == ERANGE && (std::isinf(v) || v == 0.0)) return std::errc::result_out_of_range;
    value = v;
    return {};
}

bool IsValidFloat(uint64_t word) {
    word &= kWordBits;
    if (word == 0) return true;
    if (Nibble(word, kFirstDigitNibble) == 0) return false;
    // A sign nibble may only use the bits of 9 (0, 1, 8 and 9 pass).
    for (int i : {kSignNibble, kExponentSignNibble}) {
        if ((Nibble(word, i) & ~kNegativeNibble) != 0) return false;
    }
    for (int i = kFirstDigitNibble; i < kExponentSignNibble; ++i) {
        if (Nibble(word, i) > 9) return false;
    }
    return Nibble(word, kExponentTensNibble) <= 9 && Nibble(word, kExponentOnesNibble) <= 9;
}

}  // namespace vexlo

// The BCD float word: encoding, decoding, the validity test and the digit
// rounding the display and the entry use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/float_format.h"

namespace vexlo {
namespace {

struct WordCase {
    double value;
    uint64_t word;
};

// Words written as their 14 hexadecimal digits.
constexpr WordCase kWords[] = {
    {0.0, 0x00000000000000ull},
    {1.0, 0x01000000000000ull},
    {1.5, 0x01500000000000ull},
    {-1.0, 0x91000000000000ull},
    {-0.0025, 0x92500000000997ull},
    {1234567890123.0, 0x01234567890012ull},
    {2.0 / 3.0, 0x06666666667999ull},
    {1.0 / 3.0, 0x03333333333999ull},
    {1e-99, 0x01000000000901ull},
    {-9.999999999e99, 0x99999999999099ull},
    {9.999999999e99, 0x09999999999099ull},
    {48.0, 0x04800000000001ull},
    {0.1, 0x01000000000999ull},
    {-123.456, 0x91234560000002ull},
    {1e10, 0x01000000000010ull},
    {3.14159265358979, 0x03141592654000ull},
};

TEST(FloatFormat, EncodesKnownWords) {
    for (const auto& c : kWords) {
        EXPECT_EQ(EncodeFloat(c.value), c.word) << c.value;
    }
}

TEST(FloatFormat, DecodesKnownWordsToTheNearestDouble) {
    // Decoding gives the double nearest the ten-digit decimal, which for
    // these words is the double the literal below names.
    struct Case {
        uint64_t word;
        double value;
    };
    constexpr Case kCases[] = {
        {0x00000000000000ull, 0.0},
        {0x01500000000000ull, 1.5},
        {0x92500000000997ull, -0.0025},
        {0x01234567890012ull, 1234567890000.0},
        {0x06666666667999ull, 0.6666666667},
        {0x01000000000901ull, 1e-99},
        {0x99999999999099ull, -9.999999999e99},
        {0x01000000000900ull, 1e-100},  // exponent -100: the format can hold it
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(DecodeFloat(c.word), c.value) << std::hex << c.word;
    }
}

TEST(FloatFormat, DecodeIgnoresTheBitsAboveTheWord) {
    EXPECT_EQ(DecodeFloat(0xAB01500000000000ull), 1.5);
    EXPECT_TRUE(IsValidFloat(0xFF00000000000000ull));
    EXPECT_TRUE(IsValidFloat(0x1201500000000000ull));
}

TEST(FloatFormat, RoundTripsTenDigitDecimals) {
    const double kValues[] = {1e-99,          -1e-99,        9.999999999e99, -9.999999999e99,
                              1.000000001e-50, 1234567891.0, 0.000123456789, -5.5e-7,
                              7.0,            99.99999999,   1e99,           2.5e-98};
    for (double v : kValues) {
        const uint64_t w = EncodeFloat(v);
        EXPECT_TRUE(IsValidFloat(w)) << v;
        EXPECT_EQ(DecodeFloat(w), v) << v;
        EXPECT_EQ(EncodeFloat(DecodeFloat(w)), w) << v;
    }
}

TEST(FloatFormat, RoundsToTenDigitsAndCarriesIntoANewDigit) {
    // 9.9999999996 rounds up past the last nine: the exponent grows by one.
    EXPECT_EQ(EncodeFloat(9.9999999996), 0x01000000000001ull);
    EXPECT_EQ(EncodeFloat(-0.99999999996), 0x91000000000000ull);
    EXPECT_EQ(EncodeFloat(9.9999999996e-11), 0x01000000000990ull);
    // 0.9999999999 (three times a third) keeps its ten nines.
    EXPECT_EQ(EncodeFloat(3.0 * DecodeFloat(0x03333333333999ull)), 0x09999999999999ull);
    EXPECT_EQ(EncodeFloat(1.23456789049), 0x01234567890000ull);
    EXPECT_EQ(EncodeFloat(1.23456789051), 0x01234567891000ull);
}

TEST(FloatFormat, ClampsAtTheLimits) {
    // Clamped before rounding: 9.9999999996e99 never becomes 1e100.
    EXPECT_EQ(EncodeFloat(9.9999999996e99), 0x09999999999099ull);
    EXPECT_EQ(EncodeFloat(1e200), 0x09999999999099ull);
    EXPECT_EQ(EncodeFloat(-1e200), 0x99999999999099ull);
    EXPECT_EQ(EncodeFloat(std::numeric_limits<double>::infinity()), 0x09999999999099ull);
    EXPECT_EQ(EncodeFloat(-std::numeric_limits<double>::infinity()), 0x99999999999099ull);
    EXPECT_EQ(EncodeFloat(1e-100), 0u);
    EXPECT_EQ(EncodeFloat(-1e-100), 0u);
    EXPECT_EQ(EncodeFloat(1e-300), 0u);
    EXPECT_EQ(EncodeFloat(-0.0), 0u);
    // Just above 1e-100 the format still holds it, with exponent -100.
    EXPECT_EQ(EncodeFloat(2e-100), 0x02000000000900ull);
}

TEST(FloatFormat, NotANumberEncodesAsTheLargestValue) {
    const uint64_t w = EncodeFloat(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(w, 0x09999999999099ull);
    EXPECT_TRUE(IsValidFloat(w));
}

TEST(FloatFormat, ValidityTest) {
    struct Case {
        uint64_t word;
        bool valid;
    };
    constexpr Case kCases[] = {
        {0x00000000000000ull, true},
        {0x00000000000001ull, false},  // non-zero word with first digit 0
        {0x00100000000000ull, false},
        {0x01500000000000ull, true},
        {0x0150000000A000ull, false},  // digit nibble A
        {0x0F500000000000ull, false},  // first digit F
        {0x015000000000A0ull, false},  // exponent tens A
        {0x0150000000000Bull, false},  // exponent ones B
        {0x11500000000000ull, true},   // sign nibble 1: only bits of 9
        {0x81500000000000ull, true},
        {0x21500000000000ull, false},  // sign nibble 2
        {0xF1500000000000ull, false},
        {0x01500000000800ull, true},   // exponent sign 8
        {0x01500000000400ull, false},  // exponent sign 4
        {0x99999999999099ull, true},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(IsValidFloat(c.word), c.valid) << std::hex << c.word;
    }
}

TEST(FloatFormat, OnlyNineMeansNegative) {
    // Sign nibbles 1 and 8 are valid but positive.
    EXPECT_EQ(DecodeFloat(0x81500000000000ull), 1.5);
    EXPECT_EQ(DecodeFloat(0x01500000000800ull), 1.5);
    EXPECT_EQ(DecodeFloat(0x01500000000999ull), 0.15);
}

TEST(FloatFormat, InvalidWordsStillDecodeToAFiniteNumber) {
    // Exponent digits F F read as 165: far beyond the largest float.
    const double big = DecodeFloat(0x010000000000FFull);
    EXPECT_TRUE(std::isfinite(big));
    EXPECT_GT(big, kFloatMax);
    EXPECT_EQ(DecodeFloat(0x0A000000000000ull), 10.0);
}

TEST(FloatFormat, DecimalDigitsOfAValue) {
    DecimalDigits d = ToDecimalDigits(123.456, 10);
    EXPECT_FALSE(d.negative);
    EXPECT_EQ(d.exponent, 3);
    const int kExpected[10] = {1, 2, 3, 4, 5, 6, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(d.digits[i], kExpected[i]) << i;

    // Fewer significant digits: the rest are 0, and rounding may carry.
    d = ToDecimalDigits(-0.0099951, 3);
    EXPECT_TRUE(d.negative);
    EXPECT_EQ(d.exponent, -1);  // 0.999.. rounds to 0.0100 = 0.100 x 10^-1
    EXPECT_EQ(d.digits[0], 1);
    for (int i = 1; i < 10; ++i) EXPECT_EQ(d.digits[i], 0) << i;

    d = ToDecimalDigits(99.7, 2);
    EXPECT_EQ(d.exponent, 3);
    EXPECT_EQ(d.digits[0], 1);
    EXPECT_EQ(d.digits[1], 0);

    d = ToDecimalDigits(0.0, 10);
    EXPECT_EQ(d.exponent, 0);
    EXPECT_FALSE(d.negative);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(d.digits[i], 0) << i;

    d = ToDecimalDigits(7e-99, 1);
    EXPECT_EQ(d.exponent, -98);
    EXPECT_EQ(d.digits[0], 7);
}

}  // namespace
}  // namespace vexlo

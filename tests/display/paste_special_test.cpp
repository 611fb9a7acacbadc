// Paste Special: the five readings of a clipboard text, their previews, the
// preselected reading and the store into X.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "display/paste_special.h"
#include "engine/float_format.h"
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

constexpr uint64_t kAllOnes = ~uint64_t{0};
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

struct ReadingCase {
    std::string text;
    uint64_t hex;
    int64_t dec;
    uint64_t oct;
    uint64_t bin;
    double flt;
};

TEST(PasteReadings, EachBaseTakesItsLongestRun) {
    const ReadingCase cases[] = {
        // The decimal, octal, binary and float readings stop at the x.
        {"0x1F", 0x1F, 0, 0, 0, 0.0},
        {"0X1f", 0x1F, 0, 0, 0, 0.0},
        {"101", 0x101, 101, 0101, 5, 101.0},
        {"", 0, 0, 0, 0, 0.0},
        {"xyz", 0, 0, 0, 0, 0.0},
        {"ABC", 0xABC, 0, 0, 0, 0.0},
        {"12.75e1 rest", 0x12, 12, 012, 1, 127.5},
        // Leading white space and a sign; a "-" negates the unsigned readings.
        {" \t\r\n+7", 7, 7, 7, 0, 7.0},
        {"\n -42", uint64_t{0} - 0x42, -42, uint64_t{0} - 042, 0, -42.0},
        {"-1", kAllOnes, -1, kAllOnes, kAllOnes, -1.0},
        {"-0x10", uint64_t{0} - 16, 0, 0, 0, -0.0},
        // A blank between the sign and the digits ends the number.
        {"- 5", 0, 0, 0, 0, 0.0},
        // Saturation: all ones beyond 64 bits, whatever the sign; the signed
        // reading stops at its ends.
        {"FFFFFFFFFFFFFFFFFFFF", kAllOnes, 0, 0, 0, 0.0},
        {"FFFFFFFFFFFFFFFF", kAllOnes, 0, 0, 0, 0.0},
        {"-123456789ABCDEF012345", kAllOnes, -123456789, uint64_t{0} - 01234567, kAllOnes, -123456789.0},
        {"9223372036854775807", kAllOnes, kMax, 0, 0, 9223372036854775807.0},
        {"9223372036854775808", kAllOnes, kMax, 0, 0, 9223372036854775808.0},
        {"-9223372036854775808", kAllOnes, kMin, 0, 0, -9223372036854775808.0},
        {"-9223372036854775809", kAllOnes, kMin, 0, 0, -9223372036854775809.0},
        // Octal at 2^64 - 1 and at 2^64; a "-" negates only a reading that
        // fits.
        {"1777777777777777777777", kAllOnes, kMax, kAllOnes, 1, 1.777777777777777777777e21},
        {"2000000000000000000000", kAllOnes, kMax, kAllOnes, 0, 2e21},
        {"-1777777777777777777777", kAllOnes, kMin, 1, kAllOnes, -1.777777777777777777777e21},
        {"1" + std::string(64, '0'), kAllOnes, kMax, kAllOnes, kAllOnes, 1e64},
        {std::string(64, '1'), kAllOnes, kMax, kAllOnes, kAllOnes, 1.111111111111111111e63},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseUnsigned(c.text, 16), c.hex) << c.text;
        EXPECT_EQ(ParseSigned(c.text), c.dec) << c.text;
        EXPECT_EQ(ParseUnsigned(c.text, 8), c.oct) << c.text;
        EXPECT_EQ(ParseUnsigned(c.text, 2), c.bin) << c.text;
        EXPECT_DOUBLE_EQ(ParseFloatText(c.text), c.flt) << c.text;
    }
}

TEST(PasteReadings, FloatTakesTheLongestDecimalNumber) {
    struct FloatCase {
        const char* text;
        double value;
    };
    const FloatCase cases[] = {
        {"1.5e3", 1500.0},   {"1.5E-3", 1.5e-3}, {"1e+2x", 100.0}, {".5", 0.5},     {"5.", 5.0},
        {".", 0.0},          {"-.", 0.0},        {"1e", 1.0},      {"1e+", 1.0},    {"1e-x", 1.0},
        {"1.2.3", 1.2},      {"inf", 0.0},       {"nan", 0.0},     {"1,5", 1.0},    {"  -2.5e-1", -0.25},
        {"0.000000000000000000001e21", 1.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseFloatText(c.text), c.value) << c.text;
    // Beyond what a double holds: infinite when large, zero when small.
    EXPECT_EQ(ParseFloatText("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseFloatText("-123456e99999999999999999999"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseFloatText("1e-400"), 0.0);
    EXPECT_EQ(ParseFloatText("0.00000001e-99999"), 0.0);
    EXPECT_EQ(ParseFloatText(std::string(5000, '9')), std::numeric_limits<double>::infinity());
}

TEST(PasteReadings, FloatWordIsClampedAndFlushed) {
    auto floatWord = [](const char* text) { return ReadPasteText(text).values[kPasteFloat]; };
    EXPECT_EQ(floatWord("101"), EncodeFloat(101.0));
    EXPECT_EQ(floatWord("1e400"), EncodeFloat(9.999999999e99));
    EXPECT_EQ(floatWord("-1e400"), EncodeFloat(-9.999999999e99));
    EXPECT_EQ(floatWord("1e-99"), EncodeFloat(1e-99));
    EXPECT_NE(floatWord("1e-99"), 0u);
    EXPECT_EQ(floatWord("9.99e-100"), 0u);
    EXPECT_EQ(floatWord("-5e-100"), 0u);
    EXPECT_EQ(floatWord("-0"), 0u);
    EXPECT_TRUE(IsValidFloat(floatWord("-3.25e-7")));
}

std::array<std::string, kPasteChoices> Previews(const std::string& text, RegisterTextFormat format = {},
                                                int complement = kTwosComplement) {
    return PastePreviews(ReadPasteText(text), complement, format);
}

TEST(PastePreviews, ShowEachReadingInItsBase) {
    RegisterTextFormat dec;
    dec.currentMode = kModeDec;
    using Texts = std::array<std::string, kPasteChoices>;
    EXPECT_EQ(Previews("0x1F", dec), (Texts{"1F h", "0 d", "0 o", "0 b", "0"}));
    EXPECT_EQ(Previews("101", dec), (Texts{"101 h", "101 d", "101 o", "101 b", "101"}));
    EXPECT_EQ(Previews("", dec), (Texts{"0 h", "0 d", "0 o", "0 b", "0"}));
    // The previews are cut to the word size; a negative decimal keeps its
    // sign in a signed decimal mode.
    EXPECT_EQ(Previews("FFFFFFFFFFFFFFFFFFFF", dec)[kPasteHex], "FFFF h");
    EXPECT_EQ(Previews("-1", dec)[kPasteDecimal], "-1 d");
    EXPECT_EQ(Previews("-1", dec, kOnesComplement)[kPasteDecimal], "-0 d");
    EXPECT_EQ(Previews("-1", dec, kUnsigned)[kPasteDecimal], "65535 d");
    EXPECT_EQ(Previews("1e20", dec)[kPasteFloat], "1e+20");
    dec.customFloatDisplay = true;
    dec.floatDigits = 2;
    EXPECT_EQ(Previews("1234.5", dec)[kPasteFloat], "1,234.50");
}

TEST(PasteChoice, PreselectionAndModeNames) {
    EXPECT_EQ(PasteChoiceOf(kModeBin), kPasteBinary);
    EXPECT_EQ(PasteChoiceOf(kModeOct), kPasteOctal);
    EXPECT_EQ(PasteChoiceOf(kModeDec), kPasteDecimal);
    EXPECT_EQ(PasteChoiceOf(kModeHex), kPasteHex);
    EXPECT_EQ(PasteChoiceOf(kModeFloat), kPasteFloat);
    EXPECT_EQ(PasteChoiceOf(kModeMantissa), kPasteHex);
    EXPECT_EQ(ModeName(kModeBin), "Binary");
    EXPECT_EQ(ModeName(kModeOct), "Octal");
    EXPECT_EQ(ModeName(kModeDec), "Decimal");
    EXPECT_EQ(ModeName(kModeHex), "Hex");
    EXPECT_EQ(ModeName(kModeFloat), "Float");
    EXPECT_EQ(ModeName(kModeMantissa), "");
}

class StorePastedTest : public CalcFixture {
protected:
    void Store(const std::string& text, int choice) {
        std::lock_guard lk(s.m_lock);
        s.StorePasted(ReadPasteText(text).values[static_cast<size_t>(choice)]);
    }
};

TEST_F(StorePastedTest, LiftsWhenStackLiftIsEnabled) {
    Press("DEC 7 ENTER 8 ENTER 9");   // 9 is being keyed
    host.ForgetViews();
    Store("101", kPasteBinary);
    EXPECT_EQ(X(), 5u);
    EXPECT_EQ(Y(), 9u);
    EXPECT_EQ(Z(), 8u);
    EXPECT_TRUE(s.m_entryDone);
    EXPECT_TRUE(s.m_stackLift);
    EXPECT_EQ(Display(), "       5 D");
    EXPECT_NE(host.Views().views & kViewStack, 0u);

    // After ENTER stack lift is disabled: X is replaced.
    Press("ENTER");
    Store("-12", kPasteDecimal);
    EXPECT_EQ(s.SignedValue(X()), -12);
    EXPECT_EQ(Y(), 5u);
}

TEST_F(StorePastedTest, FloatEntryIsFinishedFirst) {
    Press("f RCL 2 1 . 5");
    Store("2.5", kPasteFloat);
    EXPECT_DOUBLE_EQ(s.GetFloat(X()), 2.5);
    EXPECT_DOUBLE_EQ(s.GetFloat(Y()), 1.5);
}

TEST(StorePasted, StoresTheReadingInTheHeldFormOfTheWord) {
    // What is stored is the reading itself, not the word-size preview; X
    // then goes to the held form of the mode, as every X shown does.
    CalcState s;
    s.m_on = true;
    s.m_mode = kModeDec;
    s.SetWordSize(64);
    s.StorePasted(ReadPasteText("123456789").values[kPasteDecimal]);
    EXPECT_EQ(s.X(), 123456789u);
    s.StorePasted(ReadPasteText("FFFFFFFFFFFFFFFFFFFF").values[kPasteHex]);
    EXPECT_EQ(s.X(), kAllOnes);
    // In 16 bits, two's complement: the low 16 bits, 0xCD15, held extended.
    s.SetWordSize(16);
    s.StorePasted(ReadPasteText("123456789").values[kPasteDecimal]);
    EXPECT_EQ(s.X(), 0xFFFFFFFFFFFFCD15u);
}

}  // namespace
}  // namespace vexlo::testing

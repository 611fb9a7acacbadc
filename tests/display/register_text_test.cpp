// Register values as the views show them: base suffixes, leading zeros, the
// sign position of the current mode, one's complement negative zero, floats.
#include <gtest/gtest.h>

#include <cstdint>

#include "display/register_text.h"
#include "engine/calc_state.h"
#include "engine/float_format.h"

namespace vexlo::testing {
namespace {

constexpr uint64_t kAllOnes = ~uint64_t{0};

struct IntegerCase {
    int wordSize;
    bool leadingZeros;
    int currentMode;
    int currentComplement;
    uint64_t value;
    int mode;
    int complement;
    const char* text;
};

TEST(RegisterText, IntegerModes) {
    const IntegerCase cases[] = {
        // Word size 16 in DEC two's complement, flag 3 clear.
        {16, false, kModeDec, 2, 0x00FF, kModeHex, 2, "FF h"},
        {16, false, kModeDec, 2, 0x00FF, kModeBin, 2, "11111111 b"},
        {16, false, kModeDec, 2, kAllOnes, kModeDec, 2, "-1 d"},
        {16, false, kModeDec, 1, kAllOnes, kModeDec, 1, "-0 d"},
        {16, true, kModeDec, 2, 0x00FF, kModeHex, 2, "00FF h"},
        // Only the word is shown in the power-of-two bases.
        {16, false, kModeHex, 2, kAllOnes, kModeHex, 2, "FFFF h"},
        {16, false, kModeHex, 2, 0, kModeHex, 2, "0 h"},
        {16, false, kModeHex, 2, 0, kModeBin, 2, "0 b"},
        {16, true, kModeHex, 2, 8, kModeOct, 2, "000010 o"},
        {4, true, kModeHex, 2, 5, kModeBin, 2, "0101 b"},
        {64, true, kModeHex, 2, 1, kModeHex, 2, "0000000000000001 h"},
        // The sign sits at the top of the word only in a signed decimal mode:
        // a word that is not yet sign-extended still reads negative there ...
        {16, false, kModeDec, 2, 0xFFFF, kModeDec, 2, "-1 d"},
        {16, false, kModeDec, 2, 0x7FFF, kModeDec, 2, "32767 d"},
        // ... but positive while the calculator is in HEX (a paste preview).
        {16, false, kModeHex, 2, 0xFFFF, kModeDec, 2, "65535 d"},
        {16, false, kModeHex, 2, kAllOnes, kModeDec, 2, "-1 d"},
        {8, false, kModeDec, 2, 0xC8, kModeDec, 2, "-56 d"},
        {64, false, kModeDec, 2, uint64_t{1} << 63, kModeDec, 2, "-9223372036854775808 d"},
        // Unsigned decimal shows the masked word.
        {16, false, kModeDec, 0, kAllOnes, kModeDec, 0, "65535 d"},
        {64, false, kModeDec, 0, kAllOnes, kModeDec, 0, "18446744073709551615 d"},
        // One's complement: a negative pattern reads one more than in two's.
        {8, false, kModeDec, 1, 0xFE, kModeDec, 1, "-1 d"},
        {8, false, kModeDec, 1, 0x80, kModeDec, 1, "-127 d"},
        {8, false, kModeDec, 1, 0xFF, kModeDec, 1, "-0 d"},
        {8, false, kModeDec, 1, 0x7F, kModeDec, 1, "127 d"},
        // Leading zeros are never shown in decimal.
        {16, true, kModeDec, 2, 5, kModeDec, 2, "5 d"},
        // Unknown modes and complements give nothing.
        {16, false, kModeHex, 2, 5, 0, 2, ""},
        {16, false, kModeHex, 2, 5, 7, 2, ""},
        {16, false, kModeDec, 2, 5, kModeDec, 3, ""},
    };
    for (const auto& c : cases) {
        RegisterTextFormat f;
        f.wordSize = c.wordSize;
        f.leadingZeros = c.leadingZeros;
        f.currentMode = c.currentMode;
        f.currentComplement = c.currentComplement;
        EXPECT_EQ(RegisterText(c.value, c.mode, c.complement, f), c.text)
            << "value " << std::hex << c.value << std::dec << " mode " << c.mode << " word " << c.wordSize;
    }
}

TEST(RegisterText, FloatWords) {
    RegisterTextFormat f;
    f.currentMode = kModeFloat;
    EXPECT_EQ(RegisterText(EncodeFloat(1234.5), kModeFloat, 2, f), "1234.5");
    EXPECT_EQ(RegisterText(EncodeFloat(-0.5), kModeFloat, 2, f), "-0.5");
    EXPECT_EQ(RegisterText(EncodeFloat(0.0), kModeFloat, 2, f), "0");
    EXPECT_EQ(RegisterText(EncodeFloat(1234567.0), kModeFloat, 2, f), "1.23457e+06");
    // A word that is no BCD float.
    EXPECT_EQ(RegisterText(0xFF, kModeFloat, 2, f), "Error 6");

    // "Display Custom Float" shows the calculator's own float text.
    f.customFloatDisplay = true;
    f.floatDigits = 4;
    EXPECT_EQ(RegisterText(EncodeFloat(1234.5), kModeFloat, 2, f), "1,234.5000");
    f.pointChar = ',';
    f.separatorChar = '.';
    EXPECT_EQ(RegisterText(EncodeFloat(1234.5), kModeFloat, 2, f), "1.234,5000");
    f.floatScientific = true;
    EXPECT_EQ(RegisterText(EncodeFloat(1234567.0), kModeFloat, 2, f), "1,234567 06");

    // The mantissa display: ten digits, no sign, point or exponent.
    EXPECT_EQ(RegisterText(EncodeFloat(-1234.5), kModeMantissa, 2, f), "1234500000");
}

TEST(RegisterText, ReadsTheCalculatorSettings) {
    CalcState s;
    s.m_mode = kModeDec;
    s.m_complement = kTwosComplement;
    s.SetWordSize(8);
    EXPECT_EQ(RegisterText(s, 0xC8, kModeDec, kTwosComplement), "-56 d");
    EXPECT_EQ(RegisterText(s, 0xC8, kModeHex, kTwosComplement), "C8 h");
    s.SetFlag(kFlagLeadingZeros);
    EXPECT_EQ(RegisterText(s, 0x08, kModeHex, kTwosComplement), "08 h");
    EXPECT_EQ(RegisterText(s, 0x08, kModeBin, kTwosComplement), "00001000 b");
    s.m_mode = kModeHex;
    EXPECT_EQ(RegisterText(s, 0xC8, kModeDec, kTwosComplement), "200 d");
}

}  // namespace
}  // namespace vexlo::testing

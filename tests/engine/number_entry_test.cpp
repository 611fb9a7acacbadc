// Keying numbers in every base and in floating point.
#include "support/calc_fixture.h"
#include "engine/digit_groups.h"

namespace vexlo::testing {
namespace {

class NumberEntry : public CalcFixture {};

struct IntegerEntryCase {
    const char* setup;   // keys before the number
    const char* keys;
    uint64_t x;
};

TEST_F(NumberEntry, IntegerDigitsInEachBaseAndWordSize) {
    const IntegerEntryCase cases[] = {
        {"8 f STO", "F F", 0xFF},
        {"8 f STO", "F F F", 0xFF},
        {"8 f STO", "1 0 0", 0x10},
        {"8 f STO DEC", "1 2 7", 127},
        {"8 f STO DEC", "1 2 8", ~uint64_t{0} - 127},   // -128 held extended
        {"8 f STO DEC", "2 0 0", ~uint64_t{0} - 55},    // -56
        {"8 f STO DEC", "2 6 0", 26},
        {"8 f STO DEC f 3", "2 5 5", 255},              // unsigned
        {"BIN", "1 0 2 1", 0b101},                      // 2 is no binary digit
        {"OCT", "7 7 8", 077},
        {"0 f STO", "F F F F F F F F F F F F F F F F", ~uint64_t{0}},
        {"0 f STO", "F F F F F F F F F F F F F F F F F", ~uint64_t{0}},
        {"0 f STO DEC", "9 2 2 3 3 7 2 0 3 6 8 5 4 7 7 5 8 0 8", 922337203685477580u},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh host so no base, word size or sign mode carries over, and ON runs
        // before the setup keys.
        CTestHost h;
        PressKeys(h.state, "ON");
        PressKeys(h.state, c.setup);
        PressKeys(h.state, c.keys);
        // X is compared as the raw 64-bit word, so a negative signed result shows up
        // sign-extended: -128 is held as ~0 - 127.
        EXPECT_EQ(h.state.m_stack[0].m_value, c.x) << c.setup << " | " << c.keys;
    }
}

TEST_F(NumberEntry, WordSizeOneSignedIgnoresDigitsButStillLifts) {
    Press("7 ENTER 1 f STO");   // word size 1
    Press("DEC 9 ENTER");
    ASSERT_EQ(s.m_wordSize, 1);
    // In word size 1 the 1 is refused, yet number entry still begins: X is replaced by 0 and
    // m_entryDone goes false. The binary 2 below, by contrast, changes no entry state.
    Press("1");
    EXPECT_EQ(X(), 0u);
    EXPECT_FALSE(s.m_entryDone);
}

TEST_F(NumberEntry, BinaryTwoDoesNothingAtAll) {
    Press("BIN 1 ENTER");
    const uint64_t y = Y();
    Press("2");
    // The refused binary digit leaves the state as ENTER left it: entry done, lift off, Y
    // unchanged.
    EXPECT_TRUE(s.m_entryDone);
    EXPECT_EQ(Y(), y);
    EXPECT_FALSE(s.m_stackLift);
}

TEST_F(NumberEntry, ChsEndsTheEntry) {
    Press("DEC 5 CHS 3");
    EXPECT_EQ(s.SignedValue(Y()), -5);
    EXPECT_EQ(X(), 3u);
}

TEST_F(NumberEntry, BackspaceWithoutEntryClearsXAndDisablesLift) {
    Press("7 ENTER 5 +");
    // With no entry in progress, BSP clears X and turns lift off. So the 4 that follows replaces X
    // instead of pushing the stack.
    Press("BSP");
    EXPECT_EQ(X(), 0u);
    const uint64_t y = Y();
    Press("4");
    EXPECT_EQ(X(), 4u);
    EXPECT_EQ(Y(), y);
}

TEST_F(NumberEntry, BackspaceDropsTheLastDigit) {
    // Digits are hex by default, so 1 2 3 is 0x123 and BSP drops the last one, leaving 0x12.
    Press("1 2 3 BSP");
    EXPECT_EQ(X(), 0x12u);
}

TEST_F(NumberEntry, EnterDisablesLiftSoNextNumberReplacesX) {
    Press("1 2 ENTER 3");
    EXPECT_EQ(X(), 3u);
    EXPECT_EQ(Y(), 0x12u);
    EXPECT_EQ(Z(), 0u);
}

TEST_F(NumberEntry, GroupDigitsKeepsSignFractionAndExponent) {
    // The arguments are the text, whether it has an exponent, the decimal point and the group
    // mark. Marks already in the text are dropped before regrouping, so "1,2345" becomes "12,345".
    // With the exponent flag set, the part after the space is left as it is.
    EXPECT_EQ(GroupDigits("1234567", false, '.', ','), "1,234,567");
    EXPECT_EQ(GroupDigits("-1234.567", false, '.', ','), "-1,234.567");
    EXPECT_EQ(GroupDigits("1,2345", false, '.', ','), "12,345");
    EXPECT_EQ(GroupDigits("12345 05", true, '.', ','), "12,345 05");
    EXPECT_EQ(GroupDigits("1234,5", false, ',', '.'), "1.234,5");
    EXPECT_EQ(GroupDigits("", false, '.', ','), "");
}

// Float entry texts need FLOAT mode (f RCL n).
struct FloatEntryCase {
    const char* keys;
    const char* display;
};

TEST_F(NumberEntry, FloatEntryTexts) {
    const FloatEntryCase cases[] = {
        {"1 2 3 4", "1,234"},
        {"1 2 3 4 . 5", "1,234.5"},
        {"1 2 3 4 5 6 7 8 9 0 1", "1,234,567,890"},
        {"f CHS", "1       00"},
        {"f CHS 5 3 2", "1       32"},
        {"f CHS 5 CHS", "1      -05"},
        {"1 2 3 4 5 6 7 8 f CHS", "12,345,678"},
        {"1 2 . 3 4 5 6 7 8 9 f CHS", "12.34567 00"},
        {"7 BSP", "0.00"},
        {"1 2 BSP", "1"},
        {"1 f CHS 5 BSP", "1       00"},
        {"1 f CHS BSP", "1"},
        {"0 . CHS", "0."},
        {"5 CHS", "-5"},
        {"5 CHS CHS", "5"},
    };
    for (const auto& c : cases) {
        CTestHost h;
        // f RCL 2 selects FLOAT with two places, so "7 BSP" shows 0.00. After f CHS the exponent
        // sits right-aligned in two digits, and 5 3 2 keeps only the last two, 32.
        PressKeys(h.state, "ON f RCL 2");
        PressKeys(h.state, c.keys);
        EXPECT_EQ(h.lcd.Read().text, c.display) << c.keys;
    }
}

}  // namespace
}  // namespace vexlo::testing

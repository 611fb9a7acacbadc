// Floating-point mode: the float arithmetic, FLOAT n and leaving the mode.
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/float_format.h"
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

// The mask of the 56-bit word size that FLOAT sets.
constexpr uint64_t kWord56 = (uint64_t{1} << 56) - 1;
constexpr uint64_t kMaxWord = 0x09999999999099ull;   //  9.999999999e99
constexpr uint64_t kMinWord = 0x99999999999099ull;   // -9.999999999e99

// Helpers read cells through DecodeFloat rather than GetFloat, so they decode the word even while
// m_floatActive is off; SetX and SetY write through SetFloat, which clamps and flushes.
class FloatMode : public CalcFixture {
protected:
    // FLOAT 2 from the factory state: X = Y = 0, so the stack holds zeros.
    void EnterFloat() { Press("f RCL 2"); }
    double XF() const { return DecodeFloat(X()); }
    double YF() const { return DecodeFloat(Y()); }
    double LastXF() const { return DecodeFloat(LastX()); }
    void SetX(double v) { s.SetFloat(s.m_stack[0], v); }
    void SetY(double v) { s.SetFloat(s.m_stack[1], v); }
};

// ---------------------------------------------------------------- reading, writing

TEST_F(FloatMode, GetFloatReadsZeroWhileTheCellsHoldIntegers) {
    // The same word reads 0.0 from GetFloat until m_floatActive is set.
    const uint64_t oneAndAHalf = EncodeFloat(1.5);
    ASSERT_FALSE(s.m_floatActive);
    EXPECT_EQ(s.GetFloat(oneAndAHalf), 0.0);
    s.m_floatActive = true;
    EXPECT_EQ(s.GetFloat(oneAndAHalf), 1.5);
}

TEST_F(FloatMode, SetFloatStoresNothingBelowTheSmallestMagnitude) {
    CRegister cell(0x1234);
    s.SetFloat(cell, 5e-100);   // the word could hold it; a register may not
    EXPECT_EQ(cell.m_value, 0u);
    s.SetFloat(cell, -1e-99);
    EXPECT_EQ(cell.m_value, 0x91000000000901ull);
    // Too large a value is clamped to the largest word rather than stored as it is.
    s.SetFloat(cell, 1e300);
    EXPECT_EQ(cell.m_value, kMaxWord);
}

// NaN, infinities and magnitudes past kFloatMax clamp to plus or minus kFloatMax and set the
// out-of-range flag; magnitudes below 1e-99 become 0 without setting it.
TEST_F(FloatMode, NormaliseResultClampsAndFlagsOverflowOnly) {
    struct Case {
        double in;
        double out;
        bool flag;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), kFloatMax, true},
        {inf, kFloatMax, true},
        {-inf, -kFloatMax, true},
        {1e100, kFloatMax, true},
        {-2e150, -kFloatMax, true},
        {kFloatMax, kFloatMax, false},
        {9e-100, 0.0, false},
        {-9e-100, 0.0, false},
        {1e-99, 1e-99, false},
        {-42.5, -42.5, false},
    };
    // Each input runs twice: from cleared flags, to see whether it sets the flag, and from a set
    // flag, to see that it is never cleared.
    for (const auto& c : cases) {
        s.m_flags = 0;
        EXPECT_EQ(s.NormaliseResult(c.in), c.out) << c.in;
        EXPECT_EQ(Flag(kFlagOutOfRange), c.flag) << c.in;
        // A set flag is never cleared here.
        s.m_flags = 1u << kFlagOutOfRange;
        s.NormaliseResult(c.in);
        EXPECT_TRUE(Flag(kFlagOutOfRange)) << c.in;
    }
}

// ---------------------------------------------------------------- arithmetic

TEST_F(FloatMode, OneThirdAndBackByTheKeys) {
    // 1/3 is held as ten threes with exponent -1, so times 3 gives ten nines rather than 1, and no
    // error is shown.
    EnterFloat();
    Press("1 ENTER 3 /");
    EXPECT_EQ(X(), 0x03333333333999ull);
    EXPECT_EQ(LastXF(), 3.0);
    EXPECT_EQ(YF(), 0.0);   // the stack dropped
    Press("3 *");
    EXPECT_EQ(X(), 0x09999999999999ull);   // 0.9999999999, ten nines
    EXPECT_EQ(ErrorShown(), -1);
}

// 5 - 4 = 1; as the stack drops, 6 moves down to Y and the 7 in the top cell is copied into Z
// while staying in T.
TEST_F(FloatMode, ArithmeticDropsTheStackAndSavesLastX) {
    EnterFloat();
    Press("7 ENTER 6 ENTER 5 ENTER 4 -");
    EXPECT_EQ(XF(), 1.0);
    EXPECT_EQ(YF(), 6.0);
    EXPECT_EQ(DecodeFloat(Z()), 7.0);
    EXPECT_EQ(DecodeFloat(T()), 7.0);   // T is kept
    EXPECT_EQ(LastXF(), 4.0);
    EXPECT_TRUE(s.m_stackLift);
    Press("2");   // stack lift is on: the result moves up
    EXPECT_EQ(YF(), 1.0);
}

// 9e99 x 10 overflows and clamps to the largest word with the flag set, and its negation times 10
// clamps to the smallest; 1e-60 squared is 1e-120, which becomes 0 without setting the flag.
TEST_F(FloatMode, OverflowClampsWithFlagFiveAndUnderflowIsSilent) {
    EnterFloat();
    Press("9 f CHS 9 9 ENTER 1 0 *");
    EXPECT_EQ(X(), kMaxWord);
    EXPECT_TRUE(Flag(kFlagOutOfRange));

    Press("CHS 1 0 *");
    EXPECT_EQ(X(), kMinWord);

    s.m_flags = 0;
    Press("1 f CHS 6 0 CHS ENTER *");
    EXPECT_EQ(X(), 0u);
    EXPECT_FALSE(Flag(kFlagOutOfRange));

    s.SetFlag(kFlagOutOfRange);
    Press("1 f CHS 6 0 CHS ENTER /");   // 1e-60 / 1e-60 = 1: nothing to flag
    EXPECT_EQ(XF(), 1.0);
    EXPECT_TRUE(Flag(kFlagOutOfRange));   // - x / never clear it
}

// With the flag already set, 2 - 3 keeps it, but 2 + 3 = 5 clears it.
TEST_F(FloatMode, AddClearsFlagFiveButSubtractKeepsIt) {
    EnterFloat();
    s.SetFlag(kFlagOutOfRange);
    Press("2 ENTER 3 -");
    EXPECT_EQ(XF(), -1.0);
    EXPECT_TRUE(Flag(kFlagOutOfRange));
    Press("2 ENTER 3 +");
    EXPECT_EQ(XF(), 5.0);
    EXPECT_FALSE(Flag(kFlagOutOfRange));
}

// 8 / 4 first makes LastX 4, so an unchanged LastX after the division by zero shows that LastX was
// not overwritten, rather than just being zero.
TEST_F(FloatMode, DivideByZeroIsErrorZeroAndChangesNoStackCell) {
    EnterFloat();
    Press("8 ENTER 4 /");   // LastX = 4
    Press("5 ENTER 0");
    const uint64_t x = X(), y = Y(), lastX = LastX();
    Press("/");
    EXPECT_EQ(ErrorShown(), 0);
    EXPECT_EQ(X(), x);
    EXPECT_EQ(Y(), y);
    EXPECT_EQ(LastX(), lastX);
}

// FloatChangeSign is checked both called directly and from the CHS key: neither changes LastX (2
// from the add) nor stack lift, and 0 stays the all-zero word.
TEST_F(FloatMode, ChangeSignLeavesLastXAndStackLiftAlone) {
    EnterFloat();
    Press("5 ENTER 2 +");    // X = 7, LastX = 2
    s.m_stackLift = false;
    s.FloatChangeSign();
    EXPECT_EQ(XF(), -7.0);
    EXPECT_EQ(LastXF(), 2.0);
    EXPECT_FALSE(s.m_stackLift);
    s.FloatChangeSign();
    EXPECT_EQ(XF(), 7.0);
    Press("CHS");            // the key, with no entry in progress
    EXPECT_EQ(XF(), -7.0);
    EXPECT_EQ(LastXF(), 2.0);
    SetX(0.0);
    s.FloatChangeSign();
    EXPECT_EQ(X(), 0u);   // no negative zero word
}

// With the flag set beforehand, the absolute value of -2.5 gives 2.5, saves -2.5 as LastX and
// clears the flag; on a positive value it changes nothing.
TEST_F(FloatMode, AbsClearsFlagFiveAndSavesLastX) {
    EnterFloat();
    s.SetFlag(kFlagOutOfRange);
    Press("2 . 5 CHS g 8");
    EXPECT_EQ(XF(), 2.5);
    EXPECT_EQ(LastXF(), -2.5);
    EXPECT_FALSE(Flag(kFlagOutOfRange));
    Press("g 8");
    EXPECT_EQ(XF(), 2.5);
}

// g OCT is the square root and g BIN the reciprocal: 1/1e-99 gives the word for 1e99, and 1 over
// the largest word is about 1e-100, below 1e-99, so it becomes 0 without the flag.
TEST_F(FloatMode, SquareRootAndReciprocal) {
    EnterFloat();
    Press("2 g OCT");
    EXPECT_EQ(X(), EncodeFloat(std::sqrt(2.0)));
    EXPECT_EQ(LastXF(), 2.0);
    Press("4 g BIN");
    EXPECT_EQ(XF(), 0.25);
    EXPECT_EQ(LastXF(), 4.0);
    Press("1 f CHS 9 9 CHS g BIN");
    EXPECT_EQ(X(), 0x01000000000099ull);   // 1e99
    s.m_stack[0].m_value = kMaxWord;
    Press("g BIN");                        // 1.0000000001e-100 underflows silently
    EXPECT_EQ(X(), 0u);
    EXPECT_FALSE(Flag(kFlagOutOfRange));
}

// After CLx, the square root of 0 leaves stack lift off, so the root does not re-enable it; 1/0
// then shows error 0.
TEST_F(FloatMode, SquareRootRunsNoClosingSteps) {
    EnterFloat();
    Press("9 g BSP");   // CLx leaves stack lift disabled
    ASSERT_FALSE(s.m_stackLift);
    Press("g OCT");
    EXPECT_EQ(X(), 0u);
    EXPECT_FALSE(s.m_stackLift);
    Press("g BIN");     // 1/0
    EXPECT_EQ(ErrorShown(), 0);
}

// LastX is set by hand to 7 so that its surviving value shows the failed root of -9 wrote neither
// X nor LastX.
TEST_F(FloatMode, RootOfANegativeNumberIsErrorZero) {
    EnterFloat();
    Press("4 ENTER 9 CHS");
    s.m_lastX.m_value = EncodeFloat(7.0);
    Press("g OCT");
    EXPECT_EQ(ErrorShown(), 0);
    EXPECT_EQ(XF(), -9.0);
    EXPECT_EQ(LastXF(), 7.0);
}

// ---------------------------------------------------------------- FLOAT n

struct IntoFloatCase {
    // x is the value expected in X after FLOAT, that is Y x 2^X of the integers the setup leaves.
    const char* setup;   // integer-mode keys that leave Y and X in place
    double x;
};

// For example 3 x 2^4 = 48 and 3 x 2^-4 = 0.1875; 2^332 is about 8.749e99, just under the largest
// word. Afterwards the other three stack cells and LastX are all 0 and the word size is 56.
TEST_F(FloatMode, FloatConvertsYTimesTwoToTheX) {
    const IntoFloatCase cases[] = {
        {"DEC 3 ENTER 4", 48.0},
        {"DEC 3 CHS ENTER 4", -48.0},
        {"DEC 3 ENTER 4 CHS", 0.1875},
        {"DEC f 3 6 5 5 3 5 ENTER 0", -1.0},          // unsigned FFFF reads -1
        {"DEC f 1 1 CHS ENTER 0", -2.0},              // one's complement -1 = FFFE
        {"HEX f 1 F F F F ENTER 0", -1.0},            // one's complement -0 reads -1
        {"HEX 0 ENTER 0", 0.0},
        {"HEX 7 F F F ENTER 0", 32767.0},
        {"HEX 0 f STO 7 F F F F F F F F F F F F F F F ENTER 0", 9.223372037e18},
        {"HEX 0 f STO 8 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 ENTER 0", -9.223372037e18},
        {"DEC 1 ENTER 3 3 2", 8.749002899e99},
        {"DEC 1 ENTER 3 2 9 CHS", 0.0},              // 2^-329 is below 1e-99
        {"DEC 1 ENTER 2 0 0 0 CHS", 0.0},            // 2^-2000 is below every double
    };
    for (const auto& c : cases) {
        CTestHost h;
        CalcState& st = h.state;
        PressKeys(st, "ON");
        PressKeys(st, c.setup);
        st.SetFlag(kFlagOutOfRange);   // FLOAT clears it
        PressKeys(st, "f RCL 2");
        EXPECT_EQ(st.m_mode, kModeFloat) << c.setup;
        EXPECT_TRUE(st.m_floatActive) << c.setup;
        EXPECT_EQ(st.m_wordSize, 56) << c.setup;
        EXPECT_EQ(st.m_wordMask, kWord56) << c.setup;
        EXPECT_EQ(st.m_stack[0].m_value, EncodeFloat(c.x)) << c.setup;
        EXPECT_FALSE((st.m_flags >> kFlagOutOfRange) & 1u) << c.setup;
        EXPECT_EQ(st.m_stack[1].m_value, 0u) << c.setup;
        EXPECT_EQ(st.m_stack[2].m_value, 0u) << c.setup;
        EXPECT_EQ(st.m_stack[3].m_value, 0u) << c.setup;
        EXPECT_EQ(st.m_lastX.m_value, 0u) << c.setup;
    }
}

// 2^400 is beyond 1e99, so the result clamps with the flag set; -1 x 2^801 clamps to the smallest
// word.
TEST_F(FloatMode, FloatOverflowSetsFlagFive) {
    Press("DEC 1 ENTER 4 0 0 f RCL 2");
    EXPECT_EQ(X(), kMaxWord);
    EXPECT_TRUE(Flag(kFlagOutOfRange));
    Press("HEX 1 CHS ENTER 3 2 1 f RCL 2");   // X = 0x321 = 801
    EXPECT_EQ(X(), kMinWord);
    EXPECT_TRUE(Flag(kFlagOutOfRange));
    Press("DEC 1 ENTER 2 0 0 0 f RCL 2");     // beyond every double
    EXPECT_EQ(X(), kMaxWord);
    EXPECT_TRUE(Flag(kFlagOutOfRange));
}

TEST_F(FloatMode, ZeroTimesAHugePowerOfTwoIsZero) {
    // 2^X overflows a double for X = 2000, but 0 x 2^X is still 0.
    Press("DEC 0 ENTER 2 0 0 0 f RCL 2");
    EXPECT_EQ(X(), 0u);
    EXPECT_FALSE(Flag(kFlagOutOfRange));
}

// f RCL . chooses the scientific form with 6 digits; FLOAT 4 while already in FLOAT changes only
// the display form, leaves both 12s in place and leaves no prefix pending.
TEST_F(FloatMode, FloatSetsTheDisplayDigitsAndScientificForm) {
    Press("f RCL .");
    EXPECT_TRUE(s.m_floatSci);
    EXPECT_EQ(s.m_floatDigits, 6);
    Press("1 2 ENTER");
    Press("f RCL 4");   // already FLOAT: only the display changes
    EXPECT_FALSE(s.m_floatSci);
    EXPECT_EQ(s.m_floatDigits, 4);
    EXPECT_EQ(XF(), 12.0);
    EXPECT_EQ(YF(), 12.0);
    EXPECT_EQ(s.m_pending, 0);
}

// The open entry 1.5 with exponent 3 is ended before FLOAT 3 takes effect, so X holds 1500.
TEST_F(FloatMode, FloatEndsAnEntryThatWasKeyingItsExponent) {
    EnterFloat();
    Press("1 . 5 f CHS 3 f RCL 3");
    EXPECT_TRUE(s.m_entryDone);
    EXPECT_FALSE(s.m_entry.m_exponent);
    EXPECT_TRUE(s.m_entry.m_text.empty());
    EXPECT_EQ(XF(), 1500.0);
    EXPECT_EQ(s.m_floatDigits, 3);
}

// Registers are packed low nibble first: 1234, 5678 and 9ABC, then the low F1 of DEF1, make
// register 0; the remaining DE and 2345 make register 1.
TEST_F(FloatMode, FloatRepacksTheRegistersIntoFourteenNibbles) {
    // Word size 16: four nibbles a register; 14 nibbles make one float word.
    Press("1 2 3 4 STO 0 5 6 7 8 STO 1 9 A B C STO 2 D E F 1 STO 3 2 3 4 5 STO 4");
    Press("f RCL 2");
    EXPECT_EQ(s.m_registers[0].m_value, 0xF19ABC56781234ull);
    EXPECT_EQ(s.m_registers[1].m_value, 0x2345DEull);
    EXPECT_EQ(s.m_registers[2].m_value, 0u);
    EXPECT_EQ(s.m_registerCount, 406);   // separate memory: always 406
}

// 101 registers at word size 16 hold 404 nibbles, and 14-nibble registers need 29 of them to hold
// that many (28 x 14 = 392).
TEST_F(FloatMode, FloatInSharedMemoryLeavesTwentyNineRegisters) {
    s.m_memoryModel = kMemoryShared;
    s.RecomputeMemory();
    ASSERT_EQ(s.m_registerCount, 101);
    Press("7 STO 6");
    s.m_registers[100].m_value = 0xABCD;   // the last register at word size 16
    Press("f RCL 0");
    EXPECT_EQ(s.m_registerCount, 29);
    EXPECT_EQ(s.m_freeProgramBytes, 0);
    // Register 6 went to nibbles 24..27: register 1 of the new size, at
    // nibbles 10..13 of it.
    EXPECT_EQ(s.m_registers[1].m_value, uint64_t{7} << 40);
    // Register 100 went to nibbles 400..403: register 28, nibbles 8..11.
    EXPECT_EQ(s.m_registers[28].m_value, uint64_t{0xABCD} << 32);
    // Every pool entry past the new register count must be 0.
    for (int k = 29; k < kRegisterPoolSize; ++k) {
        ASSERT_EQ(s.m_registers[k].m_value, 0u) << k;
    }
}

// ---------------------------------------------------------------- leaving FLOAT

struct LeaveCase {
    const char* setup;   // keys before FLOAT (sets the complement mode)
    double x;            // X in FLOAT mode
    const char* key;     // the number-mode key that leaves
    uint64_t y;          // mantissa
    uint64_t e;          // exponent
};

// The mantissa fills 32 bits with its top bit set: 48 = 0xC0000000 x 2^-26. At word size 56, -26
// is 0xFF...E6 in 56 bits, while DEC holds it sign-extended to 64 bits. Halves are rounded away
// from zero, so 8589934591 gives 2^32 with exponent 1.
TEST_F(FloatMode, LeavingSplitsXIntoMantissaAndPowerOfTwo) {
    const LeaveCase cases[] = {
        {"", 48.0, "HEX", 0xC0000000ull, 0xFFFFFFFFFFFFE6ull},
        {"", 48.0, "DEC", 0xC0000000ull, 0xFFFFFFFFFFFFFFE6ull},   // -26 held extended
        {"", -1.0, "HEX", 0xFFFFFF80000000ull, 0xFFFFFFFFFFFFE1ull},
        {"", -1.0, "DEC", 0xFFFFFFFF80000000ull, 0xFFFFFFFFFFFFFFE1ull},
        {"", 0.0, "OCT", 0, 0},
        {"", 1.5, "BIN", 0xC0000000ull, 0xFFFFFFFFFFFFE1ull},
        {"", 2147483648.0, "HEX", 0x80000000ull, 0},      // exactly 2^31
        {"", 4294967295.0, "HEX", 0xFFFFFFFFull, 0},
        {"", 0.1, "HEX", 0xCCCCCCCDull, 0xFFFFFFFFFFFFDDull},
        {"", 9.999999999e99, "HEX", 0x924D692Cull, 0x12D},
        {"", 1e-99, "HEX", 0x8BFBEA77ull, 0xFFFFFFFFFFFE98ull},
        {"", -1e-99, "HEX", 0xFFFFFF74041589ull, 0xFFFFFFFFFFFE98ull},
        // Half away from zero: 4294967295.5 becomes 2^32.
        {"", 8589934591.0, "HEX", 0x100000000ull, 1},
        {"", -8589934591.0, "HEX", 0xFFFFFF00000000ull, 1},
        {"f 3", -1.0, "DEC", 0xFFFFFF80000000ull, 0xFFFFFFFFFFFFE1ull},   // unsigned: masked
        {"f 1", -1.0, "DEC", 0xFFFFFFFF80000000ull, 0xFFFFFFFFFFFFFFE1ull},
        {"f 1", 48.0, "HEX", 0xC0000000ull, 0xFFFFFFFFFFFFE6ull},
    };
    for (const auto& c : cases) {
        CTestHost h;
        CalcState& st = h.state;
        PressKeys(st, "ON");
        PressKeys(st, c.setup);
        const int complement = st.m_complement;
        PressKeys(st, "f RCL 2");
        st.SetFloat(st.m_stack[0], c.x);
        // Each case runs on its own host, and the complement mode recorded before FLOAT must still
        // be in force after leaving.
        PressKeys(st, c.key);
        EXPECT_EQ(st.m_stack[1].m_value, c.y) << c.setup << " " << c.x << " " << c.key;
        EXPECT_EQ(st.m_stack[0].m_value, c.e) << c.setup << " " << c.x << " " << c.key;
        EXPECT_FALSE(st.m_floatActive);
        EXPECT_EQ(st.m_wordSize, 56);
        EXPECT_EQ(st.m_complement, complement);
    }
}

TEST_F(FloatMode, LeavingSetsTheModeOfTheKey) {
    const struct {
        const char* key;
        int mode;
    } cases[] = {{"HEX", kModeHex}, {"DEC", kModeDec}, {"OCT", kModeOct}, {"BIN", kModeBin}};
    for (const auto& c : cases) {
        CTestHost h;
        PressKeys(h.state, "ON f RCL 2 5");
        PressKeys(h.state, c.key);
        EXPECT_EQ(h.state.m_mode, c.mode) << c.key;
    }
}

// Only X and Y are replaced on leaving; register 0 still holds the float word of 1.5, which RCL
// then reads as a plain integer.
TEST_F(FloatMode, LeavingKeepsTheOtherWordsAsTheyAre) {
    EnterFloat();
    Press("1 . 5 STO 0");
    Press("7 ENTER 8 ENTER 9 ENTER 2 +");   // Z = 7, T = 7, LastX = 2
    const uint64_t z = Z(), t = T(), lastX = LastX();
    Press("HEX");
    EXPECT_EQ(Z(), z);
    EXPECT_EQ(T(), t);
    EXPECT_EQ(LastX(), lastX);
    EXPECT_EQ(s.m_registers[0].m_value, 0x01500000000000ull);
    Press("RCL 0");
    EXPECT_EQ(X(), 0x01500000000000ull);   // the float word read as an integer
}

// The keyed 48 is ended first, so HEX splits 48 into 0xC0000000 x 2^-26.
TEST_F(FloatMode, LeavingEndsAnEntryFirst) {
    EnterFloat();
    Press("4 8 HEX");
    EXPECT_EQ(Y(), 0xC0000000ull);
    EXPECT_EQ(X(), 0xFFFFFFFFFFFFE6ull);
}

// Going back with FLOAT after HEX rebuilds 48 exactly; 1234.56789 only comes back to within 1e-6,
// because the mantissa holds 32 bits.
TEST_F(FloatMode, MantissaAndExponentGoBackIntoTheSameFloat) {
    Press("DEC 3 ENTER 4 f RCL 2");
    ASSERT_EQ(XF(), 48.0);
    Press("HEX f RCL 2");
    EXPECT_EQ(XF(), 48.0);
    // A 32-bit mantissa keeps about nine and a half digits.
    Press("1 2 3 4 . 5 6 7 8 9 HEX f RCL 9");
    EXPECT_NEAR(XF(), 1234.56789, 1e-6);
}

// ---------------------------------------------------------------- timed displays

TEST_F(FloatMode, LeavingDuringTheMantissaDisplayStaysInTheIntegerMode) {
    // f BSP in FLOAT shows the full mantissa for a while; HEX pressed during that display still
    // takes effect, and the end of the display does not bring FLOAT back.
    EnterFloat();
    Press("4 8 ENTER f BSP");   // CLEAR PREFIX: the full mantissa for a while
    ASSERT_EQ(s.m_mode, kModeMantissa);
    Press("HEX");
    host.manualTimers.FireAll();   // the timed display ends
    host.RunPostedCommands();
    EXPECT_EQ(s.m_mode, kModeHex);
    EXPECT_FALSE(s.m_floatActive);
    EXPECT_EQ(Y(), 0xC0000000ull);
}

// FLOAT pressed during SHOW HEX wins over the DEC that SHOW would restore; X is 0 because Y was 0,
// so the result is 0 x 2^5.
TEST_F(FloatMode, FloatDuringAShowDisplayStaysInFloat) {
    Press("DEC 5 f HEX");   // SHOW HEX: DEC comes back when the display ends
    ASSERT_EQ(s.m_mode, kModeHex);
    Press("f RCL 2");
    host.manualTimers.FireAll();
    host.RunPostedCommands();
    EXPECT_EQ(s.m_mode, kModeFloat);
    EXPECT_TRUE(s.m_floatActive);
    EXPECT_EQ(XF(), 0.0);   // 0 x 2^5
}

// FLOAT 4 pressed during the mantissa display sets 4 digits, and the end of that display still
// returns to FLOAT with X at 7.
TEST_F(FloatMode, FloatDuringTheMantissaDisplayKeepsItsEnd) {
    EnterFloat();
    Press("7 f BSP f RCL 4");
    EXPECT_EQ(s.m_floatDigits, 4);
    host.manualTimers.FireAll();
    host.RunPostedCommands();
    EXPECT_EQ(s.m_mode, kModeFloat);   // back from the mantissa display
    EXPECT_EQ(XF(), 7.0);
}

}  // namespace
}  // namespace vexlo::testing

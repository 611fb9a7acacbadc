// Integer arithmetic on words of 1 to 64 bits in the three complement modes:
// results, carry (flag 4) and out of range (flag 5), errors, LastX and the
// stack movement of + - x /, RMD, CHS, ABS, the square root and the
// double-width DBLx, DBL/ and DBLR.
//
// Operands and results are written as word patterns in hexadecimal; the
// comment beside a case gives the values as the complement mode reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/calc_state.h"
#include "support/calc_fixture.h"

namespace vexlo {
namespace {

// Word patterns at the 64- and 63-bit edges: kTop64 is the 64-bit sign bit, kMax63 the largest
// positive 64-bit two's complement word, and kTop63 the sign bit of a 63-bit word.
constexpr uint64_t kAllOnes = ~uint64_t{0};
constexpr uint64_t kTop64 = uint64_t{1} << 63;   // 8000000000000000
constexpr uint64_t kMax63 = kTop64 - 1;          // 7FFFFFFFFFFFFFFF
constexpr uint64_t kTop63 = uint64_t{1} << 62;   // 4000000000000000

// Short names for the complement modes keep each table case on one line.
constexpr int U = kUnsigned;
constexpr int C1 = kOnesComplement;
constexpr int C2 = kTwosComplement;

// Used in a carry column where the operation must not touch flag 4; the test then expects flag 4
// to equal whatever was preset.
constexpr int kKept = -1;   // the flag keeps the value it had

// Mask of the low n bits. The n >= 64 branch is needed because shifting a 64-bit value by 64 is
// undefined in C++. For n = 5 it gives 0x1F.
constexpr uint64_t MaskOf(int n) { return n >= 64 ? kAllOnes : (uint64_t{1} << n) - 1; }

// A display that records what the engine asked of it.
class CRecordingDisplay final : public ICalcDisplay {
public:
    // Counts only ShowX and ShowErrorText requests; other update kinds are ignored.
    void Update(DisplayUpdate kind) override {
        if (kind == DisplayUpdate::ShowX) ++showX;
        if (kind == DisplayUpdate::ShowErrorText) ++errorTexts;
    }
    // Only SetWindow(0) is counted, as a window reset: a successful + - x / or CHS is expected to
    // do it once, and a failed division or an RMD called directly not at all.
    void SetWindow(int n) override {
        if (n == 0) ++windowResets;
    }
    // The remaining display calls do nothing, since no test here checks them.
    void ScrollWindow(int) override {}
    void StartBlanking() override {}
    void Schedule(int, int) override {}

    int showX = 0;
    int errorTexts = 0;
    int windowResets = 0;
};

// Drives a CalcState directly, with no keyboard layer, so each test calls one arithmetic member
// and then inspects the stack, flags, LastX and the counts in the recording display.
class IntegerArithmeticTest : public ::testing::Test {
protected:
    CRecordingDisplay host;
    // Member order matters: host is declared first, so it is constructed before s, which is given
    // its address.
    CalcState s{nullptr, &host};

    // Modes and word size; a number entry is in progress and stack lift is
    // disabled, so the test sees the operation end the entry and enable it.
    void Setup(int complement, int n, int mode = kModeHex) {
        s.m_complement = complement;
        // Tests read s.m_wordMask straight after Setup, so they rely on SetWordSize to have set
        // the mask for n.
        s.SetWordSize(n);
        s.m_mode = mode;
        s.m_entryDone = false;
        s.m_stackLift = false;
        // Flags and error start cleared so each case begins from a known state; callers that need
        // flags preset them after Setup.
        s.m_flags = 0;
        s.m_error = 0;
        // The display is reset by assignment, so its counters restart at zero while s keeps
        // pointing at the same host object.
        host = CRecordingDisplay{};
    }
    // A word as the stack holds it in the current modes.
    uint64_t Held(uint64_t word) const {
        // Masks the word to the word size, then in a signed DEC mode sign-extends it to 64 bits.
        // In 8-bit two's complement DEC, 0xC8 becomes 0xFFFFFFFFFFFFFFC8; in HEX it stays 0xC8.
        const uint64_t w = word & s.m_wordMask;
        return s.IsDecSigned() ? s.SignExtend(w) : w;
    }
    // Each register is written through Held, so operands are in the form the engine keeps for the
    // current modes.
    void Load(uint64_t t, uint64_t z, uint64_t y, uint64_t x) {
        s.T() = Held(t);
        s.Z() = Held(z);
        s.Y() = Held(y);
        s.X() = Held(x);
    }
    // Reads flag k as a bool by shifting m_flags; kFlagCarry and kFlagOutOfRange are read this
    // way.
    bool Flag(int k) const { return (s.m_flags >> k) & 1u; }
};

// ----------------------------------------------------------- + - x /

enum class Op { Add, Subtract, Multiply, Divide };

// Used only for the trace text of a failing case.
const char* OpName(Op op) {
    switch (op) {
    case Op::Add: return "+";
    case Op::Subtract: return "-";
    case Op::Multiply: return "x";
    case Op::Divide: return "/";
    }
    // Unreachable for the four enumerators; the fallback keeps every path returning a value.
    return "?";
}

// Dispatches to the CalcState member for op and returns its success result, which the tests assert
// is true.
bool Perform(CalcState& s, Op op) {
    switch (op) {
    case Op::Add: return s.IntAdd();
    case Op::Subtract: return s.IntSubtract();
    case Op::Multiply: return s.IntMultiply();
    case Op::Divide: return s.IntDivide();
    }
    return false;
}

// One binary operation: the Y and X words before it, the X word expected after it and the expected
// flags 4 and 5.
struct BinaryCase {
    Op op;
    int complement;
    int n;
    uint64_t y;
    uint64_t x;
    uint64_t result;
    int carry;        // 0, 1 or kKept
    int outOfRange;   // 0 or 1
};

// In one's complement a carry out of the top bit is added back in, e.g. 5 + -3: 0x05 + 0xFC =
// 0x101, the carried 1 is added to 0x01 to give 0x02, and flag 4 is set.
constexpr BinaryCase kBinaryCases[] = {
    // Addition.
    {Op::Add, U, 8, 0xC8, 0x64, 0x2C, 1, 1},              // 200 + 100
    {Op::Add, U, 8, 0x0F, 0x01, 0x10, 0, 0},
    {Op::Add, C2, 8, 0x64, 0x64, 0xC8, 0, 1},             // 100 + 100 = -56
    {Op::Add, C2, 8, 0xFF, 0x01, 0x00, 1, 0},             // -1 + 1
    {Op::Add, C2, 8, 0x80, 0xFF, 0x7F, 1, 1},             // -128 + -1
    {Op::Add, C1, 8, 0xFE, 0x01, 0xFF, 0, 0},             // -1 + 1 = -0
    {Op::Add, C1, 8, 0x05, 0xFC, 0x02, 1, 0},             // 5 + -3, end-around carry
    {Op::Add, C1, 8, 0x7F, 0x01, 0x80, 0, 1},             // 127 + 1
    {Op::Add, C1, 8, 0xFF, 0xFF, 0xFF, 1, 0},             // -0 + -0
    {Op::Add, C1, 8, 0x80, 0xFE, 0x7F, 1, 1},             // -127 + -1
    {Op::Add, U, 64, kAllOnes, 1, 0, 1, 1},
    {Op::Add, U, 64, kTop64, kMax63, kAllOnes, 0, 0},
    {Op::Add, C2, 64, kMax63, 1, kTop64, 0, 1},
    {Op::Add, C2, 64, kTop64, kTop64, 0, 1, 1},
    {Op::Add, C2, 64, kAllOnes, kAllOnes, kAllOnes - 1, 1, 0},   // -1 + -1
    {Op::Add, C1, 64, kAllOnes - 1, kAllOnes - 1, kAllOnes - 2, 1, 0},  // -1 + -1 = -2
    {Op::Add, C1, 64, kMax63, 1, kTop64, 0, 1},
    {Op::Add, U, 63, kMax63, 1, 0, 1, 1},
    {Op::Add, C2, 63, kTop63 - 1, 1, kTop63, 0, 1},
    {Op::Add, C2, 63, kTop63, kMax63, kTop63 - 1, 1, 1},   // -2^62 + -1
    {Op::Add, U, 1, 1, 0, 1, 0, 0},
    {Op::Add, U, 1, 1, 1, 0, 1, 1},
    {Op::Add, C2, 1, 1, 1, 0, 1, 1},                      // -1 + -1
    {Op::Add, C2, 1, 1, 0, 1, 0, 0},
    {Op::Add, C1, 1, 1, 1, 1, 1, 0},                      // -0 + -0
    {Op::Add, C2, 16, 0, 0, 0, 0, 0},

    // Subtraction: flag 5 follows the sign rule in every mode.
    {Op::Subtract, U, 8, 0x64, 0xC8, 0x9C, 1, 1},         // 100 - 200 = 156
    {Op::Subtract, U, 8, 0x80, 0x01, 0x7F, 0, 1},         // 128 - 1
    {Op::Subtract, U, 8, 0xC8, 0x64, 0x64, 0, 1},        // 200 - 100: sign rule
    {Op::Subtract, C2, 8, 0x80, 0x01, 0x7F, 0, 1},        // -128 - 1
    {Op::Subtract, C2, 8, 0x05, 0x07, 0xFE, 1, 0},        // 5 - 7
    {Op::Subtract, C2, 8, 0x7F, 0xFF, 0x80, 1, 1},        // 127 - -1
    {Op::Subtract, C1, 8, 0x05, 0x07, 0xFD, 1, 0},        // 5 - 7 = -2, end-around borrow
    {Op::Subtract, C1, 8, 0x07, 0x05, 0x02, 0, 0},
    {Op::Subtract, C1, 8, 0xFF, 0x80, 0x7F, 0, 0},        // -0 - -127
    // 0 - -127: the sign rule looks at the difference before the
    // end-around borrow, so the largest positive result counts as out of
    // range here.
    {Op::Subtract, C1, 8, 0x00, 0x80, 0x7F, 1, 1},
    {Op::Subtract, C1, 8, 0x00, 0x00, 0x00, 0, 0},
    {Op::Subtract, U, 64, 0, 1, kAllOnes, 1, 0},
    {Op::Subtract, U, 64, kTop64, 1, kMax63, 0, 1},
    {Op::Subtract, C2, 64, kTop64, 1, kMax63, 0, 1},
    {Op::Subtract, C2, 64, kMax63, kAllOnes, kTop64, 1, 1},
    {Op::Subtract, C2, 64, kAllOnes, kTop64, kMax63, 0, 0},   // -1 - -2^63
    {Op::Subtract, C1, 64, 0, 1, kAllOnes - 1, 1, 0},         // 0 - 1 = -1
    {Op::Subtract, C2, 63, 0, kTop63, kTop63, 1, 1},          // 0 - -2^62
    {Op::Subtract, U, 63, 0, 1, kMax63, 1, 0},
    {Op::Subtract, C2, 1, 0, 1, 1, 1, 1},                     // 0 - -1
    {Op::Subtract, U, 1, 1, 1, 0, 0, 0},

    // Multiplication: the carry keeps its value.
    {Op::Multiply, U, 8, 0x10, 0x10, 0x00, kKept, 1},
    {Op::Multiply, U, 8, 0x0F, 0x11, 0xFF, kKept, 0},
    {Op::Multiply, C2, 8, 0x9C, 0x02, 0xB8, kKept, 1},    // -100 x 2
    {Op::Multiply, C2, 8, 0x64, 0x02, 0x48, kKept, 1},    // 100 x 2
    {Op::Multiply, C2, 8, 0xFB, 0x00, 0x00, kKept, 0},    // -5 x 0
    {Op::Multiply, C2, 8, 0x80, 0x01, 0x80, kKept, 0},    // -128 x 1
    {Op::Multiply, C2, 8, 0x80, 0xFF, 0x00, kKept, 1},    // -128 x -1
    {Op::Multiply, C2, 8, 0xF6, 0xF6, 0x64, kKept, 0},    // -10 x -10
    {Op::Multiply, C1, 8, 0xFF, 0x05, 0xFF, kKept, 0},    // -0 x 5 = -0
    {Op::Multiply, C1, 8, 0xFF, 0xFF, 0x00, kKept, 0},    // -0 x -0 = 0
    {Op::Multiply, C1, 8, 0x00, 0xFA, 0xFF, kKept, 0},    // 0 x -5 = -0
    {Op::Multiply, C1, 8, 0xFE, 0x03, 0xFC, kKept, 0},    // -1 x 3
    {Op::Multiply, C1, 8, 0x40, 0x02, 0x00, kKept, 1},    // 64 x 2 = 128
    {Op::Multiply, C1, 8, 0xBF, 0x02, 0x80, kKept, 1},    // -64 x 2 = -128
    {Op::Multiply, U, 64, kAllOnes, kAllOnes, 1, kKept, 1},
    {Op::Multiply, U, 64, 0x100000000, 0x100000000, 0, kKept, 1},
    {Op::Multiply, U, 64, 0xFFFFFFFF, 0x100000001, kAllOnes, kKept, 0},
    {Op::Multiply, C2, 64, kTop64, kAllOnes, 0, kKept, 1},            // -2^63 x -1
    {Op::Multiply, C2, 64, kTop63, kAllOnes - 1, kTop64, kKept, 0},   // 2^62 x -2
    {Op::Multiply, C2, 64, 3, 0x5555555555555555, kMax63, kKept, 1},  // 2^64 - 1
    {Op::Multiply, C2, 64, kAllOnes, kAllOnes, 1, kKept, 0},          // -1 x -1
    {Op::Multiply, C1, 64, kAllOnes, 7, kAllOnes, kKept, 0},          // -0 x 7
    {Op::Multiply, C2, 63, kTop63, 2, kTop63, kKept, 1},              // -2^62 x 2
    {Op::Multiply, C2, 1, 1, 1, 0, kKept, 1},                         // -1 x -1
    {Op::Multiply, C1, 1, 1, 0, 1, kKept, 0},                         // -0 x 0 = -0
    {Op::Multiply, U, 1, 1, 1, 1, kKept, 0},

    // Division.
    {Op::Divide, C2, 16, 0x8000, 0xFFFF, 0x8000, 0, 1},   // -32768 / -1
    {Op::Divide, C2, 16, 0x0007, 0x0002, 0x0003, 1, 0},
    {Op::Divide, C2, 16, 0xFFF9, 0x0002, 0xFFFD, 1, 0},   // -7 / 2 = -3
    {Op::Divide, C2, 16, 0x0007, 0xFFF9, 0xFFFF, 0, 0},   // 7 / -7
    {Op::Divide, U, 8, 0xC8, 0x07, 0x1C, 1, 0},           // 200 / 7
    {Op::Divide, C1, 8, 0xF8, 0x02, 0xFC, 1, 0},          // -7 / 2 = -3
    {Op::Divide, C1, 8, 0xFE, 0x02, 0x00, 1, 0},          // -1 / 2 = 0
    {Op::Divide, C1, 8, 0xFF, 0x05, 0x00, 0, 0},          // -0 / 5
    {Op::Divide, C1, 8, 0x80, 0xFE, 0x7F, 0, 0},          // -127 / -1
    {Op::Divide, U, 64, kAllOnes, 2, kMax63, 1, 0},
    {Op::Divide, U, 64, kAllOnes, kAllOnes, 1, 0, 0},
    {Op::Divide, C2, 64, kTop64, kAllOnes, kTop64, 0, 1},
    {Op::Divide, C2, 64, kTop64, 2, 0xC000000000000000, 0, 0},
    {Op::Divide, C2, 64, kTop64, kMax63, kAllOnes, 1, 0},          // -2^63 / (2^63 - 1)
    {Op::Divide, C1, 64, kAllOnes - 7, 2, kAllOnes - 3, 1, 0},     // -7 / 2 = -3
    {Op::Divide, C2, 63, kTop63, kMax63, kTop63, 0, 1},            // -2^62 / -1
    {Op::Divide, U, 63, kMax63, kMax63, 1, 0, 0},
    {Op::Divide, C2, 1, 1, 1, 1, 0, 1},                            // -1 / -1
    {Op::Divide, U, 1, 1, 1, 1, 0, 0},
};

// Builds the trace text with the operands in hex; 160 bytes hold two 16-digit numbers and the
// fixed words with room to spare, and snprintf truncates rather than overruns.
std::string Describe(const BinaryCase& c) {
    char text[160];
    std::snprintf(text, sizeof text, "%llX %s %llX, complement %d, word size %d",
                  static_cast<unsigned long long>(c.y), OpName(c.op),
                  static_cast<unsigned long long>(c.x), c.complement, c.n);
    return text;
}

TEST_F(IntegerArithmeticTest, BinaryOperationsGiveResultFlagsAndStack) {
    for (const auto& c : kBinaryCases) {
        // Once with flags 4 and 5 clear and once with both set: + - / clear
        // them first, x keeps flag 4. Flags 0 to 3 are never touched.
        for (const uint32_t preset : {0u, 0x30u}) {
            SCOPED_TRACE(Describe(c) + (preset ? ", flags preset" : ""));
            Setup(c.complement, c.n);
            // 0x0D sets flags 0, 2 and 3 and leaves flag 1 clear, so any change to the low four
            // flags shows in the check of m_flags & 0x0F.
            s.m_flags = preset | 0x0Du;
            // Z and T get distinct patterns masked to the word size so the stack drop is visible:
            // afterwards Y must hold old Z, and Z and T both old T.
            const uint64_t z = 0xA5A5A5A5A5A5A5A5 & s.m_wordMask;
            const uint64_t t = 0x3C3C3C3C3C3C3C3C & s.m_wordMask;
            Load(t, z, c.y, c.x);
            ASSERT_TRUE(Perform(s, c.op));
            EXPECT_EQ(s.X(), c.result);
            EXPECT_EQ(s.Y(), z);
            EXPECT_EQ(s.Z(), t);
            EXPECT_EQ(s.T(), t);
            // LastX must hold the X operand as loaded; the mode is HEX, so Held left it unchanged.
            EXPECT_EQ(s.m_lastX.m_value, c.x);
            // With kKept the expected carry is whatever the preset put there: set with 0x30, clear
            // with 0.
            const bool carry = c.carry == kKept ? (preset != 0) : (c.carry == 1);
            EXPECT_EQ(Flag(kFlagCarry), carry);
            EXPECT_EQ(Flag(kFlagOutOfRange), c.outOfRange == 1);
            EXPECT_EQ(s.m_flags & 0x0Fu, 0x0Du);
            EXPECT_TRUE(s.m_entryDone);
            EXPECT_TRUE(s.m_stackLift);
            EXPECT_EQ(s.m_error, 0);
            // Exactly one window reset and at least one ShowX per operation, counted since Setup
            // replaced the display.
            EXPECT_EQ(host.windowResets, 1);
            EXPECT_GE(host.showX, 1);
        }
    }
}

TEST_F(IntegerArithmeticTest, ResultsAreHeldSignExtendedInDecimalSignedModes) {
    Setup(C2, 8, kModeDec);
    Load(0, 0, 0x64, 0x64);   // 100 + 100
    // 0x64 + 0x64 = 0xC8, which in 8-bit two's complement is -56 and so must be held as its 64-bit
    // sign extension.
    ASSERT_TRUE(s.IntAdd());
    EXPECT_EQ(s.X(), 0xFFFFFFFFFFFFFFC8);   // -56
    EXPECT_TRUE(Flag(kFlagOutOfRange));

    Setup(C1, 16, kModeDec);
    Load(0, 0, 5, 7);
    ASSERT_TRUE(s.IntSubtract());
    EXPECT_EQ(s.X(), ~uint64_t{2});   // -2 in one's complement, extended
    // LastX keeps 7 as loaded: a positive word needs no extension.
    EXPECT_EQ(s.m_lastX.m_value, 7u);

    // Negative operands held extended read the same as masked ones.
    Setup(C2, 16, kModeDec);
    Load(0, 0, 0xFFF9, 0xFFFE);   // -7 x -2
    ASSERT_TRUE(s.IntMultiply());
    EXPECT_EQ(s.X(), 14u);
    // LastX holds -2 sign-extended, as the X operand 0xFFFE was loaded through Held.
    EXPECT_EQ(s.m_lastX.m_value, kAllOnes - 1);

    // Unsigned DEC keeps the masked form.
    Setup(U, 16, kModeDec);
    Load(0, 0, 0, 1);
    ASSERT_TRUE(s.IntSubtract());
    // 0 - 1 wraps to the 16-bit all-ones word, kept masked because unsigned DEC does not
    // sign-extend.
    EXPECT_EQ(s.X(), 0xFFFFu);
}

// A divisor word that reads as zero under its complement mode and word size.
struct ZeroDivisor {
    int complement;
    int n;
    uint64_t x;   // a word that reads as zero
};

// In one's complement, all ones at the word size is negative zero and must be refused like 0; at n
// = 1 the C1 word 1 is negative zero.
constexpr ZeroDivisor kZeroDivisors[] = {
    {U, 16, 0}, {C2, 16, 0}, {C1, 16, 0}, {C1, 16, 0xFFFF},   // one's negative zero
    {U, 64, 0}, {C2, 64, 0}, {C1, 64, kAllOnes}, {C1, 1, 1}, {C2, 1, 0},
};

TEST_F(IntegerArithmeticTest, DivisionByZeroShowsErrorZeroAndChangesNoRegister) {
    for (const auto& c : kZeroDivisors) {
        SCOPED_TRACE("complement " + std::to_string(c.complement) + ", word size " +
                     std::to_string(c.n) + ", x " + std::to_string(c.x));
        Setup(c.complement, c.n);
        // 0x31 sets flag 0 and flags 4 and 5, so the test sees / clear 4 and 5 while leaving flag
        // 0 set.
        s.m_flags = 0x31;
        // 7 masked fits every size here: at n = 1 it becomes 1. T is 3 for the RMD loop below.
        Load(3, 2, 7 & s.m_wordMask, c.x);
        // LastX is set to 1 beforehand to show that a failed division does not store X there.
        s.m_lastX.m_value = 1;
        EXPECT_FALSE(s.IntDivide());
        EXPECT_EQ(s.m_error, 1);   // Error 0
        EXPECT_EQ(host.errorTexts, 1);
        // The failure shows the error text and makes no window reset.
        EXPECT_EQ(host.windowResets, 0);
        EXPECT_EQ(s.X(), c.x);
        EXPECT_EQ(s.Y(), 7 & s.m_wordMask);
        EXPECT_EQ(s.Z(), 2 & s.m_wordMask);
        EXPECT_EQ(s.m_lastX.m_value, 1u);
        // / has already cleared flags 4 and 5 when it finds the zero.
        EXPECT_EQ(s.m_flags, 0x01u);
        EXPECT_TRUE(s.m_entryDone);
        // Stack lift stays disabled as Setup left it, even though the entry is ended.
        EXPECT_FALSE(s.m_stackLift);

        // RMD, DBL/ and DBLR fail the same way but leave the flags alone.
        using Member = bool (CalcState::*)();
        for (const Member op : {&CalcState::IntRemainder, &CalcState::DoubleDivide,
                                &CalcState::DoubleRemainder}) {
            s.m_error = 0;
            s.m_flags = 0x31;
            EXPECT_FALSE((s.*op)());
            EXPECT_EQ(s.m_error, 1);
            EXPECT_EQ(s.m_flags, 0x31u);
            EXPECT_EQ(s.X(), c.x);
            EXPECT_EQ(s.Y(), 7 & s.m_wordMask);
            EXPECT_EQ(s.Z(), 2 & s.m_wordMask);
            EXPECT_EQ(s.T(), 3 & s.m_wordMask);
            EXPECT_EQ(s.m_lastX.m_value, 1u);
        }
    }
}

// ------------------------------------------- every word of small sizes

// The value of a word under a complement mode, negative zero reading 0.
int64_t ValueOf(uint64_t w, int n, int complement) {
    const uint64_t m = MaskOf(n);
    const uint64_t h = m >> 1;
    if (complement == U || w <= h) return static_cast<int64_t>(w);
    if (complement == C2) return static_cast<int64_t>(w) - static_cast<int64_t>(m) - 1;
    return -static_cast<int64_t>(m - w);
}

// Small words: every pair of operands in every mode, checked against what
// the numbers mean (true sum, product, quotient, remainder) rather than
// against bit recipes.
TEST_F(IntegerArithmeticTest, EveryOperandPairOfSmallWordsObeysTheArithmetic) {
    // Sizes 1 to 5 give at most 32 x 32 operand pairs per mode, few enough to try them all.
    for (int complement : {U, C1, C2}) {
        for (int n = 1; n <= 5; ++n) {
            const uint64_t m = MaskOf(n);
            const int64_t h = static_cast<int64_t>(m >> 1);
            // lo and hi bound the values a mode can hold: for n = 4, unsigned is 0 to 15, two's
            // complement -8 to 7 and one's complement -7 to 7.
            const int64_t lo = complement == U ? 0 : (complement == C2 ? -h - 1 : -h);
            const int64_t hi = complement == U ? static_cast<int64_t>(m) : h;
            const uint64_t sign = uint64_t{1} << (n - 1);
            for (uint64_t a = 0; a <= m; ++a) {
                for (uint64_t b = 0; b <= m; ++b) {
                    SCOPED_TRACE("complement " + std::to_string(complement) + ", n " +
                                 std::to_string(n) + ", Y " + std::to_string(a) + ", X " +
                                 std::to_string(b));
                    const int64_t y = ValueOf(a, n, complement);
                    const int64_t x = ValueOf(b, n, complement);
                    // negA and negB mark a set sign bit, which in one's complement includes
                    // negative zero; they decide the sign of a zero product below.
                    const bool negA = complement != U && (a & sign);
                    const bool negB = complement != U && (b & sign);

                    // Addition.
                    Setup(complement, n);
                    Load(0, 0, a, b);
                    ASSERT_TRUE(s.IntAdd());
                    {
                        const int64_t sum = y + x;
                        const uint64_t r = s.X();
                        // Carry is the unsigned carry out of the n-bit sum in every mode, e.g. n =
                        // 4: 0xC + 0x5 = 0x11, which exceeds 15.
                        EXPECT_EQ(Flag(kFlagCarry), a + b > m);
                        EXPECT_EQ(Flag(kFlagOutOfRange), sum < lo || sum > hi);
                        // In one's complement the result is checked only when the sum fits, and by
                        // value, so 0 and -0 both match a zero sum; no value check is made for an
                        // overflowing C1 sum.
                        if (complement == C1) {
                            if (sum >= lo && sum <= hi) {
                                EXPECT_EQ(ValueOf(r, n, C1), sum);
                            }
                        } else {
                            // Unsigned and two's complement sums are the true sum modulo 2^n, e.g.
                            // n = 4: -3 + -6 = -9 gives 0x7.
                            EXPECT_EQ(r, static_cast<uint64_t>(sum) & m);
                        }
                    }

                    // Subtraction: flag 5 is the overflow of the two words
                    // subtracted as two's complement numbers, in every mode.
                    Setup(complement, n);
                    Load(0, 0, a, b);
                    ASSERT_TRUE(s.IntSubtract());
                    {
                        const int64_t diff = y - x;
                        // twos reads both words as two's complement whatever the mode: for
                        // unsigned n = 4, 0x8 - 0x1 is -8 - 1 = -9, below -8, so flag 5 is
                        // expected although 8 - 1 = 7 fits.
                        const int64_t twos = ValueOf(a, n, C2) - ValueOf(b, n, C2);
                        const int64_t h2 = h;
                        const uint64_t r = s.X();
                        // Carry is a borrow: it is set when the Y word is below the X word as
                        // unsigned patterns.
                        EXPECT_EQ(Flag(kFlagCarry), a < b);
                        EXPECT_EQ(Flag(kFlagOutOfRange), twos < -h2 - 1 || twos > h2);
                        if (complement == C1) {
                            if (diff >= lo && diff <= hi) {
                                EXPECT_EQ(ValueOf(r, n, C1), diff);
                            }
                        } else {
                            EXPECT_EQ(r, static_cast<uint64_t>(diff) & m);
                        }
                    }

                    // Multiplication.
                    Setup(complement, n);
                    Load(0, 0, a, b);
                    ASSERT_TRUE(s.IntMultiply());
                    {
                        // For unsigned, the product of the words is taken directly; with n at most
                        // 5 it is at most 31 x 31 = 961, so it cannot overflow.
                        const int64_t p = complement == U ? static_cast<int64_t>(a * b) : y * x;
                        const uint64_t r = s.X();
                        const bool out = p < lo || p > hi;
                        EXPECT_EQ(Flag(kFlagOutOfRange), out);
                        if (!out) {
                            EXPECT_EQ(ValueOf(r, n, complement), p);
                            // A zero product in one's complement must be negative zero, all ones,
                            // when exactly one operand has its sign bit set: for n = 4, 0 x 0xA
                            // (-5) gives 0xF. Otherwise it must be plain 0.
                            if (complement == C1 && p == 0) {
                                EXPECT_EQ(r, negA != negB ? m : 0u);
                            }
                        } else if (complement == U) {
                            // An unsigned overflow keeps the low n bits of the true product.
                            EXPECT_EQ(r, static_cast<uint64_t>(p) & m);
                        } else {
                            // The low bits of the product, with the sign bit
                            // telling the product's sign.
                            EXPECT_EQ(r & (m >> 1), static_cast<uint64_t>(p) & (m >> 1));
                            EXPECT_EQ((r & sign) != 0, p < 0);
                        }
                    }

                    // Division and RMD.
                    if (x != 0) {
                        Setup(complement, n);
                        Load(0, 0, a, b);
                        ASSERT_TRUE(s.IntDivide());
                        const int64_t q = y / x;
                        // Carry marks an inexact quotient: it is set when the true remainder is
                        // nonzero.
                        EXPECT_EQ(Flag(kFlagCarry), y % x != 0);
                        // Only q > hi can overflow, as with the most negative two's complement
                        // word divided by -1, e.g. n = 4: -8 / -1 = 8. The result is then the
                        // sign-bit word.
                        EXPECT_EQ(Flag(kFlagOutOfRange), q > hi);
                        if (q > hi)
                            EXPECT_EQ(s.X(), sign);
                        else if (q == 0)
                            EXPECT_EQ(s.X(), 0u);
                        else
                            EXPECT_EQ(ValueOf(s.X(), n, complement), q);

                        Setup(complement, n);
                        Load(0, 0, a, b);
                        // RMD must leave flags 4 and 5 exactly as preset.
                        s.m_flags = 0x30;
                        ASSERT_TRUE(s.IntRemainder());
                        EXPECT_EQ(s.m_flags, 0x30u);
                        // A zero remainder must be the plain 0 word. Otherwise its value must
                        // equal C++'s %, which takes the sign of Y, e.g. -7 % 2 = -1.
                        if (y % x == 0)
                            EXPECT_EQ(s.X(), 0u);
                        else
                            EXPECT_EQ(ValueOf(s.X(), n, complement), y % x);
                    } else {
                        // Division by a zero value must fail with m_error 1 in every mode and at
                        // every word size.
                        Setup(complement, n);
                        Load(0, 0, a, b);
                        EXPECT_FALSE(s.IntDivide());
                        EXPECT_EQ(s.m_error, 1);
                    }
                }

                // CHS of every word.
                SCOPED_TRACE("CHS, complement " + std::to_string(complement) + ", n " +
                             std::to_string(n) + ", X " + std::to_string(a));
                Setup(complement, n);
                Load(0, 0, 0, a);
                ASSERT_TRUE(s.IntChangeSign());
                const int64_t v = ValueOf(a, n, complement);
                // Unsigned CHS gives the two's complement of the word and marks any nonzero word
                // out of range, e.g. n = 4: 0x3 becomes 0xD.
                if (complement == U) {
                    EXPECT_EQ(s.X(), (~a + 1) & m);
                    EXPECT_EQ(Flag(kFlagOutOfRange), a != 0);
                } else if (complement == C1) {
                    EXPECT_EQ(s.X(), ~a & m);
                    EXPECT_FALSE(Flag(kFlagOutOfRange));
                } else if (-v > hi) {
                    EXPECT_EQ(s.X(), a);
                    EXPECT_TRUE(Flag(kFlagOutOfRange));
                } else {
                    EXPECT_EQ(ValueOf(s.X(), n, C2), -v);
                    EXPECT_FALSE(Flag(kFlagOutOfRange));
                }
            }
        }
    }
}

// ------------------------------------------------------------------ RMD

struct RemainderCase {
    int complement;
    int n;
    uint64_t y;
    uint64_t x;
    uint64_t result;
};

// Remainders take the sign of Y, as C++ % does: -7 RMD -2 is -1 and 7 RMD -2 is 1. In one's
// complement a zero remainder from a negative Y is plain 0.
constexpr RemainderCase kRemainders[] = {
    {C2, 16, 0xFFF9, 0x0002, 0xFFFF},          // -7 RMD 2 = -1
    {C2, 16, 0x0007, 0xFFFE, 0x0001},          // 7 RMD -2 = 1
    {C2, 16, 0xFFF9, 0xFFFE, 0xFFFF},          // -7 RMD -2 = -1
    {U, 8, 0xC8, 0x07, 0x04},                  // 200 RMD 7
    {U, 8, 0xFF, 0x80, 0x7F},
    {C1, 8, 0xF8, 0x02, 0xFE},                 // -7 RMD 2 = -1
    {C1, 8, 0xF9, 0x03, 0x00},                 // -6 RMD 3 = 0, plain zero
    {C2, 8, 0x80, 0xFF, 0x00},                 // -128 RMD -1
    {C2, 64, kTop64, 3, kAllOnes - 1},         // -2^63 RMD 3 = -2
    {C2, 64, kMax63, kTop64, kMax63},          // (2^63 - 1) RMD -2^63
    {U, 64, kAllOnes, 0x10, 0x0F},
    {U, 64, kAllOnes, kTop64, kMax63},
    {C2, 63, kTop63, 3, kMax63},                  // -2^62 RMD 3 = -1
    {U, 1, 1, 1, 0},
};

TEST_F(IntegerArithmeticTest, RemainderTakesTheSignOfYAndKeepsTheFlags) {
    for (const auto& c : kRemainders) {
        SCOPED_TRACE(std::to_string(c.y) + " RMD " + std::to_string(c.x) + ", complement " +
                     std::to_string(c.complement) + ", n " + std::to_string(c.n));
        for (const uint32_t preset : {0u, 0x30u}) {
            Setup(c.complement, c.n);
            s.m_flags = preset;
            // T and Z get 9 and 5 so the stack drop is visible: Y must take old Z, and Z and T old
            // T.
            Load(9 & s.m_wordMask, 5 & s.m_wordMask, c.y, c.x);
            ASSERT_TRUE(s.IntRemainder());
            EXPECT_EQ(s.X(), c.result);
            EXPECT_EQ(s.Y(), 5 & s.m_wordMask);
            EXPECT_EQ(s.Z(), 9 & s.m_wordMask);
            EXPECT_EQ(s.T(), 9 & s.m_wordMask);
            // LastX must hold the divisor, the X operand.
            EXPECT_EQ(s.m_lastX.m_value, c.x);
            EXPECT_EQ(s.m_flags, preset);
            EXPECT_TRUE(s.m_entryDone);
            // The executor's closing steps do the rest.
            EXPECT_EQ(host.windowResets, 0);
        }
    }
}

// ------------------------------------------------------------------ CHS

struct ChangeSignCase {
    int complement;
    int n;
    int mode;
    uint64_t x;        // as held
    uint64_t result;   // as held
    bool outOfRange;
};

// DEC rows give X and the result as held: sign-extended in two's and one's complement, masked in
// unsigned. So 2 negated at 16 bits unsigned is 0xFFFE, and 0xFFFFFFFFFFFF8000 is -32768 held
// extended, which has no positive.
constexpr ChangeSignCase kChangeSigns[] = {
    {U, 8, kModeHex, 0x00, 0x00, false},
    {U, 8, kModeHex, 0x01, 0xFF, true},
    {U, 8, kModeHex, 0x80, 0x80, true},
    {C2, 8, kModeHex, 0x80, 0x80, true},     // the most negative word
    {C2, 8, kModeHex, 0x01, 0xFF, false},
    {C2, 8, kModeHex, 0xFF, 0x01, false},
    {C2, 8, kModeHex, 0x00, 0x00, false},
    {C1, 8, kModeHex, 0x00, 0xFF, false},    // 0 becomes negative zero
    {C1, 8, kModeHex, 0xFF, 0x00, false},
    {C1, 8, kModeHex, 0x05, 0xFA, false},
    {C1, 8, kModeHex, 0x80, 0x7F, false},
    {U, 64, kModeHex, 1, kAllOnes, true},
    {C2, 64, kModeHex, kTop64, kTop64, true},
    {C2, 64, kModeHex, 1, kAllOnes, false},
    {C1, 64, kModeHex, 0, kAllOnes, false},
    {C2, 63, kModeHex, kTop63, kTop63, true},
    {C2, 1, kModeHex, 1, 1, true},           // -1 has no positive
    {C1, 1, kModeHex, 0, 1, false},
    {U, 1, kModeHex, 1, 1, true},
    {C2, 16, kModeDec, kAllOnes, 1, false},                // -1 held extended
    {C2, 16, kModeDec, 1, kAllOnes, false},
    {C2, 16, kModeDec, 0xFFFFFFFFFFFF8000, 0xFFFFFFFFFFFF8000, true},
    {C1, 16, kModeDec, 0, kAllOnes, false},
    {U, 16, kModeDec, 2, 0xFFFE, true},
};

TEST_F(IntegerArithmeticTest, ChangeSignNegatesInEveryMode) {
    for (const auto& c : kChangeSigns) {
        SCOPED_TRACE("CHS " + std::to_string(c.x) + ", complement " +
                     std::to_string(c.complement) + ", n " + std::to_string(c.n));
        // Runs with stack lift both off and on, so the check can see that CHS leaves the flag as
        // it found it.
        for (const bool lift : {false, true}) {
            Setup(c.complement, c.n, c.mode);
            // Flag 5 is preset to the opposite of the expected value, so the check sees CHS set or
            // clear it; flag 4 is set in both presets and must stay set.
            s.m_flags = c.outOfRange ? 0x10u : 0x30u;   // flag 5 cleared first, flag 4 kept
            s.m_stackLift = lift;
            // Y, Z and T as the stack holds them (showing X puts them so).
            s.T() = Held(4);
            s.Z() = Held(3);
            s.Y() = Held(2);
            // X is written directly, not through Held, because the case already gives it in held
            // form.
            s.X() = c.x;
            ASSERT_TRUE(s.IntChangeSign());
            EXPECT_EQ(s.X(), c.result);
            EXPECT_EQ(Flag(kFlagOutOfRange), c.outOfRange);
            EXPECT_TRUE(Flag(kFlagCarry));
            EXPECT_EQ(s.m_lastX.m_value, c.x);
            EXPECT_EQ(s.Y(), Held(2));
            EXPECT_EQ(s.Z(), Held(3));
            EXPECT_EQ(s.T(), Held(4));
            EXPECT_EQ(s.m_stackLift, lift);   // CHS leaves stack lift alone
            EXPECT_TRUE(s.m_entryDone);
            EXPECT_EQ(host.windowResets, 1);
            EXPECT_GE(host.showX, 1);
        }
    }
}

// ------------------------------------------------------------------ ABS

struct AbsCase {
    int complement;
    int n;
    uint64_t x;
    uint64_t result;
    bool outOfRange;
};

// Unsigned words are never changed. The most negative two's complement word stays as it is and
// sets flag 5. One's complement negative zero becomes plain 0.
constexpr AbsCase kAbsCases[] = {
    {C2, 16, 0x8000, 0x8000, true},     // -32768 has no positive
    {C2, 16, 0xFFFB, 0x0005, false},
    {C2, 16, 0x0005, 0x0005, false},
    {U, 16, 0xFFFF, 0xFFFF, false},     // unsigned: never changed
    {C1, 8, 0xFA, 0x05, false},
    {C1, 8, 0xFF, 0x00, false},         // negative zero
    {C1, 8, 0x80, 0x7F, false},
    {C2, 64, kTop64, kTop64, true},
    {C2, 64, kAllOnes, 1, false},
    {C1, 64, kTop64, kMax63, false},
    {C2, 63, kTop63, kTop63, true},
    {C2, 1, 1, 1, true},
    {C1, 1, 1, 0, false},
};

TEST_F(IntegerArithmeticTest, AbsoluteValue) {
    for (const auto& c : kAbsCases) {
        SCOPED_TRACE("ABS " + std::to_string(c.x) + ", complement " +
                     std::to_string(c.complement) + ", n " + std::to_string(c.n));
        Setup(c.complement, c.n);
        // Flags 4 and 5 start set, so an expected clear flag 5 must come from IntAbs; flag 4 must
        // stay set.
        s.m_flags = 0x30;
        Load(4, 3, 2, c.x);
        ASSERT_TRUE(s.IntAbs());
        // NormaliseX runs before the comparison, so the result is checked in the form the stack
        // holds after normalising, not as IntAbs left it.
        s.NormaliseX();
        EXPECT_EQ(s.X(), c.result);
        EXPECT_EQ(Flag(kFlagOutOfRange), c.outOfRange);
        EXPECT_TRUE(Flag(kFlagCarry));
        EXPECT_EQ(s.m_lastX.m_value, c.x);
        EXPECT_EQ(s.Y(), Held(2));
        EXPECT_EQ(s.Z(), Held(3));
        EXPECT_EQ(s.T(), Held(4));
        EXPECT_TRUE(s.m_entryDone);
    }
}

// ---------------------------------------------------------- square root

struct RootCase {
    int complement;
    int n;
    uint64_t x;
    uint64_t root;
    bool inexact;
};

// Unsigned words read as large positive numbers, so 0xFFFC = 65532 has the root 255, since 255^2 =
// 65025 <= 65532 < 256^2; the root is inexact, so carry is set.
constexpr RootCase kRoots[] = {
    {U, 16, 15, 3, true},
    {U, 16, 16, 4, false},
    {U, 16, 0, 0, false},
    {C2, 16, 1, 1, false},
    {U, 16, 0xFFFC, 255, true},                  // a large unsigned word, not negative
    {C2, 16, 0x7FFF, 181, true},
    {U, 8, 0xFF, 15, true},
    {U, 64, kAllOnes, 0xFFFFFFFF, true},
    {U, 64, 0xFFFFFFFE00000001, 0xFFFFFFFF, false},   // (2^32 - 1)^2
    {U, 64, 0xFFFFFFFE00000000, 0xFFFFFFFE, true},
    {C2, 64, kMax63, 3037000499, true},
    {C2, 63, kTop63 - 1, 2147483647, true},           // 2^62 - 1
    {U, 63, kTop63, 2147483648, false},               // 2^62
    {U, 1, 1, 1, false},
};

TEST_F(IntegerArithmeticTest, SquareRootRoundsDownAndFlagsAnInexactRoot) {
    for (const auto& c : kRoots) {
        SCOPED_TRACE("sqrt " + std::to_string(c.x) + ", complement " +
                     std::to_string(c.complement) + ", n " + std::to_string(c.n));
        for (const uint32_t preset : {0u, 0x30u}) {
            Setup(c.complement, c.n);
            // Flag 5 must come through as preset, while carry is overwritten with the inexact
            // result.
            s.m_flags = preset;
            Load(4, 3, 2, c.x);
            ASSERT_TRUE(s.IntSquareRoot());
            EXPECT_EQ(s.X(), c.root);
            EXPECT_EQ(Flag(kFlagCarry), c.inexact);
            EXPECT_EQ(Flag(kFlagOutOfRange), preset != 0);   // kept
            EXPECT_EQ(s.m_lastX.m_value, c.x);
            EXPECT_EQ(s.Y(), Held(2));
            // The root replaces X without moving the stack, so Y and T keep their values.
            EXPECT_EQ(s.T(), Held(4));
            EXPECT_TRUE(s.m_entryDone);
        }
    }
}

TEST_F(IntegerArithmeticTest, SquareRootIsExactForWordsAcrossTheRange) {
    Setup(U, 64);
    // A fixed seed makes the random words the same on every run, so a failure repeats.
    std::mt19937_64 random(20240611);
    std::vector<uint64_t> values;
    // Squares at the 16- and 32-bit edges, each with its neighbours. The squares of 3037000499 and
    // 3037000500 fall either side of 2^63, and the square of 2^32 - 1 is the largest square that
    // fits in 64 bits.
    for (uint64_t k : {uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{65535}, uint64_t{65536},
                       uint64_t{3037000499}, uint64_t{3037000500}, uint64_t{0xFFFFFFFF}}) {
        values.push_back(k * k - 1);
        values.push_back(k * k);
        values.push_back(k * k + 1);
    }
    // Shifting right by i % 64 spreads the 2000 words over every magnitude, down to 0 and 1.
    for (int i = 0; i < 2000; ++i) values.push_back(random() >> (i % 64));
    for (const uint64_t v : values) {
        SCOPED_TRACE(v);
        Load(0, 0, 0, v);
        ASSERT_TRUE(s.IntSquareRoot());
        // The root is widened to 128 bits so (r + 1)^2 cannot overflow when r is 2^32 - 1.
        const unsigned __int128 r = s.X();
        EXPECT_LE(r * r, v);
        EXPECT_GT((r + 1) * (r + 1), v);
        EXPECT_EQ(Flag(kFlagCarry), r * r != v);
    }
}

TEST_F(IntegerArithmeticTest, SquareRootOfANegativeSignedWordIsErrorZero) {
    struct Negative {
        int complement;
        int n;
        int mode;
        uint64_t x;
    };
    // Negative zero in one's complement counts as negative here, as do -4 in its DEC extended form
    // and the 1-bit two's complement word 1, which is -1.
    const Negative cases[] = {
        {C2, 16, kModeHex, 0xFFFC},            // -4
        {C2, 16, kModeDec, ~uint64_t{3}},      // -4 held extended
        {C2, 8, kModeHex, 0x80},
        {C1, 8, kModeHex, 0xFF},               // negative zero
        {C2, 64, kModeHex, kTop64},
        {C2, 1, kModeHex, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        Setup(c.complement, c.n, c.mode);
        // With flag 4 preset, the failure must leave the flags exactly as they were.
        s.m_flags = 0x10;
        // Only X and Y are written, directly, since each X is already in held form.
        s.X() = c.x;
        s.Y() = 2;
        s.m_lastX.m_value = 9;
        EXPECT_FALSE(s.IntSquareRoot());
        EXPECT_EQ(s.m_error, 1);
        EXPECT_EQ(s.X(), c.x);
        EXPECT_EQ(s.Y(), 2u);
        EXPECT_EQ(s.m_lastX.m_value, 9u);
        EXPECT_EQ(s.m_flags, 0x10u);
    }
}

// --------------------------------------------------------- double width

struct DoubleMultiplyCase {
    int complement;
    int n;
    uint64_t y;
    uint64_t x;
    uint64_t upper;   // into X
    uint64_t lower;   // into Y
};

// The product spans 2n bits, upper half in X and lower in Y: 8-bit unsigned 0xFF x 0xFF = 65025 =
// 0xFE01 gives X 0xFE and Y 0x01. A one's complement negative is the bit complement over 2n bits,
// so -1 is 0xFFFE.
constexpr DoubleMultiplyCase kDoubleProducts[] = {
    {U, 8, 0xFF, 0xFF, 0xFE, 0x01},
    {C2, 8, 0xFF, 0x01, 0xFF, 0xFF},          // -1
    {C2, 8, 0x80, 0x80, 0x40, 0x00},          // -128 x -128 = 16384
    {C2, 8, 0x80, 0x7F, 0xC0, 0x80},          // -128 x 127 = -16256
    {C1, 8, 0xFE, 0x01, 0xFF, 0xFE},          // -1 over 16 bits
    {C1, 8, 0xFF, 0x05, 0x00, 0x00},          // -0 x 5
    {C1, 8, 0x80, 0x80, 0x3F, 0x01},          // -127 x -127 = 16129
    {U, 64, kAllOnes, kAllOnes, kAllOnes - 1, 1},
    {C2, 64, kTop64, kTop64, kTop63, 0},      // 2^126
    {C2, 64, kTop64, kMax63, 0xC000000000000000, kTop64},
    {C1, 64, kAllOnes - 1, 2, kAllOnes, kAllOnes - 2},   // -1 x 2
    {C2, 63, kTop63, 3, kMax63 - 1, kTop63},  // -2^62 x 3 over 126 bits
    {U, 1, 1, 1, 0, 1},
    {C2, 1, 1, 1, 0, 1},                      // -1 x -1 = 1
};

TEST_F(IntegerArithmeticTest, DoubleMultiplyPutsTheUpperHalfInXAndTheLowerInY) {
    for (const auto& c : kDoubleProducts) {
        SCOPED_TRACE(std::to_string(c.y) + " DBLx " + std::to_string(c.x) + ", complement " +
                     std::to_string(c.complement) + ", n " + std::to_string(c.n));
        for (const uint32_t preset : {0u, 0x30u}) {
            Setup(c.complement, c.n);
            s.m_flags = preset;
            // LastX preset to 6 must survive: DBLx does not store X there.
            s.m_lastX.m_value = 6;
            Load(9 & s.m_wordMask, 5 & s.m_wordMask, c.y, c.x);
            ASSERT_TRUE(s.DoubleMultiply());
            EXPECT_EQ(s.X(), c.upper);
            EXPECT_EQ(s.Y(), c.lower);
            // The two operands are replaced by the two halves, so Z and T stay as they were.
            EXPECT_EQ(s.Z(), 5 & s.m_wordMask);
            EXPECT_EQ(s.T(), 9 & s.m_wordMask);
            EXPECT_EQ(s.m_lastX.m_value, 6u);
            EXPECT_EQ(s.m_flags, preset);
        }
    }
}

TEST_F(IntegerArithmeticTest, DoubleMultiplyHoldsTheLowerHalfInTheDecimalForm) {
    Setup(C2, 8, kModeDec);
    Load(0, 0, 0xFF, 0x01);   // -1 x 1
    ASSERT_TRUE(s.DoubleMultiply());
    // The lower half 0xFF is -1 and is held sign-extended to all ones in DEC; X is normalised
    // before its check to reach the same form.
    EXPECT_EQ(s.Y(), kAllOnes);
    s.NormaliseX();
    EXPECT_EQ(s.X(), kAllOnes);
}

struct DoubleDivideCase {
    int complement;
    int n;
    uint64_t upper;   // Y
    uint64_t lower;   // Z
    uint64_t x;
    bool fails;
    uint64_t quotient;
    int carry;        // 1 or kKept
};

// The dividend is Y:Z with Y the upper word, and a case fails when the quotient does not fit the
// word: 8-bit unsigned 0x0100 / 1 = 256 > 255 fails, while 0x0101 / 2 = 128 remainder 1 fits with
// carry set.
constexpr DoubleDivideCase kDoubleQuotients[] = {
    {U, 8, 0x01, 0x00, 0x02, false, 0x80, kKept},    // 256 / 2
    {U, 8, 0x01, 0x00, 0x01, true, 0, kKept},        // 256 does not fit
    {U, 8, 0x01, 0x01, 0x02, false, 0x80, 1},        // 257 / 2
    {C2, 8, 0xFF, 0xF9, 0x02, false, 0xFD, 1},       // -7 / 2 = -3
    {C2, 8, 0xFF, 0x80, 0xFF, true, 0, kKept},       // -128 / -1 = 128
    {C2, 8, 0xFF, 0x00, 0x02, false, 0x80, kKept},   // -256 / 2 = -128
    {C2, 8, 0x00, 0x80, 0xFF, false, 0x80, kKept},   // 128 / -1 = -128
    {C2, 8, 0x7F, 0xFF, 0x80, true, 0, kKept},       // 32767 / -128
    {C1, 8, 0xFF, 0xF8, 0x02, false, 0xFC, 1},       // -7 / 2 = -3
    {C1, 8, 0xFF, 0x80, 0xFE, false, 0x7F, kKept},   // -127 / -1
    {C1, 8, 0xFF, 0x7F, 0x01, true, 0, kKept},       // -128 does not fit
    {C1, 8, 0xFF, 0xFE, 0x02, false, 0x00, 1},       // -1 / 2 = 0
    {U, 64, kAllOnes, kAllOnes, kAllOnes, true, 0, kKept},
    {U, 64, kAllOnes - 1, 1, kAllOnes, false, kAllOnes, kKept},   // (2^64 - 1)^2
    {U, 64, 1, 0, 3, false, 0x5555555555555555, 1},               // 2^64 / 3
    {C2, 64, 0xC000000000000000, 0, kTop64, true, 0, kKept},      // -2^126 / -2^63
    {C2, 64, 0xE000000000000000, 0, kTop63, false, kTop64, kKept},  // -2^125 / 2^62
    {C2, 64, kAllOnes, kAllOnes - 6, 2, false, kAllOnes - 2, 1},  // -7 / 2 = -3
    {C2, 63, kMax63, kTop63, 2, false, 0x6000000000000000, kKept},  // -2^62 / 2 = -2^61
    {U, 1, 0, 1, 1, false, 1, kKept},
    {U, 1, 1, 0, 1, true, 0, kKept},
};

TEST_F(IntegerArithmeticTest, DoubleDivideDividesTheDoubleWordInYAndZ) {
    for (const auto& c : kDoubleQuotients) {
        SCOPED_TRACE(std::to_string(c.upper) + ":" + std::to_string(c.lower) + " DBL/ " +
                     std::to_string(c.x) + ", complement " + std::to_string(c.complement) +
                     ", n " + std::to_string(c.n));
        for (const uint32_t preset : {0u, 0x30u}) {
            Setup(c.complement, c.n);
            s.m_flags = preset;
            s.m_lastX.m_value = 6;
            // Load puts the upper word in Y, the lower in Z and 9 in T.
            Load(9 & s.m_wordMask, c.lower, c.upper, c.x);
            // On failure X, Y, Z and the flags must be untouched; continue skips the checks for a
            // result.
            if (c.fails) {
                EXPECT_FALSE(s.DoubleDivide());
                EXPECT_EQ(s.m_error, 1);
                EXPECT_EQ(s.X(), c.x);
                EXPECT_EQ(s.Y(), c.upper);
                EXPECT_EQ(s.Z(), c.lower);
                EXPECT_EQ(s.m_flags, preset);
                continue;
            }
            ASSERT_TRUE(s.DoubleDivide());
            EXPECT_EQ(s.X(), c.quotient);
            // Three registers become one: X takes the quotient, and Y, Z and T all take old T.
            EXPECT_EQ(s.Y(), 9 & s.m_wordMask);   // old T
            EXPECT_EQ(s.Z(), 9 & s.m_wordMask);
            EXPECT_EQ(s.T(), 9 & s.m_wordMask);
            EXPECT_EQ(s.m_lastX.m_value, 6u);
            // Carry is set for an inexact quotient; otherwise, with kKept, it must be as preset.
            // Flag 5 must always stay as preset.
            const bool carry = c.carry == kKept ? preset != 0 : true;
            EXPECT_EQ(Flag(kFlagCarry), carry);
            EXPECT_EQ(Flag(kFlagOutOfRange), preset != 0);
        }
    }
}

struct DoubleRemainderCase {
    int complement;
    int n;
    uint64_t upper;   // Y
    uint64_t lower;   // Z
    uint64_t x;
    uint64_t remainder;
};

// DBLR gives the magnitude of the remainder whatever the signs, so -7 RMD 2 and -7 RMD -2 both
// give 1. With X = 0x80 (-128), 0x1234 = 4660 leaves 4660 - 36 x 128 = 52 = 0x34.
constexpr DoubleRemainderCase kDoubleRemainders[] = {
    {U, 8, 0x01, 0x00, 0x03, 1},            // 256 RMD 3
    {C2, 8, 0xFF, 0xF9, 0x02, 1},           // -7 RMD 2: the magnitude
    {C2, 8, 0xFF, 0xF9, 0xFE, 1},           // -7 RMD -2
    {C1, 8, 0xFF, 0xF8, 0x04, 3},           // -7 RMD 4
    {C2, 8, 0x12, 0x34, 0x80, 0x34},        // 4660 RMD -128
    {U, 64, kAllOnes, kAllOnes, kAllOnes, 0},
    {U, 64, 1, 0, 3, 1},                    // 2^64 RMD 3
    {C2, 64, kTop64, 0, kMax63, 2},         // -2^127 RMD (2^63 - 1)
    {C2, 64, kTop64, 0, kTop64, 0},
    {U, 1, 1, 1, 1, 0},
};

TEST_F(IntegerArithmeticTest, DoubleRemainderGivesTheMagnitudeOfTheRemainder) {
    for (const auto& c : kDoubleRemainders) {
        SCOPED_TRACE(std::to_string(c.upper) + ":" + std::to_string(c.lower) + " DBLR " +
                     std::to_string(c.x) + ", complement " + std::to_string(c.complement) +
                     ", n " + std::to_string(c.n));
        Setup(c.complement, c.n);
        // Flags preset to 0x30 and LastX to 6 must both come through unchanged.
        s.m_flags = 0x30;
        s.m_lastX.m_value = 6;
        Load(9 & s.m_wordMask, c.lower, c.upper, c.x);
        ASSERT_TRUE(s.DoubleRemainder());
        EXPECT_EQ(s.X(), c.remainder);
        EXPECT_EQ(s.Y(), 9 & s.m_wordMask);
        EXPECT_EQ(s.Z(), 9 & s.m_wordMask);
        EXPECT_EQ(s.m_lastX.m_value, 6u);
        EXPECT_EQ(s.m_flags, 0x30u);
    }
}

// ------------------------------------------------------ through the keys

using IntegerKeysTest = testing::CalcFixture;

TEST_F(IntegerKeysTest, AddingFromTheKeypad) {
    // ENTER copies 12 into Y, so 12 + 30 gives 42 with LastX 30, and the drop brings the empty Z
    // into Y.
    Press("DEC 1 2 ENTER 3 0 +");
    EXPECT_EQ(X(), 42u);
    EXPECT_EQ(Y(), 0u);
    EXPECT_EQ(LastX(), 30u);
    EXPECT_EQ(Display(), "      42 D");
    // The sum ended the entry and enabled stack lift: a new digit lifts.
    Press("5");
    EXPECT_EQ(X(), 5u);
    EXPECT_EQ(Y(), 42u);
}

TEST_F(IntegerKeysTest, OverflowLightsTheAnnunciators) {
    // Word size 8, unsigned: 200 + 100 carries out and is out of range.
    Press("8 f STO f 3 DEC 2 0 0 ENTER 1 0 0 +");
    // 300 does not fit 8 bits: 300 - 256 = 44.
    EXPECT_EQ(X(), 44u);
    EXPECT_TRUE(Flag(kFlagCarry));
    EXPECT_TRUE(Flag(kFlagOutOfRange));
    // Two's complement: 100 + 100 shows -56, flag 5 only.
    Press("f 2 1 0 0 ENTER 1 0 0 +");
    EXPECT_EQ(Display(), "     -56 D");
    EXPECT_FALSE(Flag(kFlagCarry));
    EXPECT_TRUE(Flag(kFlagOutOfRange));
}

TEST_F(IntegerKeysTest, ChangeSignEndsTheEntry) {
    // CHS ends the entry of 5, so the 3 starts a new number and lifts -5 into Y.
    Press("DEC 5 CHS 3");
    EXPECT_EQ(Y(), ~uint64_t{4});   // -5, held extended
    EXPECT_EQ(X(), 3u);
}

TEST_F(IntegerKeysTest, DivisionByZeroShowsErrorZeroUntilTheNextKey) {
    Press("7 ENTER 0 /");
    EXPECT_EQ(ErrorShown(), 0);
    // The failed / leaves X at 0 and Y at 7.
    EXPECT_EQ(X(), 0u);
    EXPECT_EQ(Y(), 7u);
    Press("1");   // only removes the error
    EXPECT_EQ(ErrorShown(), -1);
    EXPECT_EQ(X(), 0u);
    EXPECT_EQ(Y(), 7u);
}

TEST_F(IntegerKeysTest, ShiftedArithmeticRunsThroughTheExecutor) {
    // RMD: -7 RMD 2 is -1.
    Press("DEC 7 CHS ENTER 2 f 9");
    EXPECT_EQ(Display(), "      -1 D");
    EXPECT_EQ(LastX(), 2u);
    // ABS of -32768 keeps it and sets flag 5.
    Press("3 2 7 6 8 g 8");
    EXPECT_EQ(Display(), "  -32768 D");
    EXPECT_TRUE(Flag(kFlagOutOfRange));
    // sqrt of 15 is 3 with the carry set.
    Press("1 5 g OCT");
    EXPECT_EQ(X(), 3u);
    EXPECT_TRUE(Flag(kFlagCarry));
    // The root leaves stack lift enabled, so the next number lifts it.
    EXPECT_TRUE(s.m_stackLift);
    // -4 has no root here, so the same keys give Error 0.
    Press("4 CHS g OCT");
    EXPECT_EQ(ErrorShown(), 0);
}

TEST_F(IntegerKeysTest, DoubleWidthFromTheKeypad) {
    // Word size 8, unsigned: FF DBLx FF gives 01 (low) in Y, FE (high) in X.
    Press("8 f STO f 3 F F ENTER g *");
    EXPECT_EQ(X(), 0xFEu);
    EXPECT_EQ(Y(), 0x01u);
    EXPECT_EQ(Display(), "      FE H");
    // Dividend 0100 by 2, then by 1 (the quotient would not fit).
    Press("0 ENTER 1 ENTER 2 g /");
    EXPECT_EQ(X(), 0x80u);
    Press("0 ENTER 1 ENTER 1 g /");
    EXPECT_EQ(ErrorShown(), 0);
    // The keys build the dividend 0x0100 in Y:Z with 3 in X; 256 = 85 x 3 + 1, so the remainder is
    // 1.
    Press("ENTER 0 ENTER 1 ENTER 3 g 9");
    EXPECT_EQ(X(), 1u);   // 256 DBLR 3
}

}  // namespace
}  // namespace vexlo

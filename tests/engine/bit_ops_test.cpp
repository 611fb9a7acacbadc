// Bit manipulation on words of 1 to 64 bits: the logical instructions,
// shifts, rotations (single, through the carry, by a count), masks, the
// single-bit instructions, #B and LJ; the carry they leave, the errors for
// counts out of range, LastX and the stack movement. Also the three ways a
// count is read from X.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/calc_state.h"
#include "support/calc_fixture.h"

namespace vexlo {
namespace {

// Tests the bit instructions of CalcState, first by calling them directly and then through the
// keypad. Each table row sets up a case with Setup: the complement, word size, mode and carry. It
// loads the stack with words in the form the mode holds them (Held), runs the instruction through
// Perform, and checks X, the rest of the stack, LastX, the carry and the error. A failing row must
// leave X, Y, LastX and every flag as they were, and m_error then holds the row's error number
// plus one. A further test checks every count and every word size from 1 to 64 by comparing each
// rotation by a count with the same number of single rotations.
constexpr uint64_t kAllOnes = ~uint64_t{0};
constexpr uint64_t kTop64 = uint64_t{1} << 63;

// Short aliases for the three complement settings, so that each table row fits on one line.
constexpr int U = kUnsigned;
constexpr int C1 = kOnesComplement;
constexpr int C2 = kTwosComplement;

// In a carry column this means the expected carry is the row's carryIn, which the check at the end
// of each loop compares against.
constexpr int kKept = -1;      // the carry keeps the value it had
// Marks a row that must succeed; any other value is the error number, which m_error records plus
// one (2 becomes 3).
constexpr int kNoError = -1;

// Runs on a bare CalcState with no keypad, and every row calls Setup again. Only the stack
// registers and LastX that a test writes itself carry over from one row to the next.
class BitOpsTest : public ::testing::Test {
protected:
    CalcState s;

    // Modes, word size and carry; a number entry is in progress and flag 5
    // is set, which no bit instruction may change.
    void Setup(int complement, int n, int mode, bool carry) {
        s.m_complement = complement;
        s.SetWordSize(n);
        s.m_mode = mode;
        // An entry is left open so that each test can check that the instruction ends it
        // (m_entryDone is true afterwards).
        s.m_entryDone = false;
        // Cleared so that a test can see which instructions enable stack lift, even when they
        // fail.
        s.m_stackLift = false;
        // Sets the flag word to exactly the out-of-range flag plus the optional carry, so a
        // failing row can compare the whole word with its value before the call.
        s.m_flags = (1u << kFlagOutOfRange) | (carry ? 1u << kFlagCarry : 0u);
        s.m_error = 0;
    }
    // Gives a word in the form the current mode stores it: masked to the word size, then
    // sign-extended when IsDecSigned holds. For example, 0xFFFF at 16 bits in two's complement DEC
    // becomes all ones, while in HEX it stays 0xFFFF.
    uint64_t Held(uint64_t word) const {
        const uint64_t w = word & s.m_wordMask;
        return s.IsDecSigned() ? s.SignExtend(w) : w;
    }
    bool Carry() const { return s.TestFlag(kFlagCarry); }
};

using Member = bool (CalcState::*)();

// ShiftRight takes a flag that chooses the arithmetic shift; these two wrappers give Perform one
// call per instruction.
bool ShiftRightLogical(CalcState& s) { return s.ShiftRight(false); }
bool ShiftRightArithmetic(CalcState& s) { return s.ShiftRight(true); }

// --------------------------------------------- instructions replacing X

enum class Unary { Not, SL, SR, ASR, RL, RR, RLC, RRC, MaskL, MaskR, Count };

// Looks up the name by the enumerator's value, so kNames must list the names in the same order as
// Unary.
const char* Name(Unary op) {
    constexpr const char* kNames[] = {"NOT", "SL",  "SR",    "ASR",   "RL", "RR",
                                      "RLC", "RRC", "MASKL", "MASKR", "#B"};
    return kNames[static_cast<int>(op)];
}

// The final return is reached only for a value that is not one of the enumerators.
bool Perform(CalcState& s, Unary op) {
    switch (op) {
    case Unary::Not: return s.BitNot();
    case Unary::SL: return s.ShiftLeft();
    case Unary::SR: return ShiftRightLogical(s);
    case Unary::ASR: return ShiftRightArithmetic(s);
    case Unary::RL: return s.RotateLeft();
    case Unary::RR: return s.RotateRight();
    case Unary::RLC: return s.RotateLeftCarry();
    case Unary::RRC: return s.RotateRightCarry();
    case Unary::MaskL: return s.MaskLeft();
    case Unary::MaskR: return s.MaskRight();
    case Unary::Count: return s.BitCount();
    }
    return false;
}

// One row: the mode setup, the word in X before and after, the expected carry (0, 1 or kKept) and
// the expected error (kNoError or an error number).
struct UnaryCase {
    Unary op;
    int complement;
    int n;
    int mode;
    bool carryIn;
    uint64_t x;        // word of X
    uint64_t result;   // word of X afterwards
    int carry;         // 0, 1 or kKept
    int error;         // kNoError or the error number
};

constexpr int H = kModeHex;
constexpr int D = kModeDec;

// Traced example: RL of 0x81 at 8 bits moves bit 7 round into bit 0 and also into the carry,
// giving 0x03 with carry 1. The mask rows read their count sign-extended: 0xFD at 8 bits is -3, so
// MASKL takes 3 and gives 0xE0. At 32 bits, 0x80000000 has no positive magnitude, so it fails.
constexpr UnaryCase kUnaryCases[] = {
    {Unary::Not, C2, 8, H, false, 0x0F, 0xF0, kKept, kNoError},
    {Unary::Not, U, 64, H, true, 0, kAllOnes, kKept, kNoError},
    {Unary::Not, C2, 1, H, false, 1, 0, kKept, kNoError},
    {Unary::Not, C2, 16, D, false, 0, 0xFFFF, kKept, kNoError},     // NOT 0 = -1 in DEC

    {Unary::SL, C2, 8, H, false, 0x80, 0x00, 1, kNoError},
    {Unary::SL, C2, 8, D, false, 0x80, 0x00, 1, kNoError},          // -128 shifts to 0
    {Unary::SL, C2, 8, H, true, 0x41, 0x82, 0, kNoError},
    {Unary::SL, U, 64, H, false, kTop64 | 1, 2, 1, kNoError},
    {Unary::SL, U, 1, H, false, 1, 0, 1, kNoError},

    {Unary::SR, C2, 8, H, false, 0x01, 0x00, 1, kNoError},
    {Unary::SR, C2, 8, H, true, 0x80, 0x40, 0, kNoError},           // logical: zero enters
    {Unary::SR, U, 64, H, false, kAllOnes, kAllOnes >> 1, 1, kNoError},

    {Unary::ASR, C2, 8, H, false, 0x80, 0xC0, 0, kNoError},
    {Unary::ASR, C1, 8, H, false, 0x81, 0xC0, 1, kNoError},
    {Unary::ASR, U, 8, H, false, 0x80, 0x40, 0, kNoError},          // unsigned: plain SR
    {Unary::ASR, C2, 8, H, true, 0x42, 0x21, 0, kNoError},
    {Unary::ASR, C2, 64, H, false, kTop64, 0xC000000000000000, 0, kNoError},
    {Unary::ASR, C2, 1, H, false, 1, 1, 1, kNoError},

    {Unary::RL, C2, 8, H, false, 0x81, 0x03, 1, kNoError},
    {Unary::RL, C2, 8, H, true, 0x40, 0x80, 0, kNoError},
    {Unary::RL, U, 64, H, false, kTop64, 1, 1, kNoError},
    {Unary::RL, U, 1, H, false, 1, 1, 1, kNoError},
    {Unary::RR, C2, 8, H, false, 0x81, 0xC0, 1, kNoError},
    {Unary::RR, U, 64, H, false, 1, kTop64, 1, kNoError},
    {Unary::RR, U, 1, H, true, 0, 0, 0, kNoError},

    {Unary::RLC, C2, 8, H, false, 0x80, 0x00, 1, kNoError},
    {Unary::RLC, C2, 8, H, true, 0x00, 0x01, 0, kNoError},
    {Unary::RLC, U, 64, H, true, kTop64, 1, 1, kNoError},
    {Unary::RLC, U, 1, H, false, 1, 0, 1, kNoError},
    {Unary::RRC, C2, 8, H, true, 0x01, 0x80, 1, kNoError},
    {Unary::RRC, C2, 8, H, false, 0x02, 0x01, 0, kNoError},
    {Unary::RRC, U, 64, H, true, 0, kTop64, 0, kNoError},

    {Unary::MaskL, C2, 8, H, false, 3, 0xE0, kKept, kNoError},
    {Unary::MaskR, C2, 8, H, false, 3, 0x07, kKept, kNoError},
    {Unary::MaskL, C2, 8, H, true, 0, 0x00, kKept, kNoError},
    {Unary::MaskR, C2, 8, H, false, 0, 0x00, kKept, kNoError},
    {Unary::MaskL, C2, 8, H, false, 8, 0xFF, kKept, kNoError},
    {Unary::MaskL, C2, 8, H, false, 9, 0, kKept, 2},
    {Unary::MaskR, C2, 8, H, false, 9, 0, kKept, 2},
    {Unary::MaskL, U, 64, H, false, 64, kAllOnes, kKept, kNoError},
    {Unary::MaskR, U, 64, H, false, 64, kAllOnes, kKept, kNoError},
    {Unary::MaskL, U, 64, H, false, 1, kTop64, kKept, kNoError},
    {Unary::MaskR, U, 64, H, false, 65, 0, kKept, 2},
    {Unary::MaskR, U, 1, H, false, 1, 1, kKept, kNoError},
    // The count is X sign-extended: a word with the sign bit set gives its
    // magnitude even in HEX and in unsigned mode.
    {Unary::MaskL, C2, 8, H, false, 0xFD, 0xE0, kKept, kNoError},
    {Unary::MaskR, U, 8, H, false, 0xFD, 0x07, kKept, kNoError},
    {Unary::MaskR, C2, 16, D, false, 0xFFFC, 0x0F, kKept, kNoError},   // -4
    // The most negative 32-bit count has no magnitude: always out of range.
    {Unary::MaskR, U, 32, H, false, 0x80000000, 0, kKept, 2},

    {Unary::Count, C2, 8, H, false, 0xFF, 8, kKept, kNoError},
    {Unary::Count, C2, 8, H, true, 0x00, 0, kKept, kNoError},
    {Unary::Count, U, 64, H, false, kAllOnes, 64, kKept, kNoError},
    {Unary::Count, C2, 16, D, false, 0xFFFF, 16, kKept, kNoError},     // -1 counts the word only
};

// The unary instructions replace only X, so Y, Z and T must hold 2, 3 and 4 afterwards, whether or
// not the instruction failed.
TEST_F(BitOpsTest, InstructionsReplacingX) {
    for (const auto& c : kUnaryCases) {
        SCOPED_TRACE(std::string(Name(c.op)) + " of " + std::to_string(c.x) + ", complement " +
                     std::to_string(c.complement) + ", n " + std::to_string(c.n) +
                     (c.mode == D ? ", DEC" : ", HEX") + ", carry " +
                     std::to_string(c.carryIn));
        Setup(c.complement, c.n, c.mode, c.carryIn);
        s.T() = 4;
        s.Z() = 3;
        s.Y() = 2;
        // X is loaded in held form so that DEC rows start from the sign-extended word, as the
        // calculator would store it.
        s.X() = Held(c.x);
        // The value 9 is a marker: an error row must leave it in LastX, and a success row must
        // replace it with the old X.
        s.m_lastX.m_value = 9;
        const uint64_t flagsBefore = s.m_flags;
        const bool ok = Perform(s, c.op);
        EXPECT_TRUE(s.m_entryDone);
        EXPECT_EQ(s.Y(), 2u);
        EXPECT_EQ(s.Z(), 3u);
        EXPECT_EQ(s.T(), 4u);
        EXPECT_TRUE(s.TestFlag(kFlagOutOfRange));
        if (c.error != kNoError) {
            EXPECT_FALSE(ok);
            // The expected error is stored plus one.
            EXPECT_EQ(s.m_error, c.error + 1);
            EXPECT_EQ(s.X(), Held(c.x));
            EXPECT_EQ(s.m_lastX.m_value, 9u);
            EXPECT_EQ(s.m_flags, flagsBefore);
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(s.m_error, 0);
        // Only the word bits are compared, because in DEC the result may be held sign-extended
        // above the word size.
        EXPECT_EQ(s.X() & s.m_wordMask, c.result);
        EXPECT_EQ(s.m_lastX.m_value, Held(c.x));
        EXPECT_EQ(Carry(), c.carry == kKept ? c.carryIn : c.carry == 1);
    }
}

// ------------------------------------------ instructions dropping the stack

enum class Binary { And, Or, Xor, RLn, RRn, RLCn, RRCn, SB, CB, BTest };

// Must list the names in the same order as the Binary enumerators.
const char* Name(Binary op) {
    constexpr const char* kNames[] = {"AND",  "OR",   "XOR", "RLn", "RRn",
                                      "RLCn", "RRCn", "SB",  "CB",  "B?"};
    return kNames[static_cast<int>(op)];
}

bool Perform(CalcState& s, Binary op) {
    // Calls the instruction through a member-pointer array indexed by the enumerator, so the order
    // of this array must match Binary.
    const Member members[] = {&CalcState::BitAnd,          &CalcState::BitOr,
                              &CalcState::BitXor,          &CalcState::RotateLeftN,
                              &CalcState::RotateRightN,    &CalcState::RotateLeftCarryN,
                              &CalcState::RotateRightCarryN, &CalcState::SetBit,
                              &CalcState::ClearBit,        &CalcState::TestBit};
    return (s.*members[static_cast<int>(op)])();
}

struct BinaryCase {
    Binary op;
    int complement;
    int n;
    int mode;
    bool carryIn;
    uint64_t y;        // word of Y
    uint64_t x;        // word of X
    uint64_t result;   // word of X afterwards
    int carry;         // 0, 1 or kKept
    int error;
};

// Traced example: RLn of 0x81 by 3 steps 0x81 to 0x03, then 0x06, then 0x0C; the carry is the last
// bit rotated out, which is 0. A count of 0 clears the carry for RLn but keeps it for RLCn. RLCn
// and RRCn accept counts up to n + 1, and SB takes a plain count, so 0xFD in HEX is 253 and fails,
// while in signed DEC it is -3 and sets bit 3.
constexpr BinaryCase kBinaryCases[] = {
    {Binary::And, C2, 8, H, false, 0xCC, 0xAA, 0x88, kKept, kNoError},
    {Binary::Or, C2, 8, H, true, 0xCC, 0xAA, 0xEE, kKept, kNoError},
    {Binary::Xor, C2, 8, H, false, 0xCC, 0xAA, 0x66, kKept, kNoError},
    {Binary::And, C2, 8, D, false, 0xFF, 0x0F, 0x0F, kKept, kNoError},   // -1 held extended
    {Binary::Xor, U, 64, H, false, kAllOnes, 0x0F, kAllOnes - 0x0F, kKept, kNoError},

    {Binary::RLn, C2, 8, H, true, 0x81, 3, 0x0C, 0, kNoError},
    {Binary::RLn, C2, 8, H, false, 0x81, 1, 0x03, 1, kNoError},
    {Binary::RLn, C2, 8, H, true, 0x5A, 0, 0x5A, 0, kNoError},     // count 0 clears the carry
    {Binary::RLn, C2, 8, H, false, 0x81, 8, 0x81, 1, kNoError},    // full turn: carry = bit 0
    {Binary::RLn, C2, 8, H, true, 0x80, 8, 0x80, 0, kNoError},
    {Binary::RLn, C2, 8, H, false, 0x81, 9, 0, kKept, 2},
    {Binary::RRn, C2, 8, H, false, 0x81, 1, 0xC0, 1, kNoError},
    {Binary::RRn, C2, 8, H, false, 0x0C, 3, 0x81, 1, kNoError},
    {Binary::RRn, C2, 8, H, true, 0x01, 0, 0x01, 0, kNoError},
    {Binary::RRn, U, 64, H, false, 1, 64, 1, 0, kNoError},         // carry = bit 63
    {Binary::RRn, U, 64, H, false, 3, 1, kTop64 | 1, 1, kNoError},
    {Binary::RLn, U, 64, H, false, 1, 65, 0, kKept, 2},
    // Sign-extended count: FD in HEX is 3.
    {Binary::RLn, C2, 8, H, false, 0x81, 0xFD, 0x0C, 0, kNoError},
    {Binary::RRn, U, 8, H, false, 0x0C, 0xFD, 0x81, 1, kNoError},

    {Binary::RLCn, C2, 8, H, false, 0x80, 1, 0x00, 1, kNoError},
    {Binary::RLCn, C2, 8, H, true, 0x80, 2, 0x03, 0, kNoError},
    {Binary::RLCn, C2, 8, H, true, 0x5A, 0, 0x5A, 1, kNoError},     // count 0 keeps the carry
    {Binary::RLCn, C2, 8, H, false, 0x5A, 0, 0x5A, 0, kNoError},
    {Binary::RLCn, C2, 8, H, false, 0x01, 9, 0x01, 0, kNoError},    // n + 1: the whole ring
    {Binary::RLCn, C2, 8, H, true, 0x00, 9, 0x00, 1, kNoError},
    {Binary::RLCn, C2, 8, H, false, 0x01, 10, 0, kKept, 2},
    {Binary::RRCn, C2, 8, H, true, 0x01, 1, 0x80, 1, kNoError},
    {Binary::RRCn, C2, 8, H, false, 0x01, 2, 0x80, 0, kNoError},    // bit 0 comes back round
    {Binary::RRCn, U, 64, H, true, 0, 65, 0, 1, kNoError},
    {Binary::RRCn, U, 64, H, true, 0, 66, 0, kKept, 2},
    // Plain count: FD in HEX is 253, out of range; -3 in DEC is 3.
    {Binary::RLCn, C2, 8, H, false, 0x01, 0xFD, 0, kKept, 2},
    {Binary::RLCn, C2, 8, D, false, 0x01, 0xFD, 0x08, 0, kNoError},
    {Binary::RRCn, C2, 8, D, false, 0x08, 0xFD, 0x01, 0, kNoError},

    {Binary::SB, C2, 8, H, false, 0x00, 7, 0x80, kKept, kNoError},
    {Binary::SB, C2, 8, H, false, 0x00, 8, 0, kKept, 2},
    {Binary::SB, C2, 8, D, true, 0x00, 0xFD, 0x08, kKept, kNoError},    // -3 sets bit 3
    {Binary::SB, C2, 8, H, false, 0x00, 0xFD, 0, kKept, 2},             // 253
    {Binary::SB, U, 8, D, false, 0x00, 0xFD, 0, kKept, 2},              // unsigned: 253
    {Binary::SB, U, 64, H, false, 0, 63, kTop64, kKept, kNoError},
    {Binary::SB, U, 64, H, false, 0, 64, 0, kKept, 2},
    {Binary::SB, C2, 1, H, false, 0, 0, 1, kKept, kNoError},
    {Binary::SB, C2, 1, H, false, 0, 1, 0, kKept, 2},
    {Binary::CB, C2, 8, H, true, 0xFF, 0, 0xFE, kKept, kNoError},
    {Binary::CB, U, 64, H, false, kAllOnes, 63, kAllOnes >> 1, kKept, kNoError},
    {Binary::CB, C2, 8, H, false, 0xFF, 8, 0, kKept, 2},
    {Binary::BTest, C2, 8, H, false, 0x01, 0, 0x01, kKept, kNoError},
    {Binary::BTest, C2, 8, H, false, 0x01, 1, 0x01, kKept, kNoError},
    {Binary::BTest, U, 64, H, true, kTop64, 63, kTop64, kKept, kNoError},
    {Binary::BTest, C2, 8, H, false, 0x01, 8, 0, kKept, 2},
};

// On success the stack drops: Y takes the old Z (3), Z takes the old T (4), and T keeps 4.
TEST_F(BitOpsTest, InstructionsDroppingTheStack) {
    for (const auto& c : kBinaryCases) {
        SCOPED_TRACE(std::string(Name(c.op)) + " Y " + std::to_string(c.y) + " X " +
                     std::to_string(c.x) + ", complement " + std::to_string(c.complement) +
                     ", n " + std::to_string(c.n) + (c.mode == D ? ", DEC" : ", HEX") +
                     ", carry " + std::to_string(c.carryIn));
        Setup(c.complement, c.n, c.mode, c.carryIn);
        // Z and T are also stored in held form, so that the shifted values compare equal in DEC
        // rows.
        s.T() = Held(4);
        s.Z() = Held(3);
        s.Y() = Held(c.y);
        s.X() = Held(c.x);
        s.m_lastX.m_value = 9;
        const uint64_t flagsBefore = s.m_flags;
        const bool ok = Perform(s, c.op);
        EXPECT_TRUE(s.m_entryDone);
        EXPECT_TRUE(s.TestFlag(kFlagOutOfRange));
        if (c.error != kNoError) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(s.m_error, c.error + 1);
            EXPECT_EQ(s.X(), Held(c.x));
            EXPECT_EQ(s.Y(), Held(c.y));
            EXPECT_EQ(s.Z(), Held(3));
            EXPECT_EQ(s.m_lastX.m_value, 9u);
            EXPECT_EQ(s.m_flags, flagsBefore);
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_EQ(s.m_error, 0);
        EXPECT_EQ(s.X() & s.m_wordMask, c.result);
        EXPECT_EQ(s.Y(), Held(3));
        EXPECT_EQ(s.Z(), Held(4));
        EXPECT_EQ(s.T(), Held(4));
        // LastX receives the count from X, not the word from Y.
        EXPECT_EQ(s.m_lastX.m_value, Held(c.x));
        EXPECT_EQ(Carry(), c.carry == kKept ? c.carryIn : c.carry == 1);
    }
}

// The plain rotations by a count, checked against rotating one step at a
// time for every count and every word size.
TEST_F(BitOpsTest, RotationByCountEqualsRepeatedSingleRotations) {
    // A fixed, irregular bit pattern, cut down to each word size by the mask.
    const uint64_t pattern = 0xB4D2C3E1F0A59687;
    for (int n = 1; n <= 64; ++n) {
        // Counts run up to n + 1 because the ring through the carry is n + 1 bits long; the plain
        // rotations stop at n (see the skip below).
        for (int k = 0; k <= n + 1; ++k) {
            for (const bool left : {true, false}) {
                for (const bool throughCarry : {false, true}) {
                    if (!throughCarry && k > n) continue;
                    SCOPED_TRACE("n " + std::to_string(n) + ", k " + std::to_string(k) +
                                 (left ? " left" : " right") +
                                 (throughCarry ? " through carry" : ""));
                    // One step at a time.
                    Setup(U, n, H, true);
                    uint64_t word = pattern & s.m_wordMask;
                    // Without the carry, count 0 must leave the carry clear, as the table row for
                    // count 0 shows, so the single-step route starts from false.
                    bool carry = throughCarry ? true : false;
                    for (int i = 0; i < k; ++i) {
                        // X is rewritten before each step because each single rotation replaces X
                        // with its result.
                        s.X() = word;
                        const Member step =
                            left ? (throughCarry ? &CalcState::RotateLeftCarry
                                                 : &CalcState::RotateLeft)
                                 : (throughCarry ? &CalcState::RotateRightCarry
                                                 : &CalcState::RotateRight);
                        ASSERT_TRUE((s.*step)());
                        word = s.X();
                        carry = s.TestFlag(kFlagCarry);
                    }
                    // By the count.
                    Setup(U, n, H, true);
                    s.Y() = pattern & s.m_wordMask;
                    s.X() = static_cast<uint64_t>(k) & s.m_wordMask;
                    // Skips counts that do not fit in the word, for example k of 2 or 3 at n = 1,
                    // where the mask is 1; the check uses the unmasked k.
                    if (static_cast<uint64_t>(k) > s.m_wordMask) continue;   // count not representable
                    const Member many =
                        left ? (throughCarry ? &CalcState::RotateLeftCarryN
                                             : &CalcState::RotateLeftN)
                             : (throughCarry ? &CalcState::RotateRightCarryN
                                             : &CalcState::RotateRightN);
                    ASSERT_TRUE((s.*many)());
                    EXPECT_EQ(s.X(), word);
                    EXPECT_EQ(s.TestFlag(kFlagCarry), carry);
                }
            }
        }
    }
}

// TestBit sets m_program.m_doNext when the bit numbered by X is set in Y, and drops the stack so
// that X holds the tested word.
TEST_F(BitOpsTest, BitTestWritesTheTestResult) {
    Setup(C2, 8, H, false);
    s.Y() = 0x01;
    s.X() = 0;
    s.m_program.m_doNext = false;
    ASSERT_TRUE(s.TestBit());
    EXPECT_TRUE(s.m_program.m_doNext);
    EXPECT_EQ(s.X(), 0x01u);   // the tested word, the stack having dropped

    s.Y() = 0x01;
    s.X() = 1;
    ASSERT_TRUE(s.TestBit());
    EXPECT_FALSE(s.m_program.m_doNext);

    // A bit number out of range leaves the previous result.
    s.m_program.m_doNext = true;
    s.Y() = 0;
    s.X() = 8;
    EXPECT_FALSE(s.TestBit());
    EXPECT_TRUE(s.m_program.m_doNext);
}

// With X = 20 and n = 8, every count is out of range (error 2, stored as 3). Only the two
// rotations through the carry enable stack lift in that case; the other instructions leave it
// cleared.
TEST_F(BitOpsTest, RotationsThroughCarryEnableStackLiftEvenWhenTheyFail) {
    for (const Member op : {&CalcState::RotateLeftCarryN, &CalcState::RotateRightCarryN}) {
        Setup(C2, 8, H, false);
        s.X() = 20;   // beyond n + 1
        EXPECT_FALSE((s.*op)());
        EXPECT_EQ(s.m_error, 3);
        EXPECT_TRUE(s.m_stackLift);
    }
    for (const Member op : {&CalcState::RotateLeftN, &CalcState::RotateRightN,
                            &CalcState::MaskLeft, &CalcState::SetBit}) {
        Setup(C2, 8, H, false);
        s.X() = 20;
        EXPECT_FALSE((s.*op)());
        EXPECT_EQ(s.m_error, 3);
        EXPECT_FALSE(s.m_stackLift);
    }
}

// ------------------------------------------------------------------- LJ

struct JustifyCase {
    int complement;
    int n;
    int mode;
    // Before: X holds the word. After: Y holds the word shifted left until its top bit is set, and
    // X holds the number of places shifted; a zero word gives 0 and 0.
    uint64_t x;         // as held
    uint64_t word;      // into Y, as held
    uint64_t places;    // into X
};

// Example: 0x0300 at 16 bits has its top set bit at position 9, so it moves 6 places to 0xC000.
constexpr JustifyCase kJustifyCases[] = {
    {C2, 16, H, 0x0001, 0x8000, 15},
    {C2, 16, H, 0x0000, 0x0000, 0},
    {C2, 16, H, 0x8000, 0x8000, 0},        // already justified
    {C2, 16, H, 0x0300, 0xC000, 6},
    {U, 64, H, 1, kTop64, 63},
    {U, 64, H, kAllOnes, kAllOnes, 0},
    {U, 1, H, 1, 1, 0},
    {C2, 16, D, 1, 0xFFFFFFFFFFFF8000, 15},   // the justified word is negative in DEC
    {C2, 16, D, kAllOnes, kAllOnes, 0},       // -1
    {U, 16, D, 1, 0x8000, 15},
};

// LJ lifts the stack: Z takes the old Y and T takes the old Z, LastX takes the old X, and the
// flags, including the carry, stay as Setup left them.
TEST_F(BitOpsTest, LeftJustifyLiftsTheStack) {
    for (const auto& c : kJustifyCases) {
        SCOPED_TRACE("LJ " + std::to_string(c.x) + ", n " + std::to_string(c.n));
        Setup(c.complement, c.n, c.mode, true);
        s.T() = 4;
        s.Z() = 3;
        s.Y() = 2;
        s.X() = c.x;
        ASSERT_TRUE(s.LeftJustify());
        EXPECT_EQ(s.X(), c.places);
        EXPECT_EQ(s.Y(), c.word);
        EXPECT_EQ(s.Z(), 2u);
        EXPECT_EQ(s.T(), 3u);
        EXPECT_EQ(s.m_lastX.m_value, c.x);
        EXPECT_TRUE(s.m_stackLift);
        EXPECT_TRUE(s.m_entryDone);
        EXPECT_EQ(s.m_flags, (1u << kFlagOutOfRange) | (1u << kFlagCarry));
    }
}

// In signed DEC, LJ stores each register it writes in sign-extended form. The old T (0x80) is
// lifted off, Y's 0xFF becomes all ones in Z, and the justified word 0x80 becomes negative in Y.
TEST_F(BitOpsTest, LeftJustifyPutsTheWholeStackInTheDecimalForm) {
    Setup(C2, 8, D, false);
    s.T() = 0x80;   // held masked although DEC: LJ extends the stack
    s.Z() = 0x7F;
    s.Y() = 0xFF;
    s.X() = 0x01;
    ASSERT_TRUE(s.LeftJustify());
    EXPECT_EQ(s.X(), 7u);
    EXPECT_EQ(s.Y(), 0xFFFFFFFFFFFFFF80);
    EXPECT_EQ(s.Z(), kAllOnes);
    EXPECT_EQ(s.T(), 0x7Fu);
}

// ------------------------------------------------------ through the keys

using BitKeysTest = testing::CalcFixture;

// Keypad form of the same instructions through CalcFixture. "8 f STO" sets word size 8. "1 ENTER A
// g E" asks for RLCn by 10, more than n + 1 = 9, so error 2 is shown.
TEST_F(BitKeysTest, ShiftsAndRotationsFromTheKeypad) {
    Press("8 f STO 8 1 f C");   // RL at word size 8
    EXPECT_EQ(X(), 0x03u);
    EXPECT_TRUE(Flag(kFlagCarry));
    EXPECT_TRUE(Annunciator(5));   // C
    EXPECT_EQ(LastX(), 0x81u);
    Press("8 1 f D");            // RR
    EXPECT_EQ(X(), 0xC0u);
    Press("8 0 g B");            // ASR in two's complement
    EXPECT_EQ(X(), 0xC0u);
    Press("8 1 ENTER 3 f E");    // RLn by 3
    EXPECT_EQ(X(), 0x0Cu);
    EXPECT_FALSE(Flag(kFlagCarry));
    Press("1 ENTER A g E");      // RLCn by 10 > n + 1
    EXPECT_EQ(ErrorShown(), 2);
}

// Runs from the fixture's starting state, where NOT of FF gives 0xFF00, a 16-bit word. Each step
// then works on the result left by the step before.
TEST_F(BitKeysTest, LogicalAndBitInstructionsFromTheKeypad) {
    Press("F F f -");            // NOT at word size 16
    EXPECT_EQ(X(), 0xFF00u);
    Press("g 7");                // #B
    EXPECT_EQ(X(), 8u);
    Press("C ENTER A f *");      // AND
    EXPECT_EQ(X(), 0x8u);
    Press("0 ENTER F f 4");      // SB 15
    EXPECT_EQ(X(), 0x8000u);
    Press("3 f 7");              // MASKL 3
    EXPECT_EQ(X(), 0xE000u);
    Press("1 g A");              // LJ
    EXPECT_EQ(X(), 15u);
    EXPECT_EQ(Y(), 0x8000u);
}

// Bit 0 of 1 is set, so m_doNext is true; bit 1 of 1 is clear, so it is false. Both times X ends
// as the tested word, 1.
TEST_F(BitKeysTest, BitTestSetsTheTestResultAndDropsTheStack) {
    Press("1 ENTER 0 f 6");
    EXPECT_TRUE(s.m_program.m_doNext);
    EXPECT_EQ(X(), 1u);
    Press("ENTER 1 f 6");
    EXPECT_FALSE(s.m_program.m_doNext);
    EXPECT_EQ(X(), 1u);
}

// SB reads a plain count, so FFFD is too large and fails. MASKR reads its count sign-extended, so
// the same FFFD is -3 and gives a mask of 3 bits.
TEST_F(BitKeysTest, CountsReadFromXTheWayTheModeHoldsIt) {
    // HEX two's complement: FFFD is a plain count of 65533, so SB fails...
    Press("0 ENTER F F F D f 4");
    EXPECT_EQ(ErrorShown(), 2);
    Press("BSP");   // only removes the error
    EXPECT_EQ(X(), 0xFFFDu);
    // ...but the sign-extended count of MASKR is 3.
    Press("f 8");
    EXPECT_EQ(X(), 0x7u);
    // In DEC, -3 is a plain count of 3.
    Press("DEC 0 ENTER 3 CHS f 4");
    EXPECT_EQ(X(), 8u);
}

// In FLOAT mode every listed bit key must do nothing: no error, and the same stack, LastX and
// flags, with stack lift left enabled.
TEST_F(BitKeysTest, FloatModeLeavesTheStackAlone) {
    Press("1 2 ENTER 3 f RCL 2");   // FLOAT 2
    ASSERT_EQ(s.m_mode, kModeFloat);
    const auto before = s.m_stack;
    const uint64_t lastX = LastX();
    const uint32_t flags = s.m_flags;
    for (const char* keys : {"f A", "f B", "f C", "g A", "f *", "f -", "g 7", "f 4", "g E"}) {
        SCOPED_TRACE(keys);
        Press(keys);
        EXPECT_EQ(ErrorShown(), -1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s.m_stack[i].m_value, before[i].m_value);
        EXPECT_EQ(LastX(), lastX);
        EXPECT_EQ(s.m_flags, flags);
        EXPECT_TRUE(s.m_stackLift);
    }
}

}  // namespace
}  // namespace vexlo

// Bit manipulation on the word of X and Y: AND, OR, XOR, NOT, the shifts,
// the rotations (alone, through the carry, and by a count), the masks, the
// single-bit instructions, the bit count and left-justify.
//
// All of them are run by the executor in the integer modes: each ends the
// digit entry, does its work and reports success; the executor's closing
// steps then bring X to its held form and rebuild the display. Only the
// carry (flag 4) is ever touched; out of range (flag 5) never is.
#include <bit>

#include "engine/calc_state.h"

namespace vexlo {

namespace {

// The magnitude of the low 32 bits of a cell read as a signed 32-bit number.
// The most negative 32-bit number has no positive counterpart; it comes out
// as 2^31, beyond every limit, and so is always out of range.
int64_t Magnitude32(uint64_t cell) {
    const int64_t k = static_cast<int32_t>(static_cast<uint32_t>(cell));
    return k < 0 ? -k : k;
}

// Count for RLn, RRn, MASKL, MASKR: X sign-extended from the word size first,
// so a word with the sign bit set gives its magnitude in every mode.
int64_t SignExtendedCount(const CalcState& s) { return Magnitude32(s.SignExtend(s.X())); }

// Count or bit number for SB, CB, B?, RLCn, RRCn: X in its held form, which is
// sign-extended only in DEC with a signed complement mode. Elsewhere a word
// with the sign bit set is a large positive count.
int64_t PlainCount(const CalcState& s) {
    const uint64_t word = s.X() & s.m_wordMask;
    return Magnitude32(s.IsDecSigned() ? s.SignExtend(word) : word);
}

uint64_t TopBit(uint64_t v, int n) { return (v >> (n - 1)) & 1u; }

// One rotation step of the n-bit word v; each returns the bit that left the
// word. Through the carry, the old carry enters at the other end.
bool StepLeft(uint64_t& v, int n, uint64_t mask) {
    const uint64_t out = TopBit(v, n);
    v = ((v << 1) & mask) | out;
    return out != 0;
}
bool StepRight(uint64_t& v, int n) {
    const uint64_t out = v & 1u;
    v = (v >> 1) | (out << (n - 1));
    return out != 0;
}
bool StepLeftCarry(uint64_t& v, int n, uint64_t mask, bool carry) {
    const uint64_t out = TopBit(v, n);
    v = ((v << 1) & mask) | uint64_t{carry};
    return out != 0;
}
bool StepRightCarry(uint64_t& v, int n, bool carry) {
    const uint64_t out = v & 1u;
    v = (v >> 1) | (uint64_t{carry} << (n - 1));
    return out != 0;
}

enum class Rotation { Left, Right, LeftCarry, RightCarry };

bool Rotate(uint64_t& v, Rotation how, int n, uint64_t mask, bool carry) {
    switch (how) {
    case Rotation::Left: return StepLeft(v, n, mask);
    case Rotation::Right: return StepRight(v, n);
    case Rotation::LeftCarry: return StepLeftCarry(v, n, mask, carry);
    case Rotation::RightCarry: return StepRightCarry(v, n, carry);
    }
    return false;
}

bool ThroughCarry(Rotation how) {
    return how == Rotation::LeftCarry || how == Rotation::RightCarry;
}

// LastX takes X and X is replaced.
void ReplaceX(CalcState& s, uint64_t result) {
    s.m_lastX = s.m_stack[0];
    s.X() = result;
}

// LastX takes X, the stack drops and X receives the result.
void DropWithResult(CalcState& s, uint64_t result) {
    s.m_lastX = s.m_stack[0];
    s.DropStack();
    s.X() = result;
}

// The two-operand logical instructions: word of Y with word of X.
template <typename Op>
bool Logical(CalcState& s, Op op) {
    s.EndEntry();
    const uint64_t a = s.Y() & s.m_wordMask;
    const uint64_t b = s.X() & s.m_wordMask;
    DropWithResult(s, op(a, b) & s.m_wordMask);
    return true;
}

// RL, RR, RLC, RRC: one step on the word of X.
bool RotateOnce(CalcState& s, Rotation how) {
    s.EndEntry();
    uint64_t v = s.X() & s.m_wordMask;
    const bool out = Rotate(v, how, s.m_wordSize, s.m_wordMask, s.TestFlag(kFlagCarry));
    s.SetFlagTo(kFlagCarry, out);
    ReplaceX(s, v);
    return true;
}

// RLn, RRn, RLCn, RRCn: the word of Y rotated by the count in X. Through the
// carry the ring has n + 1 places, so a count of n + 1 is still allowed.
bool RotateMany(CalcState& s, Rotation how) {
    s.EndEntry();
    const bool throughCarry = ThroughCarry(how);
    if (throughCarry) s.m_stackLift = true;
    const int n = s.m_wordSize;
    const int64_t count = throughCarry ? PlainCount(s) : SignExtendedCount(s);
    if (count > n + (throughCarry ? 1 : 0)) {
        s.ShowError(CalcError::kBeyondWordSize);
        return false;
    }
    uint64_t v = s.Y() & s.m_wordMask;
    // Count 0: the plain rotations clear the carry, those through the carry
    // keep it.
    bool carry = throughCarry ? s.TestFlag(kFlagCarry) : false;
    for (int64_t i = 0; i < count; ++i) carry = Rotate(v, how, n, s.m_wordMask, carry);
    s.SetFlagTo(kFlagCarry, carry);
    DropWithResult(s, v);
    return true;
}

// MASKL, MASKR: k one-bits at the top or the bottom of the word.
bool Mask(CalcState& s, bool left) {
    s.EndEntry();
    const int n = s.m_wordSize;
    const int64_t k = SignExtendedCount(s);
    if (k > n) {
        s.ShowError(CalcError::kBeyondWordSize);
        return false;
    }
    uint64_t ones = k >= 64 ? ~uint64_t{0} : (uint64_t{1} << k) - 1;
    if (left && k > 0) ones <<= (n - k);
    ReplaceX(s, ones);
    return true;
}

enum class BitAction { Set, Clear, Test };

// SB, CB, B?: bit k of the word of Y; the stack drops so the word ends in X.
// The bit's state before the change comes back through `wasSet`.
bool SingleBit(CalcState& s, BitAction action, bool* wasSet) {
    s.EndEntry();
    const int64_t k = PlainCount(s);
    if (k >= s.m_wordSize) {
        s.ShowError(CalcError::kBeyondWordSize);
        return false;
    }
    const uint64_t bit = uint64_t{1} << k;
    uint64_t v = s.Y() & s.m_wordMask;
    if (wasSet) *wasSet = (v & bit) != 0;
    if (action == BitAction::Set) v |= bit;
    if (action == BitAction::Clear) v &= ~bit;
    DropWithResult(s, v);
    return true;
}

}  // namespace

bool CalcState::BitAnd() {
    return Logical(*this, [](uint64_t a, uint64_t b) { return a & b; });
}

bool CalcState::BitOr() {
    return Logical(*this, [](uint64_t a, uint64_t b) { return a | b; });
}

bool CalcState::BitXor() {
    return Logical(*this, [](uint64_t a, uint64_t b) { return a ^ b; });
}

bool CalcState::BitNot() {
    EndEntry();
    ReplaceX(*this, ~X() & m_wordMask);
    return true;
}

// SL: the top bit goes to the carry and out of the word; the word size does
// not grow.
bool CalcState::ShiftLeft() {
    EndEntry();
    const uint64_t b = X() & m_wordMask;
    SetFlagTo(kFlagCarry, TopBit(b, m_wordSize) != 0);
    ReplaceX(*this, (b << 1) & m_wordMask);
    return true;
}

// SR (logical) and ASR: bit 0 goes to the carry. ASR in a signed mode keeps
// the sign bit; unsigned, it is the plain SR.
bool CalcState::ShiftRight(bool arithmetic) {
    EndEntry();
    const uint64_t b = X() & m_wordMask;
    SetFlagTo(kFlagCarry, (b & 1u) != 0);
    uint64_t r = b >> 1;
    if (arithmetic && m_complement != kUnsigned) r |= b & SignBit();
    ReplaceX(*this, r);
    return true;
}

bool CalcState::RotateLeft() { return RotateOnce(*this, Rotation::Left); }
bool CalcState::RotateRight() { return RotateOnce(*this, Rotation::Right); }
bool CalcState::RotateLeftCarry() { return RotateOnce(*this, Rotation::LeftCarry); }
bool CalcState::RotateRightCarry() { return RotateOnce(*this, Rotation::RightCarry); }
bool CalcState::RotateLeftN() { return RotateMany(*this, Rotation::Left); }
bool CalcState::RotateRightN() { return RotateMany(*this, Rotation::Right); }
bool CalcState::RotateLeftCarryN() { return RotateMany(*this, Rotation::LeftCarry); }
bool CalcState::RotateRightCarryN() { return RotateMany(*this, Rotation::RightCarry); }

bool CalcState::MaskLeft() { return Mask(*this, true); }
bool CalcState::MaskRight() { return Mask(*this, false); }

bool CalcState::SetBit() { return SingleBit(*this, BitAction::Set, nullptr); }
bool CalcState::ClearBit() { return SingleBit(*this, BitAction::Clear, nullptr); }

// B?: the test result is whether the bit is set; a running program skips
// the next line when it is not.
bool CalcState::TestBit() {
    bool set = false;
    if (!SingleBit(*this, BitAction::Test, &set)) return false;
    m_program.m_doNext = set;
    return true;
}

bool CalcState::BitCount() {
    EndEntry();
    ReplaceX(*this, static_cast<uint64_t>(std::popcount(X() & m_wordMask)));
    return true;
}

// LJ: shift the word left until its top bit is set; the justified word goes
// to Y (the stack lifts) and the number of places shifted to X. Zero stays
// zero, and a word with the sign bit set is already justified.
bool CalcState::LeftJustify() {
    EndEntry();
    m_lastX = m_stack[0];
    m_stackLift = true;
    const int n = m_wordSize;
    uint64_t w = X() & m_wordMask;
    if (IsDecSigned()) w = SignExtend(w);
    uint64_t places = 0;
    if (w != 0) {
        while ((w >> (n - 1)) == 0) {
            w <<= 1;
            ++places;
        }
    }
    LiftStack();
    Y() = w;
    X() = places;
    if (IsDecSigned()) ExtendStack();
    return true;
}

}  // namespace vexlo

// Integer arithmetic: + - x / on X and Y, RMD, CHS, ABS, the integer square
// root and the double-width DBLx, DBL/ and DBLR.
//
// Every true result is computed exactly in 128 bits, so a 64-bit word obeys
// the same rules as an 8-bit one: nothing wraps around before the
// calculator's own rules for the carry (flag 4), out of range (flag 5) and
// the result pattern are applied.
//
// The unshifted + - x / and CHS finish on their own (window reset, display
// rebuilt). The others are run by the executor, which follows a success
// with its closing steps.
#include "engine/calc_state.h"

namespace vexlo {

namespace {

using Int128 = __int128;
using UInt128 = unsigned __int128;

// The value of a cell's word under a complement mode: unsigned 0 to 2^n - 1;
// two's complement -2^(n-1) to 2^(n-1) - 1; one's complement
// -(2^(n-1) - 1) to 2^(n-1) - 1, the all-ones word (negative zero) reading 0.
Int128 WordValue(uint64_t cell, uint64_t mask, int complement) {
    const uint64_t word = cell & mask;
    if (complement == kUnsigned || word <= (mask >> 1)) return word;
    if (complement == kTwosComplement) return Int128(word) - (Int128(mask) + 1);
    return -Int128(mask ^ word);   // one's complement: minus NOT word
}

// The word holds a negative number: the sign bit is set in a signed mode.
// In one's complement negative zero counts as negative.
bool WordNegative(uint64_t cell, uint64_t mask, int complement) {
    return complement != kUnsigned && (cell & (mask & ~(mask >> 1))) != 0;
}

// The n-bit pattern of a result that fits the word: r modulo 2^n, and in
// one's complement a negative r written as NOT |r|.
uint64_t ResultPattern(Int128 r, uint64_t mask, int complement) {
    if (complement == kOnesComplement && r < 0)
        return ~static_cast<uint64_t>(-r) & mask;
    return static_cast<uint64_t>(r) & mask;
}

UInt128 Magnitude(Int128 v) { return v < 0 ? UInt128(-v) : UInt128(v); }

// Mask of a double word of 2n bits (all 128 bits for n = 64).
UInt128 DoubleMask(int n) {
    return n >= 64 ? ~UInt128(0) : (UInt128(1) << (2 * n)) - 1;
}

// The double word of DBL/ and DBLR: Y holds the upper n bits and Z the lower.
// Unsigned reads it as it stands; two's complement as a 2n-bit two's
// complement number; one's complement as a 2n-bit one's complement number
// whose magnitude is NOT D.
struct DoubleWord {
    UInt128 magnitude;
    bool negative;
};

DoubleWord ReadDoubleWord(uint64_t upper, uint64_t lower, int n, uint64_t mask,
                          int complement) {
    upper &= mask;
    lower &= mask;
    const UInt128 d = (UInt128(upper) << n) | lower;
    if (!WordNegative(upper, mask, complement)) return {d, false};
    const UInt128 dmask = DoubleMask(n);
    if (complement == kTwosComplement) return {(~d + 1) & dmask, true};
    return {~d & dmask, true};
}

// Integer square root, rounded down, by the bit-by-bit restoring method:
// 32 rounds each bring down two bits of the value, double the partial root
// and subtract twice the doubled root plus one when it fits.
uint64_t IntegerSquareRoot(uint64_t value) {
    uint64_t root = 0;
    uint64_t remainder = 0;
    for (int i = 31; i >= 0; --i) {
        remainder = (remainder << 2) | ((value >> (2 * i)) & 3u);
        root <<= 1;
        const uint64_t trial = (root << 1) | 1u;
        if (remainder >= trial) {
            remainder -= trial;
            root |= 1u;
        }
    }
    return root;
}

// LastX takes X, the stack drops and X receives the result.
void DropWithResult(CalcState& s, uint64_t result) {
    s.m_lastX = s.m_stack[0];
    s.DropStack();
    s.X() = result;
}

// The unshifted keys finish on their own: X in its held form, stack lift
// (except after CHS), the window back on the rightmost digits, X shown.
bool FinishKey(CalcState& s, bool enableLift) {
    s.NormaliseX();
    if (enableLift) s.m_stackLift = true;
    s.ResetWindow();
    s.Refresh();
    return true;
}

// Sign-rule overflow of a sum: both operands of one sign, the result of the
// other.
bool SumOverflows(uint64_t a, uint64_t b, uint64_t r, uint64_t sign) {
    return ((a & sign) == (b & sign)) && ((r & sign) != (a & sign));
}

// Sign-rule overflow of a difference: operands of different signs and the
// result with the sign of the subtrahend.
bool DifferenceOverflows(uint64_t a, uint64_t b, uint64_t d, uint64_t sign) {
    return ((a & sign) != (b & sign)) && ((d & sign) != (a & sign));
}

}  // namespace

bool CalcState::IntAdd() {
    EndEntry();
    const uint64_t mask = m_wordMask;
    const uint64_t a = Y() & mask;
    const uint64_t b = X() & mask;
    ClearFlag(kFlagCarry);
    ClearFlag(kFlagOutOfRange);
    UInt128 sum = UInt128(a) + b;
    const bool carry = sum > mask;
    SetFlagTo(kFlagCarry, carry);
    if (m_complement == kUnsigned) SetFlagTo(kFlagOutOfRange, carry);
    // One's complement: the carry out of the word comes back in at bit 0.
    if (m_complement == kOnesComplement && carry) sum += 1;
    const uint64_t r = static_cast<uint64_t>(sum) & mask;
    if (m_complement != kUnsigned && SumOverflows(a, b, r, SignBit()))
        SetFlag(kFlagOutOfRange);
    DropWithResult(*this, r);
    return FinishKey(*this, true);
}

bool CalcState::IntSubtract() {
    EndEntry();
    const uint64_t mask = m_wordMask;
    const uint64_t a = Y() & mask;
    const uint64_t b = X() & mask;
    ClearFlag(kFlagCarry);
    ClearFlag(kFlagOutOfRange);
    uint64_t d = (a - b) & mask;
    const bool borrow = a < b;
    SetFlagTo(kFlagCarry, borrow);
    // The sign rule applies in every mode, unsigned included: 128 - 1 at
    // eight bits is out of range although no borrow happened.
    if (DifferenceOverflows(a, b, d, SignBit())) SetFlag(kFlagOutOfRange);
    // One's complement: the borrow is taken back out of bit 0.
    if (m_complement == kOnesComplement && borrow) d = (d - 1) & mask;
    DropWithResult(*this, d);
    return FinishKey(*this, true);
}

bool CalcState::IntMultiply() {
    EndEntry();
    const uint64_t mask = m_wordMask;
    const uint64_t half = HalfMask();
    const uint64_t sign = SignBit();
    ClearFlag(kFlagOutOfRange);
    uint64_t r = 0;
    if (m_complement == kUnsigned) {
        const UInt128 p = UInt128(Y() & mask) * (X() & mask);
        if (p > mask) SetFlag(kFlagOutOfRange);
        r = static_cast<uint64_t>(p) & mask;
    } else {
        const Int128 y = WordValue(Y(), mask, m_complement);
        const Int128 x = WordValue(X(), mask, m_complement);
        const Int128 p = y * x;   // at most 2^126 in magnitude
        // Two's complement reaches one further below zero than above.
        const Int128 lowest = m_complement == kTwosComplement ? -(Int128(half) + 1)
                                                              : -Int128(half);
        if (p > Int128(half)) {
            // Too large: the low bits of the product with the sign bit
            // cleared, so the result at least keeps the product's sign.
            SetFlag(kFlagOutOfRange);
            r = static_cast<uint64_t>(p) & half;
        } else if (p < lowest) {
            SetFlag(kFlagOutOfRange);
            r = (static_cast<uint64_t>(p) | sign) & mask;
        } else {
            r = ResultPattern(p, mask, m_complement);
            // One's complement: a zero product of factors of opposite signs
            // is negative zero (negative zero itself counts as negative).
            if (m_complement == kOnesComplement && p == 0 &&
                WordNegative(Y(), mask, m_complement) !=
                    WordNegative(X(), mask, m_complement))
                r = mask;
        }
    }
    DropWithResult(*this, r);
    return FinishKey(*this, true);
}

bool CalcState::IntDivide() {
    EndEntry();
    const uint64_t mask = m_wordMask;
    ClearFlag(kFlagCarry);
    ClearFlag(kFlagOutOfRange);
    // Zero divisor; in one's complement negative zero is zero too.
    const Int128 x = WordValue(X(), mask, m_complement);
    if (x == 0) {
        ShowError(CalcError::kImproperArithmetic);
        return false;
    }
    const Int128 y = WordValue(Y(), mask, m_complement);
    const Int128 q = y / x;   // truncated toward zero
    if (y - q * x != 0) SetFlag(kFlagCarry);
    // The most negative two's complement word divided by -1: the true
    // quotient 2^(n-1) does not fit, and its pattern is that word again.
    if (m_complement == kTwosComplement && q > Int128(HalfMask()))
        SetFlag(kFlagOutOfRange);
    // A zero quotient is written as plain zero, never as negative zero.
    DropWithResult(*this, ResultPattern(q, mask, m_complement));
    return FinishKey(*this, true);
}

bool CalcState::IntChangeSign() {
    EndEntry();
    ClearFlag(kFlagOutOfRange);
    m_lastX = m_stack[0];
    const uint64_t v = SignExtend(X());
    uint64_t r = uint64_t{0} - v;
    if (m_complement == kOnesComplement) r -= 1;   // NOT v
    X() = r;
    NormaliseX();
    if (r != 0) {
        // Unsigned: no non-zero word has a negative. Two's complement: the
        // most negative word negates to itself.
        if (m_complement == kUnsigned ||
            (m_complement == kTwosComplement && SignExtend(r) == v))
            SetFlag(kFlagOutOfRange);
    }
    return FinishKey(*this, false);
}

bool CalcState::IntRemainder() {
    EndEntry();
    const uint64_t mask = m_wordMask;
    const Int128 x = WordValue(X(), mask, m_complement);
    if (x == 0) {
        ShowError(CalcError::kImproperArithmetic);
        return false;
    }
    const Int128 y = WordValue(Y(), mask, m_complement);
    // The remainder takes the sign of Y (for unsigned words both are
    // non-negative and this is the plain modulo).
    const UInt128 r = Magnitude(y) % Magnitude(x);
    const Int128 signedR = y < 0 ? -Int128(r) : Int128(r);
    DropWithResult(*this, ResultPattern(signedR, mask, m_complement));
    return true;
}

bool CalcState::IntAbs() {
    EndEntry();
    ClearFlag(kFlagOutOfRange);
    m_lastX = m_stack[0];
    if (m_complement == kUnsigned) return true;
    const uint64_t v = SignExtend(X());
    if (static_cast<int64_t>(v) >= 0) return true;
    if (m_complement == kTwosComplement) {
        if (v == ~HalfMask()) {   // the most negative word has no positive
            SetFlag(kFlagOutOfRange);
            return true;
        }
        X() = uint64_t{0} - v;
    } else {
        X() = ~v;   // negative zero becomes zero
    }
    return true;
}

bool CalcState::IntSquareRoot() {
    EndEntry();
    const uint64_t word = X() & m_wordMask;
    if (m_complement != kUnsigned && static_cast<int64_t>(SignExtend(X())) < 0) {
        ShowError(CalcError::kImproperArithmetic);   // negative zero included
        return false;
    }
    const uint64_t root = IntegerSquareRoot(word);
    SetFlagTo(kFlagCarry, root * root != word);
    m_lastX = m_stack[0];
    X() = root;
    m_entryDone = true;
    return true;
}

bool CalcState::DoubleMultiply() {
    EndEntry();
    const int n = m_wordSize;
    const uint64_t mask = m_wordMask;
    UInt128 pattern = 0;
    if (m_complement == kUnsigned) {
        pattern = UInt128(Y() & mask) * (X() & mask);
    } else {
        const Int128 p = WordValue(Y(), mask, m_complement) *
                         WordValue(X(), mask, m_complement);
        if (p >= 0) {
            pattern = UInt128(p);
        } else {
            // A negative product over 2n bits: two's complement of |p|, or
            // NOT |p| in one's complement.
            const UInt128 magnitude = UInt128(-p);
            pattern = (m_complement == kTwosComplement ? ~magnitude + 1 : ~magnitude) &
                      DoubleMask(n);
        }
    }
    // The upper half goes to X, the lower half to Y; Z, T, LastX and the
    // flags stay as they were.
    X() = static_cast<uint64_t>(pattern >> n) & mask;
    uint64_t lower = static_cast<uint64_t>(pattern) & mask;
    if (IsDecSigned()) lower = SignExtend(lower);
    Y() = lower;
    return true;
}

bool CalcState::DoubleDivide() {
    EndEntry();
    const int n = m_wordSize;
    const uint64_t mask = m_wordMask;
    const Int128 x = WordValue(X(), mask, m_complement);
    if (x == 0) {
        ShowError(CalcError::kImproperArithmetic);
        return false;
    }
    const DoubleWord d = ReadDoubleWord(Y(), Z(), n, mask, m_complement);
    const UInt128 divisor = Magnitude(x);
    const UInt128 quotient = d.magnitude / divisor;
    const bool inexact = d.magnitude % divisor != 0;
    const bool negative = quotient != 0 && d.negative != (x < 0);
    // The quotient must fit the word: unsigned 0 to M; two's complement
    // -2^(n-1) to 2^(n-1) - 1; one's complement -H to H.
    const UInt128 half = HalfMask();
    UInt128 largest = mask;
    if (m_complement == kTwosComplement)
        largest = negative ? half + 1 : half;
    else if (m_complement == kOnesComplement)
        largest = half;
    if (quotient > largest) {
        ShowError(CalcError::kImproperArithmetic);
        return false;
    }
    const Int128 q = negative ? -Int128(quotient) : Int128(quotient);
    DropStack();
    DropStack();
    X() = ResultPattern(q, mask, m_complement);
    if (inexact) SetFlag(kFlagCarry);
    return true;
}

bool CalcState::DoubleRemainder() {
    EndEntry();
    const uint64_t mask = m_wordMask;
    const Int128 x = WordValue(X(), mask, m_complement);
    if (x == 0) {
        ShowError(CalcError::kImproperArithmetic);
        return false;
    }
    const DoubleWord d = ReadDoubleWord(Y(), Z(), m_wordSize, mask, m_complement);
    // The magnitude of the remainder, without a sign, in every mode; it is
    // below |x| and so always fits the word.
    const UInt128 r = d.magnitude % Magnitude(x);
    DropStack();
    DropStack();
    X() = static_cast<uint64_t>(r);
    return true;
}

}  // namespace vexlo

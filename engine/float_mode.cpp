// Floating-point mode: reading and writing float words, the float forms of
// the arithmetic keys, FLOAT n (entering the mode) and leaving it with HEX,
// DEC, OCT or BIN.
//
// Arithmetic is done in double precision between decoding and encoding; every
// result passes through NormaliseResult, which clamps it to the ten-digit
// range (flag 5 on overflow, silent zero on underflow).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/calc_state.h"
#include "engine/float_format.h"

namespace vexlo {

namespace {

constexpr int kFloatWordSize = 56;   // fourteen BCD nibbles
constexpr int kScientific = 99;      // FLOAT . : scientific display
constexpr int kScientificDigits = 6;

enum class FloatOp { Add, Subtract, Multiply, Divide };

// + - x / in floating-point mode. They finish on their own, as the integer
// forms do: the entry is ended, the result shown.
bool FloatArithmetic(CalcState& s, FloatOp op) {
    s.m_stackLift = true;
    s.EndEntry();
    const double y = s.GetFloat(s.Y());
    const double x = s.GetFloat(s.X());
    if (op == FloatOp::Divide && x == 0.0) {
        s.ShowError(CalcError::kImproperArithmetic);
        return false;
    }
    double r = 0.0;
    switch (op) {
        case FloatOp::Add: r = y + x; break;
        case FloatOp::Subtract: r = y - x; break;
        case FloatOp::Multiply: r = y * x; break;
        case FloatOp::Divide: r = y / x; break;
    }
    s.m_lastX = s.m_stack[0];
    s.DropStack();
    // Only + clears the out-of-range flag; - x / can only set it.
    if (op == FloatOp::Add) s.ClearFlag(kFlagOutOfRange);
    s.SetFloat(s.m_stack[0], s.NormaliseResult(r));
    s.ResetWindow();
    s.Refresh();
    return true;
}

// The integer value of a stack word for FLOAT n: its two's-complement reading
// whatever the complement mode.
double SignedWordValue(const CalcState& s, uint64_t v) {
    return static_cast<double>(static_cast<int64_t>(s.SignExtend(v)));
}

// 2^k, exactly, for k in the normal range (-1022 .. 1023).
double PowerOfTwo(int k) {
    return std::bit_cast<double>(static_cast<uint64_t>(k + 1023) << 52);
}

// y x 2^e rounded once, as ldexp gives it (to infinity or zero at the ends
// of the range). Scaling by a normal power of two is exact until the last
// step; a step down into the subnormals is taken from no lower than
// 2^-969, so that only the last multiplication rounds. Done here rather
// than by the maths library, which vexlo-cli then does not load.
double ScaleByPowerOfTwo(double y, int e) {
    if (e > 1023) {
        y *= PowerOfTwo(1023);
        e -= 1023;
        if (e > 1023) {
            y *= PowerOfTwo(1023);
            e = std::min(e - 1023, 1023);
        }
    } else if (e < -1022) {
        y *= PowerOfTwo(-1022) * PowerOfTwo(53);
        e += 1022 - 53;
        if (e < -1022) {
            y *= PowerOfTwo(-1022) * PowerOfTwo(53);
            e = std::max(e + 1022 - 53, -1022);
        }
    }
    return y * PowerOfTwo(e);
}

// k with 2^k <= |x| < 2^(k+1), for a finite x other than zero.
int BinaryExponent(double x) {
    const int biased = static_cast<int>((std::bit_cast<uint64_t>(x) >> 52) & 0x7ff);
    if (biased == 0) return BinaryExponent(x * PowerOfTwo(64)) - 64;   // subnormal
    return biased - 1023;
}

}  // namespace

double CalcState::GetFloat(uint64_t word) const {
    // While the cells hold integers, nothing reads as a float.
    return m_floatActive ? DecodeFloat(word) : 0.0;
}

void CalcState::SetFloat(CRegister& cell, double x) {
    if (x != 0.0 && std::fabs(x) < kFloatMin) x = 0.0;
    cell.m_value = EncodeFloat(x);
}

double CalcState::NormaliseResult(double r) {
    if (std::isnan(r)) {
        SetFlag(kFlagOutOfRange);
        return kFloatMax;
    }
    if (r > kFloatMax) {  // includes +infinity
        SetFlag(kFlagOutOfRange);
        return kFloatMax;
    }
    if (r < -kFloatMax) {  // includes -infinity
        SetFlag(kFlagOutOfRange);
        return -kFloatMax;
    }
    if (std::fabs(r) < kFloatMin) return 0.0;  // underflow: no flag
    return r;
}

bool CalcState::FloatAdd() { return FloatArithmetic(*this, FloatOp::Add); }
bool CalcState::FloatSubtract() { return FloatArithmetic(*this, FloatOp::Subtract); }
bool CalcState::FloatMultiply() { return FloatArithmetic(*this, FloatOp::Multiply); }
bool CalcState::FloatDivide() { return FloatArithmetic(*this, FloatOp::Divide); }

bool CalcState::FloatChangeSign() {
    // CHS with no entry in progress: LastX, the flags and stack lift stay.
    SetFloat(m_stack[0], -GetFloat(X()));
    ResetWindow();
    Refresh();
    return true;
}

bool CalcState::FloatAbs() {
    ClearFlag(kFlagOutOfRange);
    EndEntry();
    m_lastX = m_stack[0];
    const double x = GetFloat(X());
    if (x < 0.0) SetFloat(m_stack[0], -x);
    return true;  // the executor's closing steps follow
}

bool CalcState::FloatSquareRoot() {
    EndEntry();
    const double x = GetFloat(X());
    if (x < 0.0) {
        ShowError(CalcError::kImproperArithmetic);
        return false;
    }
    m_lastX = m_stack[0];
    // The out-of-range flag is not cleared first: a root can only set it.
    SetFloat(m_stack[0], NormaliseResult(std::sqrt(x)));
    // No closing steps: stack lift stays as it was.
    ResetWindow();
    Refresh();
    return true;
}

bool CalcState::FloatReciprocal() {
    EndEntry();
    const double x = GetFloat(X());
    if (x == 0.0) {
        ShowError(CalcError::kImproperArithmetic);
        return false;
    }
    m_lastX = m_stack[0];
    SetFloat(m_stack[0], NormaliseResult(1.0 / x));
    ResetWindow();
    Refresh();
    return true;
}

bool CalcState::FloatInstruction(int digits) {
    EndEntry();
    // The registers are repacked to 56-bit words at the end. They are packed
    // here, before anything else changes (the stack conversion does not touch
    // them), so that a repack that cannot be done leaves the calculator as it
    // was instead of half in floating-point mode.
    if (!PackRegisters(m_wordSize)) return false;

    // A SHOW display started in an integer mode would put that mode back
    // when it ends, over cells that now hold float words: the mode chosen
    // here wins. (A saved FLOAT from CLEAR PREFIX may stay: it is this mode.)
    if (m_savedMode != kModeFloat && m_savedMode != kModeMantissa) m_savedMode = 0;

    if (!IsFloatMode()) {
        const double xv = SignedWordValue(*this, X());
        const double yv = SignedWordValue(*this, Y());
        m_floatActive = true;
        m_mode = kModeFloat;
        RefreshViews(kViewRegisters);
        for (auto& cell : m_stack) cell.m_value = 0;
        m_lastX.m_value = 0;
        ClearFlag(kFlagOutOfRange);
        // Y x 2^X. The scaling is exact (to infinity or zero at the ends of
        // the double range); a zero Y stays zero however large X is, where
        // 0 x 2^X would give an undefined product once 2^X overflows.
        double v = 0.0;
        if (yv != 0.0) {
            // X is a whole number, never NaN.
            const double e = std::clamp(xv, -4096.0, 4096.0);
            v = ScaleByPowerOfTwo(yv, static_cast<int>(e));
        }
        SetFloat(m_stack[0], NormaliseResult(v));
    }

    if (digits == kScientific) {
        m_floatDigits = kScientificDigits;
        m_floatSci = true;
    } else {
        m_floatDigits = digits;
        m_floatSci = false;
    }
    DropExponentEntry();

    SetWordSize(kFloatWordSize);
    RecomputeMemory();
    UnpackRegisters(kFloatWordSize);
    RefreshViews(kViewRegisters | kViewProgram);
    ResetWindow();
    Refresh();
    return true;
}

void CalcState::LeaveFloatMode(int mode) {
    EndEntry();
    const double x = GetFloat(X());
    m_floatActive = false;
    m_mode = mode;
    // CLEAR PREFIX's mantissa display saved FLOAT to come back to; that
    // would read the integers below as floats. The key's mode wins.
    m_savedMode = 0;
    RefreshViews(kViewRegisters);

    if (x == 0.0) {
        m_stack[0].m_value = 0;
        m_stack[1].m_value = 0;
        return;
    }
    // x = m x 2^e with 2^31 <= |m| < 2^32: the mantissa fills a 32-bit word.
    const int e = BinaryExponent(x) - 31;
    double m = ScaleByPowerOfTwo(x, -e);
    // Half away from zero.
    m = m > 0.0 ? std::floor(m + 0.5) : std::ceil(m - 0.5);
    m_stack[1].m_value = static_cast<uint64_t>(static_cast<int64_t>(m)) & m_wordMask;
    m_stack[0].m_value = static_cast<uint64_t>(static_cast<int64_t>(e)) & m_wordMask;
    // Z, T, LastX and the registers keep their float words, which now read
    // as integers; the number-mode key puts the stack in its normal form.
}

}  // namespace vexlo

// Words of 1 to 64 bits: masks, the two held forms of a stack cell, the
// complement and number-mode keys, WSIZE and the user flags.
#include "engine/calc_state.h"

namespace vexlo {

void CalcState::SetWordSize(int n) {
    m_wordSize = n;
    m_wordMask = n >= 64 ? ~uint64_t{0} : ((uint64_t{1} << n) - 1);
}

// Both a masked negative word and an extended one turn into the same 64-bit
// two's-complement pattern; the complement mode is not looked at.
uint64_t CalcState::SignExtend(uint64_t v) const {
    const uint64_t half = HalfMask();
    return v > half ? (v | ~half) : v;
}

int64_t CalcState::SignedValue(uint64_t v) const {
    if (m_complement == kUnsigned) return static_cast<int64_t>(v & m_wordMask);
    const uint64_t s = SignExtend(v & m_wordMask);
    if (m_complement == kOnesComplement && static_cast<int64_t>(s) < 0)
        return -static_cast<int64_t>(~s);   // all ones: negative zero reads 0
    return static_cast<int64_t>(s);
}

void CalcState::MaskStack() {
    for (auto& r : m_stack) r.m_value &= m_wordMask;
    m_lastX.m_value &= m_wordMask;
}

void CalcState::ExtendStack() {
    const uint64_t threshold = IsDecSigned() ? HalfMask() : m_wordMask;
    auto extend = [threshold](CRegister& r) {
        if (r.m_value > threshold) r.m_value |= ~threshold;
    };
    for (auto& r : m_stack) extend(r);
    extend(m_lastX);
}

void CalcState::NormaliseX() {
    uint64_t& x = X();
    if (IsDecSigned()) {
        const uint64_t half = HalfMask();
        if (x > half) x |= ~half;
    } else {
        x &= m_wordMask;
    }
}

void CalcState::SetFlag(int k) {
    if (k >= 0 && k <= 5) m_flags |= (1u << k);
}
void CalcState::ClearFlag(int k) {
    if (k >= 0 && k <= 5) m_flags &= ~(1u << k);
}

void CalcState::SetComplement(int complement) {
    EndEntry();
    m_complement = complement;
    RefreshViews(kViewRegisters);
    if (complement == kUnsigned)
        MaskStack();
    else
        ExtendStack();
}

void CalcState::NumberModeKey(int mode) {
    EndEntry();
    // A mode chosen while SHOW or CLEAR PREFIX is on the display is the new
    // mode: the end of that timed display must not bring the old one back.
    if (m_mode != kModeFloat && m_mode != kModeMantissa) m_savedMode = 0;
    if (m_mode == kModeFloat || m_mode == kModeMantissa) {
        LeaveFloatMode(mode);
    } else {
        m_floatActive = false;
        m_mode = mode;
        RefreshViews(kViewRegisters);
    }
    if (mode == kModeDec)
        ExtendStack();
    else
        MaskStack();
    ResetWindow();
    Refresh();
}

bool CalcState::WordSizeInstruction() {
    EndEntry();
    // The argument is the low 32 bits of X as held, read as a signed number:
    // a negative X held extended gives its magnitude, a negative word held
    // masked reads as a large positive number.
    int64_t a = static_cast<int32_t>(static_cast<uint32_t>(X()));
    if (a < 0) a = -a;
    if (a == 0) a = 64;
    if (a > 64) {
        ShowError(CalcError::kBeyondWordSize);
        return false;
    }
    if (!PackRegisters(m_wordSize)) return false;
    for (auto& r : m_stack) r.m_value &= m_wordMask;
    m_lastX.m_value &= m_wordMask;
    SetWordSize(static_cast<int>(a));
    for (auto& r : m_stack) r.m_value &= m_wordMask;
    m_lastX.m_value &= m_wordMask;
    if (IsDecSigned()) ExtendStack();
    m_lastX = m_stack[0];
    DropStack();
    RecomputeMemory();
    UnpackRegisters(m_wordSize);
    RefreshViews(kViewRegisters);
    return true;
}

}  // namespace vexlo

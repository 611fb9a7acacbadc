// Storage registers, the index register I and the memory they share with
// programs.
//
// Registers are one stream of 4-bit nibbles: a word size of n bits gives each
// register (n + 3) / 4 nibbles, so changing the word size re-cuts the same
// memory into registers of the new size. In the shared memory model programs
// take that memory in blocks of 7 bytes (14 nibbles), leaving fewer registers.
//
// I is a 68-bit counter: a 64-bit value with a 4-bit extension on top, which
// every store sets from the sign and which ISZ and DSZ carry into.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/calc_state.h"
#include "engine/float_format.h"

namespace vexlo {

namespace {

constexpr int kPoolBytes = 203;         // memory shared by programs and registers
constexpr int kBlockBytes = 7;          // programs take memory in blocks of 7 bytes
constexpr int kBlockNibbles = 2 * kBlockBytes;
constexpr int kMaxNibblesPerRegister = 16;
constexpr uint32_t kExtensionMask = 0xF;
constexpr uint64_t kAllOnes = ~0ull;

static_assert(kPoolBytes / kBlockBytes * kBlockNibbles == kRegisterPoolSize,
              "an empty program leaves 406 one-nibble registers");
static_assert(std::tuple_size_v<decltype(CalcState::m_repackBuffer)> ==
              kRegisterPoolSize * kMaxNibblesPerRegister);

constexpr int NibblesPerRegister(int wordSize) { return (wordSize + 3) / 4; }

// In floating-point mode I may only be used when it reads as a number within
// the ten-digit range.
bool FloatIndexUsable(const CalcState& s) {
    const double g = s.GetFloat(s.m_index.m_value);
    return !std::isnan(g) && std::fabs(g) <= kFloatMax;
}

}  // namespace

void CalcState::RecomputeMemory() {
    const int lines = m_program.m_lastLine;
    const int freeBytes = kPoolBytes - lines;
    const int partial = freeBytes % kBlockBytes;
    int count = kRegisterPoolSize;
    if (m_memoryModel == kMemoryShared) {
        const int blocks = (freeBytes - partial) / kBlockBytes;
        count = kBlockNibbles * blocks / NibblesPerRegister(m_wordSize);
        if (count > kRegisterPoolSize) count = kRegisterPoolSize;
    }
    // Registers that no longer exist are cleared, so they read 0 when the
    // memory comes back.
    for (int k = count; k < m_registerCount && k < kRegisterPoolSize; ++k) {
        m_registers[k].m_value = 0;
    }
    m_freeProgramBytes = partial;
    m_registerCount = count;
    RefreshViews(kViewRegisters | kViewProgram);
}

bool CalcState::PackRegisters(int wordSize) {
    m_repackBuffer.fill(0);
    const int b = NibblesPerRegister(wordSize);
    for (int k = 0; k < m_registerCount && k < kRegisterPoolSize; ++k) {
        const uint64_t v = m_registers[k].m_value;
        for (int i = 0; i < b; ++i) {
            m_repackBuffer[k * b + i] = static_cast<uint8_t>((v >> (4 * i)) & 0xF);
        }
    }
    return true;  // the buffer is part of the state: it is always there
}

void CalcState::UnpackRegisters(int wordSize) {
    const int b = NibblesPerRegister(wordSize);
    for (int k = 0; k < m_registerCount && k < kRegisterPoolSize; ++k) {
        uint64_t v = 0;
        for (int i = 0; i < b; ++i) {
            v |= static_cast<uint64_t>(m_repackBuffer[k * b + i] & 0xF) << (4 * i);
        }
        m_registers[k].m_value = v;
    }
}

uint64_t CalcState::ReadRegister(int k) const {
    return (k >= 0 && k < m_registerCount) ? m_registers[k].m_value : 0;
}

void CalcState::WriteRegister(int k, uint64_t v) {
    if (k >= 0 && k < m_registerCount) m_registers[k].m_value = v;
}

void CalcState::SetIndex(uint64_t v) {
    uint32_t extension = 0;
    if (m_complement != kUnsigned) {
        // A negative word is held sign-extended through all 68 bits.
        const uint64_t half = HalfMask();
        if ((v & ~half) != 0) {
            v |= ~half;
            extension = kExtensionMask;
        }
    }
    m_index.m_value = v;
    m_index.m_extension = extension;
    m_index.m_extensionHigh = 0;
}

void CalcState::SetIndexFloat(double x) {
    CRegister cell;
    SetFloat(cell, x);
    m_index.m_value = cell.m_value;
    m_index.m_extension = 0;
    m_index.m_extensionHigh = 0;
}

uint64_t CalcState::IndexInteger() const { return SignExtend(m_index.m_value); }

bool CalcState::IncrementIndex() {
    uint64_t v = m_index.m_value + 1;
    uint32_t e = m_index.m_extension & kExtensionMask;
    if (v == 0) e = (e + 1) & kExtensionMask;
    const bool zero = v == 0 && e == 0;
    bool result = zero;
    if (m_complement == kOnesComplement) {
        if (zero) {
            // From negative zero (all 68 bits set) straight on to 1: the
            // counter does not stop twice at zero.
            v = 1;
            result = false;
        } else {
            result = e == kExtensionMask && v == kAllOnes;  // negative zero
        }
    }
    m_index.m_value = v;
    m_index.m_extension = e;
    return result;
}

bool CalcState::DecrementIndex() {
    uint64_t v = m_index.m_value;
    uint32_t e = m_index.m_extension & kExtensionMask;
    if (v == 0) e = (e - 1) & kExtensionMask;
    --v;
    const bool zero = v == 0 && e == 0;
    if (m_complement == kOnesComplement && !zero && e == kExtensionMask && v == kAllOnes) {
        // From 0 the count goes on to negative one, skipping negative zero.
        v = kAllOnes - 1;
    }
    m_index.m_value = v;
    m_index.m_extension = e;
    return zero;
}

bool CalcState::IndirectRegister(int& k) {
    uint64_t number = 0;
    if (IsFloatMode()) {
        if (!IsValidFloat(m_index.m_value)) {
            ShowError(CalcError::kInvalidFloat);
            return false;
        }
        const double magnitude = std::trunc(std::fabs(GetFloat(m_index.m_value)));
        if (magnitude >= static_cast<double>(m_registerCount)) {
            ShowError(CalcError::kNoSuchRegister);
            return false;
        }
        number = static_cast<uint64_t>(magnitude);
    } else if (m_complement == kUnsigned) {
        number = m_index.m_value;
    } else {
        const uint64_t v = IndexInteger();
        number = static_cast<int64_t>(v) < 0 ? 0 - v : v;
    }
    if (number >= static_cast<uint64_t>(m_registerCount)) {
        ShowError(CalcError::kNoSuchRegister);
        return false;
    }
    k = static_cast<int>(number);
    return true;
}

bool CalcState::StoreRegister(int k) {
    if (k < 0 || k >= m_registerCount) {
        ShowError(CalcError::kNoSuchRegister);
        return false;
    }
    if (IsFloatMode()) {
        EndEntry();
        m_registers[k].m_value = X();
    } else {
        m_registers[k].m_value = X() & m_wordMask;
    }
    m_stackLift = true;
    EndEntry();
    RefreshViews(kViewRegisters, k);
    return true;
}

bool CalcState::RecallRegister(int k) {
    if (k < 0 || k >= m_registerCount) {
        ShowError(CalcError::kNoSuchRegister);
        return false;
    }
    if (IsFloatMode()) {
        EndEntry();
        const uint64_t w = m_registers[k].m_value;
        if (!IsValidFloat(w)) {
            ShowError(CalcError::kInvalidFloat);
            return false;
        }
        if (m_stackLift) LiftStack();
        X() = w;
    } else {
        if (m_stackLift) LiftStack();
        X() = m_registers[k].m_value & m_wordMask;
        NormaliseX();
    }
    m_stackLift = true;
    EndEntry();
    return true;
}

bool CalcState::StoreIndex() {
    EndEntry();
    // In floating-point mode the word goes in unchanged; the sign rule may
    // set bits above the 56-bit word, which a float reading ignores.
    SetIndex(IsFloatMode() ? X() : (X() & m_wordMask));
    m_stackLift = true;
    return true;
}

bool CalcState::RecallIndex() {
    EndEntry();
    if (IsFloatMode()) {
        if (!IsValidFloat(m_index.m_value)) {
            ShowError(CalcError::kInvalidFloat);
            return false;
        }
        if (m_stackLift) LiftStack();
        X() = m_index.m_value;
    } else {
        if (m_stackLift) LiftStack();
        // Masked only: the next display build brings X to its normal form.
        X() = IndexInteger() & m_wordMask;
    }
    m_stackLift = true;
    return true;
}

bool CalcState::RecallIndexKey() {
    // f I always lifts the stack.
    EndEntry();
    m_stackLift = true;
    if (IsFloatMode()) {
        const double g = GetFloat(m_index.m_value);
        if (!FloatIndexUsable(*this) || !IsValidFloat(m_index.m_value)) {
            ShowError(CalcError::kInvalidFloat);
            return false;
        }
        LiftStack();
        SetFloat(m_stack[0], g);
    } else {
        LiftStack();
        X() = IndexInteger();
    }
    return true;
}

bool CalcState::RecallIndirectKey() {
    // f (i) always lifts the stack.
    EndEntry();
    m_stackLift = true;
    const bool floatMode = IsFloatMode();
    if (floatMode && !FloatIndexUsable(*this)) {
        ShowError(CalcError::kInvalidFloat);
        return false;
    }
    int k = 0;
    if (!IndirectRegister(k)) return false;
    const uint64_t w = m_registers[k].m_value;
    if (floatMode) {
        if (!IsValidFloat(w)) {
            ShowError(CalcError::kInvalidFloat);
            return false;
        }
        LiftStack();
        X() = w;
    } else {
        LiftStack();
        X() = w & m_wordMask;
    }
    return true;
}

bool CalcState::ExchangeIndex() {
    EndEntry();
    if (IsFloatMode()) {
        if (!FloatIndexUsable(*this)) {
            ShowError(CalcError::kInvalidFloat);
            return false;
        }
        const double g = GetFloat(m_index.m_value);
        const double x = GetFloat(X());
        SetFloat(m_stack[0], g);
        SetIndexFloat(x);
    } else {
        const uint64_t old = X();
        X() = m_index.m_value;
        SetIndex(old);
    }
    return true;
}

bool CalcState::ExchangeIndirect() {
    EndEntry();
    m_stackLift = true;
    const bool floatMode = IsFloatMode();
    if (floatMode && !FloatIndexUsable(*this)) {
        ShowError(CalcError::kInvalidFloat);
        return false;
    }
    int k = 0;
    if (!IndirectRegister(k)) return false;
    CRegister& cell = m_registers[k];
    if (floatMode) {
        if (!IsValidFloat(cell.m_value)) {
            ShowError(CalcError::kInvalidFloat);
            return false;
        }
        const uint64_t old = X();
        X() = cell.m_value;
        cell.m_value = old;
    } else {
        const uint64_t old = X();
        X() = cell.m_value & m_wordMask;
        cell.m_value = old & m_wordMask;
    }
    RefreshViews(kViewRegisters, k);
    return true;
}

bool CalcState::IndexStep(bool increment) {
    EndEntry();
    bool zero = false;
    if (IsFloatMode()) {
        if (!IsValidFloat(m_index.m_value)) {
            ShowError(CalcError::kInvalidFloat);
            return false;
        }
        SetIndexFloat(GetFloat(m_index.m_value) + (increment ? 1.0 : -1.0));
        zero = GetFloat(m_index.m_value) == 0.0;
    } else {
        zero = increment ? IncrementIndex() : DecrementIndex();
    }
    m_program.m_doNext = !zero;
    return true;
}

void CalcState::ClearRegisters() {
    for (auto& cell : m_registers) cell.m_value = 0;
    SetIndex(0);
    RefreshViews(kViewRegisters);
}

std::string CalcState::IndexText() const {
    // I as the 68-bit unsigned number extension:value in the mode's base.
    int radix = Radix();
    int bitsPerDigit = 0;
    int width = 0;
    char suffix = 'd';
    switch (radix) {
        case 16: bitsPerDigit = 4; width = 17; suffix = 'h'; break;
        case 8: bitsPerDigit = 3; width = 23; suffix = 'o'; break;
        case 2: bitsPerDigit = 1; width = 68; suffix = 'b'; break;
        default: radix = 10; break;
    }
    using U128 = unsigned __int128;
    U128 n = (static_cast<U128>(m_index.m_extension & kExtensionMask) << 64) | m_index.m_value;
    std::string digits;
    if (radix == 10) {
        do {
            digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
            n /= 10;
        } while (n != 0);
    } else {
        const unsigned mask = (1u << bitsPerDigit) - 1;
        digits.assign(static_cast<size_t>(width), '0');
        for (int i = width - 1; i >= 0; --i) {
            digits[static_cast<size_t>(i)] = "0123456789ABCDEF"[static_cast<unsigned>(n) & mask];
            n >>= bitsPerDigit;
        }
        if (!TestFlag(kFlagLeadingZeros)) {
            const size_t first = digits.find_first_not_of('0');
            digits = first == std::string::npos ? std::string("0") : digits.substr(first);
        }
    }
    return digits + ' ' + suffix;
}

}  // namespace vexlo

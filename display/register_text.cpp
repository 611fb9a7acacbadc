// Register values as text, with the base suffix the views show.
#include "display/register_text.h"

#include <cstdio>
#include <string>

#include "display/display_text.h"
#include "engine/calc_state.h"
#include "engine/float_format.h"

namespace vexlo {
namespace {

uint64_t WordMask(int wordSize) {
    if (wordSize >= 64) return ~uint64_t{0};
    if (wordSize <= 0) return 0;
    return (uint64_t{1} << wordSize) - 1;
}

// Digits of v in a power-of-two base, most significant first, "0" for zero,
// padded with zeros in front to minDigits.
std::string Digits(uint64_t v, unsigned bitsPerDigit, int minDigits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const uint64_t digitMask = (uint64_t{1} << bitsPerDigit) - 1;
    std::string out;
    do {
        out.insert(out.begin(), kDigits[v & digitMask]);
        v >>= bitsPerDigit;
    } while (v != 0);
    if (static_cast<int>(out.size()) < minDigits) out.insert(0, static_cast<size_t>(minDigits) - out.size(), '0');
    return out;
}

std::string SignedDecimal(uint64_t bits) {
    // Two's complement reading of the 64 bits, without overflow at the most
    // negative value.
    if ((bits >> 63) == 0) return std::to_string(bits);
    return "-" + std::to_string(~bits + 1);
}

std::string FloatValueText(uint64_t v, const RegisterTextFormat& f) {
    if (!IsValidFloat(v)) return "Error 6";
    const double x = DecodeFloat(v);
    if (f.customFloatDisplay)
        return CDisplayText::FloatText(x, f.floatDigits, f.floatScientific, f.pointChar, f.separatorChar);
    // The general format: six significant digits, fixed or exponent form as
    // the exponent calls for, trailing zeros dropped.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", x);
    return buffer;
}

}  // namespace

RegisterTextFormat RegisterTextFormat::Of(const CalcState& s) {
    RegisterTextFormat f;
    f.wordSize = s.m_wordSize;
    f.leadingZeros = s.TestFlag(kFlagLeadingZeros);
    f.currentMode = s.m_mode;
    f.currentComplement = s.m_complement;
    f.floatDigits = s.m_floatDigits;
    f.floatScientific = s.m_floatSci;
    f.customFloatDisplay = s.m_customFloatDisplay;
    f.pointChar = s.m_pointChar;
    f.separatorChar = s.m_separatorChar;
    return f;
}

std::string RegisterText(uint64_t v, int mode, int complement, const RegisterTextFormat& f) {
    const int w = f.wordSize;
    const uint64_t mask = WordMask(w);
    const uint64_t masked = v & mask;
    // The value's sign sits where the calculator's current mode puts it: at
    // the top bit of the word in a signed decimal mode, beyond the word
    // otherwise (so a word read as unsigned stays positive).
    const bool signedDecimal = f.currentMode == kModeDec && f.currentComplement != kUnsigned;
    const uint64_t highest = signedDecimal ? mask >> 1 : mask;
    const uint64_t extended = v <= highest ? v : (v | ~highest);

    switch (mode) {
        case kModeBin: return Digits(masked, 1, f.leadingZeros ? w : 0) + " b";
        case kModeOct: return Digits(masked, 3, f.leadingZeros ? (w + 2) / 3 : 0) + " o";
        case kModeDec:
            switch (complement) {
                case kUnsigned: return std::to_string(masked) + " d";
                case kOnesComplement:
                    // One's complement: all ones is negative zero; any other
                    // negative pattern reads one more than its two's
                    // complement value.
                    if (extended == ~uint64_t{0}) return "-0 d";
                    return SignedDecimal((extended >> 63) != 0 ? extended + 1 : extended) + " d";
                case kTwosComplement: return SignedDecimal(extended) + " d";
                default: return {};
            }
        case kModeHex: return Digits(masked, 4, f.leadingZeros ? (w + 3) / 4 : 0) + " h";
        case kModeFloat: return FloatValueText(v, f);
        case kModeMantissa: return CDisplayText::MantissaText(DecodeFloat(v));
        default: return {};
    }
}

std::string RegisterText(const CalcState& s, uint64_t v, int mode, int complement) {
    return RegisterText(v, mode, complement, RegisterTextFormat::Of(s));
}

}  // namespace vexlo

// Copy's text of X and Paste's keys for a text.
#include "display/clipboard_text.h"

#include <cstdio>

#include "display/display_text.h"
#include "display/register_text.h"
#include "engine/calc_state.h"
#include "engine/float_format.h"
#include "engine/keys.h"

namespace vexlo {

std::string CopyText(const CalcState& s) {
    const uint64_t x = s.m_stack[0].m_value;
    switch (s.m_mode) {
        case kModeBin:
        case kModeOct:
        case kModeDec:
        case kModeHex: {
            // The register text of X in its own mode, without leading zeros
            // and without the base suffix (" h", " d", ...).
            RegisterTextFormat format = RegisterTextFormat::Of(s);
            format.leadingZeros = false;
            std::string text = RegisterText(x, s.m_mode, s.m_complement, format);
            if (text.size() >= 2) text.resize(text.size() - 2);
            return text;
        }
        case kModeFloat:
            return ClipboardFloatText(s.GetFloat(x), s.m_floatSci, s.m_pointChar, s.m_separatorChar);
        case kModeMantissa: return CDisplayText::MantissaText(s.GetFloat(x));
        default: return {};
    }
}

std::string ClipboardFloatText(double x, bool scientific, char point, char separator) {
    if (x >= kFloatMax) return "9.99999999e+99";
    if (x <= -kFloatMax) return "-9.99999999e+99";
    const DecimalDigits d = ToDecimalDigits(x);
    const int p = d.exponent;
    // The display's choice of form, with ten decimals instead of the float
    // digit count; the scientific form keeps all ten digits.
    if (!scientific && p >= -8 && p <= 10) return CDisplayText::FloatText(x, 10, false, point, separator);
    const bool zero = d.digits[0] == 0;
    std::string out = d.negative && !zero ? "-" : "";
    out += static_cast<char>('0' + d.digits[0]);
    out += point;
    for (int i = 1; i < 10; ++i) out += static_cast<char>('0' + d.digits[i]);
    char exponent[8];
    // At least two exponent digits, after the sign (e06, e-05).
    std::snprintf(exponent, sizeof exponent, "e%.2d", zero ? p : p - 1);
    return out + exponent;
}

std::vector<int> PasteKeys(std::string_view text) {
    std::vector<int> keys;
    bool pendingMinus = false;
    bool pointTyped = false;
    bool anyDigit = false;
    size_t i = 0;
    if (!text.empty() && text[0] == '-') {
        pendingMinus = true;
        i = 1;
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            keys.push_back(kKey0 + (c - '0'));
            anyDigit = true;
        } else if ((c == 'E' || c == 'e') && pointTyped) {
            // After a point an E is the exponent: f, then CHS.
            keys.push_back(kKeyPrefixF);
            keys.push_back(kKeyChs);
        } else if (c >= 'A' && c <= 'F') {
            keys.push_back(kKeyA + (c - 'A'));
            anyDigit = true;
        } else if (c >= 'a' && c <= 'f') {
            keys.push_back(kKeyA + (c - 'a'));
            anyDigit = true;
        } else if (c == '.') {
            keys.push_back(kKeyDot);
            pointTyped = true;
        } else if (c == '-') {
            keys.push_back(kKeyChs);
        }
        // The held-back minus goes on the mantissa once the point is in.
        if (pointTyped && pendingMinus) {
            keys.push_back(kKeyChs);
            pendingMinus = false;
        }
    }
    if (pendingMinus) keys.push_back(kKeyChs);
    // A text without a single digit is no number: "-" alone must not change
    // the sign of X.
    if (!anyDigit) keys.clear();
    return keys;
}

}  // namespace vexlo

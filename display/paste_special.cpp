// Paste Special's readings of a text, their previews and the store into X.
#include "display/paste_special.h"

#include <cmath>
#include <limits>

#include "engine/calc_state.h"
#include "engine/float_format.h"

namespace vexlo {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value of c as a digit, or -1.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Leading white space and the sign: the index of what follows, and whether
// the sign was "-".
size_t SkipBlanksAndSign(std::string_view text, bool& negative) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// The longest run of digits of the base from i: its magnitude, saturated at
// `limit`, and whether the run went beyond it.
uint64_t DigitRun(std::string_view text, size_t i, int base, uint64_t limit, bool& beyond) {
    uint64_t v = 0;
    beyond = false;
    const auto b = static_cast<uint64_t>(base);
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i]);
        if (d < 0 || d >= base) break;
        if (beyond) continue;
        const auto digit = static_cast<uint64_t>(d);
        if (v > (limit - digit) / b) {
            beyond = true;
            v = limit;
        } else {
            v = v * b + digit;
        }
    }
    return v;
}

// The decimal exponent of the first significant digit of a number text
// ("123" 3, "0.05" -1) plus its exponent field: which way a value outside
// the range of a double lies. The exponent field is read saturated.
long long Magnitude(std::string_view integer, std::string_view fraction, std::string_view exponent) {
    size_t lead = 0;
    while (lead < integer.size() && integer[lead] == '0') ++lead;
    long long m = 0;
    if (lead < integer.size()) {
        m = static_cast<long long>(integer.size() - lead);
    } else {
        size_t zeros = 0;
        while (zeros < fraction.size() && fraction[zeros] == '0') ++zeros;
        m = -static_cast<long long>(zeros);
    }
    bool negative = false;
    size_t i = 0;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
        negative = exponent[0] == '-';
        i = 1;
    }
    constexpr long long kCap = 1'000'000'000LL;
    long long e = 0;
    for (; i < exponent.size() && e < kCap; ++i) e = e * 10 + (exponent[i] - '0');
    return m + (negative ? -e : e);
}

}  // namespace

uint64_t ParseUnsigned(std::string_view text, int base) {
    bool negative = false;
    size_t i = SkipBlanksAndSign(text, negative);
    if (base == 16 && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
    bool beyond = false;
    const uint64_t v = DigitRun(text, i, base, std::numeric_limits<uint64_t>::max(), beyond);
    // Beyond 64 bits the reading is all ones, whatever the sign.
    if (beyond) return v;
    return negative ? uint64_t{0} - v : v;
}

int64_t ParseSigned(std::string_view text) {
    bool negative = false;
    const size_t i = SkipBlanksAndSign(text, negative);
    // The magnitude of the most negative value is one more than the largest.
    const uint64_t limit = negative ? uint64_t{1} << 63 : static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    bool beyond = false;
    const uint64_t magnitude = DigitRun(text, i, 10, limit, beyond);
    if (!negative) return static_cast<int64_t>(magnitude);
    return magnitude == limit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
}

double ParseFloatText(std::string_view text) {
    bool negative = false;
    size_t i = SkipBlanksAndSign(text, negative);
    const size_t start = i;
    while (i < text.size() && IsDecimalDigit(text[i])) ++i;
    const std::string_view integer = text.substr(start, i - start);
    std::string_view fraction;
    if (i < text.size() && text[i] == '.') {
        const size_t from = ++i;
        while (i < text.size() && IsDecimalDigit(text[i])) ++i;
        fraction = text.substr(from, i - from);
    }
    if (integer.empty() && fraction.empty()) return 0.0;   // no number
    // An exponent counts only with at least one digit after the "e" and
    // its sign.
    std::string_view exponent;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const size_t digits = j;
        while (j < text.size() && IsDecimalDigit(text[j])) ++j;
        if (j > digits) {
            exponent = text.substr(i + 1, j - i - 1);
            i = j;
        }
    }
    // ReadDecimal reads the same in every locale; the number's sign was
    // taken above (it reads no leading "+").
    const std::string_view number = text.substr(start, i - start);
    double value = 0.0;
    const std::errc error = ReadDecimal(number, value);
    if (error == std::errc::result_out_of_range) {
        value = Magnitude(integer, fraction, exponent) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc{}) {
        value = 0.0;
    }
    return negative ? -value : value;
}

PasteReadings ReadPasteText(std::string_view text) {
    PasteReadings r;
    r.values[kPasteHex] = ParseUnsigned(text, 16);
    r.values[kPasteDecimal] = static_cast<uint64_t>(ParseSigned(text));
    r.values[kPasteOctal] = ParseUnsigned(text, 8);
    r.values[kPasteBinary] = ParseUnsigned(text, 2);
    double t = ParseFloatText(text);
    // Nearer to zero than the smallest float the calculator holds: zero.
    if (t != 0.0 && std::fabs(t) < kFloatMin) t = 0.0;
    r.values[kPasteFloat] = EncodeFloat(t);
    return r;
}

std::array<std::string, kPasteChoices> PastePreviews(const PasteReadings& readings, int complement,
                                                     const RegisterTextFormat& format) {
    static constexpr std::array<int, kPasteChoices> kModes = {kModeHex, kModeDec, kModeOct, kModeBin, kModeFloat};
    std::array<std::string, kPasteChoices> texts;
    for (int c = 0; c < kPasteChoices; ++c)
        texts[static_cast<size_t>(c)] =
            RegisterText(readings.values[static_cast<size_t>(c)], kModes[static_cast<size_t>(c)], complement, format);
    return texts;
}

int PasteChoiceOf(int mode) {
    switch (mode) {
        case kModeBin: return kPasteBinary;
        case kModeOct: return kPasteOctal;
        case kModeDec: return kPasteDecimal;
        case kModeFloat: return kPasteFloat;
        default: return kPasteHex;
    }
}

std::string_view ModeName(int mode) {
    switch (mode) {
        case kModeBin: return "Binary";
        case kModeOct: return "Octal";
        case kModeDec: return "Decimal";
        case kModeHex: return "Hex";
        case kModeFloat: return "Float";
        default: return "";
    }
}

}  // namespace vexlo

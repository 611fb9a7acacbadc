// Clipboard text: any bytes read by Paste Special's five readings, shown in
// its previews, stored into X, and typed by Paste.
//
// The first two input bytes choose the calculator's settings: the word size
// (1 to 64) and, bit by bit, the number mode, the complement mode, leading
// zeros, "Display Custom Float", whether stack lift is enabled and the
// reading chosen. The rest is the clipboard text.
//
// Rules:
// - The integer readings are the C library's strtoull and strtoll (in the
//   "C" locale) of the text: leading white space, a sign, "0x" in base 16,
//   the longest run of digits; all ones beyond 64 bits whatever the sign,
//   the signed reading held at its ends.
// - The float reading is the correctly rounded decimal number the text
//   starts with (strtod without its hexadecimal, infinity and NaN forms),
//   flushed to 0 below 1e-99, and always a valid register word within the
//   calculator's range.
// - Masking happens only in the previews: a hex, octal or binary preview
//   reads back as the reading cut to the word size, and the store puts the
//   reading itself into X, with the stack lift.
// - Paste presses only digit, point, CHS and f keys, f only before CHS, and
//   nothing at all for a text without a digit.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "display/clipboard_text.h"
#include "display/paste_special.h"
#include "engine/calc_state.h"
#include "engine/float_format.h"
#include "fuzz/fuzz_checks.h"

using namespace vexlo;
using namespace vexlo::fuzz;

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

uint64_t Mask(int wordSize) { return wordSize >= 64 ? ~uint64_t{0} : (uint64_t{1} << wordSize) - 1; }

// The float the text starts with, by the C library, or 0 where the text
// does not start with a decimal number (strtod's hexadecimal, infinity and
// NaN forms are no numbers here).
double ReferenceFloat(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const bool digitFirst = i < text.size() && IsDigit(text[i]);
    const bool pointDigit = i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1]);
    if (!digitFirst && !pointDigit) return 0.0;
    if (text[i] == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        // "0x...": the decimal number is the 0 in front.
        return 0.0;
    }
    return std::strtod(text.c_str(), nullptr);
}

// The value of a preview "DIGITS s" in a power-of-two base.
uint64_t PreviewValue(const std::string& preview, int bitsPerDigit, char suffix) {
    FUZZ_RULE(preview.size() >= 3 && preview[preview.size() - 2] == ' ' && preview.back() == suffix,
              "preview '" + preview + "'");
    uint64_t v = 0;
    for (size_t i = 0; i + 2 < preview.size(); ++i) {
        const char c = preview[i];
        const int d = IsDigit(c) ? c - '0' : c - 'A' + 10;
        FUZZ_RULE(d >= 0 && d < (1 << bitsPerDigit), "digit in preview '" + preview + "'");
        v = (v << bitsPerDigit) | static_cast<uint64_t>(d);
    }
    return v;
}

void CheckReadings(const std::string& text, const PasteReadings& r) {
    const char* c = text.c_str();   // the C library reads up to a NUL, as the readings stop there
    for (const auto& [choice, base] : {std::pair{kPasteHex, 16}, std::pair{kPasteOctal, 8}, std::pair{kPasteBinary, 2}}) {
        errno = 0;
        const unsigned long long expected = std::strtoull(c, nullptr, base);
        FUZZ_RULE(r.values[static_cast<size_t>(choice)] == expected,
                  "base " + Num(base) + " reading " + std::to_string(r.values[static_cast<size_t>(choice)]) +
                      ", the C library " + std::to_string(expected));
    }
    const long long signedExpected = std::strtoll(c, nullptr, 10);
    FUZZ_RULE(static_cast<int64_t>(r.values[kPasteDecimal]) == signedExpected,
              "decimal reading " + std::to_string(static_cast<int64_t>(r.values[kPasteDecimal])) +
                  ", the C library " + std::to_string(signedExpected));

    const double t = ParseFloatText(text);
    FUZZ_RULE(!std::isnan(t), "a float reading that is not a number");
    const double reference = ReferenceFloat(std::string(c));
    FUZZ_RULE(t == reference || (t == 0.0 && std::fabs(reference) < kFloatMin),
              "float reading differs from the C library");
    const uint64_t word = r.values[kPasteFloat];
    FUZZ_RULE(IsValidFloat(word), "float word not valid");
    FUZZ_RULE(word <= 0x99999999999099ull, "float word beyond 56 bits");
    const double stored = DecodeFloat(word);
    FUZZ_RULE(stored == 0.0 || (std::fabs(stored) >= kFloatMin && std::fabs(stored) <= kFloatMax),
              "float word outside the calculator's range");
    FUZZ_RULE((stored == 0.0) == (t == 0.0 || std::fabs(t) < kFloatMin), "float flush to zero");
}

void CheckPreviews(const PasteReadings& r, const RegisterTextFormat& format, int complement) {
    const auto previews = PastePreviews(r, complement, format);
    const uint64_t mask = Mask(format.wordSize);
    FUZZ_RULE(PreviewValue(previews[kPasteHex], 4, 'h') == (r.values[kPasteHex] & mask), "hex preview not masked");
    FUZZ_RULE(PreviewValue(previews[kPasteOctal], 3, 'o') == (r.values[kPasteOctal] & mask), "octal preview not masked");
    FUZZ_RULE(PreviewValue(previews[kPasteBinary], 1, 'b') == (r.values[kPasteBinary] & mask),
              "binary preview not masked");
    FUZZ_RULE(!previews[kPasteDecimal].empty() && previews[kPasteDecimal].back() == 'd', "decimal preview");
    FUZZ_RULE(previews[kPasteFloat] != "Error 6", "float preview of a valid word");
}

void CheckStore(const PasteReadings& r, int wordSize, int mode, int complement, bool lift, int choice) {
    CalcState s;
    s.m_on = true;
    s.m_complement = complement;
    s.SetWordSize(wordSize);
    s.m_mode = mode;
    s.m_floatActive = mode == kModeFloat;
    s.m_stackLift = lift;
    s.m_entryDone = true;
    s.X() = 0x1234;
    s.Y() = 0x5678;
    // Once shown, an integer mode holds every stack word in its form: in
    // DEC with a signed complement a word above the largest positive number
    // gets every bit above it set, otherwise it is masked to the word. FLOAT
    // words stay as they are.
    const auto held = [&](uint64_t v) {
        if (mode == kModeFloat) return v;
        const uint64_t mask = Mask(wordSize);
        if (mode == kModeDec && complement != kUnsigned) return v > (mask >> 1) ? v | ~(mask >> 1) : v;
        return v & mask;
    };
    const uint64_t value = r.values[static_cast<size_t>(choice)];
    s.StorePasted(value);
    FUZZ_RULE(s.X() == held(value), "the store changed the reading beyond the word's held form");
    FUZZ_RULE(s.Y() == held(lift ? 0x1234u : 0x5678u), "stack lift");
    FUZZ_RULE(s.m_stackLift && s.m_entryDone, "after the store");
}

void CheckPasteKeys(const std::string& text) {
    const std::vector<int> keys = PasteKeys(text);
    bool anyDigit = false;
    for (char ch : text) anyDigit = anyDigit || IsHexDigit(ch);
    if (!anyDigit) FUZZ_RULE(keys.empty(), "keys for a text without digits");
    FUZZ_RULE(keys.size() <= 2 * text.size() + 1, "more keys than the text can give");
    for (size_t i = 0; i < keys.size(); ++i) {
        const int k = keys[i];
        FUZZ_RULE((k >= kKey0 && k <= kKeyF) || k == kKeyDot || k == kKeyChs || k == kKeyPrefixF,
                  "key " + Num(k) + " is not one Paste types");
        if (k == kKeyPrefixF) FUZZ_RULE(i + 1 < keys.size() && keys[i + 1] == kKeyChs, "f without CHS after it");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2 || size > 64 * 1024) return 0;
    const int wordSize = 1 + data[0] % 64;
    const uint8_t bits = data[1];
    static constexpr int kModes[] = {kModeBin, kModeOct, kModeDec, kModeHex};
    const int mode = (bits & 0x04) ? kModeFloat : kModes[bits & 0x03];
    const int complement = ((bits >> 3) & 0x03) % 3;
    const bool lift = (bits & 0x20) != 0;
    const int choice = (data[0] / 64 + (bits >> 6)) % kPasteChoices;
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);

    const PasteReadings readings = ReadPasteText(text);
    CheckReadings(text, readings);

    RegisterTextFormat format;
    format.wordSize = mode == kModeFloat ? 56 : wordSize;
    format.leadingZeros = (bits & 0x40) != 0;
    format.currentMode = mode;
    format.currentComplement = complement;
    format.customFloatDisplay = (bits & 0x80) != 0;
    format.floatDigits = data[0] % 10;
    CheckPreviews(readings, format, complement);
    CheckStore(readings, format.wordSize, mode, complement, lift, choice);
    CheckPasteKeys(text);
    return 0;
}

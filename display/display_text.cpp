// The display text: what the ten cells, the minus sign and the annunciators
// show in every situation.
#include "display/display_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/calc_state.h"
#include "engine/digit_groups.h"
#include "engine/float_format.h"
#include "engine/instruction_table.h"

namespace vexlo {
namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Digits are put in front one at a time, so the most significant comes out first; 255 in base 16
// gives "F", then "FF". Zero needs its own case because the loop would leave the string empty.
std::string ToBase(uint64_t v, unsigned base) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    if (v == 0) return "0";
    std::string out;
    while (v != 0) {
        out.insert(out.begin(), kDigits[v % base]);
        v /= base;
    }
    return out;
}

// The magnitude is negated as an unsigned word, so the smallest int64_t also works; negating it as
// a signed value would overflow.
std::string SignedDecimal(int64_t v) {
    if (v >= 0) return std::to_string(v);
    const uint64_t mag = ~static_cast<uint64_t>(v) + 1;
    return "-" + std::to_string(mag);
}

}  // namespace

// ------------------------------------------------------------------ updates

bool CDisplayText::Update(DisplayUpdate kind, const CalcState& s) {
    // After any case that breaks out of the switch, the text is hidden and true is returned when
    // entry is done and no run is going. Clear and Refresh return false before that check.
    const bool entryDone = s.m_entryDone;
    switch (kind) {
        case DisplayUpdate::ShowX: text = BuildXText(s); break;
        // The shown text is kept in savedText, so that RestoreSaved can bring it back after the
        // memory or status text.
        case DisplayUpdate::ShowMem:
            savedText = text;
            text = MemText(s);
            break;
        case DisplayUpdate::ShowStatus:
            savedText = text;
            text = StatusText(s);
            break;
        // Only the first program-line update keeps the text that was shown before, so repeated
        // line updates still leave LeaveProgramMode the text from before program mode.
        case DisplayUpdate::ShowProgramLine:
            if (programText.empty()) programText = text;
            text = ProgramDisplayText(s);
            break;
        case DisplayUpdate::StartRunning:
            running = true;
            visible = true;
            break;
        case DisplayUpdate::StopRunning:
            running = false;
            visible = true;
            break;
        case DisplayUpdate::Clear:
            annunciators.fill(false);
            savedText.clear();
            text.clear();
            return false;
        case DisplayUpdate::ShowErrorText:
            // In FLOAT the X text is rebuilt first, so the saved text is the current value. The
            // error text replaces it only for a positive error.
            if (s.m_mode == kModeFloat) text = BuildXText(s);
            savedText = text;
            if (s.m_error > 0) text = ErrorText(s.m_error);
            break;
        case DisplayUpdate::RestoreSaved:
            text = savedText;
            savedText.clear();
            break;
        case DisplayUpdate::LeaveProgramMode:
            text = programText;
            programText.clear();
            break;
        case DisplayUpdate::SaveAndShowX:
            savedText = text;
            text = BuildXText(s);
            break;
        case DisplayUpdate::SaveAndShowProgramLine:
            savedText = text;
            text = ProgramDisplayText(s);
            break;
        case DisplayUpdate::Refresh:
        default:
            RecomputeAnnunciators(s);
            return false;
    }
    RecomputeAnnunciators(s);
    if (entryDone && !running) {
        visible = false;
        return true;
    }
    return false;
}

void CDisplayText::RecomputeAnnunciators(const CalcState& s) {
    annunciators.fill(false);
    annunciators[kAnnF] = s.m_fShift;
    annunciators[kAnnG] = s.m_gShift;
    annunciators[kAnnOverflow] = s.TestFlag(kFlagOutOfRange);
    annunciators[kAnnCarry] = s.TestFlag(kFlagCarry);
    annunciators[kAnnPrgm] = s.m_programMode || s.m_showLine;
}

// n = 0 gives 8 and n = 7 gives 64. windowEnd is how many characters, counted from the right end
// of the number text, lie up to the window's left edge.
void CDisplayText::SetWindow(int n) { windowEnd = std::clamp(8 * n + 8, 8, 64); }

void CDisplayText::ScrollWindow(int delta) { windowEnd = std::clamp(windowEnd + delta, 8, 64); }

// Swapping the separators also moves the window back to the right end and redraws X.
void CDisplayText::ToggleSeparators(CalcState& s) {
    s.SwapSeparatorChars();
    windowEnd = 8;
    Update(DisplayUpdate::ShowX, s);
}

// ------------------------------------------------------------------ X text

namespace {

// The integer number text of v: no window, no letter.
std::string IntegerText(const XTextInputs& in, uint64_t v) {
    // In the three bases other than decimal, the word is shown unsigned after masking.
    switch (in.mode) {
        case kModeHex: return ToBase(v & in.wordMask, 16);
        case kModeOct: return ToBase(v & in.wordMask, 8);
        case kModeBin: return ToBase(v & in.wordMask, 2);
        default: break;
    }
    if (in.complement == kUnsigned) return std::to_string(v & in.wordMask);
    // Sign-extended from the word size, from either held form.
    const uint64_t half = in.wordMask >> 1;
    const uint64_t ext = v > half ? (v | ~half) : v;
    // In one's complement all ones is negative zero, and other negatives are raised by one: 0xFE
    // (-2 as two's complement) shows as -1.
    if (in.complement == kOnesComplement) {
        if (ext == ~uint64_t{0}) return "-0";
        int64_t sv = static_cast<int64_t>(ext);
        if (sv < 0) sv += 1;
        return SignedDecimal(sv);
    }
    return SignedDecimal(static_cast<int64_t>(ext));
}

// A float register word as a value: 0 while the cells hold integers.
double FloatValue(const XTextInputs& in, uint64_t word) { return in.floatActive ? DecodeFloat(word) : 0.0; }

}  // namespace

std::string CDisplayText::IntegerNumberText(const CalcState& s, uint64_t v) {
    return IntegerText(XTextInputs::Of(s), v);
}

// Zeros pad the number to minDigits and spaces pad it to windowEnd. Then eight characters are
// taken, starting windowEnd characters from the end. For "123456789" H with windowEnd 8 the result
// is "23456789 .H": the point before the letter marks digits hidden on the left. A point after the
// letter marks a window moved off the right end.
std::string CDisplayText::WindowText(const std::string& number, int minDigits, char letter,
                                     int windowEnd) {
    std::string t = number;
    const bool negative = !t.empty() && t[0] == '-';
    while (static_cast<int>(t.size()) < minDigits) t.insert(t.begin(), '0');
    while (static_cast<int>(t.size()) < windowEnd) t.insert(t.begin(), ' ');
    const size_t start = t.size() - static_cast<size_t>(windowEnd);
    std::string out = t.substr(start, 8);
    out += ' ';
    if (static_cast<int>(t.size()) > windowEnd) out += '.';
    out += letter;
    if (windowEnd > 8) out += '.';
    // A minus scrolled out of the window is put back in front.
    if (negative && out.find('-') == std::string::npos) out.insert(out.begin(), '-');
    return out;
}

std::string CDisplayText::BuildXText(const CalcState& s) const {
    // A float being keyed shows as it is typed.
    if (s.m_mode == kModeFloat && !s.m_entryDone) return s.EntryDisplayText();
    return BuildXText(XTextInputs::Of(s), windowEnd);
}

std::string CDisplayText::BuildXText(const XTextInputs& in, int windowEnd) {
    switch (in.mode) {
        case kModeHex:
        case kModeOct:
        case kModeBin:
        case kModeDec: {
            int minDigits = 0;
            char letter = 'D';
            if (in.mode == kModeHex) {
                // The leading-zero digit count fits the word: a 16-bit word needs 4 hex, 6 octal
                // or 16 binary digits. DEC never gets leading zeros.
                minDigits = in.leadingZeros ? (in.wordSize + 3) / 4 : 0;
                letter = 'H';
            } else if (in.mode == kModeOct) {
                minDigits = in.leadingZeros ? (in.wordSize + 2) / 3 : 0;
                letter = 'O';
            } else if (in.mode == kModeBin) {
                minDigits = in.leadingZeros ? in.wordSize : 0;
                letter = 'B';
            }
            return WindowText(IntegerText(in, in.x), minDigits, letter, windowEnd);
        }
        case kModeFloat:
            return FloatText(FloatValue(in, in.x), in.floatDigits, in.floatSci, in.point, in.separator);
        case kModeMantissa: return MantissaText(FloatValue(in, in.x));
        default: return {};
    }
}

// -------------------------------------------------------------- float text

namespace {

// |x| rounded to `places` digits after the point: the digit string without
// leading zeros and the point position p (the string has p + places digits).
void RoundFixed(double ax, int places, std::string& digits, int& p) {
    // printf's %f rounds correctly; the point is whatever the locale makes
    // it, so it is found as the first character that is not a digit. (The
    // C++ library's to_chars would bring the maths library into vexlo-cli.)
    char buf[400];
    // When the result is longer than the buffer, the length is cut to what snprintf actually
    // wrote.
    const int n = std::snprintf(buf, sizeof buf, "%.*f", places, ax);
    std::string r(buf, n > 0 ? std::min(static_cast<size_t>(n), sizeof buf - 1) : 0);
    // For 0.00123 with 5 places the output is "0.00123": the integer part is "0" and the fraction
    // is "00123". Two zeros are skipped, so p = -2 and the digits are "123". For 12.5 with 1
    // place, p is 2 and the digits are "125".
    const size_t dot = r.find_first_not_of("0123456789");
    std::string intPart = dot == std::string::npos ? r : r.substr(0, dot);
    // (A point may take more than one byte.)
    const size_t fracStart = dot == std::string::npos ? dot : r.find_first_of("0123456789", dot);
    std::string frac = fracStart == std::string::npos ? std::string() : r.substr(fracStart);
    if (intPart != "0") {
        p = static_cast<int>(intPart.size());
        digits = intPart + frac;
        return;
    }
    size_t z = 0;
    while (z < frac.size() && frac[z] == '0') ++z;
    if (z == frac.size()) {  // rounds to zero
        p = 0;
        digits.clear();
        return;
    }
    p = -static_cast<int>(z);
    digits = frac.substr(z);
}

}  // namespace

std::string CDisplayText::FloatText(double x, int n, bool scientific, char point, char separator) {
    if (x >= kFloatMax) return "9.999999 99";
    if (x <= -kFloatMax) return "-9.999999 99";
    const DecimalDigits d = ToDecimalDigits(x);
    int p = d.exponent;
    const bool zero = d.digits[0] == 0;
    const bool negative = x < 0 && !zero;
    std::string out = negative ? "-" : "";
    // Since the scientific exponent is p - 1, p counts the digits before the point. The scientific
    // form is used when asked for, or when p is outside -8..10. It shows seven digits, then the
    // exponent's sign as a space or minus, then two exponent digits.
    if (scientific || p < -8 || p > 10) {
        out += static_cast<char>('0' + d.digits[0]);
        out += point;
        for (int i = 1; i < 7; ++i) out += static_cast<char>('0' + d.digits[i]);
        const int e = zero ? p : p - 1;
        char buf[8];
        std::snprintf(buf, sizeof buf, "% .2d", e);
        out += buf;
        return out;
    }
    const double ax = std::fabs(x);
    // A number too small for n places keeps one significant digit.
    if (p + n < 1) n = 1 - p;
    // Rounding to n places may carry into a new leading digit (9.6 with no
    // places is 10): the rounded digits already say so, and p follows them.
    std::string s;
    RoundFixed(ax, n, s, p);
    // Below one the text is "0.", then -p zeros, then the digits, then zeros up to n decimals.
    // after is the number of decimals written so far.
    if (p <= 0) {
        out += '0';
        out += point;
        out.append(static_cast<size_t>(-p), '0');
        out += s;
        for (int after = static_cast<int>(s.size()) - p; after < n; ++after) out += '0';
    } else {
        // head holds the integer digits, zero-filled when the rounded string is shorter. rest is
        // the fraction, zero-filled to n places before grouping.
        std::string rest = s.size() > static_cast<size_t>(p) ? s.substr(static_cast<size_t>(p)) : "";
        std::string head = s.substr(0, std::min(s.size(), static_cast<size_t>(p)));
        while (static_cast<int>(head.size()) < p) head += '0';
        while (static_cast<int>(rest.size()) < n) rest += '0';
        out += head;
        out += point;
        out += rest;
        out = vexlo::GroupDigits(out, false, point, separator);
    }
    // At most ten digits are shown.
    int count = 0;
    // Only digits are counted, so the sign, point and separators pass. The text is cut at the
    // eleventh digit: 12,345,678.9100 keeps 12,345,678.91.
    for (size_t i = 0; i < out.size(); ++i) {
        if (IsDigitChar(out[i]) && ++count == 11) {
            out.erase(i);
            break;
        }
    }
    return out;
}

std::string CDisplayText::MantissaText(double x) {
    const DecimalDigits d = ToDecimalDigits(x);
    std::string out;
    // Every digit that ToDecimalDigits gives is written, with no sign, point or exponent.
    for (int digit : d.digits) out += static_cast<char>('0' + digit);
    return out;
}

// --------------------------------------------------------- other texts

std::string CDisplayText::MemText(const CalcState& s) {
    char buf[32];
    // Free program bytes follow "P-", and the register count follows "r-" with three digits.
    std::snprintf(buf, sizeof buf, "P-%d  r-%03d", s.m_freeProgramBytes, s.m_registerCount);
    return buf;
}

std::string CDisplayText::StatusText(const CalcState& s) {
    char buf[32];
    // The fields are the complement mode, the two-digit word size, and flags 3 down to 0 as 0 or
    // 1, for example " 2-16-0000".
    std::snprintf(buf, sizeof buf, " %d-%.2d-%d%d%d%d", s.m_complement, s.m_wordSize,
                  s.TestFlag(3) ? 1 : 0, s.TestFlag(2) ? 1 : 0, s.TestFlag(1) ? 1 : 0,
                  s.TestFlag(0) ? 1 : 0);
    return buf;
}

std::string CDisplayText::ErrorText(int error) {
    if (error == kErrorPr) return " Pr Error ";
    char buf[32];
    // The number shown is the error code less one. kErrorPr has its own text.
    std::snprintf(buf, sizeof buf, " Error %d  ", error - 1);
    return buf;
}

std::string CDisplayText::ProgramDisplayText(const CalcState& s) {
    const int line = std::clamp(s.m_program.m_line, 0, kMaxLastLine);
    int row = s.m_program.m_code[static_cast<size_t>(line)];
    if (line == 0 && row == 0 && s.m_program.m_returnDepth > 0) row = kReturnMarkerRow;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3d-%s", line, InstructionAt(row).displayCode);
    return buf;
}

// A leading minus goes to its own flag. Each later cell takes one character, or two when it or the
// next character is a point or comma. So "1.5" fills "1." and "5", and text beyond the last cell
// is dropped.
CDisplayText::Cells CDisplayText::SplitCells(const std::string& shown) {
    Cells cells;
    std::string rest = shown;
    if (!rest.empty() && rest[0] == '-') {
        cells.minus = true;
        rest.erase(0, 1);
    }
    for (auto& piece : cells.pieces) {
        if (rest.empty()) break;
        size_t take = 1;
        // A point or comma shares the cell of the character before it.
        auto mark = [](char c) { return c == '.' || c == ','; };
        if (rest.size() >= 2 && (mark(rest[0]) || mark(rest[1]))) take = 2;
        piece = rest.substr(0, take);
        rest.erase(0, take);
    }
    return cells;
}

}  // namespace vexlo

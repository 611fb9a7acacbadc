// Keying numbers into X: integer digits act on X directly; a float being keyed
// is kept as the text the display shows and read only when the entry ends.
#include <charconv>

#include "engine/calc_state.h"
#include "engine/digit_groups.h"
#include "engine/float_format.h"

namespace vexlo {
namespace {

bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// The mantissa part of an entry text (without the exponent field).
std::string MantissaPart(const CFloatEntry& e) {
    // The exponent field is the last three chars, a sign cell and two digits; a text shorter than
    // three is returned whole.
    if (!e.m_exponent || e.m_text.size() < 3) return e.m_text;
    return e.m_text.substr(0, e.m_text.size() - 3);
}

int CountDigits(const std::string& s) {
    int n = 0;
    // Only digits count, so sign, point, separators and filler spaces are ignored.
    for (char c : s) n += IsDigitChar(c) ? 1 : 0;
    return n;
}

// Filler before the exponent field so that mantissa, filler and field fill
// the ten cells: the field's own sign character is its first cell.
std::string ExponentFiller(int mantissaDigits) {
    // Three mantissa digits give four spaces; seven or more give none.
    const int n = mantissaDigits < 7 ? mantissaDigits : 7;
    return std::string(static_cast<size_t>(7 - n), ' ');
}

}  // namespace

bool CalcState::IsDigitValid(int mode, int digit) {
    // Any mode not listed accepts no digit.
    switch (mode) {
        case kModeBin: return digit <= 1;
        case kModeOct: return digit <= 7;
        case kModeDec:
        case kModeFloat: return digit <= 9;
        case kModeHex: return digit <= 15;
        default: return false;
    }
}

int CalcState::EntryMantissaDigits() const { return CountDigits(MantissaPart(m_entry)); }

namespace {
// Shared start of Digit and DecimalPoint.
void StartEntry(CalcState& s) {
    // The first digit after a completed entry lifts the stack if lift is enabled, zeroes X and
    // clears the entry text; inside an entry it only re-enables lift.
    if (s.m_entryDone) {
        s.m_entryDone = false;
        if (s.m_stackLift) s.LiftStack();
        s.m_stackLift = true;
        s.X() = 0;
        s.m_entry.Reset();
    } else if (!s.m_stackLift) {
        s.m_stackLift = true;
    }
}
}  // namespace

void CalcState::Digit(int d) {
    StartEntry(*this);
    ResetWindow();
    if (m_mode == kModeFloat) {
        if (m_entry.m_exponent) {
            std::string& t = m_entry.m_text;
            const size_t n = t.size();
            // The exponent keeps its last two digits: " 05" then key 3 gives " 53".
            t[n - 2] = t[n - 1];
            t[n - 1] = static_cast<char>('0' + d);
        } else if (CountDigits(m_entry.m_text) < 10) {
            m_entry.m_text += static_cast<char>('0' + d);
            if (m_entry.m_text.find(m_pointChar) == std::string::npos)
                m_entry.m_text = GroupDigits(m_entry.m_text, false, m_pointChar,
                                                           m_separatorChar);
        }
        Refresh();
        return;
    }
    const uint64_t b = static_cast<uint64_t>(Radix());
    const bool decSigned = IsDecSigned();
    const uint64_t limit = decSigned ? HalfMask() : m_wordMask;
    uint64_t& x = X();
    bool taken = false;
    // When x is above limit / b, x * b would exceed the limit, so the digit is refused before
    // multiplying.
    if (x >= limit) {
        // full: ignored
    } else if (x > b && !decSigned && x > limit / b) {
        // the next digit cannot fit: ignored
    } else {
        const uint64_t v = x * b + static_cast<uint64_t>(d);
        // A product smaller than x means the multiplication wrapped around 64 bits.
        const bool wrapped = v < x;
        if (v <= limit && !wrapped) {
            x = v;
            taken = true;
        } else if (decSigned && !wrapped && v < 2 * (limit + 1)) {
            // A typed number too large for the positive range is read as the
            // negative number with the same bit pattern.
            x = SignExtend(v);
            taken = true;
        }
    }
    (void)taken;
    Refresh();
}

void CalcState::DecimalPoint() {
    if (m_mode != kModeFloat) return;
    StartEntry(*this);
    std::string& t = m_entry.m_text;
    // A second point is ignored.
    if (t.find(m_pointChar) == std::string::npos) {
        if (m_entry.m_exponent) {
            // The point goes after the mantissa stripped of filler, and the filler is recomputed
            // for the new digit count.
            const std::string field = t.substr(t.size() - 3);
            std::string mantissa = t.substr(0, t.size() - 3);
            while (!mantissa.empty() && mantissa.back() == ' ') mantissa.pop_back();
            mantissa += m_pointChar;
            t = mantissa + ExponentFiller(CountDigits(mantissa)) + field;
        } else {
            // A point keyed first gives "0" followed by the point.
            if (t.empty()) t = "0";
            t += m_pointChar;
        }
    }
    Refresh();
}

void CalcState::EnterExponent() {
    if (m_mode != kModeFloat) return;
    // EEX right after a completed entry starts a mantissa of "1".
    if (m_entryDone) {
        // The old X stays until the entry ends and is replaced then.
        m_entry.Reset();
        m_entry.m_text = "1";
        m_entryDone = false;
    }
    if (m_entry.m_exponent) return;
    const std::string& t = m_entry.m_text;
    const int n = CountDigits(t);
    const size_t point = t.find(m_pointChar);
    const int k = point == std::string::npos ? n : CountDigits(t.substr(0, point));
    // The exponent is refused when more than seven digits precede the point.
    if (k > 7) return;
    m_entry.m_exponent = true;
    m_entry.m_exponentNegative = false;
    // The field starts with a blank sign cell and two zeros.
    m_entry.m_text += ExponentFiller(n) + " 00";
    ResetWindow();
    Refresh();
}

void CalcState::DropExponentEntry() {
    if (m_entry.m_exponent) {
        std::string& t = m_entry.m_text;
        // Removes the field and its filler and clears all sign flags, the mantissa sign included,
        // so callers must restore it if needed.
        t.erase(t.size() - 3);
        while (!t.empty() && t.back() == ' ') t.pop_back();
    }
    m_entry.m_exponent = false;
    m_entry.m_negative = false;
    m_entry.m_exponentNegative = false;
}

void CalcState::ChangeSign() {
    if (m_mode == kModeFloat) {
        if (!m_entryDone) {
            std::string& t = m_entry.m_text;
            if (t.empty()) {
                // nothing to change
            } else if (m_entry.m_exponent) {
                const size_t sign = t.size() - 3;
                m_entry.m_exponentNegative = !m_entry.m_exponentNegative;
                t[sign] = m_entry.m_exponentNegative ? '-' : ' ';
            } else {
                bool nonZero = false;
                // A mantissa of only zeros takes no sign; the sign, when present, is always the
                // first char, hence erase(0, 1).
                for (char c : t) nonZero = nonZero || (IsDigitChar(c) && c != '0');
                if (nonZero) {
                    if (m_entry.m_negative) {
                        t.erase(0, 1);
                        m_entry.m_negative = false;
                    } else {
                        t.insert(t.begin(), '-');
                        m_entry.m_negative = true;
                    }
                }
            }
        } else {
            // A completed number has its value negated, not its text.
            FloatChangeSign();
        }
    } else {
        IntChangeSign();
    }
    ResetWindow();
    Refresh();
}

void CalcState::Backspace() {
    if (m_entryDone) {
        // In float mode a completed X is zeroed and stays completed; in integer modes a new entry
        // of 0 starts with lift off, and removing a digit from 0 leaves 0.
        if (m_mode == kModeFloat) {
            SetFloat(m_stack[0], 0.0);
            ResetWindow();
            Refresh();
            return;
        }
        m_entryDone = false;
        m_stackLift = false;
        X() = 0;
    }
    if (m_mode == kModeFloat) {
        std::string& t = m_entry.m_text;
        if (m_entry.m_exponent) {
            const size_t f = t.size() - 3;
            // " 00" removes the whole field, "-00" clears only its sign, and otherwise the digits
            // shift right, so " 53" becomes " 05".
            if (t.compare(f, 3, " 00") == 0) {
                DropExponentEntry();
                // the mantissa sign stays as keyed
                m_entry.m_negative = !t.empty() && t[0] == '-';
            } else if (t.compare(f, 3, "-00") == 0) {
                t[f] = ' ';
                m_entry.m_exponentNegative = false;
            } else {
                t[f + 2] = t[f + 1];
                t[f + 1] = '0';
            }
        } else {
            if (!t.empty()) t.pop_back();
            // Removing the last digit, or leaving only the sign, ends the entry with X = 0 and
            // stack lift off.
            if (t.empty() || t == "-") {
                m_entry.Reset();
                m_stackLift = false;
                m_entryDone = true;
                SetFloat(m_stack[0], 0.0);
            } else if (t.find(m_pointChar) == std::string::npos) {
                t = GroupDigits(t, false, m_pointChar, m_separatorChar);
            }
        }
    } else {
        // Drops the last digit: in hex, 0x1A3 becomes 0x1A.
        X() = (X() & m_wordMask) / static_cast<uint64_t>(Radix());
    }
    ResetWindow();
    Refresh();
}

double CalcState::EntryValue() {
    // Reads the number and then clears the entry, so a second call reads an empty entry.
    const double value = EntryNumber();
    m_entry.Reset();
    return value;
}

double CalcState::EntryNumber() const {
    std::string t;
    for (char c : m_entry.m_text) {
        // Separators are dropped and the point char becomes '.', so the text can be read as a
        // plain decimal.
        if (c == m_separatorChar) continue;
        t += (c == m_pointChar) ? '.' : c;
    }
    int exponent = 0;
    if (m_entry.m_exponent && t.size() >= 3) {
        std::string field = t.substr(t.size() - 3);
        t.erase(t.size() - 3);
        const size_t first = field.find_first_not_of(' ');
        if (first != std::string::npos) {
            field = field.substr(first);
            const char* b = field.data();
            if (*b == '+') ++b;
            // A field "-03" gives -3, so a mantissa "1.5" is read as "1.5e-3".
            std::from_chars(b, field.data() + field.size(), exponent);
        }
        while (!t.empty() && t.back() == ' ') t.pop_back();
    }
    double mantissa = 0.0;
    if (!t.empty()) {
        const char* b = t.data();
        const char* e = t.data() + t.size();
        ReadDecimal(std::string_view(b, static_cast<size_t>(e - b)), mantissa);
    }
    // With a zero exponent the mantissa read above is already the result.
    if (exponent == 0) return mantissa;
    // Read mantissa and exponent together so the decimal is rounded once.
    std::string full = t + "e" + std::to_string(exponent);
    double value = 0.0;
    ReadDecimal(full, value);
    return value;
}

std::string CalcState::EntryDisplayText() const {
    if (!m_entry.m_exponent) return m_entry.m_text;
    const std::string& t = m_entry.m_text;
    const int n = CountDigits(MantissaPart(m_entry));
    // Above seven mantissa digits, the last n - 7 characters before the field are cut so the field
    // fits: nine digits lose two.
    if (n <= 7) return t;
    const std::string field = t.substr(t.size() - 3);
    std::string rest = t.substr(0, t.size() - 3);
    const size_t cut = static_cast<size_t>(n - 7);
    rest.erase(rest.size() >= cut ? rest.size() - cut : 0);
    return rest + field;
}

}  // namespace vexlo

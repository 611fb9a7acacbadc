// How the display reads aloud. The texts come in a few shapes, told apart by
// their form alone:
//   program line   "014-42,36, 7"   three digits and a dash first
//   MEM            "P-0  r-406"
//   STATUS         " 2-16-0000"     complement, word size, flags 3 2 1 0
//   integer        "     123 D"     eight window positions, a blank (or
//                                   " ." when digits are hidden to the
//                                   left), the base letter (and "." when
//                                   digits are hidden to the right)
//   error          " Error 2  ", " Pr Error "
//   floating point "-1,234.5600", "1.234567 06", "1.234000-05"
#include "display/spoken_text.h"

#include <cctype>
#include <cstddef>
#include <initializer_list>

namespace vexlo {

namespace {

// pattern with "%1".."%9" replaced by the arguments of those numbers.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (n < args.size()) {
                out += *(args.begin() + n);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!IsDigit(c)) return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// "007" -> "7": numbers are spoken without their leading zeros.
std::string WithoutLeadingZeros(std::string_view digits) {
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    return std::string(digits);
}

// "42,36, 7" -> "42 36 7": the key codes of a program line.
std::string Words(std::string_view s) {
    std::string out;
    bool gap = false;
    for (char c : s) {
        if (c == ' ' || c == ',') {
            gap = true;
            continue;
        }
        if (gap && !out.empty()) out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

// "11110000" -> "1 1 1 1 0 0 0 0": digits spoken one by one.
std::string Spaced(std::string_view digits) {
    std::string out;
    for (char c : digits) {
        if (!out.empty()) out += ' ';
        out += c;
    }
    return out;
}

// "7FFF" -> "7 F F F", "DEAD" -> "D E A D", "123" -> "123": the letter
// digits of a hex number are spelt, so that no word is read into them;
// runs of decimal digits stay together.
std::string SpeltLetters(std::string_view digits) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && !(IsDigit(digits[i - 1]) && IsDigit(digits[i]))) out += ' ';
        out += digits[i];
    }
    return out;
}

std::string ListWithAnd(const std::string* items, std::size_t n, const SpokenWords& words) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) out += i + 1 == n ? words.listAnd : words.listComma;
        out += items[i];
    }
    return out;
}

bool ProgramLine(std::string_view text, const SpokenWords& words, std::string& out) {
    if (text.size() < 4 || !IsAllDigits(text.substr(0, 3)) || text[3] != '-') return false;
    const std::string number = WithoutLeadingZeros(text.substr(0, 3));
    const std::string codes = Words(text.substr(4));
    out = codes.empty() ? Fill(words.line, {number}) : Fill(words.lineCodes, {number, codes});
    return true;
}

bool Memory(std::string_view trimmed, const SpokenWords& words, std::string& out) {
    if (trimmed.substr(0, 2) != "P-") return false;
    const std::size_t r = trimmed.find("r-");
    if (r == std::string_view::npos) return false;
    const std::string_view bytes = Trim(trimmed.substr(2, r - 2));
    const std::string_view registers = trimmed.substr(r + 2);
    if (!IsAllDigits(bytes) || !IsAllDigits(registers)) return false;
    out = Fill(words.memory, {WithoutLeadingZeros(bytes), WithoutLeadingZeros(registers)});
    return true;
}

bool Status(std::string_view trimmed, const SpokenWords& words, std::string& out) {
    // "2-16-0000"
    if (trimmed.size() != 9 || trimmed[1] != '-' || trimmed[4] != '-') return false;
    const char complement = trimmed[0];
    const std::string_view size = trimmed.substr(2, 2);
    const std::string_view flags = trimmed.substr(5);
    if (complement < '0' || complement > '2' || !IsAllDigits(size)) return false;
    for (char f : flags)
        if (f != '0' && f != '1') return false;
    std::string set[4];
    std::size_t n = 0;
    for (int i = 0; i < 4; ++i)
        if (flags[static_cast<std::size_t>(i)] == '1') set[n++] = std::to_string(3 - i);
    const std::string flagWords = n == 0   ? words.noFlags
                                  : n == 1 ? Fill(words.oneFlag, {set[0]})
                                           : Fill(words.flags, {ListWithAnd(set, n, words)});
    out = Fill(words.status, {words.complements[static_cast<std::size_t>(complement - '0')],
                              WithoutLeadingZeros(size), flagWords});
    return true;
}

bool Integer(std::string_view text, const SpokenWords& words, std::string& out) {
    std::string_view t = text;
    const bool hiddenRight = !t.empty() && t.back() == '.';
    if (hiddenRight) t.remove_suffix(1);
    if (t.empty()) return false;
    const char letter = t.back();
    const std::size_t baseIndex = std::string_view("HDOB").find(letter);
    if (baseIndex == std::string_view::npos) return false;
    t.remove_suffix(1);
    const bool hiddenLeft = !t.empty() && t.back() == '.';
    if (hiddenLeft) t.remove_suffix(1);
    if (t.empty() || t.back() != ' ') return false;
    t.remove_suffix(1);
    // Eight window positions, after the minus sign when it is lit.
    bool minus = false;
    if (t.size() == 9 && t.front() == '-') {
        minus = true;
        t.remove_prefix(1);
    }
    if (t.size() != 8) return false;
    std::string_view digits = Trim(t);
    if (!digits.empty() && digits.front() == '-') {
        minus = true;
        digits.remove_prefix(1);
    }
    for (char c : digits)
        if (!IsDigit(c) && !(c >= 'A' && c <= 'F')) return false;
    // A whole number is read as the display shows it, the letters of hex
    // spelt; binary digits, and a part of a number seen through the window,
    // one by one (neither is a number a reader should pronounce).
    const bool whole = letter != 'B' && !hiddenLeft && !hiddenRight;
    std::string number = digits.empty() ? words.blank : whole ? SpeltLetters(digits) : Spaced(digits);
    if (minus) number = Fill(words.negative, {number});
    out = Fill(words.integer, {number, words.bases[baseIndex]});
    if (hiddenLeft) out = Fill(words.hiddenLeft, {out});
    if (hiddenRight) out = Fill(words.hiddenRight, {out});
    return true;
}

bool Float(std::string_view text, char pointChar, const SpokenWords& words, std::string& out) {
    std::string_view t = text;
    const bool minus = !t.empty() && t.front() == '-';
    if (minus) t.remove_prefix(1);
    t = Trim(t);
    // A blank or a dash after the first character starts the exponent
    // field, always its last three characters: a sign (blank or dash) and
    // two digits.
    std::string exponent;
    const bool hasExponent = t.find_first_of(" -") != std::string_view::npos;
    if (hasExponent) {
        if (t.size() < 4) return false;
        const std::string_view field = t.substr(t.size() - 3);
        if ((field[0] != ' ' && field[0] != '-') || !IsAllDigits(field.substr(1))) return false;
        exponent = WithoutLeadingZeros(field.substr(1));
        if (field[0] == '-') exponent = Fill(words.negative, {exponent});
        t = Trim(t.substr(0, t.size() - 3));
    }
    const char separator = pointChar == '.' ? ',' : '.';
    std::string mantissa;
    for (char c : t) {
        if (c == separator) continue;
        if (c == pointChar) mantissa += words.decimalPoint;
        else if (IsDigit(c)) mantissa += c;
        else return false;
    }
    if (!mantissa.empty() && mantissa.back() == words.decimalPoint) mantissa.pop_back();
    if (mantissa.empty() || mantissa.find_first_of("0123456789") == std::string::npos) return false;
    if (minus) mantissa = Fill(words.negative, {mantissa});
    out = hasExponent ? Fill(words.exponent, {mantissa, exponent}) : mantissa;
    return true;
}

}  // namespace

const SpokenWords& EnglishSpokenWords() {
    static const SpokenWords english;
    return english;
}

std::string SpokenDisplayValue(std::string_view text, bool running, char pointChar, const SpokenWords& words) {
    if (running) return words.running;
    if (text.empty()) return words.off;
    const std::string_view trimmed = Trim(text);
    if (trimmed.empty()) return words.blank;
    std::string out;
    if (trimmed.substr(0, 5) == "Error" || trimmed == "Pr Error") return std::string(trimmed);
    if (ProgramLine(text, words, out) || Memory(trimmed, words, out) || Status(trimmed, words, out) ||
        Integer(text, words, out) || Float(text, pointChar, words, out))
        return out;
    // A text of no known shape is read as it stands.
    return std::string(trimmed);
}

std::string SpokenAnnunciators(const std::array<bool, kAnnunciatorCount>& lit, const SpokenWords& words) {
    std::string out;
    for (int a = 0; a < kAnnunciatorCount; ++a) {
        if (!lit[static_cast<std::size_t>(a)]) continue;
        if (!out.empty()) out += words.listComma;
        out += words.annunciators[static_cast<std::size_t>(a)];
    }
    return out;
}

std::string SpokenDisplay(std::string_view text, bool running, const std::array<bool, kAnnunciatorCount>& lit,
                          char pointChar, const SpokenWords& words) {
    std::string out = SpokenDisplayValue(text, running, pointChar, words);
    if (running) return out;
    const std::string annunciators = SpokenAnnunciators(lit, words);
    if (!annunciators.empty()) out += words.listComma + annunciators;
    return out;
}

}  // namespace vexlo

// Numbers to and from the clipboard as plain text: what Copy puts there for
// X, and the keys Paste types for a text. No window system: the desktop app
// moves the text, these rules decide what it says and what it presses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo {

class CalcState;

// The text Copy puts on the clipboard for X in the current number mode: the
// bare digits in the integer bases (no base letter, no leading zeros, no
// separators, no window), the signed or unsigned decimal by the complement
// mode ("-0" for one's complement negative zero), ClipboardFloatText in
// FLOAT, the ten mantissa digits while CLEAR PREFIX shows them. Call under
// the state's lock; the caller checks that no number is being keyed.
std::string CopyText(const CalcState& s);

// A float as Copy writes it: the display's float text with ten decimals
// (grouped, cut after the tenth digit), or in scientific form the first
// digit, the point, nine more digits and "e" with a signed two-digit
// exponent (1.234500000e06, 1.000000000e-05). The largest magnitudes read
// 9.99999999e+99 and -9.99999999e+99.
std::string ClipboardFloatText(double x, bool scientific, char point, char separator);

// The keys (key indices) Paste presses for a clipboard text, in order:
// digits 0-9 and A-F (either case) press their key; "." presses the point
// key, and from then on an E is the exponent key sequence (f, CHS); "-"
// presses CHS. A "-" in front is held back and pressed as CHS just after the
// point (so -1.5 negates the mantissa before the fraction is keyed) or at
// the end. Every other character is skipped; a text without a single digit
// presses nothing at all.
std::vector<int> PasteKeys(std::string_view text);

}  // namespace vexlo

// The display read aloud: what a screen reader says for the LCD. Turns a
// display text (as the LCD draws it) and the lit annunciators into words:
// "123 decimal", "minus 5 hex", "Error 2", "running", "line 14: 42 36 7".
//
// Pure text rules, free of any window; the LCD widget speaks what they
// return.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "display/display_text.h"

namespace vexlo {

// The value the display shows, in words. pointChar is the decimal point
// character in use ("." or ","), which tells the point of a floating-point
// number from its group separators. While running, the display says
// "running" whatever its text.
std::string SpokenDisplayValue(std::string_view text, bool running, char pointChar);

// The lit annunciators in words, in their order, separated by ", " (empty
// when none is lit): "f", "g", "carry", "out of range", "program mode", ...
std::string SpokenAnnunciators(const std::array<bool, kAnnunciatorCount>& lit);

// Both together, as the LCD's accessible name: the value, then the lit
// annunciators (none while running, as the LCD shows none).
std::string SpokenDisplay(std::string_view text, bool running, const std::array<bool, kAnnunciatorCount>& lit,
                          char pointChar);

}  // namespace vexlo

// Digit groups of a decimal number text: the separator between every
// three digits of the integer part, as the display and the keyed float
// number show them.
#pragma once

#include <string>

namespace vexlo {

// s: the number as keyed or formatted, with point as its decimal point;
// separators already in the integer part are dropped first. hasExponent:
// the last three characters are the exponent field ("12345 05"), which is
// left as it is.
std::string GroupDigits(const std::string& s, bool hasExponent, char point, char separator);

}  // namespace vexlo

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

// The words the display is read in: English as constructed; the desktop app
// puts in its translation. "%1", "%2", ... mark where a number or a phrase
// goes. The display's own texts ("Error 2", the digits, A..F) stay as the
// LCD shows them.
struct SpokenWords {
    std::string running = "running";
    std::string off = "off";
    std::string blank = "blank";
    std::string negative = "minus %1";
    std::string line = "line %1";                            // a program line without codes
    std::string lineCodes = "line %1: %2";                   // line number, key codes
    std::string memory = "memory: %1 program bytes free, %2 registers";
    std::array<std::string, 3> complements = {"unsigned", "1's complement", "2's complement"};
    std::string status = "status: %1, word size %2, %3";     // complement, word size, flags
    std::string noFlags = "no flags set";
    std::string oneFlag = "flag %1 set";
    std::string flags = "flags %1 set";                      // the list of flags
    std::string listComma = ", ";
    std::string listAnd = " and ";
    std::array<std::string, 4> bases = {"hex", "decimal", "octal", "binary"};   // H, D, O, B
    std::string integer = "%1 %2";                           // digits, base
    std::string hiddenLeft = "%1, more digits to the left";
    std::string hiddenRight = "%1, more digits to the right";
    std::string exponent = "%1 exponent %2";                 // mantissa, exponent
    char decimalPoint = '.';                                 // in a spoken mantissa
    std::array<std::string, kAnnunciatorCount> annunciators = {
        "user", "f shift", "g shift", "begin", "out of range", "carry", "radians", "day month year", "program mode"};
};

// The English words.
const SpokenWords& EnglishSpokenWords();

// The value the display shows, in words. pointChar is the decimal point
// character in use ("." or ","), which tells the point of a floating-point
// number from its group separators. While running, the display says
// "running" whatever its text.
std::string SpokenDisplayValue(std::string_view text, bool running, char pointChar,
                               const SpokenWords& words = EnglishSpokenWords());

// The lit annunciators in words, in their order, separated by ", " (empty
// when none is lit): "f", "g", "carry", "out of range", "program mode", ...
std::string SpokenAnnunciators(const std::array<bool, kAnnunciatorCount>& lit,
                               const SpokenWords& words = EnglishSpokenWords());

// Both together, as the LCD's accessible name: the value, then the lit
// annunciators (none while running, as the LCD shows none).
std::string SpokenDisplay(std::string_view text, bool running, const std::array<bool, kAnnunciatorCount>& lit,
                          char pointChar, const SpokenWords& words = EnglishSpokenWords());

}  // namespace vexlo

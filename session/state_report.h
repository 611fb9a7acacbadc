// What a calculator driven from outside reports: the display as a person
// reads it and the calculator state as one JSON object. vexlo-cli prints
// these for its own calculator, and the running app answers the tool's live
// requests with the same texts.
#pragma once

#include <string>
#include <string_view>

#include "display/lcd_model.h"

namespace vexlo {

class CalcState;

// The text with control bytes written as \xHH, for messages.
std::string Printable(const std::string& text);

// The display text as a person reads the LCD: the minus sign first, the
// cells with their points and commas, the base letter in lower case (h d o
// b), blank cells before and after the text left out. At most ten cells.
std::string ReadableDisplay(const std::string& text);

// ReadableDisplay of the snapshot's text, then the lit annunciators in the
// LCD's order in brackets: "FF h  [C G]".
std::string HumanLine(const CLcdModel::Snapshot& snapshot);

// The calculator state as one JSON object (see the manual page for the
// fields). Call under the state's lock.
std::string JsonReport(const CalcState& state, const CLcdModel::Snapshot& snapshot);

// Text in the calculator's single-byte character set (the mnemonics write
// the division and multiplication signs as 0xF7 and 0xD7) as UTF-8.
std::string Utf8FromLatin1(std::string_view text);

// A JSON string literal; bytes beyond ASCII are read as Latin-1.
std::string JsonQuote(std::string_view text);

}  // namespace vexlo

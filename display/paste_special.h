// Paste Special: a clipboard text read as a number in each of five bases,
// the previews of those readings, and the store of the chosen one into X.
//
// The parsing rules: leading white space (blanks, tabs, line breaks) is
// skipped; an optional "+" or "-" follows; in base 16 an optional "0x" or
// "0X" may follow the sign; then the longest run of digits valid in the base
// is taken and the rest of the text ignored. No digits read as 0.
// Unsigned readings beyond 64 bits give all ones, and a "-" negates modulo
// 2^64; the signed decimal reading stops at the largest positive or the most
// negative 64-bit value. The float reading takes the longest prefix that is
// a decimal number (sign, digits, point, fraction, an exponent after "e" or
// "E"); too large a value is infinite (the register format then holds its
// largest magnitude) and one nearer to zero than 1e-99 is zero.
//
// The readings are unmasked: only the previews show them cut to the word
// size, and OK stores the reading itself (the display then brings X into
// its normal form).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "display/register_text.h"

namespace vexlo {

class CalcState;

// The radio buttons of the dialog, in their order ("m_choice").
enum PasteChoice : int {
    kPasteHex = 0,
    kPasteDecimal = 1,
    kPasteOctal = 2,
    kPasteBinary = 3,
    kPasteFloat = 4,
};
constexpr int kPasteChoices = 5;

uint64_t ParseUnsigned(std::string_view text, int base);   // base 2, 8 or 16
int64_t ParseSigned(std::string_view text);                // base 10
double ParseFloatText(std::string_view text);              // as parsed, before the 1e-99 flush

// The five readings of a text, by PasteChoice: h, d (as its 64 bits), o, b
// and the register word f of the float reading.
struct PasteReadings {
    std::array<uint64_t, kPasteChoices> values{};
};
PasteReadings ReadPasteText(std::string_view text);

// The preview of each reading: RegisterText in the reading's own mode
// (HEX, DEC, OCT, BIN, FLOAT) with the calculator's complement mode.
std::array<std::string, kPasteChoices> PastePreviews(const PasteReadings& readings, int complement,
                                                     const RegisterTextFormat& format);

// The radio button preselected for a number mode (mode 6 and any other
// mode preselect Hex), and the mode's name as the dialog shows it ("" for
// none).
int PasteChoiceOf(int mode);
std::string_view ModeName(int mode);

// OK stores the chosen reading with CalcState::StorePasted, for the dialog
// and for vexlo-cli --paste alike.

}  // namespace vexlo

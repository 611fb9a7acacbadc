// The text of a register value in a number mode, with its base suffix: what
// the stack and register views show for a cell and what Paste Special
// previews ("FF h", "-56 d", "101 b", a float text).
//
// The text depends on the value and on the calculator's settings of the
// moment: word size, leading zeros (flag 3), the current number mode and
// complement (which decide where a value's sign sits), the float display
// format and the decimal point characters. Those settings travel in
// RegisterTextFormat, so the rules can be used without a calculator; the
// CalcState overload reads them from the state (call it under the state's
// lock).
#pragma once

#include <cstdint>
#include <string>

namespace vexlo {

class CalcState;

struct RegisterTextFormat {
    int wordSize = 16;
    bool leadingZeros = false;       // flag 3
    int currentMode = 4;             // the calculator's number mode (1..6)
    int currentComplement = 2;       // the calculator's complement mode (0..2)
    int floatDigits = 0;             // FLOAT n
    bool floatScientific = false;    // FLOAT .
    bool customFloatDisplay = false; // the "Display Custom Float" option
    char pointChar = '.';
    char separatorChar = ',';

    static RegisterTextFormat Of(const CalcState& s);
    bool operator==(const RegisterTextFormat&) const = default;
};

// The text of value v shown in number mode `mode` (1 BIN, 2 OCT, 3 DEC,
// 4 HEX, 5 FLOAT, 6 mantissa) with complement mode `complement` (decimal
// only). An unknown mode, or an unknown complement in decimal, gives an
// empty text.
std::string RegisterText(uint64_t v, int mode, int complement, const RegisterTextFormat& format);
std::string RegisterText(const CalcState& s, uint64_t v, int mode, int complement);

}  // namespace vexlo

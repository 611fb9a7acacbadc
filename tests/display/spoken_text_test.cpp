// The display read aloud: every shape of display text in words, first from
// literal texts, then from texts the calculator itself builds, so the rules
// cannot drift from the display.
#include <gtest/gtest.h>

#include <string>

#include "display/spoken_text.h"
#include "support/test_host.h"

namespace vexlo::testing {
namespace {

// Each case feeds one raw display text to SpokenDisplayValue with running false. The expected
// words show the rules: a dot before the base letter adds "more digits to the left" and one after
// it adds "more digits to the right", and such windowed values are read digit by digit.
TEST(SpokenText, EveryShapeOfDisplayText) {
    struct Case {
        const char* text;
        // This is the calculator's point character. With '.', the comma in "1,234" groups digits
        // and is dropped; with ',', the comma is the point. Either way the point is spoken as '.'.
        char point;
        const char* spoken;
    };
    // Status texts read as complement, word size, then flags 3 down to 0. For example, "
    // 0-08-1001" gives unsigned, word size 8, and flags 3 and 0 set.
    const Case cases[] = {
        {"     123 D", '.', "123 decimal"},
        {"      -5 H", '.', "minus 5 hex"},
        {"    7FFF H", '.', "7 F F F hex"},
        {"-54775808 .D", '.', "minus 5 4 7 7 5 8 0 8 decimal, more digits to the left"},
        {"12345678 D.", '.', "1 2 3 4 5 6 7 8 decimal, more digits to the right"},
        {"11111111 .B", '.', "1 1 1 1 1 1 1 1 binary, more digits to the left"},
        {"11111111 B.", '.', "1 1 1 1 1 1 1 1 binary, more digits to the right"},
        {"      17 O", '.', "17 octal"},
        {"     123 H", '.', "123 hex"},
        {"    DEAD H", '.', "D E A D hex"},
        {"    1A20 H", '.', "1 A 20 hex"},
        {"         H.", '.', "blank hex, more digits to the right"},
        {"00001111 .B.", '.', "0 0 0 0 1 1 1 1 binary, more digits to the left, more digits to the right"},
        {"      -0 D", '.', "minus 0 decimal"},
        {"-1,234.5600", '.', "minus 1234.5600"},
        {"-1.234,5600", ',', "minus 1234.5600"},
        {"1,234.", '.', "1234"},
        {"1,234", '.', "1234"},              // a number being keyed: the comma groups
        {"1,234", ',', "1.234"},             // ... or is the point
        {"0.0001", '.', "0.0001"},
        {"1.234567 06", '.', "1.234567 exponent 6"},
        {"1.234000-05", '.', "1.234000 exponent minus 5"},
        {"-9.999999 99", '.', "minus 9.999999 exponent 99"},
        {"1.23    -05", '.', "1.23 exponent minus 5"},    // an exponent being keyed
        {"1234500000", '.', "1234500000"},                 // the mantissa
        {" Error 2  ", '.', "Error 2"},
        {" Pr Error ", '.', "Pr Error"},
        {"001-  21 A", '.', "line 1: 21 A"},
        {"014-42,36, 7", '.', "line 14: 42 36 7"},
        {"000-      ", '.', "line 0"},
        {"P-0  r-406", '.', "memory: 0 program bytes free, 406 registers"},
        {"P-96  r-032", '.', "memory: 96 program bytes free, 32 registers"},
        {" 2-16-0000", '.', "status: 2's complement, word size 16, no flags set"},
        {" 0-08-1001", '.', "status: unsigned, word size 8, flags 3 and 0 set"},
        {" 1-64-0100", '.', "status: 1's complement, word size 64, flag 2 set"},
        {" 2-32-1110", '.', "status: 2's complement, word size 32, flags 3, 2 and 1 set"},
        {"", '.', "off"},
        {"          ", '.', "blank"},
        {"  aaa   12", '.', "aaa   12"},   // no known shape: as it stands
    };
    // On failure the literal text is printed in quotes, so leading or trailing blanks stay
    // visible.
    for (const Case& c : cases)
        EXPECT_EQ(SpokenDisplayValue(c.text, false, c.point), c.spoken) << '"' << c.text << '"';
}

// A running calculator is read as just "running". The display text and any lit annunciator, here
// carry, are ignored.
TEST(SpokenText, RunningSaysRunningAndNoAnnunciators) {
    std::array<bool, kAnnunciatorCount> lit{};
    lit[kAnnCarry] = true;
    EXPECT_EQ(SpokenDisplay(" RUNNING  ", true, lit, '.'), "running");
    EXPECT_EQ(SpokenDisplay("     123 D", true, lit, '.'), "running");
}

// The order of the spoken annunciators is fixed by the function, not by the order they are set
// here. Prgm is set first but "program mode" comes last.
TEST(SpokenText, AnnunciatorsFollowTheValueInTheirOrder) {
    std::array<bool, kAnnunciatorCount> lit{};
    // With nothing lit the annunciator text is empty, and SpokenDisplay adds no trailing comma.
    EXPECT_EQ(SpokenAnnunciators(lit), "");
    EXPECT_EQ(SpokenDisplay("     123 D", false, lit, '.'), "123 decimal");
    lit[kAnnPrgm] = true;
    lit[kAnnF] = true;
    lit[kAnnOverflow] = true;
    lit[kAnnCarry] = true;
    EXPECT_EQ(SpokenAnnunciators(lit), "f shift, out of range, carry, program mode");
    EXPECT_EQ(SpokenDisplay("     123 D", false, lit, '.'), "123 decimal, f shift, out of range, carry, program mode");
    // Lighting every annunciator shows the full fixed order of all nine words.
    std::array<bool, kAnnunciatorCount> all{};
    all.fill(true);
    EXPECT_EQ(SpokenAnnunciators(all),
              "user, f shift, g shift, begin, out of range, carry, radians, day month year, program mode");
}

// The texts the calculator builds, read back: each case on a calculator
// fresh from the factory.
TEST(SpokenCalculator, TextsTheCalculatorShows) {
    struct Case {
        const char* keys;
        const char* spoken;
    };
    // With no mode key, "1 2 3" reads as hex, which shows the default base. "HEX 5 CHS" gives
    // FFFB, the 16-bit two's complement word. 12345 is 0011000000111001 in binary, so BIN shows
    // only its low eight bits, 00111001, with more digits to the left.
    const Case cases[] = {
        {"DEC 1 2 3", "123 decimal"},
        {"DEC 5 CHS", "minus 5 decimal"},
        {"HEX 5 CHS", "F F F B hex"},
        {"OCT 1 7", "17 octal"},
        {"1 2 3", "123 hex"},
        {"DEC 1 f", "1 decimal, f shift"},
        {"DEC 1 g", "1 decimal, g shift"},
        {"DEC 1 ENTER 0 /", "Error 0"},
        {"HEX F F F F ENTER 1 +", "0 hex, carry"},
        {"f .", "status: 2's complement, word size 16, no flags set"},
        {"f 0", "memory: 0 program bytes free, 406 registers"},
        {"DEC 1 2 3 4 5 BIN", "0 0 1 1 1 0 0 1 binary, more digits to the left"},
        {"g R/S", "line 0, program mode"},
        {"f RCL 4 1 2 3 4 . 5 ENTER", "1234.5000"},
        {"f RCL . 1 2 3 4 5 6 7 ENTER", "1.234567 exponent 6"},
        {"f RCL 4 1 . 2 3 f CHS 5 CHS", "1.23 exponent minus 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // A new host for each case keeps state from carrying between key sequences. ON is pressed
        // before every sequence.
        CTestHost host;
        PressKeys(host.state, "ON");
        PressKeys(host.state, c.keys);
        // The text, running flag and annunciators come from the LCD snapshot, while the point
        // character comes from the state, so the test reads exactly what is shown.
        const CLcdModel::Snapshot shown = host.lcd.Read();
        EXPECT_EQ(SpokenDisplay(shown.text, shown.running, shown.annunciators, host.state.m_pointChar), c.spoken)
            << "display \"" << shown.text << '"';
    }
}

}  // namespace
}  // namespace vexlo::testing

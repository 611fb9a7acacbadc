// The display text builders and the save slots.
#include <gtest/gtest.h>

#include "display/display_text.h"
#include "engine/calc_state.h"
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

// One row of the integer window table. Going by the rows, complement 2 reads 0xFF in 8 bits as -1,
// complement 1 reads it as -0, and complement 0 reads 0xFFFF in 16 bits as 65535.
struct WindowCase {
    int mode;
    int complement;
    int wordSize;
    bool leadingZeros;
    uint64_t x;
    int window;
    const char* text;
};

// Each text has eight digit cells and then the mode letter. A point before the letter marks window
// 0 and a point after it marks a higher window. For -2^63 in 64 bits, window 0 shows the low eight
// digits 54775808 with the minus. Window 2 of a 16-digit hex word has no digits of its own, so it
// shows blanks.
TEST(DisplayText, IntegerWindowTexts) {
    const WindowCase cases[] = {
        {kModeHex, 2, 16, true, 0x00AB, 0, "    00AB H"},
        {kModeHex, 2, 16, false, 0x00AB, 0, "      AB H"},
        {kModeBin, 2, 16, false, 0xFFFF, 0, "11111111 .B"},
        {kModeBin, 2, 16, false, 0xFFFF, 1, "11111111 B."},
        {kModeDec, 2, 8, false, 0xFF, 0, "      -1 D"},
        {kModeDec, 2, 64, false, uint64_t{1} << 63, 0, "-54775808 .D"},
        {kModeDec, 1, 8, false, 0xFF, 0, "      -0 D"},
        {kModeDec, 1, 8, false, 0xFE, 0, "      -1 D"},
        {kModeDec, 1, 8, false, 0x80, 0, "    -127 D"},
        {kModeDec, 0, 16, false, 0xFFFF, 0, "   65535 D"},
        {kModeDec, 2, 1, false, 1, 0, "      -1 D"},
        {kModeOct, 2, 16, true, 8, 0, "  000010 O"},
        {kModeHex, 2, 64, false, ~uint64_t{0}, 0, "FFFFFFFF .H"},
        {kModeHex, 2, 64, false, ~uint64_t{0}, 1, "FFFFFFFF H."},
        {kModeHex, 2, 64, false, ~uint64_t{0}, 2, "         H."},   // onto leading blanks
    };
    // A fresh CalcState per row keeps one row's flag, word size and complement from reaching the
    // next row.
    for (const auto& c : cases) {
        CalcState s;
        s.m_mode = c.mode;
        s.m_complement = c.complement;
        s.SetWordSize(c.wordSize);
        if (c.leadingZeros) s.SetFlag(kFlagLeadingZeros);
        s.m_stack[0].m_value = c.x;
        // With the entry done, the builder formats the value in m_stack[0] rather than a number
        // still being keyed.
        s.m_entryDone = true;
        CDisplayText d;
        d.SetWindow(c.window);
        EXPECT_EQ(d.BuildXText(s), c.text) << "x=" << c.x << " mode " << c.mode << " window " << c.window;
    }
}

// In 8 bits, 0xC8 is 200 unsigned, and 200 - 256 gives -56 in two's complement. The checks below
// show that building the text leaves both registers as they were.
TEST(DisplayText, BuildingTheTextChangesNoState) {
    CalcState s;
    s.m_mode = kModeDec;
    s.SetWordSize(8);
    s.m_stack[0].m_value = 0xC8;   // -56, held masked
    s.m_stack[1].m_value = 0xC8;
    s.m_entryDone = true;
    CDisplayText d;
    EXPECT_EQ(d.BuildXText(s), "     -56 D");
    EXPECT_EQ(s.m_stack[0].m_value, 0xC8u);
    EXPECT_EQ(s.m_stack[1].m_value, 0xC8u);
    // The same text from either held form, and from the inputs alone.
    s.m_stack[0].m_value = ~uint64_t{0} - 55;
    // ~0 - 55 is -56 extended over 64 bits, yet the text matches the masked 0xC8, so the builder
    // reads only the word's bits.
    EXPECT_EQ(d.BuildXText(s), "     -56 D");
    // The static form needs only an XTextInputs snapshot and the window end, so the text can be
    // built without the state itself.
    EXPECT_EQ(CDisplayText::BuildXText(XTextInputs::Of(s), d.windowEnd), "     -56 D");
}

TEST(DisplayText, ShowingXPutsTheStackInItsHeldForm) {
    CalcState s;   // no host: the engine's own step before X is shown
    s.m_mode = kModeDec;
    s.SetWordSize(8);
    s.m_stack[1].m_value = 0xC8;
    // With no host, ShowX in DEC sign-extends the other stack registers, so 0xC8 becomes ~0 - 55.
    s.Update(DisplayUpdate::ShowX);
    EXPECT_EQ(s.m_stack[1].m_value, ~uint64_t{0} - 55);   // -56 held extended
    s.m_mode = kModeHex;
    // In HEX, SaveAndShowX masks Y back to the 8-bit word 0xC8.
    s.Update(DisplayUpdate::SaveAndShowX);
    EXPECT_EQ(s.m_stack[1].m_value, 0xC8u);
    // Nothing else asks for it.
    s.m_mode = kModeDec;
    // Refresh does not convert the stack, so Y keeps its masked form even in DEC.
    s.Update(DisplayUpdate::Refresh);
    EXPECT_EQ(s.m_stack[1].m_value, 0xC8u);
}

// windowEnd counts digits and runs from 8 to 64, eight digits per window. Scrolling up sixty times
// stops at 64 and scrolling below window 0 stays at 8. SetWindow(9) is clamped to 64.
TEST(DisplayText, WindowClamps) {
    CDisplayText d;
    for (int i = 0; i < 60; ++i) d.ScrollWindow(1);
    EXPECT_EQ(d.windowEnd, 64);
    d.SetWindow(0);
    d.ScrollWindow(-1);
    EXPECT_EQ(d.windowEnd, 8);
    d.SetWindow(9);
    EXPECT_EQ(d.windowEnd, 64);
}

struct FloatCase {
    double x;
    int digits;
    bool sci;
    const char* text;
};

// Fixed texts group the integer digits. A value with more than ten integer digits, or below 1e-9,
// switches to a seven-digit mantissa followed by a two-digit exponent. Values beyond
// 9.999999999e99 show the largest mantissa. With 0 digits, 9.6 rounds to "10." and keeps its
// point.
TEST(DisplayText, FloatTexts) {
    const FloatCase cases[] = {
        {1234.5, 4, false, "1,234.5000"},
        {123.456, 9, false, "123.4560000"},
        {0.0001234, 2, false, "0.0001"},
        {2.5e10, 2, false, "2.500000 10"},
        {9.999999999e99, 2, false, "9.999999 99"},
        {-1e100, 2, false, "-9.999999 99"},
        {0.0, 0, true, "0.000000 00"},
        {0.0, 2, false, "0.00"},
        {1234567, 0, true, "1.234567 06"},
        {0.00001234, 0, true, "1.234000-05"},
        {-1234.56, 4, false, "-1,234.5600"},
        {9.6, 0, false, "10."},
        {1.0 / 3.0, 9, false, "0.333333333"},
        {12345678901.0, 0, false, "1.234567 10"},
        {1e-9, 2, false, "0.000000001"},
        {1e-10, 2, false, "1.000000-10"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CDisplayText::FloatText(c.x, c.digits, c.sci, '.', ','), c.text)
            << c.x << " FLOAT " << c.digits;
    }
    // Passing ',' as the point and '.' as the separator swaps both characters in the text.
    EXPECT_EQ(CDisplayText::FloatText(1234.5, 4, false, ',', '.'), "1.234,5000");
}

// Ten mantissa digits are shown with no sign or exponent, so -1.5 gives 1500000000.
TEST(DisplayText, MantissaText) {
    EXPECT_EQ(CDisplayText::MantissaText(0.0), "0000000000");
    EXPECT_EQ(CDisplayText::MantissaText(-1.5), "1500000000");
    EXPECT_EQ(CDisplayText::MantissaText(1.0 / 3.0), "3333333333");
}

TEST(DisplayText, ErrorAndMemTexts) {
    // Code 9 has its own text, while codes 3 and 1 show Error 2 and Error 0: the number shown is
    // one less than the code.
    EXPECT_EQ(CDisplayText::ErrorText(9), " Pr Error ");
    EXPECT_EQ(CDisplayText::ErrorText(3), " Error 2  ");
    EXPECT_EQ(CDisplayText::ErrorText(1), " Error 0  ");
    CalcState s;
    EXPECT_EQ(CDisplayText::MemText(s), "P-0  r-406");
    EXPECT_EQ(CDisplayText::StatusText(s), " 2-16-0000");
}

TEST(DisplayText, ProgramLineTexts) {
    CalcState s;
    s.m_program.m_code[1] = 12;   // GSB A
    s.m_program.m_code[14] = 86;  // f WINDOW 7
    s.m_program.m_lastLine = 14;
    s.m_program.m_line = 1;
    EXPECT_EQ(CDisplayText::ProgramDisplayText(s), "001-  21 A");
    s.m_program.m_line = 14;
    EXPECT_EQ(CDisplayText::ProgramDisplayText(s), "014-42,36, 7");
    s.m_program.m_line = 0;
    EXPECT_EQ(CDisplayText::ProgramDisplayText(s), "000-      ");
    s.m_program.m_returnDepth = 1;
    // With m_returnDepth 1, an F appears at the right of the otherwise blank line-0 text.
    EXPECT_EQ(CDisplayText::ProgramDisplayText(s), "000-     F");
}

TEST(DisplayText, SaveSlots) {
    CalcState s;
    CDisplayText d;
    d.Update(DisplayUpdate::ShowX, s);
    const std::string x = d.text;
    d.Update(DisplayUpdate::ShowMem, s);
    // Showing MEM a second time saves the MEM text itself over the saved X, so RestoreSaved brings
    // back MEM.
    d.Update(DisplayUpdate::ShowMem, s);   // the second one saves MEM itself
    d.Update(DisplayUpdate::RestoreSaved, s);
    EXPECT_EQ(d.text, "P-0  r-406");
    d.Update(DisplayUpdate::ShowX, s);
    d.Update(DisplayUpdate::ShowProgramLine, s);
    d.Update(DisplayUpdate::ShowProgramLine, s);
    // A repeated ShowProgramLine does not overwrite the saved slot, so leaving program mode
    // restores the X text from before.
    d.Update(DisplayUpdate::LeaveProgramMode, s);
    EXPECT_EQ(d.text, x);
    d.Update(DisplayUpdate::Clear, s);
    EXPECT_EQ(d.text, "");
}

TEST(DisplayText, FlashOnlyAfterAnOperation) {
    CalcState s;
    CDisplayText d;
    s.m_entryDone = true;
    // Update returns true only when it starts a flash. Here ShowX after an operation blanks the
    // display, while Refresh, ShowX during keying and StartRunning all return false.
    EXPECT_TRUE(d.Update(DisplayUpdate::ShowX, s));
    EXPECT_FALSE(d.visible);
    d.visible = true;
    EXPECT_FALSE(d.Update(DisplayUpdate::Refresh, s));
    s.m_entryDone = false;
    EXPECT_FALSE(d.Update(DisplayUpdate::ShowX, s));
    s.m_entryDone = true;
    EXPECT_FALSE(d.Update(DisplayUpdate::StartRunning, s));
    EXPECT_TRUE(d.visible);
}

TEST(DisplayText, ToggleSeparatorsTwiceRestores) {
    CalcState s;
    CDisplayText d;
    d.SetWindow(3);
    // Each toggle swaps the point and separator characters and flips m_standardSeparators. It also
    // resets the window to 0, giving windowEnd 8.
    d.ToggleSeparators(s);
    EXPECT_EQ(s.m_pointChar, ',');
    EXPECT_FALSE(s.m_standardSeparators);
    EXPECT_EQ(d.windowEnd, 8);
    d.ToggleSeparators(s);
    EXPECT_EQ(s.m_pointChar, '.');
    EXPECT_EQ(s.m_separatorChar, ',');
    EXPECT_TRUE(s.m_standardSeparators);
}

TEST(DisplayText, CellsTakeThePointOrCommaWithThem) {
    // The minus is flagged on its own, and each digit cell carries the point or comma that follows
    // it. In "-1,234.5600", cell 0 is "1," and cell 3 is "4.", and cells past the last digit are
    // empty.
    auto cells = CDisplayText::SplitCells("-1,234.5600");
    EXPECT_TRUE(cells.minus);
    EXPECT_EQ(cells.pieces[0], "1,");
    EXPECT_EQ(cells.pieces[3], "4.");
    EXPECT_EQ(cells.pieces[6], "0");
    EXPECT_EQ(cells.pieces[8], "");
    cells = CDisplayText::SplitCells("    -123 D");
    EXPECT_FALSE(cells.minus);
    // A minus among the padded digits of an integer text stays a cell of its own and does not set
    // the minus flag.
    EXPECT_EQ(cells.pieces[4], "-");
    cells = CDisplayText::SplitCells(".5");
    // A point with no digit in front is joined to the digit after it.
    EXPECT_EQ(cells.pieces[0], ".5");
}

}  // namespace
}  // namespace vexlo::testing

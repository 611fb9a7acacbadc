// Copy's text of X in every mode, and the keys Paste types for a text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/clipboard_text.h"
#include "engine/key_tokens.h"
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

class CopyTextTest : public CalcFixture {
protected:
    std::string Copy() {
        std::lock_guard lk(s.m_lock);
        return CopyText(s);
    }
};

struct CopyCase {
    const char* keys;
    const char* text;
};

TEST_F(CopyTextTest, IntegerModesGiveTheBareNumber) {
    const CopyCase cases[] = {
        {"DEC 1 2 3 ENTER", "123"},
        // Word size 8, two's complement: -1 in DEC, its word in HEX.
        {"8 f STO DEC 1 CHS", "-1"},
        {"8 f STO DEC 1 CHS HEX", "FF"},
        {"8 f STO DEC 1 2 8", "-128"},
        // One's complement: all ones is negative zero; other negatives read
        // one more than their two's complement value.
        {"F F F F f 1 DEC", "-0"},
        {"F F F E f 1 DEC", "-1"},
        {"8 f STO 8 0 f 1 DEC", "-127"},
        // Unsigned decimal shows the whole word.
        {"F F F F f 3 DEC", "65535"},
        {"0 f STO F F F F F F F F F F F F F F F F f 3 DEC", "18446744073709551615"},
        {"0 f STO 8 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 DEC", "-9223372036854775808"},
        // No leading zeros, no separators, no window, even with flag 3 set.
        {"g 4 3 1 2", "12"},
        {"0 f STO 1 2 3 4 5 6 7 8 9 A B C D E F 0", "123456789ABCDEF0"},
        {"0 BIN", "0"},
        {"BIN 1 0 1", "101"},
        {"OCT 7 7 7", "777"},
        {"HEX 0", "0"},
    };
    for (const auto& c : cases) {
        CTestHost h;
        PressKeys(h.state, "ON");
        PressKeys(h.state, c.keys);
        std::lock_guard lk(h.state.m_lock);
        EXPECT_EQ(CopyText(h.state), c.text) << c.keys;
    }
}

TEST_F(CopyTextTest, FloatHasTenDecimalsWhateverTheDigitCount) {
    for (const char* digits : {"0", "2", "9"}) {
        CTestHost h;
        PressKeys(h.state, "ON f RCL");
        PressKeys(h.state, digits);
        PressKeys(h.state, "1 2 3 4 . 5 ENTER");
        std::lock_guard lk(h.state.m_lock);
        EXPECT_EQ(CopyText(h.state), "1,234.500000") << "FLOAT " << digits;
    }
}

TEST_F(CopyTextTest, FloatScientificAndExchangedSeparators) {
    Press("f RCL . 1 2 3 4 5 6 7 ENTER");
    ASSERT_TRUE(s.m_floatSci);
    EXPECT_EQ(Copy(), "1.234567000e06");
    Press(". 0 0 0 0 1 2 3 4 ENTER");
    EXPECT_EQ(Copy(), "1.234000000e-05");
    Press("1 CHS ENTER");
    EXPECT_EQ(Copy(), "-1.000000000e00");

    {
        std::lock_guard lk(s.m_lock);
        s.m_floatSci = false;
        s.m_pointChar = ',';
        s.m_separatorChar = '.';
        s.m_standardSeparators = false;
    }
    Press("1 2 3 4 . 5 ENTER");   // the point key, whatever it shows
    EXPECT_EQ(Copy(), "1.234,500000");
}

TEST_F(CopyTextTest, MantissaDisplayCopiesTheTenDigits) {
    Press("f RCL 2 1 2 . 5 ENTER");
    std::lock_guard lk(s.m_lock);
    s.m_mode = kModeMantissa;
    EXPECT_EQ(CopyText(s), "1250000000");
}

TEST(ClipboardFloatText, Forms) {
    EXPECT_EQ(ClipboardFloatText(1234.5, false, '.', ','), "1,234.500000");
    // Ten digits at most: the zero in front counts.
    EXPECT_EQ(ClipboardFloatText(0.5, false, '.', ','), "0.500000000");
    EXPECT_EQ(ClipboardFloatText(0.0, false, '.', ','), "0.000000000");
    EXPECT_EQ(ClipboardFloatText(-0.000123, false, '.', ','), "-0.000123000");
    EXPECT_EQ(ClipboardFloatText(0.0, true, '.', ','), "0.000000000e00");
    // Beyond ten integer digits, or below 1e-9, the scientific form is used.
    EXPECT_EQ(ClipboardFloatText(12345678901.0, false, '.', ','), "1.234567890e10");
    EXPECT_EQ(ClipboardFloatText(-1.5e-20, false, '.', ','), "-1.500000000e-20");
    EXPECT_EQ(ClipboardFloatText(1e99, true, '.', ','), "1.000000000e99");
    EXPECT_EQ(ClipboardFloatText(9.999999999e99, false, '.', ','), "9.99999999e+99");
    EXPECT_EQ(ClipboardFloatText(-1e300, true, '.', ','), "-9.99999999e+99");
}

// ------------------------------------------------------------------ Paste keys

std::vector<int> Keys(const char* tokens) {
    std::vector<int> keys;
    EXPECT_TRUE(ParseKeyTokens(tokens, keys, nullptr)) << tokens;
    return keys;
}

struct PasteCase {
    std::string text;
    const char* keys;
};

TEST(PasteKeys, TheTableWithThePointAndTheMinus) {
    const PasteCase cases[] = {
        {"-12", "1 2 CHS"},
        {"-1.5", "1 . CHS 5"},
        {"1.5E-3", "1 . 5 f CHS CHS 3"},
        {"1.5e3", "1 . 5 f CHS 3"},
        {"ABC", "A B C"},
        {"abcdef", "A B C D E F"},
        {"-5", "5 CHS"},
        {"E.E", "E . f CHS"},
        {"0x1F", "0 1 F"},
        {"1,234.5", "1 2 3 4 . 5"},
        {"5-", "5 CHS"},
        {"-7\r\n", "7 CHS"},
        {" \t-7", "CHS 7"},                        // held back only as the very first character
        {std::string("1\0002", 3), "1 2"},         // a NUL is just another character
        {"\x01\x7f\xff\xc3\xa9" "9", "9"},
    };
    for (const auto& c : cases) EXPECT_EQ(PasteKeys(c.text), Keys(c.keys)) << c.text;
}

TEST(PasteKeys, NoDigitPressesNothing) {
    for (const char* text : {"", "-", ".", "-.", "xyz", "-.e", "+", "Hi, you!"})
        EXPECT_TRUE(PasteKeys(text).empty()) << text;
}

class PasteTyping : public CalcFixture {};

TEST_F(PasteTyping, KeysActAsTyped) {
    Press("DEC");
    PressKeys(s, "1 ENTER");
    for (int k : PasteKeys("-12")) {
        std::lock_guard lk(s.m_lock);
        s.PerformKey(k);
    }
    EXPECT_EQ(s.SignedValue(X()), -12);
    EXPECT_EQ(s.SignedValue(Y()), 1);

    Press("f RCL 4");
    for (const auto& [text, value] : {std::pair{"-1.5", -1.5}, std::pair{"1.5E-3", 1.5e-3}}) {
        Press("ENTER");
        for (int k : PasteKeys(text)) {
            std::lock_guard lk(s.m_lock);
            s.PerformKey(k);
        }
        Press("ENTER");
        EXPECT_DOUBLE_EQ(s.GetFloat(X()), value) << text;
    }
}

}  // namespace
}  // namespace vexlo::testing

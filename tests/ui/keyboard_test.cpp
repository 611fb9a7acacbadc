// The PC keyboard: keys of the factory map press and release calculator
// keys, the numeric pad has keys of its own, auto-repeat does not repeat a
// key, and the fixed combinations come before the map.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>

#include "ui/key_translation.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

TEST(KeyTranslation, QtKeysBecomeTheMapsVirtualKeys) {
    struct Case {
        int qtKey;
        bool keypad;
        int vk;
    };
    const Case cases[] = {
        {Qt::Key_3, false, 0x33},
        {Qt::Key_3, true, vkey::kNumpad0 + 3},        // the numeric pad's 3 is another key
        {Qt::Key_A, false, 0x41},
        {Qt::Key_Z, false, 0x5A},
        {Qt::Key_Asterisk, false, 0x38},              // Shift+8 on the main keyboard
        {Qt::Key_Asterisk, true, vkey::kMultiply},
        {Qt::Key_Plus, false, vkey::kOemPlus},        // Shift and the = + key
        {Qt::Key_Equal, false, vkey::kOemPlus},
        {Qt::Key_Plus, true, vkey::kAdd},
        {Qt::Key_Minus, false, vkey::kOemMinus},
        {Qt::Key_Minus, true, vkey::kSubtract},
        {Qt::Key_Slash, false, vkey::kOem2},
        {Qt::Key_Slash, true, vkey::kDivide},
        {Qt::Key_Period, false, vkey::kOemPeriod},
        {Qt::Key_Period, true, vkey::kDecimal},
        {Qt::Key_Return, false, vkey::kReturn},
        {Qt::Key_Enter, true, vkey::kSeparator},      // the numeric pad's Enter
        {Qt::Key_End, false, vkey::kEnd},
        {Qt::Key_End, true, vkey::kEnd},              // the pad without Num Lock
        {Qt::Key_Home, false, vkey::kHome},
        {Qt::Key_Insert, false, vkey::kInsert},
        {Qt::Key_Backspace, false, vkey::kBack},
        {Qt::Key_Escape, false, vkey::kEscape},
        {Qt::Key_F2, false, vkey::kF1 + 1},
        {Qt::Key_F4, false, vkey::kF1 + 3},
        {Qt::Key_ParenRight, false, 0x30},
        {Qt::Key_unknown, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromQt(c.qtKey, c.keypad), c.vk) << std::hex << c.qtKey << " keypad " << c.keypad;
}

class KeyboardTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Open();
        TypeKey(Qt::Key_F2);   // ON
        ASSERT_EQ(Lcd(), "       0 H");
    }
};

TEST_F(KeyboardTest, APcKeyPressesAndReleasesItsKey) {
    SendKey(QEvent::KeyPress, Qt::Key_3);
    EXPECT_TRUE(Key(kKey3)->IsPressed());
    EXPECT_EQ(Lcd(), "       3 H");
    SendKey(QEvent::KeyRelease, Qt::Key_3);
    EXPECT_FALSE(Key(kKey3)->IsPressed());
    // The numeric pad's 3 is the same calculator key.
    SendKey(QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier);
    EXPECT_TRUE(Key(kKey3)->IsPressed());
    SendKey(QEvent::KeyRelease, Qt::Key_3, Qt::KeypadModifier);
    EXPECT_FALSE(Key(kKey3)->IsPressed());
    EXPECT_EQ(Lcd(), "      33 H");
}

TEST_F(KeyboardTest, AutoRepeatEntersTheKeyOnce) {
    SendKey(QEvent::KeyPress, Qt::Key_7);
    for (int i = 0; i < 5; ++i) {
        SendKey(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, true);
        SendKey(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, true);
        EXPECT_TRUE(Key(kKey7)->IsPressed());
    }
    SendKey(QEvent::KeyRelease, Qt::Key_7);
    EXPECT_EQ(Lcd(), "       7 H");
}

TEST_F(KeyboardTest, KeysOfTheFactoryMap) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        const char* display;   // after "6 ENTER 2" and this key
    };
    const Case cases[] = {
        {Qt::Key_Asterisk, Qt::ShiftModifier, "       C H"},     // Shift+8: multiply
        {Qt::Key_Asterisk, Qt::KeypadModifier, "       C H"},
        {Qt::Key_Plus, Qt::ShiftModifier, "       8 H"},         // Shift and = +: add
        {Qt::Key_Plus, Qt::KeypadModifier, "       8 H"},
        {Qt::Key_Minus, Qt::NoModifier, "       4 H"},
        {Qt::Key_Minus, Qt::KeypadModifier, "       4 H"},
        {Qt::Key_Slash, Qt::NoModifier, "       3 H"},
        {Qt::Key_Slash, Qt::KeypadModifier, "       3 H"},
        {Qt::Key_8, Qt::NoModifier, "      28 H"},             // 8 alone is the digit
        {Qt::Key_Y, Qt::NoModifier, "       6 H"},             // x<>y
        {Qt::Key_Enter, Qt::KeypadModifier, "    FFFE H"},      // the pad's Enter: CHS
        {Qt::Key_End, Qt::NoModifier, "    FFFE H"},           // End: CHS
    };
    for (const Case& c : cases) {
        // A fresh calculator for every case (nothing is saved in between).
        m_window.reset();
        Open();
        TypeKey(Qt::Key_F2);
        TypeKey(Qt::Key_6);
        TypeKey(Qt::Key_Return);
        TypeKey(Qt::Key_2);
        TypeKey(c.qtKey, c.modifiers);
        EXPECT_EQ(Lcd(), c.display) << "key " << std::hex << c.qtKey;
        for (int k = 0; k < kKeyCount; ++k) EXPECT_FALSE(Key(k)->IsPressed()) << k;
    }
}

TEST_F(KeyboardTest, AKeyComesUpWithThePcKeyThatPressedIt) {
    // Shift+8 presses x; Shift comes up first, then the 8: the x key comes
    // up and the 8 key was never touched.
    SendKey(QEvent::KeyPress, Qt::Key_Asterisk, Qt::ShiftModifier);
    EXPECT_TRUE(Key(kKeyMultiply)->IsPressed());
    SendKey(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    SendKey(QEvent::KeyRelease, Qt::Key_8, Qt::NoModifier);
    EXPECT_FALSE(Key(kKeyMultiply)->IsPressed());
    EXPECT_FALSE(Key(kKey8)->IsPressed());
    EXPECT_EQ(State().X(), 0u);
}

TEST_F(KeyboardTest, EscapeAndAnUnmappedKeyEnterNothing) {
    EXPECT_TRUE(Win().HandleKeyMessage(vkey::kEscape, Qt::NoModifier, true, false));
    EXPECT_FALSE(Win().HandleKeyMessage(vkey::kF1 + 8, Qt::NoModifier, true, false));   // F9
    EXPECT_EQ(Lcd(), "       0 H");
    EXPECT_TRUE(Win().isVisible());
}

TEST_F(KeyboardTest, ClipboardShortcutsFireOncePerKeystroke) {
    QSignalSpy copies(&Win(), &CVexloDlg::copyRequested);
    QSignalSpy pastes(&Win(), &CVexloDlg::pasteRequested);
    SendKey(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    SendKey(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, true);   // held: auto-repeat
    SendKey(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    SendKey(QEvent::KeyRelease, Qt::Key_V, Qt::NoModifier);            // Ctrl released first
    EXPECT_EQ(pastes.count(), 1);
    TypeKey(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(pastes.count(), 2);
    TypeKey(Qt::Key_C, Qt::ControlModifier);
    TypeKey(Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(copies.count(), 2);
    // Neither C (a digit key) nor Insert (STO) was entered.
    EXPECT_EQ(Lcd(), "       0 H");
    EXPECT_EQ(State().m_pending, 0);
}

TEST_F(KeyboardTest, OnHeldWithThePointExchangesTheSeparators) {
    ASSERT_TRUE(State().m_standardSeparators);
    SendKey(QEvent::KeyPress, Qt::Key_F2);         // ON down (the calculator goes off)
    SendKey(QEvent::KeyRelease, Qt::Key_F2);
    SendKey(QEvent::KeyPress, Qt::Key_F2);         // ON down again: on, and held
    ASSERT_TRUE(State().m_on);
    SendKey(QEvent::KeyPress, Qt::Key_Period);
    EXPECT_FALSE(Key(kKeyDot)->IsPressed());       // the point is not entered
    SendKey(QEvent::KeyRelease, Qt::Key_Period);
    SendKey(QEvent::KeyRelease, Qt::Key_F2);
    EXPECT_FALSE(State().m_standardSeparators);
    EXPECT_EQ(State().m_pointChar, ',');
    EXPECT_EQ(State().m_separatorChar, '.');
    EXPECT_FALSE(State().m_onComboLatch);
    EXPECT_EQ(Lcd(), "       0 H");
}

TEST_F(KeyboardTest, OnHeldWithMinusClearsTheMemory) {
    TypeKey(Qt::Key_5);
    TypeKey(Qt::Key_Return);
    ASSERT_EQ(State().Y(), 5u);
    SendKey(QEvent::KeyPress, Qt::Key_F2);
    SendKey(QEvent::KeyRelease, Qt::Key_F2);       // off
    SendKey(QEvent::KeyPress, Qt::Key_F2);         // on, held
    SendKey(QEvent::KeyPress, Qt::Key_Minus);
    SendKey(QEvent::KeyRelease, Qt::Key_Minus);
    SendKey(QEvent::KeyRelease, Qt::Key_F2);
    EXPECT_EQ(Lcd(), " Pr Error ");
    EXPECT_EQ(State().Y(), 0u);
}

TEST_F(KeyboardTest, LosingTheFocusReleasesHeldKeys) {
    SendKey(QEvent::KeyPress, Qt::Key_4);
    ASSERT_TRUE(Key(kKey4)->IsPressed());
    Win().clearFocus();
    QWidget other;
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    EXPECT_TRUE(WaitFor([&] { return !Key(kKey4)->IsPressed(); }, 2000));
    EXPECT_FALSE(Win().IsKeyDown(kKey4));
}

}  // namespace
}  // namespace vexlo::testing

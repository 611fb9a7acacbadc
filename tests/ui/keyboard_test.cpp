// The PC keyboard: keys of the factory map press and release calculator
// keys, the numeric pad has keys of its own, auto-repeat does not repeat a
// key (also as the unmarked release/press pairs of X11), the fixed
// combinations come before the map, characters of other layouts find their
// keys, and the keyboard comes back to the calculator after a menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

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
    // A fresh calculator (nothing is saved in between) with 6 ENTER 2 keyed.
    void SixEnterTwo() {
        m_window.reset();
        Open();
        TypeKey(Qt::Key_F2);
        TypeKey(Qt::Key_6);
        TypeKey(Qt::Key_Return);
        TypeKey(Qt::Key_2);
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
        SixEnterTwo();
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
    // The shortcuts run the commands; here they only count.
    struct Count {
        int value = 0;
        int count() const { return value; }
    } copies, pastes;
    Win().Commands().SetHandler(kCmdCopy, [&copies] { ++copies.value; });
    Win().Commands().SetHandler(kCmdPaste, [&pastes] { ++pastes.value; });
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
    EXPECT_FALSE(Session().IsKeyHeld(kKey4));
}


// X11 auto-repeat as the server sends it: a release and a press with one
// time stamp, which Qt does not always mark as auto-repeat.
class HeldKeyTest : public KeyboardTest {
protected:
    // key goes down at t = 1000, repeats `pairs` times, comes up at the end.
    // The key goes down, repeats `pairs` times after the usual delay and
    // comes up; each Hold later in server time than the one before.
    void Hold(int qtKey, const QString& text, quint32 scan, int pairs) {
        const unsigned long t0 = m_clock;
        m_clock += 100000;
        SendSystemKey(QEvent::KeyPress, qtKey, Qt::NoModifier, text, scan, t0);
        for (int i = 1; i <= pairs; ++i) {
            // 25 repeats a second, with the window's timers running between.
            QTest::qWait(40);
            const unsigned long t = t0 + 600 + 40 * i;
            SendSystemKey(QEvent::KeyRelease, qtKey, Qt::NoModifier, text, scan, t);
            // The key never comes up in between (the LCD's held-key
            // displays and SST's step on release watch it).
            heldThroughout = heldThroughout && (heldKey < 0 || Session().IsKeyHeld(heldKey));
            SendSystemKey(QEvent::KeyPress, qtKey, Qt::NoModifier, text, scan, t);
            heldThroughout = heldThroughout && (heldKey < 0 || Session().IsKeyHeld(heldKey));
        }
        SendSystemKey(QEvent::KeyRelease, qtKey, Qt::NoModifier, text, scan, t0 + 600 + 40 * pairs + 25);
    }
    unsigned long m_clock = 1000;
    int heldKey = -1;
    bool heldThroughout = true;
};

TEST_F(HeldKeyTest, ADigitHeldWithAutoRepeatIsEnteredOnce) {
    heldKey = kKey1;
    Hold(Qt::Key_1, QStringLiteral("1"), 10, 12);
    EXPECT_TRUE(heldThroughout);
    // The release counts once no press of the same time follows.
    EXPECT_TRUE(WaitFor([&] { return !Key(kKey1)->IsPressed(); }, 2000));
    EXPECT_EQ(Lcd(), "       1 H");
    // A new keystroke of the same key is a second 1.
    SendSystemKey(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), 10, 3000);
    SendSystemKey(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), 10, 3080);
    SendSystemKey(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), 10, 3120);
    SendSystemKey(QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), 10, 3190);
    EXPECT_TRUE(WaitFor([&] { return !Key(kKey1)->IsPressed(); }, 2000));
    EXPECT_EQ(Lcd(), "     111 H");
}

TEST_F(HeldKeyTest, OnHeldWithAutoRepeatSwitchesOnlyOnce) {
    heldKey = kKeyOn;
    Hold(Qt::Key_F2, QString(), 68, 5);
    EXPECT_TRUE(heldThroughout);
    EXPECT_TRUE(WaitFor([&] { return !Key(kKeyOn)->IsPressed(); }, 2000));
    EXPECT_FALSE(State().m_on);   // it was on: one press switched it off
}

TEST_F(HeldKeyTest, SstHeldWithAutoRepeatRunsOneLine) {
    // Four ENTER lines; one step with the mouse first, so the next step
    // moves the line pointer by one.
    ClickKeys("g R/S ENTER ENTER ENTER ENTER g R/S GTO . 0 0 0 SST");
    ASSERT_FALSE(State().m_programMode);
    ASSERT_TRUE(WaitFor([&] { return ProgramLine() == 2; }, 3000)) << ProgramLine();
    heldKey = kKeySst;
    Hold(Qt::Key_F4, QString(), 70, 8);
    EXPECT_TRUE(heldThroughout);
    // The line runs when SST comes up.
    EXPECT_TRUE(WaitFor([&] { return ProgramLine() == 3; }, 3000)) << ProgramLine();
    QTest::qWait(600);
    EXPECT_EQ(State().m_program.m_line, 3);
}

TEST_F(HeldKeyTest, RunStopHeldStartsAProgramOnceAndAKeyHeldToStopItEntersNothing) {
    // LBL A, 1, +, GTO A: counts for ever.
    ClickKeys("g R/S g GTO A 1 + GTO A g R/S GTO A");
    auto read = [this](auto what) { return Session().Read(what); };
    auto running = [&] { return read([](const CalcState& s) { return s.m_program.m_running.load(); }); };
    auto x = [&] { return read([](const CalcState& s) { return s.X(); }); };
    heldKey = kKeyRunStop;
    Hold(Qt::Key_F3, QString(), 69, 5);
    EXPECT_TRUE(heldThroughout);
    EXPECT_TRUE(WaitFor([&] { return !Key(kKeyRunStop)->IsPressed(); }, 2000));
    // The repeats did not stop it: it goes on counting.
    ASSERT_TRUE(WaitFor([&] { return running() && x() >= 2u; }, 10000)) << x();
    heldKey = -1;
    Hold(Qt::Key_5, QStringLiteral("5"), 14, 5);         // stops it, then repeats
    ASSERT_TRUE(WaitFor([&] { return !running(); }, 5000));
    ASSERT_TRUE(Session().WaitIdle());
    QTest::qWait(100);
    const uint64_t count = x();
    EXPECT_GE(count, 2u);
    EXPECT_FALSE(Key(kKey5)->IsPressed());
    // The held 5 and its repeats entered nothing.
    EXPECT_EQ(x(), count);
    // A new keystroke is a 5: a number of its own, or, when the run stopped
    // right after its digit line "1" with that number still being keyed,
    // the next digit of it.
    const bool keying = read([](const CalcState& s) { return !s.m_entryDone; });
    Hold(Qt::Key_5, QStringLiteral("5"), 14, 0);
    const uint64_t expected = keying ? count * 16 + 5 : 5u;
    ASSERT_TRUE(WaitFor([&] { return x() == expected; }, 5000)) << x() << " after " << count;
    if (!keying) {
        EXPECT_EQ(read([](const CalcState& s) { return s.Y(); }), count);
    }
}

TEST_F(HeldKeyTest, APressWhoseReleaseAlreadyCountedEntersNothing) {
    // The window thread was slow: the release of a pair counted before its
    // press arrived. The press is still recognised by its time.
    SendSystemKey(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), 16, 1000);
    SendSystemKey(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), 16, 1660);
    ASSERT_TRUE(WaitFor([&] { return !Key(kKey7)->IsPressed(); }, 2000));
    SendSystemKey(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), 16, 1660);
    SendSystemKey(QEvent::KeyRelease, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"), 16, 1700);
    QTest::qWait(100);
    EXPECT_EQ(Lcd(), "       7 H");
}

// Layouts other than the US one: the character decides when the map has no
// keystroke for the key.
TEST_F(KeyboardTest, CharactersOfOtherLayoutsPressTheirKeys) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        int releaseKey;     // the key-up as X11 reports it after Shift came up
        const char* display;   // after "6 ENTER 2" and this key
    };
    const Case cases[] = {
        {Qt::Key_Plus, Qt::NoModifier, "+", Qt::Key_Plus, "       8 H"},           // German: + unshifted
        {Qt::Key_Slash, Qt::ShiftModifier, "/", Qt::Key_7, "       3 H"},          // German: Shift+7
        {Qt::Key_Asterisk, Qt::ShiftModifier, "*", Qt::Key_Plus, "       C H"},    // German: Shift and +
        {Qt::Key_Minus, Qt::NoModifier, "-", Qt::Key_Minus, "       4 H"},
        {Qt::Key_Comma, Qt::NoModifier, ",", Qt::Key_Comma, "       2 H"},        // a comma is no point
    };
    unsigned long t = 1000;
    for (const Case& c : cases) {
        SixEnterTwo();
        SendSystemKey(QEvent::KeyPress, c.qtKey, c.modifiers, QString::fromLatin1(c.text), 35, t);
        SendSystemKey(QEvent::KeyRelease, c.releaseKey, Qt::NoModifier, QString::fromLatin1(c.text), 35, t + 60);
        t += 1000;
        EXPECT_TRUE(WaitFor([&] {
            for (int k = 0; k < kKeyCount; ++k)
                if (Key(k)->IsPressed()) return false;
            return true;
        }, 2000)) << c.text;
        EXPECT_EQ(Lcd(), c.display) << c.text;
    }
}

TEST(KeyTranslation, CharactersWithAKeyOfTheirOwn) {
    EXPECT_EQ(CharacterKey(QStringLiteral("+"), false), kKeyAdd);
    EXPECT_EQ(CharacterKey(QStringLiteral("-"), true), kKeySubtract);
    EXPECT_EQ(CharacterKey(QStringLiteral("*"), false), kKeyMultiply);
    EXPECT_EQ(CharacterKey(QStringLiteral("/"), false), kKeyDivide);
    EXPECT_EQ(CharacterKey(QStringLiteral("."), false), kKeyDot);
    EXPECT_EQ(CharacterKey(QStringLiteral(","), true), kKeyDot);   // the pad's decimal comma
    EXPECT_EQ(CharacterKey(QStringLiteral(","), false), -1);
    EXPECT_EQ(CharacterKey(QStringLiteral("5"), false), -1);
    EXPECT_EQ(CharacterKey(QStringLiteral("++"), false), -1);
    EXPECT_EQ(CharacterKey(QString(), false), -1);
}

// After a menu was opened and closed with Escape, the keys belong to the
// calculator again.
class MenuKeysTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        Activate();
    }
    void OpenFileMenuWithAlt() {
        SendSystemKey(QEvent::KeyPress, Qt::Key_F, Qt::AltModifier, QStringLiteral("f"), 41, NextTime());
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
        SendSystemKey(QEvent::KeyRelease, Qt::Key_F, Qt::AltModifier, QStringLiteral("f"), 41, NextTime());
    }
    void OpenFileMenuWithTheMouse() {
        QMenuBar* bar = Win().menuBar();
        QAction* file = bar->actions().constFirst();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file).center());
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
    }
    void Escape() {
        SendSystemKey(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), 9, NextTime());
        SendSystemKey(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), 9, NextTime());
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 2000));
        QTest::qWait(20);
    }
    void Type(int qtKey, const char* text, quint32 scan) {
        SendSystemKey(QEvent::KeyPress, qtKey, Qt::NoModifier, QString::fromLatin1(text), scan, NextTime());
        SendSystemKey(QEvent::KeyRelease, qtKey, Qt::NoModifier, QString::fromLatin1(text), scan, NextTime());
    }
    unsigned long NextTime() { return m_time += 30; }
    unsigned long m_time = 1000;
};

TEST_F(MenuKeysTest, AfterAMenuClosedWithEscapeTheKeysAreTheCalculators) {
    for (bool mouse : {false, true}) {
        TypeKey(Qt::Key_J);   // DEC
        ASSERT_EQ(State().m_mode, 3);
        if (mouse) OpenFileMenuWithTheMouse();
        else OpenFileMenuWithAlt();
        Escape();
        Type(Qt::Key_H, "h", 43);   // HEX, not the Help menu
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << (mouse ? "mouse" : "Alt+F");
        EXPECT_EQ(State().m_mode, 4) << (mouse ? "mouse" : "Alt+F");
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    }
}

TEST_F(MenuKeysTest, AfterAMenuARunningProgramCanBeStopped) {
    // LBL A, 1, +, GTO A: counts for ever.
    ClickKeys("g R/S g GTO A 1 + GTO A g R/S GSB A");
    ASSERT_TRUE(WaitFor([&] { return State().m_program.m_running.load(); }, 8000));
    OpenFileMenuWithAlt();
    Escape();
    Type(Qt::Key_5, "5", 14);
    EXPECT_TRUE(WaitFor([&] { return !State().m_program.m_running.load(); }, 5000));
}

TEST_F(MenuKeysTest, AltWithAKeyIsNotTheKeyAlone) {
    // Alt+Z is unassigned in the factory map: it is not Z (f) and enters
    // nothing; Alt+F still opens the File menu.
    Type(Qt::Key_5, "5", 14);
    SendSystemKey(QEvent::KeyPress, Qt::Key_Z, Qt::AltModifier, QStringLiteral("z"), 52, NextTime());
    SendSystemKey(QEvent::KeyRelease, Qt::Key_Z, Qt::AltModifier, QStringLiteral("z"), 52, NextTime());
    EXPECT_FALSE(State().m_fShift);
    OpenFileMenuWithAlt();
    Escape();
    EXPECT_EQ(Lcd(), "       5 H");
}

}  // namespace
}  // namespace vexlo::testing

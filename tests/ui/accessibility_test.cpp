// What a screen reader finds, through Qt's accessibility interfaces: the 39
// keys as named push buttons with their f and g functions, a press action
// that presses the key, and the LCD's value in words, announced on change
// but not more than a few times a second.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QTest>

#include <set>
#include <vector>

#include "ui/face_widget.h"
#include "ui/key_layout.h"
#include "ui/key_speech.h"
#include "ui/viewport.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

TEST(KeySpeech, TheWordsFollowTheLegendsOnTheFace) {
    // Letter legends are read as printed; a legend under a printed group
    // label carries the label's word.
    for (const KeyFace& k : kKeyFaces) {
        const KeySpeech& s = kKeySpeech[static_cast<std::size_t>(k.keyIndex)];
        const std::string f(k.fLegend);
        bool ascii = !f.empty();
        for (char c : f) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        const KeyGroupLabel* group = nullptr;
        for (const KeyGroupLabel& g : kKeyGroupLabels) {
            const KeyFace* a = KeyFaceOfId(g.firstId);
            const KeyFace* b = KeyFaceOfId(g.lastId);
            if (k.top == a->top && k.left >= a->left && k.right <= b->right) group = &g;
        }
        if (group) {
            const std::string word(group->text.substr(0, group->text.find(' ')));
            std::string lower;
            for (char c : word) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_EQ(std::string(s.fWords).rfind(lower, 0), 0u) << k.label << ": " << s.fWords;
        } else if (ascii) {
            EXPECT_EQ(s.fWords, f) << k.label;
        }
    }
    EXPECT_EQ(KeySpokenDescription(kKeyDivide), "f: XOR, g: DBL divide");
    EXPECT_EQ(KeySpokenDescription(kKeyOn), "switches the calculator on and off");
}

class AccessibilityTest : public WindowTest {
protected:
    static QAccessibleInterface* Of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }
    QString LcdName() { return Of(Win().Viewport())->text(QAccessible::Name); }
    void WaitForIdle() {
        ASSERT_TRUE(WaitFor([&] { return Win().Session().Lcd().Read().visible; }, 2000));
        QApplication::processEvents();
    }
};

TEST_F(AccessibilityTest, TheKeysAreNamedPushButtonsWithTheirShiftedFunctions) {
    Open();
    int buttons = 0;
    std::set<QString> names;
    QAccessibleInterface* face = Of(Win().Face());
    ASSERT_NE(face, nullptr);
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* child = face->child(i);
        if (child->role() != QAccessible::Button) continue;
        ++buttons;
        names.insert(child->text(QAccessible::Name));
        EXPECT_FALSE(child->text(QAccessible::Name).isEmpty());
        EXPECT_FALSE(child->text(QAccessible::Description).isEmpty()) << child->text(QAccessible::Name).toStdString();
        ASSERT_NE(child->actionInterface(), nullptr);
        EXPECT_EQ(child->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    }
    EXPECT_EQ(buttons, 39);
    EXPECT_EQ(names.size(), 39u);   // no two keys sound alike

    struct Named {
        int key;
        const char* name;
        const char* description;
    };
    const Named named[] = {
        {kKeyEnter, "Enter", "f: WINDOW, g: LSTx"},
        {kKeyChs, "Change sign", "f: EEX, g: x equal y"},
        {kKeyDivide, "Divide", "f: XOR, g: DBL divide"},
        {kKeySto, "Store", "f: WSIZE, g: scroll left"},
        {kKeySwap, "Exchange x and y", "f: clear REG, g: PSE"},
        {kKey7, "7", "f: MASKL, g: #B"},
    };
    for (const Named& n : named) {
        QAccessibleInterface* key = Of(Key(n.key));
        EXPECT_EQ(key->role(), QAccessible::Button);
        EXPECT_EQ(key->text(QAccessible::Name), QString::fromLatin1(n.name));
        EXPECT_EQ(key->text(QAccessible::Description), QString::fromLatin1(n.description));
    }
}

TEST_F(AccessibilityTest, ThePressActionPressesTheKey) {
    Open();
    // It names the PC keys that press the key too.
    EXPECT_EQ(Of(Key(kKeyOn))->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
              QStringList{QStringLiteral("F2")});
    EXPECT_EQ(Of(Key(kKey7))->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()).size(),
              2);
    for (int k : {kKeyOn, kKeyDec, kKey1, kKey2, kKey3}) {
        Of(Key(k))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_FALSE(Key(k)->IsPressed());   // down and up again, as a click
    }
    EXPECT_EQ(Lcd(), "     123 D");
}

TEST_F(AccessibilityTest, TheLcdReadsTheValueAfterAFewKeys) {
    Open();
    QAccessibleInterface* lcd = Of(Win().Viewport());
    ASSERT_NE(lcd, nullptr);
    EXPECT_EQ(lcd->role(), QAccessible::StaticText);
    EXPECT_EQ(LcdName(), QStringLiteral("off"));
    ClickKeys("ON 1 2 3");
    WaitForIdle();
    EXPECT_EQ(LcdName(), QStringLiteral("123 hex"));
    ClickKeys("DEC");
    WaitForIdle();
    EXPECT_EQ(LcdName(), QStringLiteral("291 decimal"));
    ClickKeys("CHS f");
    WaitForIdle();
    EXPECT_EQ(LcdName(), QStringLiteral("minus 291 decimal, f shift"));
    ClickKeys("DEC ENTER 0 /");   // f DEC shows DEC; then a division by zero
    WaitForIdle();
    EXPECT_EQ(LcdName(), QStringLiteral("Error 0"));
    // The LCD is a child of the face and holds the keyboard focus.
    EXPECT_EQ(Of(Win().Face())->indexOfChild(lcd) >= 0, true);
    EXPECT_EQ(Win().Face()->focusProxy(), Win().Viewport());
}

TEST_F(AccessibilityTest, ChangesAreAnnouncedAtMostAFewTimesASecond) {
    Open();
    std::vector<QString> announced;
    QObject::connect(Win().Viewport(), &CViewport::announced, Win().Viewport(),
                     [&](const QString& text) { announced.push_back(text); });

    // Keys in quick succession: the first change is heard at once, the rest
    // together when the quiet time is over, with the latest value.
    ClickKeys("ON DEC");
    QTest::qWait(CViewport::kAnnounceGapMs + 100);
    announced.clear();
    QElapsedTimer clock;
    clock.start();
    ClickKeys("1 2 3 4");
    QApplication::processEvents();
    const qint64 typed = clock.elapsed();
    EXPECT_TRUE(WaitFor([&] { return !announced.empty() && announced.back() == "1234 decimal"; }, 3000))
        << (announced.empty() ? "nothing" : announced.back().toStdString());
    if (typed < CViewport::kAnnounceGapMs) {
        EXPECT_LE(announced.size(), 2u);
    }
    for (std::size_t i = 1; i < announced.size(); ++i) EXPECT_NE(announced[i], announced[i - 1]);

    // A running program is "running" once, however long it runs and
    // blinks; its end is heard once more.
    ClickKeys("g R/S g GTO A 1 + GTO A g R/S");
    QTest::qWait(CViewport::kAnnounceGapMs + 100);
    announced.clear();
    ClickKeys("GSB A");
    ASSERT_TRUE(WaitFor([&] { return State().m_program.m_running.load(); }, 5000));
    QTest::qWait(1200);
    EXPECT_EQ(announced, std::vector<QString>{QStringLiteral("running")});
    Click(kKey9);
    ASSERT_TRUE(WaitFor([&] { return !State().m_program.m_running.load(); }, 5000));
    EXPECT_TRUE(WaitFor([&] { return announced.size() == 2 && announced.back().endsWith("decimal"); }, 3000))
        << announced.back().toStdString();
}

TEST_F(AccessibilityTest, EveryMenuIsWithinReachOfTheKeyboard) {
    WriteOptions([](CSettingsKey& key) { key.WriteNumber("No Caption", 1); });
    Open();
    ASSERT_TRUE(Win().menuBar()->isHidden());
    // F10: the main menu as one popup of its six menus.
    TypeKey(Qt::Key_F10);
    QMenu* main = Win().MainMenuPopup();
    EXPECT_TRUE(main->isVisible());
    QStringList titles;
    for (QAction* a : main->actions()) {
        EXPECT_NE(a->menu(), nullptr) << a->text().toStdString();
        titles << a->text();
    }
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Options", "&Window", "&Help"}));
    main->hide();
    // Shift+F10 and the context-menu key: the menu over the display.
    TypeKey(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(Win().ContextMenu()->isVisible());
    Win().ContextMenu()->hide();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(0, 0), Win().Viewport()->mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(Win().Viewport(), &menuKey);
    EXPECT_TRUE(Win().ContextMenu()->isVisible());
    Win().ContextMenu()->hide();

    // With the menu bar shown, F10 opens its first menu.
    Win().Commands().Run(kCmdHideMenu);   // greyed: the title bar is hidden
    ASSERT_TRUE(Win().menuBar()->isHidden());
    Win().Settings().noCaption = false;
    Win().ApplyTitleBar(true);
    ASSERT_FALSE(Win().menuBar()->isHidden());
    TypeKey(Qt::Key_F10);
    EXPECT_EQ(Win().menuBar()->activeAction(), Win().menuBar()->actions().value(0));
}

}  // namespace
}  // namespace vexlo::testing

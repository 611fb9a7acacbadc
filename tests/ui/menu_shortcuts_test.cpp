// The menus' PC keys beside the key map: a calculator key given a menu
// shortcut (Exit's Ctrl+Q, the zoom's keys) keeps it and the menu item
// loses it; the fixed combinations stay the clipboard's; the Keyboard Map
// dialog says when a chosen keystroke is also a menu key.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include "ui/edit_key_dlg.h"
#include "ui/keyboard_map_dlg.h"
#include "ui/menu_shortcuts.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

constexpr int kRowKey1 = 2;   // "1", key 1
constexpr int kRowKey5 = 10;  // "5", key 5
constexpr int kRowKey2 = 4;   // "2", key 2

constexpr uint8_t kCtrl = kKeyFlagsPlain | kKeyFlagCtrl;

// The factory map with one entry's keystroke changed.
KeyMapTable MapWith(int row, uint8_t flags, uint16_t key) {
    KeyMapTable map = FactoryKeyMap();
    AssignKeystroke(map, row, flags, key);
    return map;
}

TEST(MenuShortcuts, TheKeyMapWinsOverEveryMenuShortcutButTheFixedOnes) {
    const KeyMapTable factory = FactoryKeyMap();
    struct Case {
        int vk;
        bool ctrl, shift;
        int command;   // with the factory map
    };
    const Case cases[] = {
        {'Q', true, false, kCmdExit},
        {vkey::k0, true, false, kCmdActualSize},
        {vkey::kOemPlus, true, true, kCmdZoomIn},
        {vkey::kSubtract, true, false, kCmdZoomOut},
        {'C', true, false, 0},            // Copy is fixed: the handler takes it before the map
        {vkey::kInsert, false, true, 0},  // Paste, fixed
        {'Q', false, false, 0},           // no shortcut at all
        {'Q', true, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MenuShortcutCommand(factory, c.vk, c.ctrl, c.shift, false), c.command) << c.vk;
        // Given to the key 1, a menu shortcut is the calculator's.
        const KeyMapTable mapped = MapWith(kRowKey1, KeystrokeFlags(c.ctrl, c.shift, false), static_cast<uint16_t>(c.vk));
        EXPECT_EQ(MenuShortcutCommand(mapped, c.vk, c.ctrl, c.shift, false), 0) << c.vk;
    }
    EXPECT_EQ(ShownShortcut(factory, kCmdExit), QStringLiteral("Ctrl+Q"));
    EXPECT_EQ(ShownShortcut(MapWith(kRowKey1, kCtrl, 'Q'), kCmdExit), QString());
    EXPECT_EQ(ShownShortcut(MapWith(kRowKey1, kCtrl, 'C'), kCmdCopy), QStringLiteral("Ctrl+C"));
    EXPECT_EQ(ShownShortcut(factory, kCmdOptions), QString());
}

TEST(MenuShortcuts, TheNoteSaysWhichOfTheTwoGetsTheKey) {
    const QString exit = MenuKeystrokeNote(kCtrl, 'Q');
    EXPECT_TRUE(exit.startsWith(QStringLiteral("Ctrl+Q is also the shortcut of File \u25B8 Exit"))) << exit.toStdString();
    EXPECT_TRUE(exit.contains(QStringLiteral("presses that key instead")));
    const QString copy = MenuKeystrokeNote(kCtrl, vkey::kInsert);
    EXPECT_TRUE(copy.startsWith(QStringLiteral("Ctrl+Insert always runs Edit \u25B8 Copy"))) << copy.toStdString();
    EXPECT_TRUE(copy.contains(QStringLiteral("never presses a calculator key")));
    EXPECT_TRUE(MenuKeystrokeNote(kKeyFlagsPlain, vkey::kF1 + 9).contains(QStringLiteral("main menu")));
    EXPECT_EQ(MenuKeystrokeNote(kKeyFlagsPlain, 'Q'), QString());
    EXPECT_EQ(MenuKeystrokeNote(kCtrl, 'W'), QString());
}

class MenuShortcutsTest : public WindowTest {};

TEST_F(MenuShortcutsTest, AKeyMappedToCtrlQEntersItsDigitAndExitLetsItGo) {
    Open();
    EXPECT_EQ(Win().Commands().Action(kCmdExit)->shortcut().toString(), QStringLiteral("Ctrl+Q"));
    Win().SetKeyMap(MapWith(kRowKey1, kCtrl, 'Q'));
    EXPECT_TRUE(Win().Commands().Action(kCmdExit)->shortcut().isEmpty());
    ClickKeys("ON DEC");
    TypeKey(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(Win().isVisible());
    EXPECT_EQ(Lcd(), "       1 D");
    // The menu's Exit still closes the window.
    Win().Commands().Run(kCmdExit);
    EXPECT_FALSE(Win().isVisible());
}

TEST_F(MenuShortcutsTest, ZoomKeysGoToTheCalculatorKeysGivenThemAndTheClipboardKeysNever) {
    Open();
    KeyMapTable map = MapWith(kRowKey5, kCtrl, vkey::k0);
    AssignKeystroke(map, kRowKey2, kCtrl, 'C');
    Win().SetKeyMap(map);
    EXPECT_TRUE(Win().Commands().Action(kCmdActualSize)->shortcut().isEmpty());
    EXPECT_EQ(Win().Commands().Action(kCmdCopy)->shortcut().toString(), QStringLiteral("Ctrl+C"));
    Win().Zoom().Choose(150);
    ClickKeys("ON DEC");
    TypeKey(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Win().Zoom().Percent(), 150);
    EXPECT_EQ(Lcd(), "       5 D");
    // Ctrl+C copies: the key 2 never sees it.
    ClickKeys("ENTER");
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    TypeKey(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([] { return QGuiApplication::clipboard()->text() == QStringLiteral("5"); }, 3000))
        << QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(Lcd(), "       5 D");
    // The factory map again: Ctrl+0 is the zoom's.
    Win().SetKeyMap(FactoryKeyMap());
    TypeKey(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Win().Zoom().Percent(), 100);
    EXPECT_EQ(Win().Commands().Action(kCmdActualSize)->shortcut().toString(), QStringLiteral("Ctrl+0"));
}

TEST_F(MenuShortcutsTest, TheKeyboardMapSaysWhenAChosenKeyIsAlsoAMenuKey) {
    Open();
    CKeyboardMapDlg dialog(Win().KeyMap(), m_prompts, m_dir.path(), &Win());
    dialog.show();
    auto* note = dialog.findChild<QLabel*>(QStringLiteral("shortcutNote"));
    ASSERT_NE(note, nullptr);
    dialog.List()->setCurrentItem(dialog.List()->topLevelItem(kRowKey1));
    EXPECT_TRUE(note->isHidden());
    EXPECT_EQ(dialog.ShortcutNote(), QString());

    m_watchdog->Expect("vexlo::CEditKeyDlg",
                       [](QDialog& edit) { QTest::keyPress(&edit, Qt::Key_Q, Qt::ControlModifier); });
    dialog.EditRow(kRowKey1);
    EXPECT_FALSE(note->isHidden());
    EXPECT_TRUE(note->text().contains(QStringLiteral("File \u25B8 Exit"))) << note->text().toStdString();
    // Another row, another note; back on the row, the note again.
    dialog.List()->setCurrentItem(dialog.List()->topLevelItem(kRowKey2));
    EXPECT_TRUE(note->isHidden());
    dialog.List()->setCurrentItem(dialog.List()->topLevelItem(kRowKey1));
    EXPECT_FALSE(note->isHidden());
}

}  // namespace
}  // namespace vexlo::testing

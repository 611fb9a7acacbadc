// The Keyboard Map: the dialog's rows and texts, capturing a keystroke with
// its modifiers, the swap of a keystroke another key had, Remove, Defaults,
// export and import of ".kbc" files, OK putting the map in force at once
// (and saving it), Cancel discarding; the key names and the keys' tooltips.
#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "storage/settings_store.h"
#include "ui/edit_key_dlg.h"
#include "ui/key_names.h"
#include "ui/key_translation.h"
#include "ui/keyboard_map_dlg.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

// Entries of the factory table used below.
constexpr int kRowGsb = 44;          // "GSB", key G
// The Function column shows this row as "HEX" while its stored name in an exported file is "HEX
// *"; with no factory keystroke, tests can give it one without any swap.
constexpr int kRowHexAlternate = 49; // "HEX *", unassigned
// Its factory keystroke Z is the one the swap tests give to GSB, after which this row holds GSB's
// G.
constexpr int kRowFFunction = 70;    // "F Function", key Z

// The flags combine bits on a base of 3: 7 adds Shift, 11 (0x0B) adds Ctrl, 0x13 adds Alt, and
// 0x1F is 3|4|8|0x10, all three, named in the order Ctrl+Alt+Shift. Keypad codes get a "Num "
// prefix, a code with no name becomes "Key" plus its hex value, and flags 0 with the unassigned
// code give a single space.
TEST(KeyNames, KeystrokesAreNamedAsTheMapShowsThem) {
    struct Case {
        uint8_t flags;
        uint16_t key;
        const char* name;
    };
    const Case cases[] = {
        {3, '5', "5"},
        {3, vkey::kNumpad0 + 5, "Num 5"},            // the pad's keys are their own
        {3, vkey::kMultiply, "Num *"},
        {3, vkey::kSeparator, "Num Enter"},
        {3, vkey::kDecimal, "Num ."},
        {7, '8', "Shift+8"},
        {7, vkey::kOemPlus, "Shift+="},
        {0x1F, vkey::kDivide, "Ctrl+Alt+Shift+Num /"},
        {0x13, 'Z', "Alt+Z"},
        {11, 'V', "Ctrl+V"},
        {3, vkey::kEnd, "End"},
        {3, vkey::kPrior, "PgUp"},
        {3, vkey::kInsert, "Insert"},
        {3, vkey::kF1 + 2, "F3"},
        {3, vkey::kReturn, "Return"},                // as the desktop names it
        {3, vkey::kBack, "Backspace"},
        {3, vkey::kOemMinus, "-"},
        {3, 0xE5, "Key E5"},                         // a code no key carries
        {0, kUnassignedKey, " "},
    };
    // Streaming the expected name makes a failing case identify itself.
    for (const Case& c : cases) EXPECT_EQ(KeystrokeName(c.flags, c.key), QString::fromUtf8(c.name)) << c.name;
}

// The capture dialog on its own, shown without a modal loop.
class EditKeyTest : public ::testing::Test {
protected:
    // Tests call this again to get a new dialog. Reassigning the pointer destroys the previous
    // dialog, which has already closed after it accepted or rejected.
    void SetUp() override {
        // "G" is what the dialog shows as the current assignment in its "currentAssignment" label.
        m_dialog = std::make_unique<CEditKeyDlg>(QStringLiteral("G"), nullptr);
        // show() without exec() lets a test send a key and check the result at once, with no modal
        // loop.
        m_dialog->show();
    }
    std::unique_ptr<CEditKeyDlg> m_dialog;
};

// Each case must close the dialog with a single press and record the key code plus three modifier
// booleans. Shift+Asterisk records '8' with Shift, the digit key's code, which matches the name
// "Shift+8". KeypadModifier sets none of the three flags but selects the numpad code.
TEST_F(EditKeyTest, TheFirstKeyThatIsNoModifierIsCapturedWithTheModifiersHeld) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int vk;
    };
    const Case cases[] = {
        {Qt::Key_Z, Qt::NoModifier, 'Z'},
        {Qt::Key_Z, Qt::AltModifier, 'Z'},
        {Qt::Key_F3, Qt::ControlModifier | Qt::ShiftModifier, vkey::kF1 + 2},
        {Qt::Key_5, Qt::KeypadModifier, vkey::kNumpad0 + 5},
        {Qt::Key_Enter, Qt::KeypadModifier, vkey::kSeparator},
        {Qt::Key_Return, Qt::NoModifier, vkey::kReturn},   // not the default button
        {Qt::Key_Tab, Qt::NoModifier, vkey::kTab},         // not the next control
        {Qt::Key_Asterisk, Qt::ShiftModifier, '8'},
    };
    for (const Case& c : cases) {
        // A new dialog for each case, because the previous one closed when it accepted.
        SetUp();
        QTest::keyPress(m_dialog.get(), static_cast<Qt::Key>(c.qtKey), c.modifiers);
        EXPECT_EQ(m_dialog->result(), QDialog::Accepted) << c.qtKey;
        EXPECT_FALSE(m_dialog->isVisible());
        // Return and Tab are captured as keys like any other, not handled as the default button or
        // focus navigation.
        EXPECT_EQ(m_dialog->CapturedKey(), c.vk) << c.qtKey;
        EXPECT_EQ(m_dialog->Ctrl(), c.modifiers.testFlag(Qt::ControlModifier)) << c.qtKey;
        EXPECT_EQ(m_dialog->Shift(), c.modifiers.testFlag(Qt::ShiftModifier)) << c.qtKey;
        EXPECT_EQ(m_dialog->Alt(), c.modifiers.testFlag(Qt::AltModifier)) << c.qtKey;
    }
}

// Lit state follows the modifiers the latest event reports. A press includes the key's own
// modifier and a release leaves it out, so releasing Ctrl while reporting only Alt keeps Alt lit.
TEST_F(EditKeyTest, HeldModifiersShowInBold) {
    auto send = [this](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
        // sendEvent delivers the event synchronously, so an event on the stack outlives its
        // handling.
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(m_dialog.get(), &event);
    };
    EXPECT_EQ(m_dialog->findChild<QLabel*>(QStringLiteral("currentAssignment"))->text(), QStringLiteral("G"));
    EXPECT_FALSE(m_dialog->IsLit(Qt::Key_Control));
    send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(m_dialog->IsLit(Qt::Key_Control));
    EXPECT_TRUE(m_dialog->IsLit(Qt::Key_Alt));
    EXPECT_FALSE(m_dialog->IsLit(Qt::Key_Shift));
    EXPECT_TRUE(m_dialog->findChild<QLabel*>(QStringLiteral("ctrlLabel"))->font().bold());
    // The release carries only Alt, the modifier still held.
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::AltModifier);
    EXPECT_FALSE(m_dialog->IsLit(Qt::Key_Control));
    EXPECT_TRUE(m_dialog->IsLit(Qt::Key_Alt));
    EXPECT_TRUE(m_dialog->isVisible());   // modifiers alone capture nothing
    EXPECT_EQ(m_dialog->CapturedKey(), 0);
}

// Escape gives Rejected with no captured key. Remove closes with its own result code, kRemoved,
// which is neither Accepted nor Rejected.
TEST_F(EditKeyTest, EscapeCancelsAndRemoveSaysSo) {
    QTest::keyPress(m_dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
    EXPECT_EQ(m_dialog->CapturedKey(), 0);
    // Escape closed the first dialog, so Remove needs a new one.
    SetUp();
    QTest::mouseClick(m_dialog->findChild<QPushButton*>(QStringLiteral("removeButton")), Qt::LeftButton);
    EXPECT_EQ(m_dialog->result(), CEditKeyDlg::kRemoved);
}

class KeyboardMapTest : public WindowTest {
protected:
    // Each test starts with the window open, so Win() is usable at once.
    void SetUp() override {
        WindowTest::SetUp();
        Open();
    }
    // A Keyboard Map dialog on the window's map, as the command makes it.
    std::unique_ptr<CKeyboardMapDlg> MapDialog() {
        // The dialog works on a copy of the map in force. It uses the fake prompts for questions
        // and file choices, and the export test checks that the temporary folder is offered as the
        // starting folder.
        auto dialog = std::make_unique<CKeyboardMapDlg>(Win().KeyMap(), m_prompts, m_dir.path(), &Win());
        dialog->show();
        return dialog;
    }
    // The next capture dialog gets `answer`.
    void AnswerCapture(std::function<void(CEditKeyDlg&)> answer) {
        // When a modal dialog of this class name appears, the watchdog runs the answer inside it.
        // The static_cast is valid only because of that name match.
        m_watchdog->Expect("vexlo::CEditKeyDlg", [answer](QDialog& edit) { answer(static_cast<CEditKeyDlg&>(edit)); });
    }
    void Capture(CKeyboardMapDlg& dialog, int row, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Captured by value because the lambda runs later, inside the capture dialog that EditRow
        // opens.
        AnswerCapture([qtKey, modifiers](CEditKeyDlg& edit) {
            QTest::keyPress(&edit, static_cast<Qt::Key>(qtKey), modifiers);
        });
        dialog.EditRow(row);
    }
    static QString RowText(CKeyboardMapDlg& dialog, int row, int column) {
        // A row number is both the top-level item index and the index into the working map table,
        // in table order.
        return dialog.List()->topLevelItem(row)->text(column);
    }
};

TEST_F(KeyboardMapTest, TheCommandIsInTheOptionsMenu) {
    ASSERT_NE(Win().Commands().Action(kCmdKeyboardMap), nullptr);
    EXPECT_TRUE(Win().Commands().Action(kCmdKeyboardMap)->isVisible());
}

// Row 10 and row 11 are the two entries of key 5. Both show the key's primary name in the first
// column, with "5" and "Num 5" as their keystrokes.
TEST_F(KeyboardMapTest, RowsShowEachKeysNameAndItsKeystrokes) {
    auto dialog = MapDialog();
    QTreeWidget* list = dialog->List();
    ASSERT_EQ(list->topLevelItemCount(), kKeyMapEntries);
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Function"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Keystroke"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("hint"))->text(),
              QStringLiteral("Select an item and Press F2 or double-click to Edit."));
    // Both rows of a key carry its primary name.
    EXPECT_EQ(RowText(*dialog, 10, 0), QStringLiteral("5"));
    EXPECT_EQ(RowText(*dialog, 10, 1), QStringLiteral("5"));
    EXPECT_EQ(RowText(*dialog, 11, 0), QStringLiteral("5"));
    EXPECT_EQ(RowText(*dialog, 11, 1), QStringLiteral("Num 5"));
    EXPECT_EQ(RowText(*dialog, 38, 0), QStringLiteral("Add"));
    EXPECT_EQ(RowText(*dialog, 38, 1), QStringLiteral("Shift+="));
    EXPECT_EQ(RowText(*dialog, 41, 1), QStringLiteral("Num Enter"));
    EXPECT_EQ(RowText(*dialog, kRowHexAlternate, 0), QStringLiteral("HEX"));
    EXPECT_EQ(RowText(*dialog, kRowHexAlternate, 1), QString());
    EXPECT_EQ(RowText(*dialog, 77, 0), QStringLiteral("RCL"));
    // The two columns share the width.
    EXPECT_EQ(list->columnWidth(0), list->columnWidth(1));
    EXPECT_GT(list->columnWidth(0), 60);
}

TEST_F(KeyboardMapTest, AKeystrokeAnotherKeyHadIsSwapped) {
    // Z (F Function) for GSB: GSB gets Z, F Function gets GSB's G.
    auto dialog = MapDialog();
    Capture(*dialog, kRowGsb, Qt::Key_Z);
    EXPECT_EQ(RowText(*dialog, kRowGsb, 1), QStringLiteral("Z"));
    EXPECT_EQ(RowText(*dialog, kRowFFunction, 1), QStringLiteral("G"));
    // Looked up with all three modifier flags false. The swap gives G, GSB's old key, to F
    // Function rather than leaving that row empty.
    EXPECT_EQ(LookupKey(dialog->WorkingMap(), 'Z', false, false, false), kKeyGsb);
    EXPECT_EQ(LookupKey(dialog->WorkingMap(), 'G', false, false, false), kKeyPrefixF);
    // The map in force is untouched until OK.
    EXPECT_EQ(LookupKey(Win().KeyMap(), 'Z', false, false, false), kKeyPrefixF);
}

TEST_F(KeyboardMapTest, F2AndADoubleClickEditTheSelectedRow) {
    auto dialog = MapDialog();
    QTreeWidget* list = dialog->List();
    list->setCurrentItem(list->topLevelItem(kRowHexAlternate));
    AnswerCapture([](CEditKeyDlg& edit) { QTest::keyPress(&edit, Qt::Key_F7); });
    // F2 on the list edits the current item; the answer sets F7 on the unassigned HEX row.
    QTest::keyClick(list, Qt::Key_F2);
    EXPECT_EQ(RowText(*dialog, kRowHexAlternate, 1), QStringLiteral("F7"));

    QTreeWidgetItem* gsb = list->topLevelItem(kRowGsb);
    // Scrolling first keeps the row inside the viewport, so the click at the rect's centre lands
    // on it.
    list->scrollToItem(gsb);
    AnswerCapture([](CEditKeyDlg& edit) {
        // The capture dialog starts out showing the row's current keystroke.
        EXPECT_EQ(edit.findChild<QLabel*>(QStringLiteral("currentAssignment"))->text(), QStringLiteral("G"));
        QTest::keyPress(&edit, Qt::Key_Q, Qt::ControlModifier);
    });
    const QPoint centre = list->visualItemRect(gsb).center();
    // A single click selects the row before the double-click edits it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(RowText(*dialog, kRowGsb, 1), QStringLiteral("Ctrl+Q"));
}

TEST_F(KeyboardMapTest, RemoveUnassignsAndCancelChangesNothing) {
    auto dialog = MapDialog();
    AnswerCapture([](CEditKeyDlg& edit) {
        QTest::mouseClick(edit.findChild<QPushButton*>(QStringLiteral("removeButton")), Qt::LeftButton);
    });
    dialog->EditRow(kRowGsb);
    EXPECT_EQ(RowText(*dialog, kRowGsb, 1), QString());
    // Remove stores flags 0 and the unassigned key code, and the row's keystroke column shows
    // empty text.
    EXPECT_EQ(dialog->WorkingMap()[kRowGsb].flags, 0);
    EXPECT_EQ(dialog->WorkingMap()[kRowGsb].key, kUnassignedKey);

    AnswerCapture([](CEditKeyDlg& edit) { QTest::keyPress(&edit, Qt::Key_Escape); });
    // Escape in the capture dialog leaves F Function with Z.
    dialog->EditRow(kRowFFunction);
    EXPECT_EQ(RowText(*dialog, kRowFFunction, 1), QStringLiteral("Z"));
}

TEST_F(KeyboardMapTest, DefaultsAskFirst) {
    auto dialog = MapDialog();
    Capture(*dialog, kRowGsb, Qt::Key_Z);
    // Answers are used in order: the first confirmation gets No and the second gets Yes.
    m_prompts.questionAnswers = {false, true};
    dialog->RestoreDefaults();   // No
    EXPECT_EQ(RowText(*dialog, kRowGsb, 1), QStringLiteral("Z"));
    dialog->RestoreDefaults();   // Yes
    ASSERT_EQ(m_prompts.questions.size(), 2u);
    EXPECT_EQ(m_prompts.questions[0], QStringLiteral("Restore all factory key assignments?"));
    EXPECT_EQ(RowText(*dialog, kRowGsb, 1), QStringLiteral("G"));
    EXPECT_EQ(RowText(*dialog, kRowFFunction, 1), QStringLiteral("Z"));
    // Yes restores the whole table, not only the rows that changed.
    EXPECT_EQ(dialog->WorkingMap(), FactoryKeyMap());
}

TEST_F(KeyboardMapTest, ExportThenImportGivesBackTheMapAndAnEmptyFileTheFactoryMap) {
    auto dialog = MapDialog();
    Capture(*dialog, kRowGsb, Qt::Key_Z);
    Capture(*dialog, kRowHexAlternate, Qt::Key_G, Qt::AltModifier);
    const KeyMapTable edited = dialog->WorkingMap();
    const QString file = TempPath(QStringLiteral("mine.kbc"));
    m_prompts.answers = {FileDialogAnswer{file, 0}};
    // The fake's single prepared answer supplies the save path.
    dialog->ExportMap();
    ASSERT_EQ(m_prompts.requests.size(), 1u);
    EXPECT_TRUE(m_prompts.saves[0]);
    EXPECT_EQ(m_prompts.requests[0].filters, QStringList{QStringLiteral("Vexlo KeyCmd (*.kbc)")});
    EXPECT_EQ(m_prompts.requests[0].defaultSuffix, QStringLiteral("kbc"));
    EXPECT_EQ(m_prompts.requests[0].folder, m_dir.path());
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(written.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[KeyCmdMap]")));
    // The stored value is flags << 16 plus the key: 3 * 65536 = 196608, plus 0x5A (90), gives
    // 196698.
    EXPECT_TRUE(text.contains(QStringLiteral("GSB=196698")));   // flags 3, key Z (0x5A)
    // Here 0x13 * 65536 = 1245184, plus 'G' (71), gives 1245255.
    EXPECT_TRUE(text.contains(QStringLiteral("HEX *=1245255")));   // flags 0x13, key G

    m_prompts.questionAnswers = {true};
    dialog->RestoreDefaults();
    m_prompts.answers = {FileDialogAnswer{file, 0}};
    dialog->ImportMap();
    // The second prompt request is for opening, where the first was for saving.
    EXPECT_FALSE(m_prompts.saves[1]);
    EXPECT_EQ(dialog->WorkingMap(), edited);
    EXPECT_EQ(RowText(*dialog, kRowHexAlternate, 1), QStringLiteral("Alt+G"));

    const QString empty = TempPath(QStringLiteral("empty.kbc"));
    // Creates an empty file. Importing it gives back the factory map with no warning.
    QFile(empty).open(QIODevice::WriteOnly);
    m_prompts.answers = {FileDialogAnswer{empty, 0}};
    dialog->ImportMap();
    EXPECT_EQ(dialog->WorkingMap(), FactoryKeyMap());
    EXPECT_TRUE(m_prompts.warnings.empty());
}

TEST_F(KeyboardMapTest, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    auto dialog = MapDialog();
    Capture(*dialog, kRowGsb, Qt::Key_Z);
    const KeyMapTable before = dialog->WorkingMap();
    const QString huge = TempPath(QStringLiteral("huge.kbc"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Ten bytes over kMaxKeyMapFileSize. The first warning must name this file, and a second
        // comes from the missing file.
        file.write(QByteArray(static_cast<qsizetype>(kMaxKeyMapFileSize) + 10, '\x01'));
    }
    m_prompts.answers = {FileDialogAnswer{huge, 0}, FileDialogAnswer{TempPath(QStringLiteral("missing.kbc")), 0}};
    dialog->ImportMap();
    // Neither failed import changes the working map.
    dialog->ImportMap();
    EXPECT_EQ(dialog->WorkingMap(), before);
    ASSERT_EQ(m_prompts.warnings.size(), 2u);
    EXPECT_TRUE(m_prompts.warnings[0].contains(QStringLiteral("huge.kbc")));
    // A cancelled dialog does nothing at all.
    dialog->ImportMap();
    dialog->ExportMap();
    EXPECT_EQ(m_prompts.warnings.size(), 2u);
    EXPECT_EQ(dialog->WorkingMap(), before);
}

TEST_F(KeyboardMapTest, OkPutsTheMapInForceAtOnceAndSavesIt) {
    // F2 and J work through the factory map before the dialog opens.
    TypeKey(Qt::Key_F2);   // ON
    TypeKey(Qt::Key_J);    // DEC
    m_watchdog->Expect("vexlo::CKeyboardMapDlg", [this](QDialog& shown) {
        auto& dialog = static_cast<CKeyboardMapDlg&>(shown);
        // The swap gives GSB Z and F Function G, which is why G acts as f afterwards.
        Capture(dialog, kRowGsb, Qt::Key_Z);
        // An Alt combination no menu mnemonic takes: Alt+G for HEX.
        Capture(dialog, kRowHexAlternate, Qt::Key_G, Qt::AltModifier);
        // accept() is what puts the working map in force on the window.
        dialog.accept();
    });
    Win().Commands().Run(kCmdKeyboardMap);
    EXPECT_EQ(LookupKey(Win().KeyMap(), 'Z', false, false, false), kKeyGsb);
    EXPECT_EQ(LookupKey(Win().KeyMap(), 'G', false, false, true), kKeyHex);

    // In force at once: Alt+G presses HEX, G is f, Z is GSB.
    SendSystemKey(QEvent::KeyPress, Qt::Key_G, Qt::AltModifier, QStringLiteral("g"), 42, 5000);
    EXPECT_TRUE(Key(kKeyHex)->IsPressed());
    SendSystemKey(QEvent::KeyRelease, Qt::Key_G, Qt::AltModifier, QStringLiteral("g"), 42, 5060);
    // The release is waited for rather than checked at once.
    EXPECT_TRUE(WaitFor([&] { return !Key(kKeyHex)->IsPressed(); }, 2000));
    // Mode 4 is the state HEX leaves here.
    EXPECT_EQ(State().m_mode, 4);
    TypeKey(Qt::Key_G);
    EXPECT_TRUE(State().m_fShift);
    SendKey(QEvent::KeyPress, Qt::Key_Z);
    EXPECT_TRUE(Key(kKeyGsb)->IsPressed());
    SendKey(QEvent::KeyRelease, Qt::Key_Z);
    // The tooltips follow the map.
    EXPECT_TRUE(Key(kKeyGsb)->toolTip().endsWith(QStringLiteral("key Z"))) << Key(kKeyGsb)->toolTip().toStdString();
    // A key with two entries lists both keystrokes in table order.
    EXPECT_TRUE(Key(kKeyHex)->toolTip().endsWith(QStringLiteral("keys H, Alt+G")))
        << Key(kKeyHex)->toolTip().toStdString();

    // Saved with the settings: the next start has it.
    const KeyMapTable inForce = Win().KeyMap();
    // Reopen reads the settings again, so the edited map must have been saved.
    Reopen();
    EXPECT_EQ(Win().KeyMap(), inForce);
}

// Reject discards the copy, so the map in force and the saved map both stay factory.
TEST_F(KeyboardMapTest, CancelDiscardsTheEdits) {
    m_watchdog->Expect("vexlo::CKeyboardMapDlg", [this](QDialog& shown) {
        auto& dialog = static_cast<CKeyboardMapDlg&>(shown);
        Capture(dialog, kRowGsb, Qt::Key_Z);
        dialog.reject();
    });
    Win().Commands().Run(kCmdKeyboardMap);
    EXPECT_EQ(Win().KeyMap(), FactoryKeyMap());
    Reopen();
    EXPECT_EQ(Win().KeyMap(), FactoryKeyMap());
}

TEST_F(KeyboardMapTest, DamagedStoredValuesKeepTheFactoryKeystrokes) {
    // The window is closed and destroyed before the settings are written directly.
    CloseWindow();
    m_window.reset();
    {
        // The inner block destroys the store and key before Reopen.
        CSettingsStore store(SettingsPath().toStdString());
        CSettingsKey key(store);
        key.Open(std::string(kSettingsRoot) + "\\KeyCmdMap", SettingsAccess::kReadWrite);
        // A value of the wrong type keeps that entry's factory keystroke. Only DEC, a well-formed
        // number, moves to Q.
        key.WriteString("GSB", "90");              // a string, not a number
        const uint8_t bytes[] = {1, 2};
        key.WriteBytes("HEX", bytes, sizeof bytes);   // bytes, not a number
        key.WriteNumber("DEC", StoredKeystroke(3, 'Q'));
    }
    Reopen();
    EXPECT_EQ(LookupKey(Win().KeyMap(), 'G', false, false, false), kKeyGsb);
    EXPECT_EQ(LookupKey(Win().KeyMap(), 'H', false, false, false), kKeyHex);
    EXPECT_EQ(LookupKey(Win().KeyMap(), 'Q', false, false, false), kKeyDec);
}

TEST_F(KeyboardMapTest, EveryKeyHasATooltipWithItsFunctionsAndKeystrokes) {
    // A tooltip reads: name, then f and g functions, then "key" or "keys" with every keystroke. ON
    // has no shifted functions, so that part is left out.
    EXPECT_EQ(Key(kKey5)->toolTip(), QStringLiteral("5 \u2014 f: CB, g: CF \u2014 keys 5, Num 5"));
    EXPECT_EQ(Key(kKeyHex)->toolTip(), QStringLiteral("HEX \u2014 f: SHOW HEX, g: DSZ \u2014 key H"));
    EXPECT_EQ(Key(kKeyOn)->toolTip(), QStringLiteral("ON \u2014 key F2"));
    EXPECT_EQ(Key(kKeyAdd)->toolTip(), QStringLiteral("+ \u2014 f: OR, g: x=0 \u2014 keys Shift+=, Num +"));
    EXPECT_EQ(Key(kKeyRollDown)->toolTip(), QStringLiteral("R\u2193 \u2014 f: CLEAR PRGM, g: R\u2191 \u2014 key R"));
    EXPECT_EQ(Key(kKey1)->toolTip(), QStringLiteral("1 \u2014 f: SET COMPL 1's, g: x\u2264y \u2014 keys 1, Num 1"));
    // Every key has a tooltip.
    for (int k = 0; k < kKeyCount; ++k) EXPECT_FALSE(Key(k)->toolTip().isEmpty()) << k;
    // A key without any keystroke says so.
    KeyMapTable map = Win().KeyMap();
    RemoveKeystroke(map, kRowFFunction);
    // Setting the map refreshes the tooltips. With its only keystroke removed, f says it has no PC
    // key.
    Win().SetKeyMap(map);
    EXPECT_EQ(Key(kKeyPrefixF)->toolTip(), QStringLiteral("f \u2014 no PC key"));
}

}  // namespace
}  // namespace vexlo::testing

// General Options... and the memory commands: the dialog's controls in
// their order, each option applied after OK and kept through a restart,
// Cancel and an unchanged OK changing nothing, and the four memory commands
// with their questions.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "ui/aux_views.h"
#include "ui/options_dlg.h"
#include "ui/register_view.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

// Looks up a check box by the object name "control" plus its id, so 1017 finds "control1017". The
// result is dereferenced directly by the tests, so every id passed here must exist in the dialog.
QCheckBox* Box(QDialog& dialog, int id) { return dialog.findChild<QCheckBox*>(QStringLiteral("control%1").arg(id)); }
// Uses the same naming scheme for the two memory model buttons: 1022 for shared storage and 1023
// for separate storage.
QRadioButton* Radio(QDialog& dialog, int id) {
    return dialog.findChild<QRadioButton*>(QStringLiteral("control%1").arg(id));
}

// The ASSERT_NE returns from Press only, not from the test that called it. The tests here only ask
// for Ok or Cancel.
void Press(QDialog& dialog, QDialogButtonBox::StandardButton which) {
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    box->button(which)->click();
}

// The second constructor argument tells the dialog that a sound device exists; the test at the end
// of this group passes false to see the click box greyed.
TEST(OptionsDialog, ControlsInTheirOrderWithTheirTexts) {
    OptionValues values;
    values.alwaysOn = true;
    values.glueViews = true;
    values.memoryModel = 0;
    COptionsDlg dialog(values, true, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Options"));
    // Top to bottom as the layout holds them.
    QStringList order;
    // The qobject_cast skips the group box and the button box, so `order` holds just the check
    // boxes that sit directly in the vertical layout, top to bottom.
    auto* layout = qobject_cast<QVBoxLayout*>(dialog.layout());
    ASSERT_NE(layout, nullptr);
    for (int i = 0; i < layout->count(); ++i)
        if (auto* box = qobject_cast<QCheckBox*>(layout->itemAt(i)->widget())) order << box->objectName();
    EXPECT_EQ(order, (QStringList{"control1017", "control1015", "control1019", "control1021", "control1018",
                                  "control1025", "control1016", "control1020", "control1024"}));
    // Texts are compared as stored, with the '&' mnemonic marker and, for 1017, the trailing
    // space.
    EXPECT_EQ(Box(dialog, 1017)->text(), QStringLiteral("The &emulator is always on "));
    EXPECT_EQ(Box(dialog, 1024)->text(), QStringLiteral("&Display floating point in Vexlo format (Auxiliary views)"));
    EXPECT_TRUE(Box(dialog, 1017)->isChecked());
    EXPECT_TRUE(Box(dialog, 1025)->isChecked());
    EXPECT_FALSE(Box(dialog, 1015)->isChecked());
    auto* group = dialog.findChild<QGroupBox*>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QStringLiteral("Emulator Memory Model"));
    // memoryModel 0 checks 1022, the shared-storage button.
    EXPECT_TRUE(Radio(dialog, 1022)->isChecked());
    EXPECT_EQ(Radio(dialog, 1023)->text(), QStringLiteral("&Use separate storage for registers and for programs"));
    QStringList notes;
    for (QLabel* label : group->findChildren<QLabel*>()) notes << label->text();
    EXPECT_EQ(notes, (QStringList{"[203 Bytes of shared storage for registers and programs]",
                                  "[203 Programs lines, 406 Registers]"}));
    EXPECT_TRUE(Box(dialog, kClickBoxId)->isEnabled());
    // With no control touched, Values() must give back exactly the values the dialog was built
    // from.
    EXPECT_EQ(dialog.Values(), values);
}

TEST(OptionsDialog, TabFollowsTheReadingOrderAndEntersTheMemoryModelAtItsSelectedButton) {
    for (int model : {0, 1}) {
        OptionValues values;
        values.memoryModel = model;
        COptionsDlg dialog(values, true, nullptr);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // What reading the dialog gives: the boxes top to bottom, the selected
        // memory model, the buttons left to right; then round again.
        std::vector<QWidget*> expected;
        // The expected chain is taken from kOptionBoxes, so that table's order is the Tab order
        // the dialog must keep. Only the checked radio button is in the chain, because Tab enters
        // an exclusive button group at its checked button.
        for (const OptionBox& row : kOptionBoxes) expected.push_back(Box(dialog, row.id));
        QRadioButton* selected = Radio(dialog, kMemoryModelButtons[static_cast<std::size_t>(model)].id);
        expected.push_back(selected);
        QList<QAbstractButton*> buttons = dialog.findChild<QDialogButtonBox*>()->buttons();
        // Buttons are sorted by x position, because the order buttons() returns is not tied to
        // their order on screen.
        std::sort(buttons.begin(), buttons.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        for (QAbstractButton* button : buttons) expected.push_back(button);
        // The last Tab wraps from the rightmost button back to the first check box.
        expected.push_back(expected.front());

        Box(dialog, kOptionBoxes.front().id)->setFocus(Qt::TabFocusReason);
        // `visited` starts with the focused box and gains one entry per Tab press. After
        // expected.size() - 1 presses the two vectors have the same length.
        std::vector<QWidget*> visited = {dialog.focusWidget()};
        for (std::size_t i = 1; i < expected.size(); ++i) {
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
            visited.push_back(dialog.focusWidget());
        }
        EXPECT_EQ(visited, expected) << "model " << model;

        // Backwards from the first button: the selected model again. The
        // arrow keys choose the other model, and Tab then leaves it.
        buttons.front()->setFocus(Qt::TabFocusReason);
        // Backtab from the first button must land on the checked model, not on the last check box.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(dialog.focusWidget(), selected) << "model " << model;
        // With model 0 the Down arrow moves to 1023; with model 1 the Up arrow moves to 1022. The
        // arrow both checks the button and moves focus to it.
        QTest::keyClick(selected, model == 0 ? Qt::Key_Down : Qt::Key_Up);
        QRadioButton* other = Radio(dialog, kMemoryModelButtons[static_cast<std::size_t>(1 - model)].id);
        EXPECT_TRUE(other->isChecked());
        EXPECT_EQ(dialog.focusWidget(), other);
        // Tab from the newly checked radio leaves the group straight for the buttons, skipping the
        // radio it came from.
        QTest::keyClick(other, Qt::Key_Tab);
        EXPECT_EQ(dialog.focusWidget(), buttons.front()) << "model " << model;
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(dialog.focusWidget(), other) << "model " << model;
    }
}

// Passing false for the sound device greys the click box.
TEST(OptionsDialog, TheClickBoxIsGreyWithoutASoundDevice) {
    COptionsDlg dialog(OptionValues{}, false, nullptr);
    EXPECT_FALSE(Box(dialog, kClickBoxId)->isEnabled());
}

class OptionsTest : public WindowTest {
protected:
    // Runs General Options..., lets `edit` change the controls, then OK (or
    // Cancel).
    void RunOptions(const std::function<void(QDialog&)>& edit, bool ok = true) {
        // The expectation is registered before the command runs, so the watchdog is ready when the
        // dialog appears. `edit` and `ok` are captured by value.
        m_watchdog->Expect("vexlo::COptionsDlg", [edit, ok](QDialog& dialog) {
            edit(dialog);
            Press(dialog, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        Win().Commands().Run(kCmdOptions);
    }
    // Flips one check box and confirms with OK.
    void Toggle(int id) {
        RunOptions([id](QDialog& d) { Box(d, id)->click(); });
    }
};

TEST_F(OptionsTest, OkWithoutChangesAndCancelChangeNothing) {
    Open();
    ClickKeys("ON DEC 1 2");
    // The test waits for the move to take effect, so a late move cannot change frameGeometry
    // between the before and after checks.
    Win().move(140, 110);
    ASSERT_TRUE(WaitFor([&] { return Win().pos() == QPoint(140, 110); }, 2000));
    const OptionValues before = Win().OptionCommands().Current();
    const QRect frame = Win().frameGeometry();
    // Settling before the spy is created means only refreshes caused by the dialog are counted.
    Settle();
    QSignalSpy refreshes(&Win().Watch(), &CSessionWatch::stateChanged);

    RunOptions([](QDialog&) {});
    EXPECT_EQ(Win().OptionCommands().Current(), before);
    EXPECT_EQ(Win().frameGeometry(), frame);
    Settle();
    EXPECT_EQ(refreshes.count(), 0);
    // An OK that changes nothing must not end digit entry; m_entryDone stays false while "12" is
    // still being keyed.
    EXPECT_FALSE(State().m_entryDone);   // still keying 12

    // Every box is flipped and 1022 is clicked, then Cancel is pressed; none of it may take
    // effect.
    RunOptions(
        [](QDialog& d) {
            for (const OptionBox& box : kOptionBoxes) Box(d, box.id)->click();
            Radio(d, 1022)->click();
        },
        false);
    EXPECT_EQ(Win().OptionCommands().Current(), before);
    EXPECT_EQ(Win().frameGeometry(), frame);
    Settle();
    EXPECT_EQ(refreshes.count(), 0);
}

TEST_F(OptionsTest, EveryOptionIsAppliedAndKeptThroughARestart) {
    Open();
    const OptionValues factory = Win().OptionCommands().Current();
    EXPECT_FALSE(State().m_on);
    // Every check box and the memory model the other way.
    OptionValues changed = factory;
    // Each kOptionBoxes row names the OptionValues member it edits. `changed` is therefore the
    // factory values with every bool inverted.
    for (const OptionBox& box : kOptionBoxes) changed.*box.option = !(factory.*box.option);
    changed.memoryModel = 1 - factory.memoryModel;
    auto flipAll = [](QDialog& d) {
        for (const OptionBox& box : kOptionBoxes) Box(d, box.id)->click();
        // Clicks whichever model button is unchecked, then stops. Without the break, the loop
        // could click back to the original model.
        for (int id : {1022, 1023})
            if (!Radio(d, id)->isChecked()) {
                Radio(d, id)->click();
                break;
            }
    };
    RunOptions(flipAll);
    EXPECT_EQ(Win().OptionCommands().Current(), changed);
    EXPECT_EQ(Win().windowFlags().testFlag(Qt::WindowStaysOnTopHint), changed.keepOnTop);
    EXPECT_EQ(Win().windowFlags().testFlag(Qt::FramelessWindowHint), changed.noCaption);
    // The menu bar shows only when neither hideMenu nor noCaption is set, which is why hiding the
    // title bar also hides the menu.
    EXPECT_EQ(Win().menuBar()->isVisible(), !changed.hideMenu && !changed.noCaption);
    EXPECT_EQ(State().m_on, changed.alwaysOn);   // "Always On" switched it on at once
    // With no program stored, the shared model gives 101 registers and the separate model gives
    // 406.
    EXPECT_EQ(State().m_registerCount, changed.memoryModel == kMemoryShared ? 101 : 406);   // no program, 16 bits
    EXPECT_TRUE(Win().isVisible());

    Reopen();
    EXPECT_EQ(Win().OptionCommands().Current(), changed);
    EXPECT_EQ(State().m_on, changed.alwaysOn);   // on at start
    EXPECT_EQ(Win().menuBar()->isVisible(), !changed.hideMenu && !changed.noCaption);
    EXPECT_EQ(State().m_registerCount, changed.memoryModel == kMemoryShared ? 101 : 406);

    // And back again.
    const bool wasOn = State().m_on;
    RunOptions(flipAll);
    EXPECT_EQ(Win().OptionCommands().Current(), factory);
    EXPECT_EQ(Win().windowFlags().testFlag(Qt::WindowStaysOnTopHint), factory.keepOnTop);
    EXPECT_EQ(Win().menuBar()->isVisible(), !factory.hideMenu && !factory.noCaption);
    EXPECT_EQ(State().m_on, wasOn);   // switching "Always On" off leaves the calculator as it is
    EXPECT_EQ(State().m_registerCount, factory.memoryModel == kMemoryShared ? 101 : 406);
    Reopen();
    EXPECT_EQ(Win().OptionCommands().Current(), factory);
}

// 1021 is the title-bar box. Turning it on makes the window frameless and takes the menu bar with
// it; turning it off brings both back.
TEST_F(OptionsTest, HidingTheTitleBarTakesTheMenuWithIt) {
    Open();
    Toggle(1021);
    EXPECT_TRUE(Win().Settings().noCaption);
    EXPECT_TRUE(Win().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(Win().menuBar()->isVisible());
    EXPECT_TRUE(Win().isVisible());
    Toggle(1021);
    EXPECT_FALSE(Win().windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(Win().menuBar()->isVisible());
}

TEST_F(OptionsTest, FloatDisplayRefreshesTheViewsInFloatMode) {
    Open();
    Settle();
    QSignalSpy refreshes(&Win().Watch(), &CSessionWatch::stateChanged);
    ClickKeys("ON");
    // Box 1024 is toggled twice in this test, so the flag must end at the value recorded here.
    const bool custom = State().m_customFloatDisplay;
    Settle();
    refreshes.clear();
    Toggle(1024);   // HEX: the views show no floats
    EXPECT_NE(State().m_customFloatDisplay, custom);
    Settle();
    // In HEX mode the views show no floats, so toggling the float display sends no refresh at all.
    EXPECT_EQ(refreshes.count(), 0);
    ClickKeys("f RCL 2");
    Settle();
    refreshes.clear();
    Toggle(1024);
    EXPECT_EQ(State().m_customFloatDisplay, custom);
    Settle();
    ASSERT_EQ(refreshes.count(), 1);
    // In float mode exactly one refresh is sent, and it names the stack and register views
    // together in one mask.
    EXPECT_EQ(refreshes[0][0].toUInt(), unsigned{kViewStack | kViewRegisters});
}

TEST_F(OptionsTest, SharedMemoryWithALongProgramLosesRegistersAtOnce) {
    Open();
    // Registers 31 and 100 (64 hex, through I) hold 7; then a program of
    // 14 lines (two 7-byte blocks).
    ClickKeys("ON 7 STO . F 6 4 STO SST 7 STO R/S g R/S");
    // Each press of key 1 in program mode adds one line, so the program ends with 14 lines.
    for (int i = 0; i < 14; ++i) Click(kKey1);
    ClickKeys("g R/S");
    ASSERT_EQ(State().m_program.m_lastLine, 14);
    ASSERT_EQ(State().ReadRegister(100), 7u);
    Settle();
    QSignalSpy refreshes(&Win().Watch(), &CSessionWatch::stateChanged);
    RunOptions([](QDialog& d) { Radio(d, 1022)->click(); });
    // 203 - 14 = 189 bytes: 27 blocks, 378 nibbles, 94 registers of 16 bits.
    EXPECT_EQ(State().m_registerCount, 94);
    // Register 100 now lies past the 94 registers that remain. It reads 0, and its stored value
    // was cleared as well, not just hidden.
    EXPECT_EQ(State().ReadRegister(100), 0u);
    EXPECT_EQ(State().m_registers[100].m_value, 0u);
    EXPECT_EQ(State().ReadRegister(31), 7u);   // .F lives on
    unsigned asked = 0;
    Settle();
    // The masks of all signals are ORed together, because the views to refresh may be asked for
    // across several signals.
    for (const auto& args : refreshes) asked |= args[0].toUInt();
    EXPECT_EQ(asked & (kViewRegisters | kViewProgram | kViewStack), unsigned{kViewRegisters | kViewProgram | kViewStack});
}

TEST_F(OptionsTest, AfterAChangeOfMemoryModelTheRegisterViewStillStartsAtR0) {
    Open();
    ClickKeys("ON");
    Win().Commands().Run(kCmdViewRegisters);
    CRegisterView* view = Win().Views().RegisterView();
    ASSERT_NE(view, nullptr);
    // Turning the calculator on with the separate model gives 406 rows; the test waits for them
    // before checking the top row.
    ASSERT_TRUE(WaitFor([&] { return view->Rows().rowCount() == 406; }, 3000));
    ASSERT_EQ(view->List()->TopRow(), 0);
    for (int radio : {1022, 1023}) {   // shared, then separate again
        const int rowsBefore = view->Rows().rowCount();
        RunOptions([radio](QDialog& d) { Radio(d, radio)->click(); });
        // Each model change alters the row count; the test waits for that, then gives the view a
        // moment to scroll before checking the top row.
        ASSERT_TRUE(WaitFor([&] { return view->Rows().rowCount() != rowsBefore; }, 3000)) << radio;
        QTest::qWait(50);
        EXPECT_EQ(view->List()->TopRow(), 0) << radio;
        EXPECT_EQ(view->Rows().Text(view->List()->TopRow(), 0), QStringLiteral("R  0")) << radio;
    }
}

// ------------------------------------------------------------ memory

class MemoryCommandsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Open();
        // A program, registers, I, the stack and LastX.
        ClickKeys("ON g R/S g GTO A 1 + g GSB g R/S DEC 5 STO 3 6 STO . 2 9 STO SST 4 ENTER 2 +");
        ASSERT_EQ(State().m_program.m_lastLine, 4);
        ASSERT_EQ(State().ReadRegister(3), 5u);
        ASSERT_EQ(State().ReadRegister(18), 6u);
        ASSERT_EQ(State().m_index.m_value, 9u);
        ASSERT_EQ(State().X(), 6u);
    }
    // Queues a single answer and clears the record, so `questions` afterwards holds only this
    // command's question.
    void Answer(int command, bool yes) {
        m_prompts.questionAnswers = {yes};
        m_prompts.questions.clear();
        Win().Commands().Run(command);
    }
    // Checks every value SetUp stored, plus DEC mode, which every memory command must leave alone
    // when answered "no".
    bool Untouched() {
        return State().m_program.m_lastLine == 4 && State().ReadRegister(3) == 5u && State().ReadRegister(18) == 6u &&
               State().m_index.m_value == 9u && State().X() == 6u && State().m_mode == kModeDec;
    }
};

TEST_F(MemoryCommandsTest, EachCommandAsksAndActsOnlyOnYes) {
    struct Case {
        int command;
        const char* question;
    };
    const Case cases[] = {
        {kCmdClearAll, "Clear all registers, programs and stack?"},
        {kCmdClearRegisters, "Clear all memory registers?"},
        {kCmdClearPrograms, "Erase program?"},
        {kCmdFactorySettings, "Reset to factory settings and clear everything?"},
    };
    for (const Case& c : cases) {
        // For each command, "no" must produce exactly one question with the expected text, and no
        // change.
        Answer(c.command, false);
        ASSERT_EQ(m_prompts.questions.size(), 1u) << c.command;
        EXPECT_EQ(m_prompts.questions[0], QString::fromLatin1(c.question));
        EXPECT_TRUE(Untouched()) << c.command;
    }
}

TEST_F(MemoryCommandsTest, ClearAllMemory) {
    Answer(kCmdClearAll, true);
    EXPECT_EQ(State().m_program.m_lastLine, 0);
    EXPECT_EQ(State().ReadRegister(3), 0u);
    EXPECT_EQ(State().m_index.m_value, 0u);
    EXPECT_EQ(State().X(), 0u);
    EXPECT_EQ(State().Y(), 0u);
    EXPECT_EQ(State().m_lastX.m_value, 0u);
    // Clear All zeroes the stack, LastX, I, the registers and the program, but keeps the number
    // mode.
    EXPECT_EQ(State().m_mode, kModeDec);   // the modes stay
    EXPECT_EQ(Lcd(), "       0 D");
}

TEST_F(MemoryCommandsTest, ClearRegistersKeepsTheStackAndTheProgram) {
    Settle();
    QSignalSpy refreshes(&Win().Watch(), &CSessionWatch::stateChanged);
    Answer(kCmdClearRegisters, true);
    EXPECT_EQ(State().ReadRegister(3), 0u);
    EXPECT_EQ(State().ReadRegister(18), 0u);
    EXPECT_EQ(State().m_index.m_value, 0u);
    EXPECT_EQ(State().X(), 6u);
    EXPECT_EQ(State().m_program.m_lastLine, 4);
    unsigned asked = 0;
    Settle();
    for (const auto& args : refreshes) asked |= args[0].toUInt();
    // Clearing the registers must, among its refreshes, ask for the register view.
    EXPECT_NE(asked & kViewRegisters, 0u);
}

TEST_F(MemoryCommandsTest, ClearProgramsKeepsTheRest) {
    Answer(kCmdClearPrograms, true);
    EXPECT_EQ(State().m_program.m_lastLine, 0);
    EXPECT_EQ(State().ReadRegister(3), 5u);
    EXPECT_EQ(State().X(), 6u);
}

TEST_F(MemoryCommandsTest, FactorySettingsKeepsTheWindowOptions) {
    // These window options are set before the reset so the test can check that Factory Settings
    // keeps them.
    Win().Commands().Run(kCmdKeepOnTop);
    Win().Commands().Run(kCmdHideMenu);
    Win().Commands().Run(kCmdFastExecution);
    const OptionValues options = Win().OptionCommands().Current();
    Answer(kCmdFactorySettings, true);
    EXPECT_EQ(Lcd(), " Pr Error ");
    // Factory Settings puts the mode back to HEX and shows " Pr Error ".
    EXPECT_EQ(State().m_mode, kModeHex);
    EXPECT_EQ(State().m_program.m_lastLine, 0);
    EXPECT_EQ(State().ReadRegister(3), 0u);
    EXPECT_EQ(Win().OptionCommands().Current(), options);
    EXPECT_TRUE(Win().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The next key only removes the error.
    ClickKeys("5");
    EXPECT_EQ(Lcd(), "       0 H");
}

TEST_F(MemoryCommandsTest, NothingWhileOff) {
    auto enabled = [&](int command) {
        Win().Commands().UpdateStates();
        return Win().Commands().Action(command)->isEnabled();
    };
    for (int command : {kCmdClearAll, kCmdClearRegisters, kCmdClearPrograms, kCmdFactorySettings})
        EXPECT_TRUE(enabled(command)) << command;

    // ON toggles the calculator off here. All four memory commands then turn grey, and running one
    // anyway asks nothing.
    Click(kKeyOn);   // off
    for (int command : {kCmdClearAll, kCmdClearRegisters, kCmdClearPrograms, kCmdFactorySettings}) {
        EXPECT_FALSE(enabled(command)) << command;
        Win().Commands().Run(command);   // no question: the fake prompts would fail the test
    }
    EXPECT_TRUE(m_prompts.questions.empty());
    EXPECT_TRUE(Untouched());
}

TEST_F(MemoryCommandsTest, WhileAProgramRunsOnlyFactorySettingsWorks) {
    auto enabled = [&](int command) {
        Win().Commands().UpdateStates();
        return Win().Commands().Action(command)->isEnabled();
    };
    // LBL B, 1, +, GTO B: runs until stopped.
    ClickKeys("g R/S g GTO B 1 + GTO B g R/S GSB B");
    ASSERT_TRUE(WaitFor([&] { return State().m_program.m_running.load(); }, 5000));
    // While a program runs, Copy and Paste are greyed along with the three clearing commands.
    for (int command : {kCmdClearAll, kCmdClearRegisters, kCmdClearPrograms, kCmdCopy, kCmdPaste})
        EXPECT_FALSE(enabled(command)) << command;
    EXPECT_TRUE(enabled(kCmdFactorySettings));
    Win().Commands().Run(kCmdClearAll);   // grey: nothing, not even a question
    EXPECT_TRUE(m_prompts.questions.empty());
    // Factory Settings stops the run, so the wait is for the running flag to drop before the error
    // display is checked.
    Answer(kCmdFactorySettings, true);
    ASSERT_TRUE(WaitFor([&] { return !State().m_program.m_running.load(); }, 8000));
    EXPECT_TRUE(WaitFor([&] { return Lcd() == " Pr Error "; }, 2000)) << Lcd();
    EXPECT_EQ(State().m_program.m_lastLine, 0);
    EXPECT_EQ(State().m_mode, kModeHex);
}

}  // namespace
}  // namespace vexlo::testing

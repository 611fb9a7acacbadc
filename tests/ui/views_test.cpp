// The stack, register and program views: what they show, how they follow
// the calculator (keys, mode and word-size changes, float entry, a state
// import, a program run), the register rows following the memory model, the
// program view's selection and context menu, and their menu commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>

#include "display/register_text.h"
#include "engine/float_format.h"
#include "storage/state_file.h"
#include "ui/aux_views.h"
#include "ui/face_widget.h"
#include "ui/program_view.h"
#include "ui/register_view.h"
#include "ui/visible_stack.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

class ViewsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        Open();
        ClickKeys("ON");
    }

    // X while a run may be going: the runner thread writes it under the
    // state's lock.
    uint64_t LockedX() {
        std::lock_guard lock(State().m_lock);
        return State().X();
    }

    CVisibleStack* Stack() { return Win().Views().StackView(); }
    CRegisterView* Registers() { return Win().Views().RegisterView(); }
    CProgramView* Program() { return Win().Views().ProgramView(); }

    CVisibleStack& OpenStack() {
        Win().Commands().Run(kCmdViewStack);
        EXPECT_NE(Stack(), nullptr);
        return *Stack();
    }
    CRegisterView& OpenRegisters() {
        Win().Commands().Run(kCmdViewRegisters);
        EXPECT_NE(Registers(), nullptr);
        return *Registers();
    }
    CProgramView& OpenProgram() {
        Win().Commands().Run(kCmdViewProgram);
        EXPECT_NE(Program(), nullptr);
        return *Program();
    }

    // The text of a value as the views write it in the calculator's mode.
    QString ValueText(uint64_t v) {
        std::lock_guard lock(State().m_lock);
        return QString::fromStdString(RegisterText(State(), v, State().m_mode, State().m_complement));
    }

    // Waits until the stack view's field reads text.
    bool StackShows(CVisibleStack::Field field, const QString& text) {
        return WaitFor([&] { return Stack() && Stack()->Text(field) == text; }, 3000);
    }

    void SetFlag(int k) {
        Change([k](CalcState& s) {
            s.SetFlag(k);
            s.RefreshViews(kViewStack | kViewRegisters | kViewProgram);
        });
    }

    // A right-button press on a row of the program list (row < 0: below
    // the rows).
    void RightClickProgramRow(int row) {
        CProgList* list = Program()->List();
        const int y = row >= 0 ? list->rowViewportPosition(row) + 2 : list->viewport()->height() - 2;
        SendMouse(list->viewport(), QEvent::MouseButtonPress, QPoint(10, y), Qt::RightButton, Qt::RightButton);
        SendMouse(list->viewport(), QEvent::MouseButtonRelease, QPoint(10, y), Qt::RightButton, Qt::NoButton);
    }

    // Runs the event loop as the application does (the test waits sleep
    // between their rounds, which would hold a program run back) until the
    // condition holds or the time is up.
    static bool RunUntil(const std::function<bool()>& condition, int timeoutMs) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (condition()) loop.quit();
        });
        poll.start(20);
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        return condition();
    }

    // LBL A, 1, +, GTO A: counts up in X for ever.
    void KeyInLoop() { ClickKeys("g R/S g GTO A 1 + GTO A g R/S"); }
};

// ------------------------------------------------------------ the stack view

TEST_F(ViewsTest, TheStackViewShowsTheStackLastXIMemAndStatus) {
    ClickKeys("DEC 1 2 ENTER 3 0 + 7 STO SST 5");
    CVisibleStack& view = OpenStack();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Vexlo Stack"));
    EXPECT_TRUE(view.isVisible());
    EXPECT_TRUE(view.isWindow());
    EXPECT_EQ(view.Text(CVisibleStack::kX), QStringLiteral("5 d"));
    EXPECT_EQ(view.Text(CVisibleStack::kY), QStringLiteral("7 d"));
    EXPECT_EQ(view.Text(CVisibleStack::kZ), QStringLiteral("42 d"));
    EXPECT_EQ(view.Text(CVisibleStack::kT), QStringLiteral("0 d"));
    EXPECT_EQ(view.Text(CVisibleStack::kLastX), QStringLiteral("30 d"));
    EXPECT_EQ(view.Text(CVisibleStack::kI), QStringLiteral("7 d"));
    EXPECT_EQ(view.Text(CVisibleStack::kMem), QStringLiteral("P-0  r-406"));
    EXPECT_EQ(view.Text(CVisibleStack::kStatus), QStringLiteral(" 2-16-0000"));
    // Read-only, values right-aligned, every field named for screen readers.
    for (int f = 0; f < CVisibleStack::kFieldCount; ++f) {
        const QLineEdit* edit = view.Edit(static_cast<CVisibleStack::Field>(f));
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_FALSE(edit->accessibleName().isEmpty());
    }
    EXPECT_TRUE(view.Edit(CVisibleStack::kX)->alignment() & Qt::AlignRight);
    // The keyboard stays with the calculator.
    // (The face hands its focus on to the LCD.)
    EXPECT_TRUE(WaitFor([&] { return Win().Face()->hasFocus(); }, 2000));
}

TEST_F(ViewsTest, TheStackViewFollowsKeysModesAndWordSize) {
    OpenStack();
    ClickKeys("1 F");
    EXPECT_TRUE(StackShows(CVisibleStack::kX, QStringLiteral("1F h")));
    // HEX, word size 16, two's complement, flag 3: leading zeros.
    SetFlag(kFlagLeadingZeros);
    EXPECT_TRUE(StackShows(CVisibleStack::kX, QStringLiteral("001F h")));
    EXPECT_TRUE(StackShows(CVisibleStack::kStatus, QStringLiteral(" 2-16-1000")));
    // A mode change rewrites every field, unchanged values too.
    ClickKeys("ENTER DEC");
    EXPECT_TRUE(StackShows(CVisibleStack::kX, QStringLiteral("31 d")));
    EXPECT_EQ(Stack()->Text(CVisibleStack::kT), QStringLiteral("0 d"));
    EXPECT_EQ(Stack()->Text(CVisibleStack::kI), QStringLiteral("0 d"));
    // Unsigned, word size 8.
    ClickKeys("f 3 8 f STO");
    EXPECT_TRUE(StackShows(CVisibleStack::kStatus, QStringLiteral(" 0-08-1000")));
    ClickKeys("BIN");
    EXPECT_TRUE(StackShows(CVisibleStack::kX, QStringLiteral("00011111 b")));
    // STO and RCL.
    ClickKeys("1 1 0 STO 4 0 RCL 4");
    EXPECT_TRUE(StackShows(CVisibleStack::kX, QStringLiteral("00000110 b")));
    EXPECT_EQ(Stack()->Text(CVisibleStack::kY), QStringLiteral("00000000 b"));
}

TEST_F(ViewsTest, TheStackViewRewritesOnlyTheFieldsThatChanged) {
    CVisibleStack& view = OpenStack();
    ClickKeys("5 ENTER");
    ASSERT_TRUE(StackShows(CVisibleStack::kY, QStringLiteral("5 h")));
    QTest::qWait(50);
    const int before = view.FieldWrites();
    // A digit after ENTER replaces X and nothing else.
    ClickKeys("7");
    ASSERT_TRUE(StackShows(CVisibleStack::kX, QStringLiteral("7 h")));
    QTest::qWait(50);
    EXPECT_EQ(view.FieldWrites() - before, 1);
    // A forced refresh writes everything.
    Win().Views().RefreshAll(true);
    EXPECT_EQ(view.FieldWrites() - before, 1 + CVisibleStack::kFieldCount);
}

TEST_F(ViewsTest, TheStackViewShowsAFloatWhileItIsKeyed) {
    OpenStack();
    ClickKeys("f RCL 2 1 . 5");
    ASSERT_FALSE(State().m_entryDone);
    const QString typed = ValueText(EncodeFloat(1.5));
    EXPECT_TRUE(StackShows(CVisibleStack::kX, typed)) << Stack()->Text(CVisibleStack::kX).toStdString();
    ClickKeys("ENTER");
    EXPECT_TRUE(StackShows(CVisibleStack::kY, typed));
    EXPECT_EQ(Stack()->Text(CVisibleStack::kX), typed);
}

TEST_F(ViewsTest, EnterAndEscapeDoNotCloseAView) {
    CVisibleStack& stack = OpenStack();
    CRegisterView& registers = OpenRegisters();
    for (QWidget* view : {static_cast<QWidget*>(&stack), static_cast<QWidget*>(&registers)}) {
        for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(view, &press);
        }
    }
    QTest::qWait(20);
    EXPECT_EQ(Win().OpenViews(), unsigned{kViewStack | kViewRegisters});
    EXPECT_TRUE(stack.isVisible());
}

TEST_F(ViewsTest, OpeningAnOpenViewDoesNothing) {
    CVisibleStack* first = &OpenStack();
    Win().Commands().Run(kCmdViewStack);
    EXPECT_EQ(Stack(), first);
    int stacks = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) stacks += qobject_cast<CVisibleStack*>(w) != nullptr;
    EXPECT_EQ(stacks, 1);
}

TEST_F(ViewsTest, TheCloseBoxClosesAViewAndTheMenusFollow) {
    auto enabled = [&](int command) {
        Win().Commands().UpdateStates();
        return Win().Commands().Action(command)->isEnabled();
    };
    EXPECT_TRUE(enabled(kCmdViewStack));
    EXPECT_FALSE(enabled(kCmdTileViews));
    EXPECT_FALSE(enabled(kCmdFocusStack));
    for (int command : {kCmdViewStack, kCmdViewRegisters, kCmdViewProgram, kCmdTileViews, kCmdFocusStack,
                        kCmdFocusRegisters, kCmdFocusProgram})
        EXPECT_TRUE(Win().Commands().Action(command)->isVisible()) << command;

    OpenStack();
    EXPECT_FALSE(enabled(kCmdViewStack));
    EXPECT_TRUE(enabled(kCmdViewRegisters));
    EXPECT_TRUE(enabled(kCmdTileViews));
    EXPECT_TRUE(enabled(kCmdFocusStack));
    EXPECT_FALSE(enabled(kCmdFocusProgram));

    Stack()->close();
    EXPECT_EQ(Stack(), nullptr);
    EXPECT_EQ(Win().OpenViews(), 0u);
    EXPECT_TRUE(enabled(kCmdViewStack));
    EXPECT_FALSE(enabled(kCmdTileViews));
}

TEST_F(ViewsTest, FocusCommandsGiveAnOpenViewTheKeyboard) {
    // Closed: nothing happens.
    Win().Commands().Run(kCmdFocusProgram);
    EXPECT_EQ(Win().OpenViews(), 0u);
    CProgramView& program = OpenProgram();
    Win().Commands().Run(kCmdFocusProgram);
    EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == program.List(); }, 2000));
}

// --------------------------------------------------------- the register view

TEST_F(ViewsTest, TheRegisterViewListsEveryRegister) {
    CRegisterView& view = OpenRegisters();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Register View"));
    const CTextListModel& rows = view.Rows();
    ASSERT_EQ(rows.rowCount(), 406);
    EXPECT_EQ(rows.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("ID"));
    EXPECT_EQ(rows.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Value"));
    EXPECT_EQ(rows.Text(0, 0), QStringLiteral("R  0"));
    EXPECT_EQ(rows.Text(15, 0), QStringLiteral("R  F"));
    EXPECT_EQ(rows.Text(16, 0), QStringLiteral("R .0"));
    EXPECT_EQ(rows.Text(31, 0), QStringLiteral("R .F"));
    EXPECT_EQ(rows.Text(32, 0), QStringLiteral("R032"));
    EXPECT_EQ(rows.Text(405, 0), QStringLiteral("R405"));
    EXPECT_EQ(rows.Text(405, 1), QStringLiteral("0 h"));
    EXPECT_TRUE(rows.data(rows.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    // The default widths: the ID a seventh, the value six sevenths.
    const QHeaderView* header = view.List()->horizontalHeader();
    EXPECT_GT(header->sectionSize(1), 4 * header->sectionSize(0));
    EXPECT_TRUE(view.List()->showGrid());
}

TEST_F(ViewsTest, StoringIntoARegisterRewritesOnlyItsRow) {
    CRegisterView& view = OpenRegisters();
    const int before = view.ValueWrites();
    ClickKeys("A B STO 5");
    EXPECT_TRUE(WaitFor([&] { return view.Rows().Text(5, 1) == QStringLiteral("AB h"); }, 3000));
    ClickKeys("STO . 2");
    EXPECT_TRUE(WaitFor([&] { return view.Rows().Text(18, 1) == QStringLiteral("AB h"); }, 3000));
    QTest::qWait(50);
    EXPECT_EQ(view.ValueWrites() - before, 2);
    // RCL changes no register.
    ClickKeys("RCL 5");
    QTest::qWait(50);
    EXPECT_EQ(view.ValueWrites() - before, 2);
}

TEST_F(ViewsTest, AModeChangeRewritesEveryValue) {
    ClickKeys("5 STO 1");
    CRegisterView& view = OpenRegisters();
    EXPECT_EQ(view.Rows().Text(1, 1), QStringLiteral("5 h"));
    ClickKeys("BIN");
    EXPECT_TRUE(WaitFor([&] { return view.Rows().Text(1, 1) == QStringLiteral("101 b"); }, 3000));
    EXPECT_EQ(view.Rows().Text(0, 1), QStringLiteral("0 b"));
    EXPECT_EQ(view.Rows().Text(405, 1), QStringLiteral("0 b"));
    // Word size and complement: -1 in 8 bits.
    ClickKeys("DEC 8 f STO 1 CHS STO 2");
    EXPECT_TRUE(WaitFor([&] { return view.Rows().Text(2, 1) == QStringLiteral("-1 d"); }, 3000));
    ClickKeys("f 3");
    EXPECT_TRUE(WaitFor([&] { return view.Rows().Text(2, 1) == QStringLiteral("255 d"); }, 3000));
}

TEST_F(ViewsTest, TheRegisterRowsFollowTheSharedMemoryAndStayNearTheirPlace) {
    {
        std::lock_guard lock(State().m_lock);
        State().m_memoryModel = kMemoryShared;
        State().RecomputeMemory();
    }
    // Word size 4: one nibble a register, all 406 fit.
    ClickKeys("4 f STO");
    CRegisterView& view = OpenRegisters();
    ASSERT_TRUE(WaitFor([&] { return view.Rows().rowCount() == State().m_registerCount; }, 3000));
    ASSERT_EQ(view.Rows().rowCount(), 406);
    view.List()->scrollTo(view.Rows().index(200, 0), QAbstractItemView::PositionAtTop);
    const int top = view.List()->TopRow();
    ASSERT_GT(top, 150);
    // Eight program lines take two blocks of registers.
    ClickKeys("g R/S 1 1 1 1 1 1 1 1 g R/S");
    ASSERT_TRUE(WaitFor([&] { return view.Rows().rowCount() == State().m_registerCount; }, 3000));
    EXPECT_LT(view.Rows().rowCount(), 406);
    QTest::qWait(50);
    EXPECT_NEAR(view.List()->TopRow(), top, view.List()->RowsPerPage() + 1);
    // With no registers at all the list is empty.
    Change([](CalcState& s) {
        s.m_registerCount = 0;
        s.RefreshViews(kViewRegisters);
    });
    EXPECT_TRUE(WaitFor([&] { return view.Rows().rowCount() == 0; }, 3000));
}

TEST_F(ViewsTest, TheViewsFollowAStateImport) {
    ClickKeys("DEC 4 2 STO 3 ENTER 9");
    const QString path = TempPath(QStringLiteral("saved.state"));
    m_prompts.answers.push_back({path, 0});
    Win().Commands().Run(kCmdExportState);
    ClickKeys("HEX 0 STO 3 g R/S 1 2 g R/S");
    CVisibleStack& stack = OpenStack();
    CRegisterView& registers = OpenRegisters();
    CProgramView& program = OpenProgram();
    ASSERT_EQ(program.Rows().rowCount(), 3);
    m_prompts.answers.push_back({path, 0});
    Win().Commands().Run(kCmdImportState);
    EXPECT_TRUE(WaitFor([&] { return registers.Rows().Text(3, 1) == QStringLiteral("42 d"); }, 3000));
    EXPECT_TRUE(WaitFor([&] { return stack.Text(CVisibleStack::kX) == QStringLiteral("9 d"); }, 3000));
    EXPECT_TRUE(WaitFor([&] { return program.Rows().rowCount() == 1; }, 3000));
}

// ---------------------------------------------------------- the program view

TEST_F(ViewsTest, TheProgramViewListsTheProgram) {
    CProgramView& view = OpenProgram();
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Program View"));
    // An empty program: one row, 000, without an instruction.
    ASSERT_EQ(view.Rows().rowCount(), 1);
    EXPECT_EQ(view.Rows().Text(0, 0), QStringLiteral("000 - "));
    EXPECT_EQ(view.Rows().Text(0, 1), QString());
    EXPECT_EQ(view.Rows().headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Program Code"));
    EXPECT_EQ(view.Rows().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Command"));
    // Recording adds rows and selects the new line.
    ClickKeys("g R/S g GTO A 1 +");
    EXPECT_TRUE(WaitFor([&] { return view.Rows().rowCount() == 4; }, 3000));
    EXPECT_EQ(view.Rows().Text(1, 0), QStringLiteral("001 - 43,22, A"));
    EXPECT_EQ(view.Rows().Text(1, 1), QStringLiteral("[g][LBL] A"));
    EXPECT_EQ(view.List()->SelectedRow(), 3);
    ClickKeys("g R/S");
}

TEST_F(ViewsTest, TheSelectionFollowsTheProgramPointer) {
    ClickKeys("g R/S 1 2 3 4 5 6 7 g R/S");
    CProgramView& view = OpenProgram();
    ASSERT_EQ(view.Rows().rowCount(), 8);
    auto selected = [&](int row) { return WaitFor([&] { return view.List()->SelectedRow() == row; }, 3000); };
    ClickKeys("GTO . 0 0 5");
    EXPECT_TRUE(selected(5));
    // SST in program mode, back step, and GTO again.
    ClickKeys("g R/S SST");
    EXPECT_TRUE(selected(6));
    ClickKeys("g SST g SST");
    EXPECT_TRUE(selected(4));
    ClickKeys("GTO . 0 0 2 g R/S");
    EXPECT_TRUE(selected(2));
    // Row 2 is in view.
    const QRect row = view.List()->visualRect(view.Rows().index(2, 0));
    EXPECT_TRUE(view.List()->viewport()->rect().intersects(row));
    // A click elsewhere moves the selection; Show IP brings it back.
    view.List()->SelectRow(7);
    view.ShowIp();
    EXPECT_EQ(view.List()->SelectedRow(), 2);
}

TEST_F(ViewsTest, MoveIpToCursorIsForAClickedRowOfAnIdleCalculator) {
    ClickKeys("g R/S 1 2 3 4 g R/S GTO . 0 0 1");
    CProgramView& view = OpenProgram();
    ASSERT_EQ(view.Rows().rowCount(), 5);
    QAction* moveIp = view.ContextMenu()->actions().at(0);
    EXPECT_EQ(moveIp->text(), QStringLiteral("&Move IP to Cursor"));
    EXPECT_EQ(view.ContextMenu()->actions().at(1)->text(), QStringLiteral("&Show IP"));
    EXPECT_EQ(view.ContextMenu()->actions().at(2)->text(), QStringLiteral("&Copy Program"));

    // A right-click remembers the row but leaves the selection.
    RightClickProgramRow(3);
    view.ContextMenu()->hide();
    EXPECT_EQ(view.List()->HitItem(), 3);
    EXPECT_EQ(view.List()->SelectedRow(), 1);
    view.UpdateMenuStates();
    EXPECT_TRUE(moveIp->isEnabled());
    moveIp->trigger();
    EXPECT_EQ(State().m_program.m_line, 3);
    EXPECT_EQ(view.List()->SelectedRow(), 3);

    // Below the rows: nothing to move to.
    RightClickProgramRow(-1);
    view.ContextMenu()->hide();
    EXPECT_EQ(view.List()->HitItem(), -1);
    view.UpdateMenuStates();
    EXPECT_FALSE(moveIp->isEnabled());

    // With the calculator off.
    RightClickProgramRow(2);
    view.ContextMenu()->hide();
    ClickKeys("ON");
    ASSERT_FALSE(State().m_on);
    view.UpdateMenuStates();
    EXPECT_FALSE(moveIp->isEnabled());
    ClickKeys("ON");
    view.UpdateMenuStates();
    EXPECT_TRUE(moveIp->isEnabled());
}

TEST_F(ViewsTest, MoveIpToCursorIsOffWhileAProgramRuns) {
    KeyInLoop();
    CProgramView& view = OpenProgram();
    RightClickProgramRow(2);
    view.ContextMenu()->hide();
    ClickKeys("GSB A");
    ASSERT_TRUE(WaitFor([&] { return State().m_program.m_running.load(); }, 5000));
    view.UpdateMenuStates();
    EXPECT_FALSE(view.ContextMenu()->actions().at(0)->isEnabled());
    Click(kKeyRunStop);
    ASSERT_TRUE(WaitFor([&] { return !State().m_program.m_running.load(); }, 5000));
}

TEST_F(ViewsTest, CopyProgramPutsTheListingOnTheClipboard) {
    // Two lines: LBL A, and the multiplication.
    ClickKeys("g R/S g GTO A * g R/S");
    CProgramView& view = OpenProgram();
    view.CopyProgram();
    const QString expected = QStringLiteral("000 -               \r\n") +
                             QStringLiteral("001 - 43,22, A      [g][LBL] A\r\n") +
                             QStringLiteral("002 - 20            [") + QChar(0xD7) + QStringLiteral("]\r\n");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected.toStdString());
}

// ------------------------------------------------------------ a program run

TEST_F(ViewsTest, TheViewsFollowAProgramRun) {
    KeyInLoop();
    CVisibleStack& stack = OpenStack();
    CRegisterView& registers = OpenRegisters();
    CProgramView& program = OpenProgram();
    ClickKeys("GSB A");
    ASSERT_TRUE(WaitFor([&] { return State().m_program.m_running.load() && LockedX() > 2u; }, 8000));
    Click(kKeyRunStop);
    ASSERT_TRUE(WaitFor([&] { return !State().m_program.m_running.load(); }, 5000));
    // Once the run has stopped the views show where it stopped.
    uint64_t x = 0;
    int line = 0;
    {
        std::lock_guard lock(State().m_lock);
        x = State().X();
        line = State().m_program.m_line;
    }
    EXPECT_TRUE(StackShows(CVisibleStack::kX, ValueText(x))) << stack.Text(CVisibleStack::kX).toStdString();
    EXPECT_TRUE(WaitFor([&] { return program.List()->SelectedRow() == line; }, 3000));
    EXPECT_EQ(registers.Rows().rowCount(), 406);
}

TEST_F(ViewsTest, AFastRunIsNotRefreshedLineByLine) {
    KeyInLoop();
    CVisibleStack& stack = OpenStack();
    OpenRegisters();
    OpenProgram();
    Win().Commands().Run(kCmdFastExecution);
    ASSERT_TRUE(Win().Settings().fastExecution);
    QTest::qWait(50);
    const int before = stack.FieldWrites();
    ClickKeys("GSB A");
    ASSERT_TRUE(RunUntil([&] { return State().m_program.m_running.load() && LockedX() > 2000u; }, 30000));
    Click(kKeyRunStop);
    ASSERT_TRUE(WaitFor([&] { return !State().m_program.m_running.load(); }, 5000));
    // The count is in X, or in Y when the run stopped after the 1.
    const uint64_t x = State().X();
    const uint64_t rounds = std::max(x, State().Y());
    // Four lines a round; far fewer refreshes than rounds (they are held to
    // a few a second while the program runs), and the last one shows where
    // the run stopped.
    EXPECT_TRUE(StackShows(CVisibleStack::kX, ValueText(x)));
    EXPECT_LT(static_cast<uint64_t>(stack.FieldWrites() - before), rounds / 10);
}

}  // namespace
}  // namespace vexlo::testing

// Programs running in the window: the runner performs the lines on its own
// thread, any key stops a run, and closing the window ends one.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include <QElapsedTimer>
#include <QObject>
#include <QTest>

#include "window_fixture.h"

namespace vexlo::testing {
namespace {

class ProgramRunTest : public WindowTest {
protected:
    // LBL A, 1, +, GTO A: counts up in X for ever.
    void KeyInLoop() { ClickKeys("ON g R/S g GTO A 1 + GTO A g R/S"); }
    bool Running() { return State().m_program.m_running.load(); }
    // X as the runner leaves it, read under the state's lock.
    uint64_t X() {
        std::lock_guard lock(State().m_lock);
        return State().X();
    }
};

TEST_F(ProgramRunTest, AProgramRunsThroughTheWindowAndEnds) {
    Open();
    // LBL B, 5, ENTER, 7, *, RTN; run with GSB B: 35 in HEX is 23.
    ClickKeys("ON g R/S g GTO B 5 ENTER 7 * g GSB g R/S GSB B");
    EXPECT_TRUE(WaitFor([&] { return !Running() && X() == 35u; }, 8000)) << Lcd();
    EXPECT_TRUE(WaitFor([&] { return Lcd() == "      23 H"; }, 2000)) << Lcd();
}

TEST_F(ProgramRunTest, TheViewsFollowAFastRunAtTheirPace) {
    Open();
    // LBL A, DSZ, GTO A, RTN with I = 3000: 6001 lines, about 0.6 s at the
    // fast pace of 10,000 lines a second.
    ClickKeys("ON g R/S g GTO A g HEX GTO A g GSB g R/S DEC 3 0 0 0 STO SST");
    Win().Commands().Run(kCmdFastExecution);
    ASSERT_TRUE(Win().Settings().fastExecution);
    Settle();
    std::vector<unsigned> requests;
    std::vector<int> lines;
    QObject::connect(&Win().Watch(), &CSessionWatch::stateChanged,
                     [&](unsigned views, int, int selectLine, bool) {
                         requests.push_back(views);
                         lines.push_back(selectLine);
                     });
    QElapsedTimer clock;
    clock.start();
    ClickKeys("GSB A");
    ASSERT_TRUE(WaitFor([&] { return !Running(); }, 20000));
    const qint64 ranMs = clock.elapsed();
    Settle();
    QTest::qWait(50);
    {
        std::lock_guard lock(State().m_lock);
        EXPECT_EQ(State().m_index.m_value, 0u);
        EXPECT_EQ(State().m_program.m_line, 0);
    }
    // The 6001 lines did not ask a line each: the views were told at most
    // about ten times a second while the program ran, and at its end, for
    // the stack and the program with the pointer back at 000.
    ASSERT_GE(requests.size(), 2u);
    EXPECT_LE(static_cast<qint64>(requests.size()), ranMs / 100 + 4) << ranMs << " ms";
    EXPECT_TRUE((requests.back() & kViewProgram) && (requests.back() & kViewStack));
    EXPECT_EQ(lines.back(), 0);
    EXPECT_EQ(Lcd(), "    3000 D");
}

TEST_F(ProgramRunTest, AKeypadKeyStopsARunInsteadOfEnteringItself) {
    Open();
    KeyInLoop();
    ClickKeys("GSB A");
    ASSERT_TRUE(WaitFor([&] { return Running() && X() >= 2u; }, 8000));
    EXPECT_EQ(Lcd(), " RUNNING  ");
    Click(kKey9);
    EXPECT_TRUE(WaitFor([&] { return !Running(); }, 5000));
    // The 9 was not entered: X holds the count, not 9.
    const uint64_t count = X();
    EXPECT_NE(Lcd(), " RUNNING  ");
    QTest::qWait(300);
    EXPECT_EQ(X(), count);
    EXPECT_FALSE(Key(kKey9)->IsPressed());
}

TEST_F(ProgramRunTest, APcKeyStopsARun) {
    Open();
    KeyInLoop();
    ClickKeys("GSB A");
    ASSERT_TRUE(WaitFor([&] { return Running(); }, 8000));
    SendKey(QEvent::KeyPress, Qt::Key_5);
    SendKey(QEvent::KeyRelease, Qt::Key_5);
    EXPECT_TRUE(WaitFor([&] { return !Running(); }, 5000));
    EXPECT_FALSE(Key(kKey5)->IsPressed());
}

TEST_F(ProgramRunTest, TheRunningDisplayBlinks) {
    Open();
    KeyInLoop();
    ClickKeys("GSB A");
    ASSERT_TRUE(WaitFor([&] { return Running() && Lcd() == " RUNNING  "; }, 8000));
    // Over a second the running text is seen both lit and dark, and never
    // with annunciators.
    bool lit = false, dark = false;
    WaitFor([&] {
        const CLcdModel::Snapshot snap = Win().Session().Lcd().Read();
        EXPECT_EQ(snap.text, " RUNNING  ");
        (snap.visible ? lit : dark) = true;
        return lit && dark;
    }, 3000);
    EXPECT_TRUE(lit);
    EXPECT_TRUE(dark);
    Click(kKeyRunStop);
    EXPECT_TRUE(WaitFor([&] { return !Running(); }, 5000));
}

TEST_F(ProgramRunTest, AHeldSstStepsOnInProgramMode) {
    Open();
    KeyInLoop();
    ClickKeys("g R/S GTO . 0 0 0");
    ASSERT_TRUE(State().m_programMode);
    ASSERT_EQ(State().m_program.m_line, 0);
    CBmpBtn* sst = Key(kKeySst);
    SendMouse(sst, QEvent::MouseButtonPress, sst->rect().center(), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(State().m_program.m_line, 1);
    // Held, it repeats (the timer asks the window for each further step).
    EXPECT_TRUE(WaitFor([&] { return ProgramLine() >= 3; }, 5000)) << ProgramLine();
    SendMouse(sst, QEvent::MouseButtonRelease, sst->rect().center(), Qt::LeftButton, Qt::NoButton);
    // A step the timer asked for just before the release may still arrive.
    QTest::qWait(800);
    const int line = State().m_program.m_line;
    QTest::qWait(1500);
    EXPECT_EQ(State().m_program.m_line, line);   // released: no more steps
}

TEST_F(ProgramRunTest, ClosingTheWindowEndsARunAndSaves) {
    Open();
    KeyInLoop();
    ClickKeys("GSB A");
    ASSERT_TRUE(WaitFor([&] { return Running() && X() >= 1u; }, 8000));
    QElapsedTimer clock;
    clock.start();
    CloseWindow();
    EXPECT_FALSE(Running());
    EXPECT_LT(clock.elapsed(), 10000);   // a generous bound: the close never hangs
    Reopen();
    EXPECT_EQ(State().m_program.m_lastLine, 4);
}

}  // namespace
}  // namespace vexlo::testing

// Program runs: recorded programs run on the runner thread, which performs
// their lines itself while an owner thread runs an event loop (as the window
// does) and is left alone, and a few runs on the headless test host.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/key_tokens.h"
#include "support/calc_fixture.h"
#include "support/owner_loop_host.h"

namespace vexlo::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRunTimeoutMs = 20000;   // a run that takes this long has hung

int64_t MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Poll until pred holds or timeoutMs pass.
template <class Pred>
bool Eventually(Pred pred, int timeoutMs = kRunTimeoutMs) {
    const auto start = Clock::now();
    while (!pred()) {
        if (MsSince(start) > timeoutMs) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class ProgramRun : public ::testing::Test {
protected:
    ProgramRun() {
        host.OnOwner([this] { s.m_runSpeed.fast = true; });
    }

    void Press(const std::string& keys) { host.Press(keys); }
    void Record(const std::string& keys) { Press("g R/S " + keys + " g R/S"); }
    // Press keys that start a run and wait for the run to end.
    void Run(const std::string& keys) {
        Press(keys);
        ASSERT_TRUE(s.WaitForRunEnd(kRunTimeoutMs)) << "the run did not end";
    }
    // Read the state on the owner thread, under its lock.
    template <class F>
    auto Read(F f) {
        decltype(f()) value{};
        host.OnOwner([&] { value = f(); });
        return value;
    }
    uint64_t X() { return Read([this] { return s.m_stack[0].m_value; }); }
    uint64_t Y() { return Read([this] { return s.m_stack[1].m_value; }); }
    int Line() { return Read([this] { return s.m_program.m_line; }); }
    int Depth() { return Read([this] { return s.m_program.m_returnDepth; }); }
    int ErrorShown() {
        return Read([this] { return s.m_error == 0 ? -1 : s.m_error - 1; });
    }
    std::string Display() const { return host.lcd.Read().text; }
    bool Running() const { return s.m_program.m_running; }

    COwnerLoopHost host;
    CalcState& s = host.state;
};

// ------------------------------------------------------------------ scenarios

struct RunCase {
    const char* name;
    const char* setup;     // keys before recording
    const char* program;   // keys recorded in program mode
    const char* start;     // keys that start the run
    uint64_t x;            // X after the run
    int line;              // pointer after the run
    int error;             // error shown, -1 for none
    int depth;             // return stack depth after the run
};

const RunCase kRunCases[] = {
    // I counts down from 5; the final DSZ skips the GTO and RTN ends the run.
    {"DszLoop", "DEC 5 STO SST 0", "g GTO A 1 + g HEX GTO A g GSB", "GSB A", 5, 0, -1, 0},
    // I counts up from -3 to 0.
    {"IszLoop", "DEC 3 CHS STO SST 0", "g GTO 1 1 + g DEC GTO 1 g GSB", "GSB 1", 3, 0, -1, 0},
    // Four nested subroutines return one by one to the top.
    {"FourNestedCalls", "",
     "g GTO A GSB B g GSB g GTO B GSB C g GSB g GTO C GSB D g GSB "
     "g GTO D GSB E g GSB g GTO E 7 g GSB",
     "GSB A", 7, 0, -1, 0},
    // The fifth nested call fails on its own line (014) with Error 5.
    {"FifthNestedCallFails", "",
     "g GTO A GSB B g GSB g GTO B GSB C g GSB g GTO C GSB D g GSB "
     "g GTO D GSB E g GSB g GTO E GSB F g GSB g GTO F 7 g GSB",
     "GSB A", 0, 14, 5, 4},
    // x=0 with X = 5 is false: the 1 is skipped, the 2 runs.
    {"FalseTestSkipsOneLine", "5", "g GTO A g + 1 2 g GSB", "GSB A", 2, 0, -1, 0},
    // x=0 with X = 0 is true: both digits run and form one number.
    {"TrueTestSkipsNothing", "0", "g GTO A g + 1 2 g GSB", "GSB A", 0x12, 0, -1, 0},
    // LBL A at line 005: the run starts there, lines 001 to 004 never run.
    {"KeyboardGsbStartsAtTheLabel", "", "1 1 1 1 g GTO A 7 g GSB", "GSB A", 7, 0, -1, 0},
    // R/S at line 000 runs from 001 to the end, then the pointer is 000.
    {"RunFromLineZeroToTheEnd", "", "1 2 3", "GTO . 0 0 0 R/S", 0x123, 0, -1, 0},
    // Division by 0 stops the run on the failing line 003.
    {"ErrorStopsOnItsLine", "", "g GTO A 0 / 7 g GSB", "GSB A", 0, 3, 0, 0},
    // GSB to a missing label inside a run: Error 4, the pushed line removed.
    {"MissingLabelInARun", "", "g GTO A GSB 9 g GSB", "GSB A", 0, 2, 4, 0},
    // RTN inside a subroutine with no GSB behind it ends at 000.
    {"RtnAtTopLevel", "", "g GTO A 4 g GSB 5", "GSB A", 4, 0, -1, 0},
};

class RunScenario : public ProgramRun, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunScenario, EndsWhereTheCalculatorWould) {
    const RunCase& c = GetParam();
    Press(c.setup);
    Record(c.program);
    const int tasksBefore = host.OwnerTasks();
    Run(c.start);
    // The owner thread handled the keys that started the run and nothing
    // for its lines.
    std::vector<int> startKeys;
    ASSERT_TRUE(ParseKeyTokens(c.start, startKeys, nullptr));
    EXPECT_EQ(host.OwnerTasks() - tasksBefore, static_cast<int>(startKeys.size()));
    EXPECT_EQ(X(), c.x);
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(ErrorShown(), c.error);
    EXPECT_EQ(Depth(), c.depth);
    EXPECT_FALSE(Running());
    EXPECT_FALSE(host.InterruptArmed());
    EXPECT_NE(Display(), " RUNNING  ");
    // The lines ran on the runner thread.
    EXPECT_GT(host.LinesRun(), 0);
    EXPECT_FALSE(host.LineRanOnOwner());
}

INSTANTIATE_TEST_SUITE_P(Programs, RunScenario, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramRun, ErrorStaysDisplayedAfterTheRun) {
    Record("g GTO A 0 / 7 g GSB");
    Run("GSB A");
    EXPECT_EQ(Display(), " Error 0  ");
    Press("1");                          // the next key only removes the error
    EXPECT_EQ(ErrorShown(), -1);
    EXPECT_EQ(Line(), 3);
}

TEST_F(ProgramRun, StopInTheProgramAndContinue) {
    // 001 LBL A, 002 5, 003 ENTER, 004 R/S, 005 6, 006 RTN
    Record("g GTO A 5 ENTER R/S 6 g GSB");
    Run("GSB A");
    EXPECT_EQ(X(), 5u);
    EXPECT_EQ(Line(), 5);                // the line after the R/S
    Run("R/S");
    EXPECT_EQ(X(), 6u);
    EXPECT_EQ(Y(), 5u);
    EXPECT_EQ(Line(), 0);
}

TEST_F(ProgramRun, StopInsideASubroutineKeepsTheReturn) {
    // 001 LBL A, 002 GSB B, 003 8, 004 RTN, 005 LBL B, 006 R/S, 007 RTN
    Record("g GTO A GSB B 8 g GSB g GTO B R/S g GSB");
    Run("GSB A");
    EXPECT_EQ(Line(), 7);
    EXPECT_EQ(Depth(), 1);
    // Line 000 shows the pending return as "F".
    Press("f RDN g R/S");
    EXPECT_EQ(Display(), "000-     F");
    Press("g R/S GTO . 0 0 7");          // GTO . nnn empties the return stack...
    EXPECT_EQ(Depth(), 0);
    Run("R/S");                          // ...so the RTN ends the run at the top
    EXPECT_EQ(Line(), 0);
    EXPECT_NE(X(), 8u);
}

TEST_F(ProgramRun, RunResumedInsideASubroutineStillReturns) {
    Record("g GTO A GSB B 8 g GSB g GTO B R/S g GSB");
    Run("GSB A");
    ASSERT_EQ(Depth(), 1);
    Run("R/S");                          // RTN goes back to line 002, then 8
    EXPECT_EQ(X(), 8u);
    EXPECT_EQ(Line(), 0);
    EXPECT_EQ(Depth(), 0);
}

TEST_F(ProgramRun, KeyboardGsbToAMissingLabelShowsError4) {
    Record("1");
    Press("GSB 7");
    EXPECT_FALSE(Running());
    EXPECT_EQ(ErrorShown(), 4);
    EXPECT_EQ(Read([this] { return s.m_pending; }), 0);
}

TEST_F(ProgramRun, KeyboardRtnWithNothingToReturnToGoesToLineZero) {
    Record("1 2 3");
    Press("g GSB");
    EXPECT_EQ(Line(), 0);
    EXPECT_FALSE(Running());
}

// ----------------------------------------------------- stopping a run by keys

TEST_F(ProgramRun, AnyKeyStopsTheRunAndIsNotPerformed) {
    // 001 LBL A, 002 1, 003 +, 004 GTO A: runs until stopped.
    Record("g GTO A 1 + GTO A");
    Press("GSB A");
    ASSERT_TRUE(Eventually([&] { return host.LinesRun() > 100; }));
    EXPECT_TRUE(Running());
    EXPECT_TRUE(host.InterruptArmed());
    EXPECT_EQ(Display(), " RUNNING  ");
    Press("DEC");
    ASSERT_TRUE(s.WaitForRunEnd(kRunTimeoutMs));
    EXPECT_EQ(host.InterruptedKeys(), 1);
    EXPECT_EQ(Read([this] { return s.m_mode; }), kModeHex);   // DEC never ran
    EXPECT_FALSE(host.InterruptArmed());
    EXPECT_FALSE(Read([this] { return s.m_program.m_stopRequest.load(); }));
    // Stopped between two lines: the pointer is on a line of the loop body.
    const int line = Line();
    EXPECT_GE(line, 2);
    EXPECT_LE(line, 4);
    EXPECT_EQ(ErrorShown(), -1);
    EXPECT_NE(Display(), " RUNNING  ");
    // Keys act normally again.
    Press("DEC");
    EXPECT_EQ(Read([this] { return s.m_mode; }), kModeDec);
}

TEST_F(ProgramRun, RunningDisplayBlinksUntilTheRunEnds) {
    Record("g GTO A 1 + GTO A");
    Press("GSB A");
    ASSERT_TRUE(Eventually([&] { return host.LinesRun() > 10; }));
    EXPECT_EQ(host.timers.PeriodOf(kTimerRunBlink), 320);   // lit for 320 ms first
    ASSERT_TRUE(host.timers.Fire(kTimerRunBlink));
    EXPECT_FALSE(host.lcd.Read().visible);
    EXPECT_EQ(host.timers.PeriodOf(kTimerRunBlink), 160);   // then dark for 160 ms
    ASSERT_TRUE(host.timers.Fire(kTimerRunBlink));
    EXPECT_TRUE(host.lcd.Read().visible);
    EXPECT_EQ(Display(), " RUNNING  ");
    Press("R/S");
    ASSERT_TRUE(s.WaitForRunEnd(kRunTimeoutMs));
    EXPECT_FALSE(host.lcd.Read().running);
    ASSERT_TRUE(host.timers.Fire(kTimerRunBlink));         // a late blink stops blinking
    EXPECT_FALSE(host.timers.IsPending(kTimerRunBlink));
    EXPECT_NE(Display(), " RUNNING  ");
}

TEST_F(ProgramRun, RunStopKeyStopsARun) {
    Record("g GTO A 1 + GTO A");
    Press("GSB A");
    ASSERT_TRUE(Eventually([&] { return host.LinesRun() > 25; }));
    Press("R/S");
    ASSERT_TRUE(s.WaitForRunEnd(kRunTimeoutMs));
    EXPECT_FALSE(Running());
    // A further R/S starts it again from where it stopped.
    Press("R/S");
    EXPECT_TRUE(Running());
    Press("R/S");
    ASSERT_TRUE(s.WaitForRunEnd(kRunTimeoutMs));
    EXPECT_EQ(host.InterruptedKeys(), 2);
}

TEST_F(ProgramRun, ShutdownEndsARunAndLeavesProgramMode) {
    Record("g GTO A 1 + GTO A");
    Press("GSB A");
    ASSERT_TRUE(Eventually([&] { return host.LinesRun() > 25; }));
    const auto start = Clock::now();
    s.Shutdown();
    EXPECT_LT(MsSince(start), 3000);
    EXPECT_FALSE(Running());
    EXPECT_TRUE(s.WaitForRunEnd(0));
    EXPECT_FALSE(Read([this] { return s.m_program.m_shutdown.load(); }));
    // The state is usable afterwards: the loop starts and stops again.
    Press("R/S");
    EXPECT_TRUE(Running());
    Press("R/S");
    ASSERT_TRUE(s.WaitForRunEnd(kRunTimeoutMs));
    // Closing also leaves program mode.
    Press("g R/S");
    ASSERT_TRUE(Read([this] { return s.m_programMode; }));
    s.Shutdown();
    EXPECT_FALSE(Read([this] { return s.m_programMode || s.m_program.m_active; }));
}

TEST_F(ProgramRun, SecondRunStopPressWhileOneIsHandledDoesNothing) {
    Record("1 2");
    Press("GTO . 0 0 0");
    host.OnOwner([this] {
        s.m_runStopGuard = 1;           // an R/S is being handled
        s.RunStop();
        EXPECT_FALSE(s.m_program.m_running);
        EXPECT_EQ(s.m_runStopGuard.load(), 1);
        s.m_runStopGuard = 0;
    });
    Run("R/S");
    EXPECT_EQ(X(), 0x12u);
}

TEST_F(ProgramRun, NoRunStartsWhileStepping) {
    Record("1");
    host.OnOwner([this] {
        s.m_program.m_stepping = true;
        EXPECT_FALSE(s.StartRun());
        s.m_program.m_stepping = false;
        EXPECT_TRUE(s.StartRun());
        EXPECT_FALSE(s.StartRun());      // a runner exists already
    });
    ASSERT_TRUE(s.WaitForRunEnd(kRunTimeoutMs));
}

TEST_F(ProgramRun, RequestStopWithoutARunnerClearsTheRunFlags) {
    host.OnOwner([this] {
        s.m_program.m_running = true;
        s.m_program.m_stopRequest = true;
        s.RequestStop();
        EXPECT_FALSE(s.m_program.m_running);
        EXPECT_FALSE(s.m_program.m_stopRequest);
    });
    EXPECT_FALSE(host.InterruptArmed());
}

// ------------------------------------------------------------------- timings

TEST_F(ProgramRun, NormalSpeedWaitsBeforeTheRunAndAfterEachLine) {
    Record("1 2 3");
    host.OnOwner([this] { s.m_runSpeed.fast = false; });
    Press("GTO . 0 0 0");
    const auto start = Clock::now();
    Run("R/S");
    // 500 ms, then lines 000 to 003 at 100 ms each.
    const int64_t elapsed = MsSince(start);
    EXPECT_GE(elapsed, 880);
    EXPECT_LT(elapsed, 10000);
    EXPECT_EQ(X(), 0x123u);
}

TEST_F(ProgramRun, FastExecutionRunsWithoutTheLineDelay) {
    // 100 passes of a 4-line loop: 400 lines would take 40 s at normal speed.
    Record("g GTO A 1 + g HEX GTO A g GSB");
    Press("DEC 1 0 0 STO SST 0");
    const auto start = Clock::now();
    Run("GSB A");
    EXPECT_EQ(X(), 100u);
    EXPECT_LT(MsSince(start), 10000);
}

TEST_F(ProgramRun, PauseShowsXAndThenRunsOn) {
    Record("g GTO A 1 g X<>Y 2 g GSB");
    const auto start = Clock::now();
    Press("GSB A");
    // During the pause the display shows X, not " RUNNING  ".
    ASSERT_TRUE(Eventually([&] { return !host.lcd.Read().running || !Running(); }));
    EXPECT_TRUE(Running());
    ASSERT_TRUE(s.WaitForRunEnd(kRunTimeoutMs));
    EXPECT_GE(MsSince(start), 1150);
    EXPECT_EQ(X(), 0x12u);               // PSE does not end the number being keyed
    EXPECT_EQ(Read([this] { return s.m_program.m_pauseMs; }), 0);
}

TEST_F(ProgramRun, PauseKeyedAtTheKeyboardPausesTheNextRun) {
    Record("1 2");
    Press("g X<>Y GTO . 0 0 0");
    EXPECT_EQ(Read([this] { return s.m_program.m_pauseMs; }), 1200);
    const auto start = Clock::now();
    Run("R/S");
    EXPECT_GE(MsSince(start), 1150);
    EXPECT_EQ(Read([this] { return s.m_program.m_pauseMs; }), 0);
}

TEST_F(ProgramRun, TimedDisplayHoldsTheRunUntilItEnds) {
    // SHOW DEC in the program: the runner waits for the timed display.
    Record("g GTO A f DEC 1 g GSB");
    Press("GSB A");
    ASSERT_TRUE(Eventually([&] {
        return Read([this] { return s.m_program.m_waitDisplay; }) &&
               host.timers.IsPending(kTimerTimedDisplay) && !host.lcd.Read().running;
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(Running());              // still waiting
    const auto fired = Clock::now();
    ASSERT_TRUE(host.timers.Fire(kTimerTimedDisplay));   // the display ends
    ASSERT_TRUE(s.WaitForRunEnd(kRunTimeoutMs));
    EXPECT_LT(MsSince(fired), 2500);     // woken, not timed out
    EXPECT_EQ(X(), 1u);
    EXPECT_EQ(Line(), 0);
}

TEST_F(ProgramRun, TimedDisplayWaitGivesUpAfterThreeSeconds) {
    Record("g GTO A f DEC 1 g GSB");
    const auto start = Clock::now();
    Run("GSB A");                        // nobody ends the timed display
    EXPECT_GE(MsSince(start), 2900);
    EXPECT_EQ(X(), 1u);
}

// ------------------------------------------------------ single steps in run mode

TEST_F(ProgramRun, SingleStepShowsTheLineWhileHeldAndRunsItOnRelease) {
    // 001 x=0, 002 1, 003 2, 004 3
    Record("g + 1 2 3");
    Press("5 ENTER GTO . 0 0 0");
    host.HoldKey(kKeySst);
    Press("SST");
    EXPECT_EQ(Line(), 1);                // from 000 straight to 001
    EXPECT_EQ(Display(), "001- 43 40");
    EXPECT_TRUE(host.lcd.Read().annunciators[kAnnPrgm]);
    ASSERT_TRUE(host.timers.Fire(kTimerStepHeld));   // still held: the line stays
    EXPECT_TRUE(host.timers.IsPending(kTimerStepHeld));
    EXPECT_EQ(Display(), "001- 43 40");
    EXPECT_EQ(Line(), 1);
    host.ReleaseKey(kKeySst);
    ASSERT_TRUE(host.timers.Fire(kTimerStepHeld));   // released: run the line
    host.Sync();
    EXPECT_EQ(Display(), "       5 H");
    EXPECT_EQ(Line(), 3);                // the false test skipped line 002
    EXPECT_FALSE(Read([this] { return s.m_program.m_stepping.load(); }));
    Press("SST");
    ASSERT_TRUE(host.timers.Fire(kTimerStepHeld));
    host.Sync();
    EXPECT_EQ(X(), 2u);
    EXPECT_EQ(Line(), 4);
    Press("SST");
    ASSERT_TRUE(host.timers.Fire(kTimerStepHeld));
    host.Sync();
    EXPECT_EQ(X(), 0x23u);
    EXPECT_EQ(Line(), 0);                // past the last line: back to 000
}

TEST_F(ProgramRun, SingleStepOfAGotoStopsOnTheLabel) {
    // 001 GTO A, 002 1, 003 LBL A, 004 2
    Record("GTO A 1 g GTO A 2");
    Press("GTO . 0 0 1 SST");
    ASSERT_TRUE(host.timers.Fire(kTimerStepHeld));
    host.Sync();
    EXPECT_EQ(Line(), 3);
    Press("SST");
    ASSERT_TRUE(host.timers.Fire(kTimerStepHeld));
    host.Sync();
    EXPECT_EQ(Line(), 4);
}

TEST_F(ProgramRun, SingleStepOfASubroutineCallStepsIntoIt) {
    // 001 GSB A, 002 1, 003 RTN, 004 LBL A, 005 2, 006 RTN
    Record("GSB A 1 g GSB g GTO A 2 g GSB");
    Press("GTO . 0 0 1");
    for (int expected : {4, 5, 6, 2}) {
        Press("SST");
        ASSERT_TRUE(host.timers.Fire(kTimerStepHeld));
        host.Sync();
        EXPECT_EQ(Line(), expected);
    }
    EXPECT_EQ(Depth(), 0);
    EXPECT_FALSE(Running());
}

TEST_F(ProgramRun, BackStepShowsThePreviousLineAndRunsNothing) {
    Record("1 2 3");
    Press("7 ENTER");
    host.HoldKey(kKeySst);
    Press("g SST");
    EXPECT_EQ(Line(), 2);
    EXPECT_EQ(Display(), "002-     2");
    ASSERT_TRUE(host.timers.Fire(kTimerBackStepHeld));
    EXPECT_TRUE(host.timers.IsPending(kTimerBackStepHeld));
    host.ReleaseKey(kKeySst);
    ASSERT_TRUE(host.timers.Fire(kTimerBackStepHeld));
    host.Sync();
    EXPECT_EQ(Display(), "       7 H");
    EXPECT_EQ(X(), 7u);
    EXPECT_EQ(Line(), 2);
    Press("GTO . 0 0 0 g SST");          // back step at 000: the last line
    EXPECT_EQ(Line(), 3);
}

TEST_F(ProgramRun, StepCommandIsIgnoredDuringARun) {
    Record("g GTO A 1 + GTO A");
    Press("GSB A");
    ASSERT_TRUE(Eventually([&] { return host.LinesRun() > 10; }));
    host.OnOwner([this] {
        s.RunOwnerCommand(OwnerCommand::kExecuteStep);
        EXPECT_FALSE(s.m_program.m_stepping);
    });
    Press("R/S");
    ASSERT_TRUE(s.WaitForRunEnd(kRunTimeoutMs));
}

// ------------------------------------------- the command-line tool's host

class DirectRun : public CalcFixture {
protected:
    DirectRun() { s.m_runSpeed.fast = true; }
};

TEST_F(DirectRun, KeysRunOnTheRunnerThreadUnderTheLock) {
    Press("g R/S g GTO A 1 + g HEX GTO A g GSB g R/S");
    Press("DEC 3 0 0 STO SST 0 GSB A");
    {
        std::lock_guard lk(s.m_lock);
        EXPECT_TRUE(host.interruptArmed);
    }
    ASSERT_TRUE(s.WaitForRunEnd(kRunTimeoutMs));
    EXPECT_EQ(X(), 300u);
    EXPECT_EQ(s.m_program.m_line, 0);
    EXPECT_FALSE(host.interruptArmed);
    EXPECT_EQ(Display(), "     300 D");
}

TEST_F(DirectRun, UnthrottledRunGivesTheSameResult) {
    s.m_runSpeed.throttle = false;
    Press("g R/S g GTO A 1 + g HEX GTO A g GSB g R/S");
    Press("DEC 5 0 0 STO SST 0 GSB A");
    ASSERT_TRUE(s.WaitForRunEnd(kRunTimeoutMs));
    EXPECT_EQ(X(), 500u);
}

TEST_F(DirectRun, StopRequestEndsAnEndlessLoop) {
    Press("g R/S g GTO A 1 + GTO A g R/S GSB A");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    s.RequestStop();
    ASSERT_TRUE(s.WaitForRunEnd(kRunTimeoutMs));
    EXPECT_FALSE(s.m_program.m_running);
    EXPECT_GE(s.m_program.m_line, 2);
    EXPECT_LE(s.m_program.m_line, 4);
}

}  // namespace
}  // namespace vexlo::testing

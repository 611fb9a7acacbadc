// The LCD's timed behaviour with timers fired by hand.
#include <functional>

#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

// Uses the fixture's host, whose timers fire only when a test calls Fire or FireAll, so each timed
// step can be checked.
class LcdModel : public CalcFixture {};

TEST_F(LcdModel, OperationBlanksFor100ms) {
    Press("1 ENTER");
    EXPECT_FALSE(host.lcd.Read().visible);
    // ENTER blanks the LCD and schedules kTimerFlashEnd for 100 ms, and firing that timer lights
    // the LCD again.
    EXPECT_EQ(host.manualTimers.PeriodOf(kTimerFlashEnd), 100);
    host.manualTimers.Fire(kTimerFlashEnd);
    EXPECT_TRUE(host.lcd.Read().visible);
}

TEST_F(LcdModel, DigitsDoNotBlank) {
    // Firing every pending timer first means visibility depends only on the digit keys below.
    host.manualTimers.FireAll();
    Press("1 2");
    EXPECT_TRUE(host.lcd.Read().visible);
}

TEST_F(LcdModel, RunningBlinks320Lit160Dark) {
    host.manualTimers.FireAll();
    {
        std::lock_guard lk(s.m_lock);
        host.lcd.Update(DisplayUpdate::StartRunning);
    }
    auto snap = host.lcd.Read();
    EXPECT_EQ(snap.text, " RUNNING  ");
    EXPECT_TRUE(snap.visible);
    EXPECT_EQ(host.manualTimers.PeriodOf(kTimerRunBlink), 320);
    // Each blink firing reschedules the timer with the other period: 320 while lit, 160 while
    // dark.
    host.manualTimers.Fire(kTimerRunBlink);
    EXPECT_FALSE(host.lcd.Read().visible);
    EXPECT_EQ(host.manualTimers.PeriodOf(kTimerRunBlink), 160);
    host.manualTimers.Fire(kTimerRunBlink);
    EXPECT_TRUE(host.lcd.Read().visible);
    EXPECT_EQ(host.manualTimers.PeriodOf(kTimerRunBlink), 320);
    {
        std::lock_guard lk(s.m_lock);
        host.lcd.Update(DisplayUpdate::StopRunning);
    }
    // After StopRunning, a firing neither blinks nor reschedules, and the LCD shows X again.
    host.manualTimers.Fire(kTimerRunBlink);   // no longer running: nothing
    EXPECT_FALSE(host.manualTimers.IsPending(kTimerRunBlink));
    EXPECT_EQ(host.lcd.Read().text, "       0 H");
}

TEST_F(LcdModel, AnnunciatorsFollowFlagsAndPrefixes) {
    {
        std::lock_guard lk(s.m_lock);
        s.SetFlag(kFlagCarry);
        s.SetFlag(kFlagOutOfRange);
    }
    // The flags were set directly, and the f key's display update brings the annunciators in line
    // with them.
    Press("f");
    auto snap = host.lcd.Read();
    EXPECT_TRUE(snap.annunciators[kAnnF]);
    EXPECT_TRUE(snap.annunciators[kAnnCarry]);
    EXPECT_TRUE(snap.annunciators[kAnnOverflow]);
    EXPECT_FALSE(snap.annunciators[kAnnUser]);
    EXPECT_FALSE(snap.annunciators[kAnnPrgm]);
}

TEST_F(LcdModel, SwitchingOffClearsEverything) {
    // f ON switches off, which blanks the text and every annunciator.
    Press("f ON");
    auto snap = host.lcd.Read();
    EXPECT_EQ(snap.text, "");
    for (bool lit : snap.annunciators) EXPECT_FALSE(lit);
}

TEST_F(LcdModel, ProgramModeRepeatTimersPostCommandsWhileHeld) {
    host.HoldKey(kKeySst);
    {
        std::lock_guard lk(s.m_lock);
        s.m_heldKey = kKeySst;
        // While SST is held, the first repeat fires after 1000 ms and each later one is
        // rescheduled at 600 ms.
        host.lcd.Schedule(kTimerStepRepeat, 1000);
    }
    host.manualTimers.Fire(kTimerStepRepeat);
    EXPECT_EQ(host.manualTimers.PeriodOf(kTimerStepRepeat), 600);
    host.ReleaseKey(kKeySst);
    // Once the key is released, the firing neither reschedules nor keeps the held key, so
    // m_heldKey returns to kNoKey.
    host.manualTimers.Fire(kTimerStepRepeat);
    EXPECT_FALSE(host.manualTimers.IsPending(kTimerStepRepeat));
    EXPECT_EQ(s.m_heldKey, kNoKey);
}

TEST_F(LcdModel, ToggleSeparatorsShowsX) {
    {
        std::lock_guard lk(s.m_lock);
        host.lcd.ToggleSeparators();
    }
    EXPECT_EQ(s.m_pointChar, ',');
    // Toggling through the LCD also shows X again.
    EXPECT_EQ(host.lcd.Read().text, "       0 H");
}


// ------------------------------------------ the display while a program runs

class LcdWhileRunning : public CalcFixture {
protected:
    LcdWhileRunning() {
        host.manualTimers.FireAll();
        // Leaves 34 being keyed in DEC, with the timers fired so that no flash is pending.
        Press("DEC 3 4");
    }
    // Under the state's lock, as the runner holds it.
    void Run(const std::function<void()>& fn) {
        std::lock_guard lk(s.m_lock);
        fn();
    }
    void StartRunning() { Run([&] { host.lcd.Update(DisplayUpdate::StartRunning); }); }
    void StopRunning() { Run([&] { host.lcd.Update(DisplayUpdate::StopRunning); }); }
};

// While running, ShowX keeps the X text of its own moment. Later changes to X, and Refresh,
// neither replace that text nor note any views. Stopping shows 34 even though X now holds 99.
TEST_F(LcdWhileRunning, XAskedForIsTheXOfThatMoment) {
    StartRunning();
    host.ForgetViews();
    Run([&] {
        s.EndEntry();
        s.Update(DisplayUpdate::ShowX);   // 34
        s.X() = 99;                        // changed, not shown
        s.Update(DisplayUpdate::Refresh);
    });
    EXPECT_EQ(Display(), " RUNNING  ");
    EXPECT_EQ(host.Views().views, 0u);   // nothing noted while running
    StopRunning();
    EXPECT_EQ(Display(), "      34 D");
    EXPECT_EQ(s.X(), 99u);
}

TEST_F(LcdWhileRunning, AnErrorSavesTheXOfThatMoment) {
    StartRunning();
    Run([&] {
        s.EndEntry();
        s.Update(DisplayUpdate::ShowX);   // 34
        s.X() = 99;
        s.ShowError(CalcError::kImproperArithmetic);
    });
    StopRunning();
    EXPECT_EQ(Display(), " Error 0  ");
    // The error saves the 34 text put off by ShowX, not the current 99, and the next key clears
    // the error back to that text.
    EXPECT_EQ(host.lcd.Copy().savedText, "      34 D");
    Press("1");   // the key only removes the error: the saved text returns
    EXPECT_EQ(Display(), "      34 D");
}

TEST_F(LcdWhileRunning, MovingTheWindowKeepsTheTextOfTheOldWindow) {
    // 0xFFFF shows as 16 binary ones, which takes windows 0 and 1.
    Press("HEX F F F F BIN");   // 16 ones: two windows of digits
    StartRunning();
    Run([&] {
        s.EndEntry();
        s.Update(DisplayUpdate::ShowX);
        host.lcd.SetWindow(1);
    });
    StopRunning();
    // Moving the window while running does not rebuild the text already put off, so window 0's
    // marker remains. The next ShowX then uses window 1.
    EXPECT_EQ(Display(), "11111111 .B");
    Run([&] { s.Update(DisplayUpdate::ShowX); });
    EXPECT_EQ(Display(), "11111111 B.");
}

TEST_F(LcdWhileRunning, ACopyHasTheTextPutOffAndAReadTheRunningText) {
    Run([&] { s.SetFlag(kFlagCarry); });
    StartRunning();
    Run([&] {
        s.EndEntry();
        s.Update(DisplayUpdate::ShowX);
    });
    // Read gives what is lit, the RUNNING text with no annunciators, while Copy gives the X text
    // waiting to be shown.
    const CLcdModel::Snapshot snap = host.lcd.Read();
    EXPECT_EQ(snap.text, " RUNNING  ");
    for (bool lit : snap.annunciators) EXPECT_FALSE(lit);   // none while running
    EXPECT_EQ(host.lcd.Copy().text, "      34 D");
    StopRunning();
    EXPECT_TRUE(Annunciator(kAnnCarry));
}

TEST_F(LcdWhileRunning, AFloatBeingKeyedShowsAsKeyed) {
    Press("f RCL 2 1 .");
    StartRunning();
    Run([&] {
        s.Digit(5);
        s.X() = 0;   // the entry's own text is taken, not X
    });
    StopRunning();
    // The pending text comes from the keyed entry "1." plus the digit 5, even though X was set to
    // 0.
    EXPECT_EQ(Display(), "1.5");
}
}  // namespace
}  // namespace vexlo::testing

// The LCD's timed behaviour with timers fired by hand.
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

class LcdModel : public CalcFixture {};

TEST_F(LcdModel, OperationBlanksFor100ms) {
    Press("1 ENTER");
    EXPECT_FALSE(host.lcd.Read().visible);
    EXPECT_EQ(host.manualTimers.PeriodOf(kTimerFlashEnd), 100);
    host.manualTimers.Fire(kTimerFlashEnd);
    EXPECT_TRUE(host.lcd.Read().visible);
}

TEST_F(LcdModel, DigitsDoNotBlank) {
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
    Press("f");
    auto snap = host.lcd.Read();
    EXPECT_TRUE(snap.annunciators[kAnnF]);
    EXPECT_TRUE(snap.annunciators[kAnnCarry]);
    EXPECT_TRUE(snap.annunciators[kAnnOverflow]);
    EXPECT_FALSE(snap.annunciators[kAnnUser]);
    EXPECT_FALSE(snap.annunciators[kAnnPrgm]);
}

TEST_F(LcdModel, SwitchingOffClearsEverything) {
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
        host.lcd.Schedule(kTimerStepRepeat, 1000);
    }
    host.manualTimers.Fire(kTimerStepRepeat);
    EXPECT_EQ(host.manualTimers.PeriodOf(kTimerStepRepeat), 600);
    host.ReleaseKey(kKeySst);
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
    EXPECT_EQ(host.lcd.Read().text, "       0 H");
}

}  // namespace
}  // namespace vexlo::testing

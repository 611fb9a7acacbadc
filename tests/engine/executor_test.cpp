// Primary actions, the executor's own instructions, tests and timed displays.
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

class Executor : public CalcFixture {};

// Four values keyed with ENTER between them fill all four stack cells, so the first one, 1, ends
// in the top cell; RDN rotates 4 up there, and g RDN rotates the stack back to where it was.
TEST_F(Executor, StackMoves) {
    Press("1 ENTER 2 ENTER 3 ENTER 4");
    EXPECT_EQ(X(), 4u);
    EXPECT_EQ(T(), 1u);
    Press("RDN");
    EXPECT_EQ(X(), 3u);
    EXPECT_EQ(T(), 4u);
    Press("g RDN");   // R up
    EXPECT_EQ(X(), 4u);
    EXPECT_EQ(T(), 1u);
    Press("X<>Y");
    EXPECT_EQ(X(), 3u);
    EXPECT_EQ(Y(), 4u);
}

// g BSP acts as CLx here: X becomes 0 with stack lift off, so the 7 that follows overwrites that 0
// instead of pushing it, and the 5 below stays where it was.
TEST_F(Executor, ClxLeavesStackLiftDisabled) {
    Press("5 ENTER 6 g BSP");
    EXPECT_EQ(X(), 0u);
    EXPECT_FALSE(s.m_stackLift);
    Press("7");
    EXPECT_EQ(X(), 7u);
    EXPECT_EQ(Y(), 5u);
}

// LastX is set directly so that the recalled value cannot come from a real operation; the recall
// lifts the 1 keyed before it.
TEST_F(Executor, LastXRecallsWithLift) {
    s.m_lastX.m_value = 0x42;
    Press("1 g ENTER");
    EXPECT_EQ(X(), 0x42u);
    EXPECT_EQ(Y(), 1u);
}

// In an integer mode g BIN does no arithmetic: the 3 stays in X, lift stays on and the entry is
// still open, so further digits would extend it.
TEST_F(Executor, ReciprocalInAnIntegerModeOnlyCloses) {
    Press("1 2 ENTER 3");
    Press("g BIN");
    EXPECT_EQ(X(), 3u);
    EXPECT_TRUE(s.m_stackLift);
    EXPECT_TRUE(s.m_entryDone == false);   // the entry was not ended
}

// g X<>Y only records a 1200 ms pause in m_pauseMs; the value in X is untouched.
TEST_F(Executor, PauseOnlyStoresThePause) {
    Press("5 g X<>Y");
    EXPECT_EQ(s.m_program.m_pauseMs, 1200);
    EXPECT_EQ(X(), 5u);
}

// One conditional test: the keys pressed after ON, and whether the last test left m_doNext set.
struct TestCase {
    const char* keys;
    bool result;
};

TEST_F(Executor, ConditionalTests) {
    const TestCase cases[] = {
        {"f 3 F F F F g 2", true},             // unsigned FFFF: x<0 compares sign-extended
        {"f 1 F F F F g +", false},            // one's complement negative zero: x=0 false
        {"f 1 F F F F g .", true},             // x!=0
        {"3 ENTER 5 g 3", true},               // x>y
        {"3 ENTER 5 g 1", false},              // x<=y
        {"5 ENTER 5 g CHS", true},             // x=y
        {"5 ENTER 5 g 0", false},              // x!=y
        {"1 g -", true},                       // x>0
        {"F F F F g -", false},                // -1 in two's complement
    };
    // Each case gets its own CTestHost so that the complement mode, stack and flags of one case
    // cannot leak into the next; the fixture's own calculator is not used here.
    for (const auto& c : cases) {
        CTestHost h;
        PressKeys(h.state, "ON");
        PressKeys(h.state, c.keys);
        EXPECT_EQ(h.state.m_program.m_doNext, c.result) << c.keys;
    }
}

// The conditional test g + leaves the entry open, so the 2 is appended to the 1 and gives 0x12.
TEST_F(Executor, TestDoesNotEndIntegerEntry) {
    Press("1 g + 2");
    EXPECT_EQ(X(), 0x12u);
}

// FFFF in the default 16-bit two's complement reads -1 in signed decimal; SHOW saves hex in
// m_savedMode and arms a 1400 ms timer whose end restores hex.
TEST_F(Executor, ShowDecIsTimedAndRestoresHex) {
    Press("F F F F");
    Press("f DEC");
    EXPECT_EQ(Display(), "      -1 D");
    EXPECT_EQ(s.m_savedMode, kModeHex);
    ASSERT_TRUE(host.manualTimers.IsPending(kTimerTimedDisplay));
    EXPECT_EQ(host.manualTimers.PeriodOf(kTimerTimedDisplay), 1400);
    host.manualTimers.Fire(kTimerTimedDisplay);
    EXPECT_EQ(s.m_mode, kModeHex);
    EXPECT_EQ(Display(), "    FFFF H");
}

// A mode key pressed while SHOW is displayed replaces the mode to restore: 0x17 = 23, shown in
// octal as 27 once the timer fires.
TEST_F(Executor, ModeKeyDuringShowIsKept) {
    Press("1 7 f DEC OCT");
    host.manualTimers.Fire(kTimerTimedDisplay);
    EXPECT_EQ(s.m_mode, kModeOct);
    EXPECT_EQ(Display(), "      27 O");
}

// SHOW of the mode already in use arms no timer and leaves m_savedMode at 0.
TEST_F(Executor, ShowHexInHexOnlyRefreshes) {
    Press("f HEX");
    EXPECT_EQ(s.m_savedMode, 0);
    EXPECT_FALSE(host.manualTimers.IsPending(kTimerTimedDisplay));
}

// While a key is held, the end of the timed display only re-arms the timer; after the release the
// next firing ends the display and clears m_heldKey.
TEST_F(Executor, HeldKeyKeepsTheTimedDisplay) {
    host.HoldKey(kKey0);
    Press("f 0");
    EXPECT_EQ(Display(), "P-0  r-406");
    host.manualTimers.Fire(kTimerTimedDisplay);
    EXPECT_EQ(Display(), "P-0  r-406");
    EXPECT_TRUE(host.manualTimers.IsPending(kTimerTimedDisplay));
    host.ReleaseKey(kKey0);
    host.manualTimers.Fire(kTimerTimedDisplay);
    EXPECT_EQ(Display(), "       0 H");
    EXPECT_EQ(s.m_heldKey, kNoKey);
}

// The status text's last four characters change from 0000 to 1001 after g 4 0 and g 4 3.
TEST_F(Executor, StatusText) {
    Press("f .");
    EXPECT_EQ(Display(), " 2-16-0000");
    host.manualTimers.Fire(kTimerTimedDisplay);
    Press("g 4 0 g 4 3 f .");
    EXPECT_EQ(Display(), " 2-16-1001");
}

// CLEAR PREFIX drops both the pending STO and the f shift, so nothing is stored in register 5.
TEST_F(Executor, ClearPrefixCancelsPendingStoAndShift) {
    Press("5 STO f BSP");
    EXPECT_EQ(s.m_pending, 0);
    EXPECT_FALSE(s.m_fShift);
    EXPECT_EQ(s.m_registers[5].m_value, 0u);
}

// Eleven binary digits do not fit in the eight-digit window, so the window starts at the low end
// and g RCL moves it one digit towards the high end.
TEST_F(Executor, ScrollWindowLeftAndRight) {
    Press("BIN 1 0 1 0 1 0 1 0 1 1");
    EXPECT_EQ(Display(), "10101011 .B");
    Press("g STO");   // <: the window cannot move below the rightmost digits
    EXPECT_EQ(Display(), "10101011 .B");
    Press("g RCL");   // >: one digit towards the high end
    EXPECT_EQ(Display(), "01010101 .B.");
    Press("g STO");
    EXPECT_EQ(Display(), "10101011 .B");
}

TEST_F(Executor, ClearProgramKeyOutsideProgramModeGoesToLineZero) {
    s.m_program.m_line = 0;
    Press("f RDN");
    EXPECT_EQ(s.m_program.m_line, 0);
}

// 1 CHS in two's complement holds all 64 bits set; switching to unsigned reduces it to the 16-bit
// 0xFFFF, that is 65535, and returning to two's complement keeps 0xFFFF.
TEST_F(Executor, ComplementKeysChangeTheHeldForm) {
    Press("DEC 1 CHS");
    EXPECT_EQ(X(), ~uint64_t{0});
    Press("f 3");   // unsigned
    EXPECT_EQ(X(), 0xFFFFu);
    EXPECT_EQ(Display(), "   65535 D");
    Press("f 2 HEX");
    EXPECT_EQ(X(), 0xFFFFu);
}

}  // namespace
}  // namespace vexlo::testing

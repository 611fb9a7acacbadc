// The key entry and the prefix commands, driven from the keys.
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

// The fixture adds nothing; tests use CalcFixture's state s and its Press and display helpers.
class Keys : public CalcFixture {};

TEST_F(Keys, FreshCalculatorShowsZeroInHex) {
    EXPECT_EQ(Display(), "       0 H");
    EXPECT_EQ(s.m_mode, kModeHex);
    EXPECT_EQ(s.m_wordSize, 16);
    EXPECT_EQ(s.m_complement, kTwosComplement);
    EXPECT_EQ(s.m_flags, 0u);
    EXPECT_EQ(s.m_registerCount, 406);
    EXPECT_TRUE(s.m_stackLift);
}

// The fixture starts switched on, so the first ON turns it off and the 5 is dropped.
TEST_F(Keys, OffIgnoresEveryKeyButOn) {
    Press("ON 5");
    EXPECT_FALSE(s.m_on);
    EXPECT_EQ(X(), 0u);
    EXPECT_EQ(Display(), "");
    Press("ON 5");
    EXPECT_EQ(X(), 5u);
}

TEST_F(Keys, AlwaysOnKeepsTheCalculatorOn) {
    s.m_alwaysOn = true;
    Press("ON");
    EXPECT_TRUE(s.m_on);
}

TEST_F(Keys, FlagCommands) {
    struct Case {
        const char* keys;
        uint32_t flags;
        int error;
        uint64_t x;
    };
    const Case cases[] = {
        {"g 4 3", 0x08, -1, 0},      // SF 3
        {"g 4 5 g 5 5", 0, -1, 0},   // SF 5 then CF 5
        {"g 4 7", 0, 1, 0},          // flag 7: Error 1
        {"g 4 A", 0, 1, 0},          // flag A: Error 1
    };
    // Each case gets its own CTestHost switched on with ON, so flags set by one case never reach
    // the next.
    for (const auto& c : cases) {
        CTestHost h;
        PressKeys(h.state, "ON");
        PressKeys(h.state, c.keys);
        EXPECT_EQ(h.state.m_flags, c.flags) << c.keys;
        // m_error holds the shown error number plus one, with 0 meaning none; Error 1 is stored as
        // 2.
        const int shown = h.state.m_error == 0 ? -1 : h.state.m_error - 1;
        EXPECT_EQ(shown, c.error) << c.keys;
        // Whether the command completes or fails, no prefix may stay pending.
        EXPECT_EQ(h.state.m_pending, 0) << c.keys;
    }
}

TEST_F(Keys, FlagCommandCancelledByANonDigitKeyThenKeyActs) {
    // The + cancels the pending flag command and then adds normally, giving 5 + 3 = 8.
    Press("5 ENTER 3 g 4 +");   // SF then + cancels and adds
    EXPECT_EQ(X(), 8u);
    EXPECT_EQ(s.m_flags, 0u);
    EXPECT_EQ(ErrorShown(), -1);
}

TEST_F(Keys, FlagTestWritesTheTestResult) {
    // SF 2 and then a test of flag 2 leaves m_doNext true; flag 1 is clear, so its test leaves it
    // false.
    Press("g 4 2 g 6 2");
    EXPECT_TRUE(s.m_program.m_doNext);
    Press("g 6 1");
    EXPECT_FALSE(s.m_program.m_doNext);
}

TEST_F(Keys, ErrorIsClearedByTheNextKeyOnly) {
    Press("g 4 9");
    EXPECT_EQ(Display(), " Error 1  ");
    Press("7");   // only removes the error
    EXPECT_EQ(ErrorShown(), -1);
    EXPECT_EQ(X(), 0u);
    EXPECT_EQ(Display(), "       0 H");
    Press("7");
    EXPECT_EQ(X(), 7u);
}

TEST_F(Keys, WindowCommand) {
    // Ten binary ones need more digits than fit on the display; window 1 shows the remaining 11,
    // and window 9 is rejected with Error 1.
    Press("BIN 1 1 1 1 1 1 1 1 1 1 f ENTER 1");
    EXPECT_EQ(Display(), "      11 B.");
    Press("f ENTER 9");
    EXPECT_EQ(ErrorShown(), 1);
}

TEST_F(Keys, PrefixesReplaceEachOther) {
    Press("f");
    EXPECT_TRUE(s.m_fShift);
    EXPECT_TRUE(Annunciator(kAnnF));
    Press("g");
    EXPECT_FALSE(s.m_fShift);
    EXPECT_TRUE(s.m_gShift);
    EXPECT_TRUE(Annunciator(kAnnG));
    EXPECT_FALSE(Annunciator(kAnnF));
}

TEST_F(Keys, GtoDotLineEntry) {
    Press("GTO . A");
    EXPECT_EQ(ErrorShown(), 1);
    EXPECT_FALSE(s.m_lineEntry);
    // Two ONs switch the calculator off and on again, giving a clean start for the next entry.
    Press("ON ON");
    Press("GTO . . 5");   // second "." cancels; 5 is then a digit
    EXPECT_FALSE(s.m_lineEntry);
    EXPECT_EQ(X(), 5u);
}

TEST_F(Keys, GtoDotBeyondTheProgramIsError4) {
    Press("GTO . 0 0 7");
    EXPECT_EQ(ErrorShown(), 4);
}

TEST_F(Keys, PressOnClearsAnErrorWhenSwitchingOff) {
    // ON both clears the error and switches off in one press.
    Press("g 4 9 ON");
    EXPECT_FALSE(s.m_on);
    EXPECT_EQ(s.m_error, 0);
}

TEST_F(Keys, MemoryLostShowsPrErrorAndNextKeyClearsIt) {
    Press("1 2 3");
    {
        // MemoryLost runs with m_lock held, and the scope releases the lock before Display is
        // called.
        std::lock_guard lk(s.m_lock);
        s.MemoryLost();
    }
    EXPECT_EQ(Display(), " Pr Error ");
    EXPECT_EQ(X(), 0u);
    // As with other errors, this key only clears Pr Error, so 5 is not entered.
    Press("5");
    EXPECT_EQ(s.m_error, 0);
    EXPECT_EQ(X(), 0u);
}

}  // namespace
}  // namespace vexlo::testing

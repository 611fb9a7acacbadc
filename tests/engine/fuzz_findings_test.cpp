// Faults the fuzz targets found, each kept as the smallest key sequence or
// file that shows it.
#include <gtest/gtest.h>

#include "engine/host.h"
#include "engine/instruction_table.h"
#include "engine/keys.h"
#include "support/calc_fixture.h"

namespace vexlo::testing {
namespace {

class FuzzFindings : public CalcFixture {
protected:
    // An error stays only until the next key. In program mode f and g were
    // offered to the program recorder first, and an error still shown then
    // stayed on, with the half-recorded prefix behind it: the error outlived
    // the key, and the next key was recorded as if the prefix had been
    // pressed. Found by the keystroke fuzzer.
    void PrefixOverErrorInProgramMode(const char* prefix) {
        Press("g R/S GTO . A");   // program mode; GTO "." then A is Error 1
        ASSERT_EQ(ErrorShown(), 1);
        const int lastLine = s.m_program.m_lastLine;
        Press(prefix);
        EXPECT_EQ(ErrorShown(), -1);
        EXPECT_EQ(s.m_pending, 0);
        EXPECT_FALSE(s.m_fShift || s.m_gShift);
        EXPECT_EQ(s.m_program.m_matchKeys, 0) << "the prefix was half recorded under the error";
        // The next key starts an instruction of its own: "+" records "+".
        Press("+");
        EXPECT_EQ(s.m_program.m_lastLine, lastLine + 1);
        const InstructionRow& row = InstructionAt(s.m_program.m_code[lastLine + 1]);
        EXPECT_EQ(row.keyCount, 1);
        EXPECT_EQ(row.keys[0], KeyCode(kKeyAdd));
    }
};

TEST_F(FuzzFindings, FKeyOverAnErrorInProgramModeOnlyRemovesIt) { PrefixOverErrorInProgramMode("f"); }
TEST_F(FuzzFindings, GKeyOverAnErrorInProgramModeOnlyRemovesIt) { PrefixOverErrorInProgramMode("g"); }

// SHOW DEC puts the stack in DEC's normal form for the display; when the
// timed display ends the number mode comes back, and the stack must come
// back to that mode's normal form with it. It stayed sign-extended in HEX.
// Found by the keystroke fuzzer.
TEST_F(FuzzFindings, EndOfShowDecPutsTheStackBackInTheModesNormalForm) {
    Press("HEX F 0 0 0 ENTER");   // F000 is negative in 16-bit two's complement
    Press("f DEC");
    ASSERT_EQ(s.m_mode, kModeDec);
    ASSERT_TRUE(host.manualTimers.Fire(kTimerTimedDisplay));
    EXPECT_EQ(s.m_mode, kModeHex);
    EXPECT_EQ(X(), 0xF000u);
    EXPECT_EQ(Y(), 0xF000u);
}

TEST_F(FuzzFindings, EndOfShowDecInProgramModeLeavesTheStackMasked) {
    Press("HEX F 0 0 0 f DEC g R/S");
    ASSERT_TRUE(host.manualTimers.Fire(kTimerTimedDisplay));
    EXPECT_EQ(s.m_mode, kModeHex);
    EXPECT_EQ(X(), 0xF000u);
}

}  // namespace
}  // namespace vexlo::testing

// The fixture most engine tests use: a switched-on calculator in its factory
// state (HEX, two's complement, word size 16) on a headless host.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/test_host.h"

namespace vexlo::testing {

class CalcFixture : public ::testing::Test {
protected:
    CalcFixture();

    CTestHost host;
    CalcState& s = host.state;

    // Press keys by their legends.
    void Press(std::string_view keys) { PressKeys(s, keys); }
    // The display text as the model holds it (" RUNNING  " while running).
    std::string Display() const { return host.lcd.Read().text; }
    bool Annunciator(int which) const { return host.lcd.Read().annunciators[which]; }
    uint64_t X() const { return s.m_stack[0].m_value; }
    uint64_t Y() const { return s.m_stack[1].m_value; }
    uint64_t Z() const { return s.m_stack[2].m_value; }
    uint64_t T() const { return s.m_stack[3].m_value; }
    uint64_t LastX() const { return s.m_lastX.m_value; }
    bool Flag(int k) const { return (s.m_flags >> k) & 1u; }
    // The error number shown (-1 for none, 9 for " Pr Error ").
    int ErrorShown() const { return s.m_error == 0 ? -1 : (s.m_error == 9 ? 9 : s.m_error - 1); }
};

}  // namespace vexlo::testing

/*
 * Switches the calculator on, under its lock, before each test body.
 */
#include "support/calc_fixture.h"

namespace vexlo::testing {

CalcFixture::CalcFixture() {
    std::lock_guard lk(s.m_lock);
    s.PressOn();
}

}  // namespace vexlo::testing

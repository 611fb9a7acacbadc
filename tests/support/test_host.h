// A headless host for tests: a calculator state with its LCD model, a timer
// service that fires only when the test says so (or a real one), a set of
// held keys, the views' notes read from the state, and queued owner
// commands.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "display/lcd_model.h"
#include "display/timer_service.h"
#include "engine/calc_state.h"

namespace vexlo::testing {

// Timers that fire only through Fire/FireAll: deterministic tests of the
// timed displays.
class CManualTimers : public ITimerService {
public:
    bool AddTimer(int id, IScheduleClient* client, int periodMs, int* outId) override;
    bool IsPending(int id) const;
    int PeriodOf(int id) const;      // the period it was last armed with, -1 if none
    // Fire one pending timer (false when it is not pending).
    bool Fire(int id);
    // Fire every pending timer once, lowest id first (callbacks may re-arm).
    void FireAll();

private:
    struct Pending {
        IScheduleClient* client;
        int periodMs;
    };
    mutable std::mutex m_lock;
    std::map<int, Pending> m_pending;
};

class CTestHost : public ICalcHost, public ILcdOwner {
public:
    // timers == nullptr: use the host's own CManualTimers.
    explicit CTestHost(ITimerService* timers = nullptr);
    ~CTestHost() override;

    CalcState state;
    CManualTimers manualTimers;
    CLcdModel lcd;

    // ICalcHost (the display requests go to lcd directly)
    bool IsKeyDown(int keyIndex) override;
    // Counts the lines runs performed (runner thread, state's lock held).
    bool RunLineExecuted(int line, int row) override;
    void PostCommand(OwnerCommand command) override;
    void RunStateChanged(bool running) override;

    // ILcdOwner
    void Repaint() override {}

    // Test controls.
    void HoldKey(int keyIndex);
    void ReleaseKey(int keyIndex);
    // Run queued owner commands (posted by timer callbacks) under the lock.
    int RunPostedCommands();
    // What the operations noted for the views since ForgetViews (read under
    // the state's lock).
    ViewChange Views() const;
    void ForgetViews();
    bool interruptArmed = false;
    std::atomic<int> linesRun{0};       // lines performed by runs
    // Called for every line a run performs, under the state's lock; return
    // false to end the run there.
    std::function<bool(int line, int row)> onRunLine;

private:
    std::mutex m_hostLock;
    std::set<int> m_heldKeys;
    std::deque<OwnerCommand> m_commands;
};

// Presses keys written as tokens ("DEC 1 2 ENTER 3 0 +") on a state, each
// under the state's lock, as the keypad does. Fails the test on a bad token.
void PressKeys(CalcState& s, std::string_view keys);

}  // namespace vexlo::testing

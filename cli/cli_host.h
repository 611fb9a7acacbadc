// The command-line tool's calculator: a CalcState with its LCD model, a real
// timer service, and the host interface the engine talks to.
//
// The tool's main thread is the owner thread. It presses a key under the
// state's lock and then waits for everything the key set going: a program
// run (the same runner thread and code as in the desktop app), the single
// step that SST performs when the key comes up, and, on request, the end of
// a timed display. While a run is going the main thread only waits, so the
// keys the runner replays are performed at once on the runner's own thread,
// under the state's lock, instead of being handed across; what the
// calculator does with them is the same.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <mutex>

#include "display/lcd_model.h"
#include "display/schedule_thread.h"
#include "display/tracked_timers.h"
#include "engine/calc_state.h"

namespace vexlo::cli {

class CCliHost final : public ICalcHost, public ILcdOwner {
public:
    // Called under the state's lock after a program line has been executed
    // by a run or by SST: the line and the instruction row it held.
    using LineObserver = std::function<void(const CalcState& state, int line, int row)>;

    CCliHost();
    ~CCliHost() override;
    CCliHost(const CCliHost&) = delete;
    CCliHost& operator=(const CCliHost&) = delete;

    CalcState& State() { return m_state; }
    CLcdModel& Lcd() { return m_lcd; }

    void SetLineObserver(LineObserver observer) { m_lineObserver = std::move(observer); }

    // The display window position (8..64) as the state files store it.
    int WindowEnd() const;

    // Presses one key as the keypad does and waits for the run it may start
    // and for the single step SST performs on release. A run that has not
    // ended by maxRun (zero: no limit) is stopped as a key press stops it;
    // returns false then.
    bool Press(int keyIndex, std::chrono::milliseconds maxRun);

    // Waits until the timed displays (MEM, STATUS, SHOW, CLEAR PREFIX) have
    // ended.
    void Settle();

    // Ends a run and stops the timers: the last thing before the host goes.
    void Close();

    // ICalcHost
    void Update(DisplayUpdate kind) override { m_lcd.Update(kind); }
    void SetWindow(int n) override { m_lcd.SetWindow(n); }
    void ScrollWindow(int delta) override { m_lcd.ScrollWindow(delta); }
    void StartBlanking() override { m_lcd.StartBlanking(); }
    void Schedule(int timerId, int periodMs) override { m_lcd.Schedule(timerId, periodMs); }
    bool IsKeyDown(int) override { return false; }   // keys are tapped: down, then up
    void RefreshViews(unsigned, int, int) override {}
    bool PerformKeyAndWait(int keyIndex) override;
    void PostCommand(int command) override;
    void RunStateChanged(bool running) override;

    // ILcdOwner
    void Repaint() override {}

private:
    // Waits for the end of a run; stops it at the deadline. False when it
    // had to be stopped.
    bool WaitForRun(std::chrono::milliseconds maxRun);
    // Lets key-held timers fire and runs the owner commands they post,
    // until none is left. withTimedDisplays: also the timed displays.
    void Drain(bool withTimedDisplays);
    bool RunPostedCommands();

    CScheduleThread m_service;
    CTrackedTimers m_timers;
    CalcState m_state;
    CLcdModel m_lcd;
    LineObserver m_lineObserver;
    bool m_closed = false;

    std::mutex m_commandLock;
    std::deque<int> m_commands;

    // The program line whose keys the runner is replaying (state lock).
    int m_lineKeysLeft = 0;
    int m_traceLine = 0;
    int m_traceRow = 0;
};

}  // namespace vexlo::cli

// Program execution: R/S, the runner thread, subroutines, single steps.
//
// A program runs as if its lines were keyed. The runner thread walks the
// program from the pointer and performs each line itself, under the state's
// lock: from the line's decoded form where the keys' way through the
// sequencer is known in advance, by its keys otherwise (run_lines.cpp).
// Either way the same engine operations run, so a line does exactly what
// its keys do. The calculator's owner is not involved: the display shows
// the running text, and what the lines change for the views is only noted
// in the state (RefreshViews), which the owner reads at its own pace.
//
// Locking: the runner holds m_lock for a slice of lines, up to the pause
// that fast execution makes after every 51st line (or up to each line's
// delay at normal speed), and never while it sleeps. Its one wait for
// another thread, the end of a timed display, is a wait on m_event, which
// releases m_lock. The run flags that other threads test without the lock
// (m_running, m_stopRequest, m_stepping, m_shutdown) are atomics.
//
// The runner's thread object stays in m_thread after the run until the next
// StartRun, WaitForRunEnd or Shutdown (or the state's destructor) joins it:
// by then the thread has done its last act on the record, which is to mark
// the wake event gone under m_lock.
#include <time.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "engine/calc_state.h"
#include "engine/instruction_table.h"
#include "engine/noted_lines.h"

namespace vexlo {

namespace {

using Milliseconds = std::chrono::milliseconds;
using StateLock = std::unique_lock<std::recursive_mutex>;

constexpr int kStartDelayMs = 500;        // before the first line at normal speed
constexpr int kLineDelayMs = 100;         // after each line at normal speed
constexpr int kFastBurstLines = 51;       // fast execution rests after every 51st line
// ... until 5.1 ms after the slice before ended its rest: 10,000 lines a
// second at most, and the window stays responsive.
constexpr std::chrono::nanoseconds kFastSlice = std::chrono::microseconds(5100);
// A runner that fell behind its pace (the machine was busy) catches up by
// resting less, but never makes up more than this: after a longer stall the
// pace starts afresh.
constexpr std::chrono::nanoseconds kFastMaxBacklog = std::chrono::milliseconds(100);
constexpr int kDisplayWaitMs = 3000;      // longest wait for a timed display to end
constexpr int kShutdownWaitMs = 3000;     // longest wait for the runner when closing
constexpr int kHeldPollMs = 120;          // SST and back step held in run mode

constexpr int kMaxReturnDepth = kReturnLevels;

void SleepUnlocked(StateLock& lock, int ms) {
    lock.unlock();
    std::this_thread::sleep_for(Milliseconds(ms));
    lock.lock();
}

// The pace of fast execution: each slice of 51 lines ends at a deadline of
// its own, kFastSlice after the one before, on the monotonic clock, so
// that a late wake-up is not added to the next rest.
class CFastPace {
public:
    CFastPace() { clock_gettime(CLOCK_MONOTONIC, &m_deadline); }
    // Rests, without the lock, until the next slice may begin.
    void RestUnlocked(StateLock& lock) {
        Advance(m_deadline, kFastSlice.count());
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (Nanoseconds(now) - Nanoseconds(m_deadline) > kFastMaxBacklog.count()) m_deadline = now;
        lock.unlock();
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &m_deadline, nullptr) == EINTR) {
        }
        lock.lock();
    }

private:
    static long long Nanoseconds(const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }
    static void Advance(timespec& t, long long ns) {
        const long long sum = Nanoseconds(t) + ns;
        t.tv_sec = static_cast<time_t>(sum / 1000000000LL);
        t.tv_nsec = static_cast<long>(sum % 1000000000LL);
    }
    timespec m_deadline{};
};

// Join a runner thread that has ended. Called under m_lock: a thread whose
// event is gone has already left its last locked stretch, so the join only
// waits for it to return.
void ReapRunner(CProgEntry& p) {
    if (p.m_thread.joinable() && !p.m_eventExists &&
        p.m_thread.get_id() != std::this_thread::get_id())
        p.m_thread.join();
}

}  // namespace

// ---------------------------------------------------------- starting, stopping

void CalcState::RunStop() {
    std::lock_guard lock(m_lock);
    // Only the first of overlapping R/S presses acts.
    if (m_runStopGuard.fetch_add(1) == 0) {
        if (m_program.m_running)
            RequestStop();
        else
            StartRun();
    }
    m_runStopGuard.fetch_sub(1);
}

bool CalcState::StartRun() {
    std::lock_guard lock(m_lock);
    CProgEntry& p = m_program;
    if (p.m_running || p.m_stepping || p.m_eventExists) return false;
    ReapRunner(p);
    if (p.m_thread.joinable()) return false;   // an old runner that cannot be reaped here
    p.m_stopRequest = false;
    p.m_eventExists = true;
    p.m_eventSignalled = false;
    p.m_running = true;
    try {
        // The runner blocks on m_lock until this key has been handled.
        p.m_thread = std::thread([this] { RunnerLoop(); });
    } catch (const std::system_error&) {
        p.m_running = false;
        p.m_eventExists = false;
        return false;
    }
    Host().RunStateChanged(true);
    return true;
}

void CalcState::RequestStop() {
    std::lock_guard lock(m_lock);
    CProgEntry& p = m_program;
    if (p.m_eventExists) {
        p.m_stopRequest = true;
        p.m_eventSignalled = true;   // also ends a wait for a timed display
        p.m_event.notify_all();
    } else {
        p.m_stopRequest = false;
        p.m_running = false;
        Host().RunStateChanged(false);
    }
}

void CalcState::SignalRunner() {
    std::lock_guard lock(m_lock);
    CProgEntry& p = m_program;
    if (!p.m_eventExists) return;
    p.m_eventSignalled = true;
    p.m_event.notify_all();
}

bool CalcState::WaitForRunEnd(int timeoutMs) {
    StateLock lock(m_lock);
    CProgEntry& p = m_program;
    const bool ended = m_runEnded.wait_for(lock, Milliseconds(timeoutMs),
                                           [&p] { return !p.m_eventExists; });
    if (ended) ReapRunner(p);
    return ended;
}

// Closing: end a run (waiting at most 3 s for the runner), leave program
// mode. Call it without holding m_lock: the runner needs the lock to finish.
void CalcState::Shutdown() {
    StateLock lock(m_lock);
    CProgEntry& p = m_program;
    if (p.m_eventExists) {
        p.m_shutdown = true;
        p.m_eventSignalled = true;
        p.m_event.notify_all();
        const bool ended = m_runEnded.wait_for(lock, Milliseconds(kShutdownWaitMs),
                                               [&p] { return !p.m_eventExists; });
        // A runner that did not end keeps the flag and stops when it can.
        if (ended) p.m_shutdown = false;
    }
    ReapRunner(p);
    if (m_programMode) ProgramModeOff();
}

// ------------------------------------------------------------------- runner

void CalcState::ShowRunning(bool on) {
    if (on) {
        Update(DisplayUpdate::StartRunning);
        return;
    }
    // The text and the annunciators come back; the stack the lines left
    // shows in the stack view.
    Update(DisplayUpdate::StopRunning);
    RefreshViews(kViewStack);
}

void CalcState::RunnerLoop() {
    CProgEntry& p = m_program;
    StateLock lock(m_lock);
    ShowRunning(true);
    // A host that wants no word per line is not asked per line.
    const bool reportLines = Host().WantsRunLines();
    if (!m_runSpeed.fast) SleepUnlocked(lock, kStartDelayMs);

    CFastPace pace;
    int burst = 0;
    bool lockWasFree = true;   // another thread may have changed the program
    while (p.m_line <= p.m_lastLine && !p.m_shutdown) {
        if (lockWasFree) {
            p.m_decoded.Update(p.m_code, p.m_lastLine);
            lockWasFree = false;
        }
        const int line = p.m_line;
        if (reportLines) {
            const int row = line >= 0 && line < kProgramLines ? p.m_code[static_cast<size_t>(line)] : 0;
            if (!PerformNotedLine()) PerformRunLine();
            if (!Host().RunLineExecuted(line, row)) break;
        } else if (!PerformNotedLine()) {
            PerformRunLine();
        }
        // An error, or an RTN with nothing to return to, stops the run with
        // the pointer on this line.
        if (m_error != 0 || !p.m_running) break;

        ++p.m_line;
        RefreshViews(kViewProgram, -1, p.m_line);

        if (p.m_pauseMs > 0) [[unlikely]] {
            // PSE: X shows for the pause, then " RUNNING  " again.
            ShowRunning(false);
            SleepUnlocked(lock, p.m_pauseMs);
            ShowRunning(true);
            p.m_pauseMs = 0;
            lockWasFree = true;
        }
        if (p.m_waitDisplay) [[unlikely]] {
            // SHOW, MEM, STATUS or CLEAR PREFIX: let the timed display show
            // until its end wakes us (or a stop, or 3 s pass).
            ShowRunning(false);
            p.m_event.wait_for(lock, Milliseconds(kDisplayWaitMs), [&p] { return p.m_eventSignalled; });
            p.m_eventSignalled = false;
            p.m_waitDisplay = false;
            ShowRunning(true);
            lockWasFree = true;
        }
        if (p.m_running) {
            // A test that came out false skips the next line.
            if (!p.m_doNext) {
                ++p.m_line;
                RefreshViews(kViewProgram, -1, p.m_line);
            }
            p.m_doNext = true;
        }
        if (p.m_stopRequest) break;

        if (!m_runSpeed.fast) {
            HandOverNotedX();
            SleepUnlocked(lock, kLineDelayMs);
            lockWasFree = true;
        } else if (++burst >= kFastBurstLines) {
            // The end of a slice: the lock is let go, the display has what
            // the lines showed.
            burst = 0;
            HandOverNotedX();
            if (m_runSpeed.throttle) {
                pace.RestUnlocked(lock);
            } else {
                lock.unlock();
                lock.lock();
            }
            lockWasFree = true;
        }
    }

    // End of the run. The display text is left as the lines made it (an
    // error stays shown); the annunciators and the views come back.
    if (p.m_line > p.m_lastLine) {
        p.m_line = 0;
        RefreshViews(kViewProgram, -1, 0);
        RefreshProgramDisplay();
    }
    ShowRunning(false);
    Host().RunStateChanged(false);
    p.m_stopRequest = false;
    p.m_running = false;
    // The runner forgets itself: its event goes, and whoever waits for the
    // end may now reap the thread. Releasing m_lock is its last act.
    p.m_eventExists = false;
    p.m_eventSignalled = false;
    m_runEnded.notify_all();
}

void CalcState::ExecuteLine() {
    std::lock_guard lock(m_lock);
    const int line = m_program.m_line;
    if (line >= 0 && line < kProgramLines) PerformLineKeys(m_program.m_code[static_cast<size_t>(line)]);
}

// ---------------------------------------------------------------- subroutines

bool CalcState::CallLabel(int labelKeyIndex) {
    CProgEntry& p = m_program;
    if (p.m_running || p.m_stepping) {
        ++p.m_returnDepth;
        if (p.m_returnDepth > kMaxReturnDepth) {
            p.m_returnDepth = kMaxReturnDepth;
            m_pending = 0;
            m_pendingDot = false;
            ShowError(CalcError::kSubroutineDepth);
            return false;
        }
        // The GSB's own line: RTN comes back here and the run goes on after it.
        p.m_returnLines[p.m_returnDepth] = static_cast<uint8_t>(p.m_line);
        if (FindLabel(labelKeyIndex)) {
            m_pending = 0;
            m_pendingDot = false;
            return true;
        }
        --p.m_returnDepth;
        m_pending = 0;
        m_pendingDot = false;
        ShowError(CalcError::kNoSuchLine);
        return false;
    }
    // GSB from the keyboard runs the program from the label; no return line.
    if (!FindLabel(labelKeyIndex)) {
        m_pending = 0;
        m_pendingDot = false;
        ShowError(CalcError::kNoSuchLine);
        return false;
    }
    // The GSB is complete: the run must not meet it still pending.
    m_pending = 0;
    m_pendingDot = false;
    return StartRun();
}

bool CalcState::Return() {
    CProgEntry& p = m_program;
    const int depth = p.m_returnDepth;
    const int target = depth > 0 && depth <= kMaxReturnDepth ? p.m_returnLines[depth] : 0;
    if (depth > 0) --p.m_returnDepth;
    if (target != 0) {
        if (target < kProgramLines && target <= p.m_lastLine) {
            p.m_line = target;
            RefreshViews(kViewProgram, -1, target);
            RefreshProgramDisplay();
        }
        return true;
    }
    if (p.m_returnDepth != 0) return true;
    // RTN with nothing to return to: a running program stops at line 000.
    if (p.m_running) {
        p.m_stopRequest = false;
        p.m_running = false;
        Host().RunStateChanged(false);
    }
    p.m_line = 0;
    RefreshViews(kViewProgram, -1, 0);
    RefreshProgramDisplay();
    return false;
}

// -------------------------------------------------------- single steps (run mode)

// SST outside program mode: show the line while the key is held; the LCD's
// timer posts OwnerCommand::kExecuteStep once it is released.
void CalcState::SingleStep() {
    CProgEntry& p = m_program;
    m_showLine = true;
    if (p.m_line > p.m_lastLine) GotoLine(0);
    if (p.m_line == 0 && p.m_lastLine > 0) {
        p.m_line = 1;
        RefreshViews(kViewProgram, -1, 1);
    }
    ResetWindow();
    Update(DisplayUpdate::SaveAndShowProgramLine);
    m_heldKey = kKeySst;
    ScheduleTimer(kTimerStepHeld, kHeldPollMs);
    m_showLine = false;
}

void CalcState::ExecuteStep() {
    std::lock_guard lock(m_lock);
    CProgEntry& p = m_program;
    p.m_stepping = true;
    ExecuteLine();
    if (m_error == 0) {
        ++p.m_line;
        RefreshViews(kViewProgram, -1, p.m_line);
        if (!p.m_doNext) {
            ++p.m_line;
            RefreshViews(kViewProgram, -1, p.m_line);
            if (p.m_line > p.m_lastLine) {
                p.m_line = 0;
                RefreshProgramDisplay();
            }
        }
        p.m_doNext = true;
        if (p.m_line > p.m_lastLine) {
            p.m_line = 0;
            RefreshViews(kViewProgram, -1, 0);
        }
    }
    p.m_stepping = false;
}

// Back step outside program mode: show the previous line while the key is
// held; nothing is executed.
void CalcState::BackStepRun() {
    StepBack();
    ResetWindow();
    Update(DisplayUpdate::SaveAndShowProgramLine);
    m_heldKey = kKeySst;
    ScheduleTimer(kTimerBackStepHeld, kHeldPollMs);
}

void CalcState::RunOwnerCommand(OwnerCommand command) {
    std::lock_guard lock(m_lock);
    switch (command) {
        case OwnerCommand::kExecuteStep:
            // Never a step in the middle of a run.
            if (!m_program.m_running && !m_program.m_eventExists) ExecuteStep();
            break;
        case OwnerCommand::kStepForward:
            if (m_programMode) StepForward();
            break;
        case OwnerCommand::kStepBack:
            if (m_programMode) StepBack();
            break;
    }
}

}  // namespace vexlo

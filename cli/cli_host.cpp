#include "cli/cli_host.h"

#include <algorithm>

#include "engine/instruction_table.h"
#include "engine/keys.h"

namespace vexlo::cli {
namespace {

using Milliseconds = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// How long the tool waits for a stopped run to wind down (a PSE in the
// stopped line lasts 1.2 s), and at most for a timer to come to rest.
constexpr Milliseconds kStopWait{5000};
constexpr Milliseconds kTimerWait{10000};
// The longest single wait for a run; the deadline is checked in between.
constexpr Milliseconds kRunWaitSlice{1000};

// How many keys the runner replays for an instruction row: its key codes up
// to the first code that names no key (the runner ends the line there).
int ReplayedKeyCount(int row) {
    const InstructionRow& r = InstructionAt(row);
    int count = 0;
    while (count < r.keyCount && KeyIndexOf(r.keys[count]) >= 0) ++count;
    return count;
}

}  // namespace

// ------------------------------------------------------------------ CCliHost

CCliHost::CCliHost() : m_timers(m_service), m_state(nullptr), m_lcd(m_state, &m_timers, *this) {
    m_state.SetHost(this);
    m_service.Start();
}

CCliHost::~CCliHost() {
    Close();
    m_state.SetHost(nullptr);
}

void CCliHost::Close() {
    if (m_closed) return;
    m_closed = true;
    // As the window does when it closes: end a run, leave program mode.
    m_state.Shutdown();
    // No timer callback may outlive the LCD model.
    m_service.Stop();
}

int CCliHost::WindowEnd() const { return m_lcd.Copy().windowEnd; }

bool CCliHost::Press(int keyIndex, std::chrono::milliseconds maxRun) {
    {
        std::lock_guard lk(m_state.m_lock);
        m_state.PerformKey(keyIndex);
    }
    const bool ended = WaitForRun(maxRun);
    Drain(false);
    return ended;
}

void CCliHost::Settle() { Drain(true); }

bool CCliHost::WaitForRun(std::chrono::milliseconds maxRun) {
    const bool limited = maxRun.count() > 0;
    const auto deadline = Clock::now() + maxRun;
    for (;;) {
        Milliseconds slice = kRunWaitSlice;
        if (limited) {
            const auto left = std::chrono::ceil<Milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            slice = std::min(slice, left);
        }
        if (m_state.WaitForRunEnd(static_cast<int>(slice.count()))) return true;
    }
    {
        // Stop it as a key pressed during the run does.
        std::lock_guard lk(m_state.m_lock);
        if (!m_state.m_program.m_eventExists) return true;   // it has just ended
        m_state.RequestStop();
    }
    m_state.WaitForRunEnd(static_cast<int>(kStopWait.count()));
    return false;
}

void CCliHost::Drain(bool withTimedDisplays) {
    // Each round lets the key-held timers (SST and back step in run mode)
    // find the key up and post their command; a posted single step may set
    // new timers going, hence the rounds.
    for (int round = 0; round < 64; ++round) {
        if (withTimedDisplays)
            m_timers.WaitUntilIdle({kTimerTimedDisplay, kTimerBackStepHeld, kTimerStepHeld}, kTimerWait);
        else
            m_timers.WaitUntilIdle({kTimerBackStepHeld, kTimerStepHeld}, kTimerWait);
        if (!RunPostedCommands()) return;
    }
}

bool CCliHost::RunPostedCommands() {
    std::deque<int> commands;
    {
        std::lock_guard lk(m_commandLock);
        commands.swap(m_commands);
    }
    for (const int command : commands) {
        std::lock_guard lk(m_state.m_lock);
        const CProgEntry& p = m_state.m_program;
        const bool steps = command == kCommandExecuteStep && !p.m_running && !p.m_eventExists;
        const int line = p.m_line;
        const int row = line >= 0 && line < kProgramLines ? p.m_code[line] : 0;
        m_state.OwnerCommand(command);
        if (steps && m_lineObserver) m_lineObserver(m_state, line, row);
    }
    return !commands.empty();
}

bool CCliHost::PerformKeyAndWait(int keyIndex) {
    // The main thread is waiting for the run to end, so the key is handled
    // here, on the runner's thread, under the lock, as the owner would.
    std::lock_guard lk(m_state.m_lock);
    if (m_lineKeysLeft == 0) {
        const CProgEntry& p = m_state.m_program;
        m_traceLine = p.m_line;
        m_traceRow = p.m_line >= 0 && p.m_line < kProgramLines ? p.m_code[p.m_line] : 0;
        m_lineKeysLeft = std::max(1, ReplayedKeyCount(m_traceRow));
    }
    m_state.PerformKey(keyIndex);
    if (--m_lineKeysLeft == 0 && m_lineObserver) m_lineObserver(m_state, m_traceLine, m_traceRow);
    return true;
}

void CCliHost::PostCommand(int command) {
    std::lock_guard lk(m_commandLock);
    m_commands.push_back(command);
}

void CCliHost::RunStateChanged(bool running) {
    // Always called under the state's lock. A new run starts a new line.
    if (running) m_lineKeysLeft = 0;
}

}  // namespace vexlo::cli

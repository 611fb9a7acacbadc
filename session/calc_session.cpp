#include "session/calc_session.h"

#include <algorithm>
#include <utility>

#include "engine/instruction_table.h"

namespace vexlo {

namespace {

using Milliseconds = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// How long a press waits for a stopped run to wind down (a PSE in the
// stopped line lasts 1.2 s), and at most for a timer to come to rest.
constexpr Milliseconds kStopWait{5000};
constexpr Milliseconds kTimerWait{10000};
// The longest single wait for a run: the deadline is checked and the
// observers are told in between.
constexpr Milliseconds kRunWaitSlice = CCalcSession::kRunPublishMs;
// A posted single step may set new key-held timers going: at most this
// many rounds of waiting for them.
constexpr int kDrainRounds = 64;
// The close waits in rounds of the runner's own limit for a run to end.
constexpr int kRunEndWaitMs = 3000;
constexpr int kRunEndRounds = 3;

}  // namespace

CCalcSession::CCalcSession(const SessionConfig& config)
    : m_ownTimers(config.timers ? nullptr : std::make_unique<CScheduleThread>()),
      m_service(config.timers ? config.timers : m_ownTimers.get()),
      m_timers(*m_service, /*startWithFirstTimer=*/config.timers == nullptr),
      m_state(nullptr, nullptr),
      m_lcd(m_state, &m_timers, *this),
      m_hasWorker(config.worker) {
    for (auto& held : m_keyHeld) held = false;
    m_lcd.SetBlanking(config.blanking);
    m_state.SetHost(this);
    m_state.SetDisplay(&m_lcd);
    if (m_hasWorker) m_worker = std::thread([this] { WorkerLoop(); });
}

CCalcSession::~CCalcSession() {
    Close();
    m_state.SetHost(nullptr);
    m_state.SetDisplay(nullptr);
}

int CCalcSession::WindowEnd() const { return m_lcd.Copy().windowEnd; }

// ------------------------------------------------------------------ the queue

void CCalcSession::Post(Job job, bool mayRunHere) {
    std::unique_lock queue(m_queueLock);
    if (m_closing) return;   // nothing new once the close has begun
    m_jobs.push_back({std::move(job), mayRunHere, false});
    // Another thread has the turn (or the worker is about to take it): the
    // job waits behind what is there.
    if (m_turnTaken || (m_hasWorker && m_jobs.size() > 1) || (m_hasWorker && !mayRunHere)) {
        m_queueChanged.notify_all();
        return;
    }
    // The turn is free: this thread takes it and runs what is queued, in
    // order (with a worker, that is only this job).
    m_turnTaken = true;
    m_turnHolder = std::this_thread::get_id();
    while (!m_jobs.empty()) {
        if (m_hasWorker && !m_jobs.front().mayRunHere) break;   // the worker's
        QueuedJob next = std::move(m_jobs.front());
        m_jobs.pop_front();
        queue.unlock();
        RunJob(next.job);
        queue.lock();
        if (m_hasWorker) break;   // anything posted meanwhile is the worker's
    }
    m_turnTaken = false;
    m_queueChanged.notify_all();
    queue.unlock();
    Publish();
}

void CCalcSession::PostAfterTyping(Job job) {
    if (!m_hasWorker) {
        Post(std::move(job), true);
        return;
    }
    std::lock_guard queue(m_queueLock);
    if (m_closing) return;
    m_jobs.push_back({std::move(job), false, false, true});
    m_queueChanged.notify_all();
}

std::deque<CCalcSession::QueuedJob>::iterator CCalcSession::NextJob(Clock::duration& restLeft) {
    restLeft = Clock::duration::zero();
    const auto sinceTyped = Clock::now() - Clock::time_point(Clock::duration(m_lastTyped.load()));
    const bool rested = sinceTyped >= kTypingPause;
    for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
        if (!it->afterTyping || rested) return it;
        // A job from outside waits; what the user typed may go first.
        restLeft = kTypingPause - sinceTyped;
    }
    return m_jobs.end();
}

void CCalcSession::RunJob(Job& job) {
    if (job) job(*this);
}

void CCalcSession::WorkerLoop() {
    std::unique_lock queue(m_queueLock);
    auto lastRunPublish = Clock::now();
    for (;;) {
        Clock::duration restLeft{};
        const bool ready = m_stopWorker || m_publishWanted || (!m_turnTaken && NextJob(restLeft) != m_jobs.end());
        if (!ready) {
            // While a program runs the views are told at their pace; a job
            // from outside waits for the keyboard to rest. Whatever wakes
            // the worker, all of this is weighed again: a job that found
            // the turn taken learns how long to wait once it is free.
            Clock::duration wait = Clock::duration::max();
            if (m_running.load()) wait = kRunPublishMs;
            if (restLeft > Clock::duration::zero()) wait = std::min(wait, restLeft);
            if (wait == Clock::duration::max())
                m_queueChanged.wait(queue);
            else
                m_queueChanged.wait_for(queue, wait);
        }
        if (m_stopWorker) return;

        bool publish = std::exchange(m_publishWanted, false);
        auto next = m_turnTaken ? m_jobs.end() : NextJob(restLeft);
        if (next != m_jobs.end()) {
            QueuedJob job = std::move(*next);
            m_jobs.erase(next);
            m_turnTaken = true;
            m_turnHolder = std::this_thread::get_id();
            queue.unlock();
            RunJob(job.job);
            queue.lock();
            m_turnTaken = false;
            m_queueChanged.notify_all();
            publish = true;
        }
        // While a program runs the views follow it at their pace.
        if (m_running.load()) {
            const auto now = Clock::now();
            if (now - lastRunPublish < kRunPublishMs) continue;
            lastRunPublish = now;
            publish = true;
        }
        if (!publish) continue;
        queue.unlock();
        Publish();
        queue.lock();
    }
}

bool CCalcSession::TypeKey(int keyIndex) {
    m_lastTyped = Clock::now().time_since_epoch().count();
    if (StopRun()) return true;
    Post([keyIndex](CCalcSession& session) { session.PressKey(keyIndex); });
    return false;
}

bool CCalcSession::StopRun() {
    if (!m_running.load()) return false;
    m_state.RequestStop();
    return true;
}

void CCalcSession::SetKeyHeld(int keyIndex, bool held) {
    if (keyIndex >= 0 && keyIndex < kKeyCount) m_keyHeld[static_cast<size_t>(keyIndex)] = held;
}

bool CCalcSession::WaitIdle(Milliseconds timeout) {
    if (!m_hasWorker) {
        Drain();
        return true;
    }
    std::unique_lock queue(m_queueLock);
    return m_queueChanged.wait_for(queue, timeout, [this] { return !m_turnTaken && m_jobs.empty(); });
}

void CCalcSession::Drain() {
    std::unique_lock queue(m_queueLock);
    if (m_turnTaken) return;
    m_turnTaken = true;
    m_turnHolder = std::this_thread::get_id();
    while (!m_jobs.empty()) {
        QueuedJob next = std::move(m_jobs.front());
        m_jobs.pop_front();
        queue.unlock();
        RunJob(next.job);
        queue.lock();
    }
    m_turnTaken = false;
    m_queueChanged.notify_all();
    queue.unlock();
    Publish();
}

// ------------------------------------------------------------- inside a job

void CCalcSession::PressKey(int keyIndex) {
    std::lock_guard lock(m_state.m_lock);
    m_state.PerformKey(keyIndex);
}

bool CCalcSession::PressAndWait(int keyIndex, Milliseconds maxRun) {
    bool runGoing = false;
    {
        std::lock_guard lock(m_state.m_lock);
        m_state.PerformKey(keyIndex);
        runGoing = m_state.m_program.m_eventExists;
    }
    const bool ended = !runGoing || WaitForRun(maxRun);
    DrainTimers(false);
    return ended;
}

void CCalcSession::Settle() { DrainTimers(true); }

bool CCalcSession::TimersIdle(bool withTimedDisplays) {
    constexpr Milliseconds kNoWait{0};
    if (withTimedDisplays)
        return m_timers.WaitUntilIdle({kTimerTimedDisplay, kTimerBackStepHeld, kTimerStepHeld}, kNoWait);
    return m_timers.WaitUntilIdle({kTimerBackStepHeld, kTimerStepHeld}, kNoWait);
}

bool CCalcSession::WaitForRun(Milliseconds maxRun) {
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
        // The views follow a run this job started as they follow any run.
        Publish();
    }
    {
        // Stopped as a key pressed during the run stops it.
        std::lock_guard lock(m_state.m_lock);
        if (!m_state.m_program.m_eventExists) return true;   // it has just ended
        m_state.RequestStop();
    }
    m_state.WaitForRunEnd(static_cast<int>(kStopWait.count()));
    return false;
}

void CCalcSession::DrainTimers(bool withTimedDisplays) {
    // Each round lets the key-held timers (SST and back step in run mode)
    // find the key up and post their command; a posted single step may set
    // new timers going, hence the rounds.
    for (int round = 0; round < kDrainRounds; ++round) {
        if (withTimedDisplays)
            m_timers.WaitUntilIdle({kTimerTimedDisplay, kTimerBackStepHeld, kTimerStepHeld}, kTimerWait);
        else
            m_timers.WaitUntilIdle({kTimerBackStepHeld, kTimerStepHeld}, kTimerWait);
        if (!RunOwnerCommands()) return;
    }
}

bool CCalcSession::RunOwnerCommands() {
    std::vector<QueuedJob> commands;
    {
        std::lock_guard queue(m_queueLock);
        for (auto it = m_jobs.begin(); it != m_jobs.end();) {
            if (it->ownerCommand) {
                commands.push_back(std::move(*it));
                it = m_jobs.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (QueuedJob& command : commands) RunJob(command.job);
    return !commands.empty();
}

void CCalcSession::SetRunSpeed(RunSpeed speed) {
    std::lock_guard lock(m_state.m_lock);
    m_state.m_runSpeed = speed;
}

void CCalcSession::SetLineObserver(LineObserver observer) {
    std::lock_guard lock(m_state.m_lock);
    m_lineObserver = std::move(observer);
}

// ---------------------------------------------------------------- the host

bool CCalcSession::IsKeyDown(int keyIndex) { return IsKeyHeld(keyIndex); }

bool CCalcSession::RunLineExecuted(int line, int row) {
    if (m_lineObserver) m_lineObserver(m_state, line, row);
    return true;
}

// Asked under the state's lock when a run starts: only a trace wants a
// word per line.
bool CCalcSession::WantsRunLines() const { return static_cast<bool>(m_lineObserver); }

void CCalcSession::PostCommand(OwnerCommand command) {
    Job job = [command](CCalcSession& session) {
        std::lock_guard lock(session.m_state.m_lock);
        const CProgEntry& p = session.m_state.m_program;
        const bool steps = command == OwnerCommand::kExecuteStep && !p.m_running && !p.m_eventExists;
        const int line = p.m_line;
        const int row = line >= 0 && line < kProgramLines ? p.m_code[static_cast<size_t>(line)] : 0;
        session.m_state.RunOwnerCommand(command);
        if (steps && session.m_lineObserver) session.m_lineObserver(session.m_state, line, row);
    };
    // Called by the timer thread with the state's lock held: the queue's
    // lock may be taken under it (never the other way round).
    std::lock_guard queue(m_queueLock);
    if (m_closing) return;
    m_jobs.push_back({std::move(job), false, true});
    m_queueChanged.notify_all();
}

void CCalcSession::RunStateChanged(bool running) {
    m_running = running;
    for (ISessionObserver* observer : Observers()) observer->RunningChanged(running);
    RequestPublish();
}

void CCalcSession::Repaint() {
    for (ISessionObserver* observer : Observers()) observer->DisplayChanged();
    RequestPublish();
}

void CCalcSession::RequestPublish() {
    if (!m_hasWorker) return;
    std::lock_guard queue(m_queueLock);
    // A job's own changes are told when it ends.
    if (m_turnTaken) return;
    m_publishWanted = true;
    m_queueChanged.notify_all();
}

// --------------------------------------------------------------- observers

void CCalcSession::AddObserver(ISessionObserver* observer) {
    std::lock_guard lock(m_observerLock);
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CCalcSession::RemoveObserver(ISessionObserver* observer) {
    std::lock_guard lock(m_observerLock);
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

std::vector<ISessionObserver*> CCalcSession::Observers() const {
    std::lock_guard lock(m_observerLock);
    return m_observers;
}

void CCalcSession::Publish() {
    std::lock_guard publishing(m_publishLock);
    SessionChange change;
    {
        std::lock_guard lock(m_state.m_lock);
        const ViewChange noted = m_state.TakeViewChange();
        const CProgEntry& p = m_state.m_program;
        Fingerprint now;
        for (size_t i = 0; i < now.stack.size(); ++i) now.stack[i] = m_state.m_stack[i].m_value;
        now.lastX = m_state.m_lastX.m_value;
        now.index = m_state.m_index.m_value;
        now.indexExtension = m_state.m_index.m_extension;
        now.flags = m_state.m_flags;
        now.line = p.m_line;
        now.mode = m_state.m_mode;
        now.error = m_state.m_error;
        change.views = noted.views;
        change.selectRegister = noted.selectRegister;
        change.selectLine = noted.selectLine;
        change.running = p.m_running.load();
        // While a program runs the display shows RUNNING and notes nothing
        // for the stack view: what the lines did shows in the views all the
        // same.
        if (change.running && now != m_published) change.views |= kViewStack;
        m_published = now;
    }
    if (change.views == 0 && change.selectRegister < 0 && change.selectLine < 0) return;
    for (ISessionObserver* observer : Observers()) observer->StateChanged(change);
}

// ------------------------------------------------------------------- close

void CCalcSession::Close() {
    {
        std::lock_guard queue(m_queueLock);
        if (m_closed) return;
        m_closed = true;
        m_closing = true;
        m_jobs.clear();
    }
    // A run ends after the line it is on; a job waiting for it goes on to
    // see Closing() and stops pressing keys.
    m_state.Shutdown();
    for (int round = 0; round < kRunEndRounds; ++round)
        if (m_state.WaitForRunEnd(kRunEndWaitMs)) break;
    {
        std::unique_lock queue(m_queueLock);
        m_queueChanged.wait_for(queue, Milliseconds(kRunEndWaitMs), [this] { return !m_turnTaken; });
        m_stopWorker = true;
        m_queueChanged.notify_all();
    }
    if (m_worker.joinable()) m_worker.join();
    // No timer callback may reach the LCD model once it is gone.
    m_service->Stop();
}

}  // namespace vexlo

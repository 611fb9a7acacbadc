// The one-shot timer service's table and worker thread.
#include "display/schedule_thread.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <new>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vexlo {

namespace {

// Signed distance from tick `from` to tick `to`: right across the 32-bit
// wrap as long as the two are less than about 24.8 days apart.
int32_t TicksUntil(uint32_t to, uint32_t from) {
    return static_cast<int32_t>(to - from);
}

}  // namespace

// Everything the worker thread touches. The worker holds its own reference,
// so a worker that Stop had to give up on can finish after the service object
// is gone without touching freed memory.
struct CScheduleThread::Shared {
    // Around the table and every field here. Reentrant so that a client may
    // call back into the service from anything it runs under this lock.
    std::recursive_mutex m_lock;
    // The wake event: m_wake is an auto-reset flag, set whenever the table
    // changes or the worker must stop, and cleared by the worker each time it
    // looks at the table afresh.
    std::condition_variable_any m_wakeEvent;
    bool m_wake = false;
    // Number of the worker allowed to run. Start and Stop both change it, so
    // a worker whose number is stale quits at its next look.
    uint64_t m_run = 0;
    uint64_t m_sweeps = 0;
    // Pending timers by id. The calculator never has more than seven.
    std::unordered_map<int, std::unique_ptr<Timer>> m_timers;

    Shared() { m_timers.reserve(8); }

    // Under m_lock.
    void Signal() {
        m_wake = true;
        m_wakeEvent.notify_all();
    }

    // Under m_lock: timer `t` now falls due periodMs after `now`.
    void ReArm(Timer& t, uint32_t now, int32_t periodMs) {
        const uint32_t dueTick = now + static_cast<uint32_t>(periodMs);
        if (dueTick == t.dueTick) {
            return;  // nothing changes: no need to wake the worker
        }
        t.periodMs = periodMs;
        t.dueTick = dueTick;
        Signal();
    }
};

CScheduleThread::CScheduleThread(int stopWaitMs)
    : m_stopWaitMs(std::max(stopWaitMs, 0)), m_shared(std::make_shared<Shared>()) {}

CScheduleThread::~CScheduleThread() {
    Stop();
}

uint32_t CScheduleThread::TickCount() {
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch());
    return static_cast<uint32_t>(ms.count());  // keep the low 32 bits: wraps
}

bool CScheduleThread::Start() {
    std::lock_guard control(m_controlLock);
    if (m_thread.joinable()) {
        return false;
    }
    uint64_t run = 0;
    {
        std::lock_guard lock(m_shared->m_lock);
        run = ++m_shared->m_run;
        m_shared->m_wake = false;  // a fresh event starts not signalled
    }
    std::promise<void> ended;
    std::future<void> endedFuture = ended.get_future();
    try {
        m_thread = std::thread(&CScheduleThread::WorkerMain, m_shared, run, std::move(ended));
    } catch (const std::system_error&) {
        return false;
    }
    m_workerEnded = std::move(endedFuture);
    m_started = true;
    return true;
}

void CScheduleThread::Stop() {
    std::lock_guard control(m_controlLock);
    if (!m_thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(m_shared->m_lock);
        ++m_shared->m_run;  // the worker's number is stale now: it quits
        m_shared->Signal();
    }
    // A callback that stops the service runs on the worker: it cannot wait
    // for itself, and the worker quits as soon as that callback returns.
    const bool onWorker = m_thread.get_id() == std::this_thread::get_id();
    if (!onWorker &&
        m_workerEnded.wait_for(std::chrono::milliseconds(m_stopWaitMs)) == std::future_status::ready) {
        m_thread.join();
    } else {
        // Stuck in a callback (or we are that callback). The worker keeps
        // its own reference to the shared block and calls no other client
        // once it sees it must quit, so letting it go is safe for us.
        m_thread.detach();
    }
    m_workerEnded = {};
    {
        // Pending timers are dropped without calling their clients.
        std::lock_guard lock(m_shared->m_lock);
        m_shared->m_timers.clear();
    }
    m_started = false;
}

bool CScheduleThread::IsStarted() const {
    return m_started;
}

bool CScheduleThread::AddTimer(int id, IScheduleClient* client, int periodMs, int* outId) {
    if (outId != nullptr) {
        *outId = 0;
    }
    const uint32_t now = TickCount();
    const int32_t period = std::max(periodMs, 0);
    Shared& s = *m_shared;
    std::lock_guard lock(s.m_lock);
    const auto found = s.m_timers.find(id);
    if (found != s.m_timers.end()) {
        // Re-arming never brings a timer forward: it fires at the later of
        // its old due time and now + period, for the client it was made for.
        Timer& timer = *found->second;
        s.ReArm(timer, now, std::max(period, TicksUntil(timer.dueTick, now)));
    } else {
        try {
            s.m_timers.emplace(id, std::make_unique<Timer>(Timer{client, now + static_cast<uint32_t>(period),
                                                                 period, id, true}));
        } catch (const std::bad_alloc&) {
            return false;
        }
        s.Signal();
    }
    if (outId != nullptr) {
        *outId = id;
    }
    return true;
}

bool CScheduleThread::ResetTimer(int id, int periodMs) {
    const uint32_t now = TickCount();
    Shared& s = *m_shared;
    std::lock_guard lock(s.m_lock);
    const auto found = s.m_timers.find(id);
    if (found == s.m_timers.end()) {
        return false;
    }
    s.ReArm(*found->second, now, std::max(periodMs, 0));
    return true;
}

bool CScheduleThread::RemoveTimer(int id) {
    Shared& s = *m_shared;
    std::lock_guard lock(s.m_lock);
    if (s.m_timers.erase(id) == 0) {
        return false;
    }
    s.Signal();  // the worker recomputes its wait: none at all when idle
    return true;
}

uint64_t CScheduleThread::SweepCount() const {
    std::lock_guard lock(m_shared->m_lock);
    return m_shared->m_sweeps;
}

void CScheduleThread::WorkerMain(std::shared_ptr<Shared> shared, uint64_t run, std::promise<void> ended) {
    ended.set_value_at_thread_exit();
    Shared& s = *shared;

    // One due timer taken out for firing. `owned` is the one-shot timer
    // itself, deleted once its client has been called; a repeating timer
    // stays in the table and is only referred to.
    struct Firing {
        std::unique_ptr<Timer> owned;
        IScheduleClient* client;
        int id;
        int32_t lateness;  // ms past due at the sweep
    };
    std::vector<Firing> due;

    std::unique_lock lock(s.m_lock);
    while (s.m_run == run) {
        // Sweep: under the lock, take every due timer out of the table.
        ++s.m_sweeps;
        const uint32_t sweepTick = TickCount();
        for (auto it = s.m_timers.begin(); it != s.m_timers.end();) {
            Timer& timer = *it->second;
            const int32_t lateness = -TicksUntil(timer.dueTick, sweepTick);
            if (lateness < 0) {
                ++it;
            } else if (timer.oneShot) {
                due.push_back({std::move(it->second), timer.client, timer.id, lateness});
                it = s.m_timers.erase(it);
            } else {
                due.push_back({nullptr, timer.client, timer.id, lateness});
                timer.dueTick = sweepTick + static_cast<uint32_t>(timer.periodMs);
                ++it;
            }
        }
        lock.unlock();

        // Call the clients without the lock, in the order they fell due, so
        // that a client may take its own locks while other threads arm timers
        // holding those locks. Callbacks may arm any id, their own included:
        // a re-armed id is a fresh entry, fired no earlier than its due time.
        std::sort(due.begin(), due.end(), [](const Firing& a, const Firing& b) {
            return a.lateness != b.lateness ? a.lateness > b.lateness : a.id < b.id;
        });
        for (Firing& firing : due) {
            {
                std::lock_guard check(s.m_lock);
                if (s.m_run != run) {
                    break;  // stopped: the rest are dropped unfired
                }
            }
            firing.client->OnScheduleTimer(firing.id, firing.id);
        }
        due.clear();

        lock.lock();
        if (s.m_run != run) {
            break;
        }
        // Whatever the callbacks and other threads changed so far is in the
        // table now, so their wake signals are consumed here; later ones
        // break the wait below.
        s.m_wake = false;
        const auto woken = [&] { return s.m_wake || s.m_run != run; };
        if (s.m_timers.empty()) {
            s.m_wakeEvent.wait(lock, woken);  // idle: no time-out at all
        } else {
            // Wake at the earliest due tick, but sweep at most every
            // kMinSweepMs even if callbacks keep re-arming with tiny periods.
            const uint32_t now = TickCount();
            int32_t waitMs = TicksUntil(sweepTick + kMinSweepMs, now);
            int32_t toEarliest = std::numeric_limits<int32_t>::max();
            for (const auto& entry : s.m_timers) {
                toEarliest = std::min(toEarliest, TicksUntil(entry.second->dueTick, now));
            }
            waitMs = std::max({waitMs, toEarliest, 0});
            s.m_wakeEvent.wait_for(lock, std::chrono::milliseconds(waitMs), woken);
        }
        s.m_wake = false;
    }
}

}  // namespace vexlo

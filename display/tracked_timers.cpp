/*
 * Keeps its own table of timers still to fire in front of a CScheduleThread. AddTimer records the
 * id, client and due tick under the lock, then arms the real timer with this object as the client.
 * OnScheduleTimer looks up the real client, drops the entry once its due tick has passed, and
 * forwards the call outside the lock while counting it as running. WaitUntilIdle sleeps on the
 * condition variable until the named ids are gone and no callback runs.
 */
#include "display/tracked_timers.h"

#include <algorithm>

namespace vexlo {

bool CTrackedTimers::AddTimer(int id, IScheduleClient* client, int periodMs, int* outId) {
    // A negative period counts as 0. Ticks wrap at 2^32, so due times are compared by signed
    // difference: a due of 5 is later than 0xFFFFFFFE (difference 7).
    const uint32_t due = CScheduleThread::TickCount() + static_cast<uint32_t>(std::max(periodMs, 0));
    bool added = false;
    {
        std::lock_guard lk(m_lock);
        auto it = m_pending.find(id);
        if (it == m_pending.end()) {
            m_pending.emplace(id, Pending{client, due});
            added = true;
        } else if (static_cast<int32_t>(due - it->second.dueTick) > 0) {
            it->second.dueTick = due;   // a re-arm never fires earlier
        }
    }
    // When the service refuses, a freshly added entry is removed so a waiter is not left waiting
    // on a timer that will not fire.
    if (m_service.AddTimer(id, this, periodMs, outId)) return true;
    if (added) {
        std::lock_guard lk(m_lock);
        m_pending.erase(id);
    }
    m_changed.notify_all();
    return false;
}

void CTrackedTimers::OnScheduleTimer(int id, int key) {
    IScheduleClient* client = nullptr;
    {
        std::lock_guard lk(m_lock);
        if (auto it = m_pending.find(id); it != m_pending.end()) {
            client = it->second.client;
            // A re-arm that came after the service took this firing out of
            // its table is still to come.
            if (static_cast<int32_t>(CScheduleThread::TickCount() - it->second.dueTick) >= 0) m_pending.erase(it);
        }
        // Counted under the same lock as the erase, so a waiter never sees the entry gone before
        // its callback has finished.
        ++m_callbacksRunning;
    }
    // Called without the lock, so the client may arm timers again from inside the callback.
    if (client) client->OnScheduleTimer(id, key);
    {
        std::lock_guard lk(m_lock);
        --m_callbacksRunning;
    }
    m_changed.notify_all();
}

bool CTrackedTimers::WaitUntilIdle(std::initializer_list<int> ids, std::chrono::milliseconds timeout) {
    std::unique_lock lk(m_lock);
    return m_changed.wait_for(lk, timeout, [&] {
        if (m_callbacksRunning > 0) return false;
        return std::none_of(ids.begin(), ids.end(), [&](int id) { return m_pending.count(id) != 0; });
    });
}

}  // namespace vexlo

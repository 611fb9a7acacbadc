// A timer service that knows which of its timers are still to fire, so an
// owner can wait for the LCD's timed behaviour to come to rest: vexlo-cli
// between keys, the desktop app between the keys of a live request.
//
// Threads: AddTimer from any thread (as ITimerService); the callbacks run on
// the service's worker; WaitUntilIdle blocks its caller for at most the
// time-out and must not be called while holding a lock the callbacks take
// (a zero time-out only looks).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>

#include "display/schedule_thread.h"
#include "display/timer_service.h"

namespace vexlo {

// The timer service in front of a CScheduleThread. It mirrors the
// service's rule for re-arming (a pending timer fires at the later of its
// old and its new due time).
class CTrackedTimers final : public ITimerService, private IScheduleClient {
public:
    explicit CTrackedTimers(CScheduleThread& service) : m_service(service) {}

    bool AddTimer(int id, IScheduleClient* client, int periodMs, int* outId = nullptr) override;

    // Waits until none of these timers is pending and no callback is
    // running; false when the time-out passed first. Never call it while
    // holding a lock the callbacks take.
    bool WaitUntilIdle(std::initializer_list<int> ids, std::chrono::milliseconds timeout);

private:
    void OnScheduleTimer(int id, int key) override;

    struct Pending {
        IScheduleClient* client = nullptr;
        uint32_t dueTick = 0;
    };
    CScheduleThread& m_service;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<int, Pending> m_pending;
    int m_callbacksRunning = 0;
};

}  // namespace vexlo

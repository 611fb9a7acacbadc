// The one-shot timer service: a worker thread that calls its clients back
// once, a given number of milliseconds after they asked. Behind the post-
// operation blank, the blinking " RUNNING  ", the timed displays and the
// auto-repeat of SST and BST.
//
// The application owns one instance and passes it (as ITimerService) to
// whoever arms timers; there is no process-wide instance.
//
// Threads and locks
// - AddTimer, ResetTimer and RemoveTimer are safe from any thread, including
//   from inside a callback, and never wait for a callback to finish.
// - Callbacks run on the worker thread with the service's lock RELEASED. The
//   worker takes the due timers out of the table under the lock, lets go of
//   it, and only then calls the clients. A client may therefore take its own
//   locks in OnScheduleTimer even when another thread arms timers while
//   holding those same locks: the service's lock is always innermost.
// - A client must stay alive until each of its timers has fired or the
//   service has been stopped (there is no per-client cancel).
// - Start and Stop belong to the owner. Stop must not be called while
//   holding a lock that a callback takes: it waits for the worker, and the
//   worker may be inside that callback.
#pragma once

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "display/timer_service.h"

namespace vexlo {

class CScheduleThread : public ITimerService {
public:
    // One pending timer.
    struct Timer {
        IScheduleClient* client = nullptr;  // whom to call; not owned
        uint32_t dueTick = 0;               // tick at which it fires (wraps)
        int32_t periodMs = 0;               // the period it was armed with
        int32_t id = 0;                     // timer id, the key in the table
        // AddTimer always makes one-shot timers. A repeating timer would stay
        // in the table and be re-armed periodMs after each firing.
        bool oneShot = true;
    };

    // How long Stop waits for the worker before giving up on it.
    static constexpr int kStopWaitMs = 3000;
    // The worker never sweeps the table more often than this.
    static constexpr int kMinSweepMs = 20;

    // stopWaitMs: how long Stop waits for the worker (tests shorten it).
    explicit CScheduleThread(int stopWaitMs = kStopWaitMs);
    ~CScheduleThread() override;  // calls Stop

    CScheduleThread(const CScheduleThread&) = delete;
    CScheduleThread& operator=(const CScheduleThread&) = delete;

    // Starts the worker. False when it already runs (nothing changes) or
    // the thread cannot be created. Timers armed before Start stay pending
    // and fire once the worker runs. A stopped service may be started again.
    bool Start();

    // Stops the worker: asks it to quit, waits up to stopWaitMs for it, then
    // deletes every pending timer without calling its client. A callback
    // that is already running finishes; no further callback starts. When
    // the worker does not end in time (a callback is stuck) it is detached:
    // it only ever touches a state block it shares with this object, so it
    // may safely outlive the object and ends when its callback returns.
    // Called on the worker itself (from a callback) it cannot wait, so it
    // detaches at once. Does nothing when not started.
    void Stop();

    bool IsStarted() const;

    // Arms timer `id` to call `client` once, periodMs from now (a negative
    // period counts as 0). Re-arming a pending id never makes it fire
    // earlier: it fires at the later of its old due time and now + periodMs,
    // and keeps its original client. Ids are global to the service. Returns
    // true and id in *outId; false and 0 in *outId when no memory is left.
    bool AddTimer(int id, IScheduleClient* client, int periodMs, int* outId = nullptr) override;

    // Re-arms pending timer `id` to fire periodMs from now, earlier or
    // later than before. False when no timer has this id.
    bool ResetTimer(int id, int periodMs);

    // Takes pending timer `id` out of the table and deletes it without
    // calling its client. False when no timer has this id.
    bool RemoveTimer(int id);

    // How many times the worker has swept the table for due timers. An idle
    // worker waits without a time-out, so this stays still while nothing is
    // pending; a diagnostic for tests.
    uint64_t SweepCount() const;

    // The service's millisecond tick: a monotonic clock, 32 bits, wrapping
    // after about 49.7 days. Compare ticks by their signed difference.
    static uint32_t TickCount();

private:
    struct Shared;  // table, lock, wake flag: shared with the worker thread

    static void WorkerMain(std::shared_ptr<Shared> shared, uint64_t run, std::promise<void> ended);

    const int m_stopWaitMs;
    const std::shared_ptr<Shared> m_shared;

    // Start and Stop only; never taken by the worker.
    std::mutex m_controlLock;
    std::thread m_thread;
    std::future<void> m_workerEnded;  // ready when the worker has returned
    std::atomic<bool> m_started{false};
};

}  // namespace vexlo

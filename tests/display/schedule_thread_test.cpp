// The one-shot timer service on its real worker thread. Timings are checked
// only as "not earlier than" and as order; upper bounds are waits with a
// generous time-out, so a busy machine slows the tests but does not fail them.
#include "display/schedule_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vexlo {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kGenerousWait{5000};

uint32_t Tick() {
    return CScheduleThread::TickCount();
}

int32_t Since(uint32_t from, uint32_t to) {
    return static_cast<int32_t>(to - from);
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(milliseconds(ms));
}

// A client that records every call; an optional hook runs after recording.
class CRecorder : public IScheduleClient {
public:
    struct Call {
        int id;
        int key;
        uint32_t tick;
        std::thread::id thread;
    };

    // Set before arming any timer for this client.
    std::function<void(int id)> then;

    void OnScheduleTimer(int id, int key) override {
        {
            std::lock_guard lock(m_lock);
            m_calls.push_back({id, key, Tick(), std::this_thread::get_id()});
        }
        m_changed.notify_all();
        if (then) {
            then(id);
        }
    }

    bool WaitForCalls(size_t count, milliseconds timeout = kGenerousWait) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, timeout, [&] { return m_calls.size() >= count; });
    }

    std::vector<Call> Calls() {
        std::lock_guard lock(m_lock);
        return m_calls;
    }

    std::vector<int> Ids() {
        std::vector<int> ids;
        for (const Call& call : Calls()) {
            ids.push_back(call.id);
        }
        return ids;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Call> m_calls;
};

// A client whose callback blocks until the test opens it: holds the worker
// inside a callback so the table can be arranged without racing it.
class CGate : public IScheduleClient {
public:
    void OnScheduleTimer(int, int) override {
        std::unique_lock lock(m_lock);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
        m_left = true;
        m_changed.notify_all();
    }

    bool WaitEntered() {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, kGenerousWait, [&] { return m_entered; });
    }

    bool WaitLeft() {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, kGenerousWait, [&] { return m_left; });
    }

    bool Left() {
        std::lock_guard lock(m_lock);
        return m_left;
    }

    void Open() {
        {
            std::lock_guard lock(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
    bool m_left = false;
};

// Aborts the test run if a test deadlocks instead of hanging it.
class CWatchdog {
public:
    explicit CWatchdog(std::string what) : m_what(std::move(what)), m_thread([this] {
        std::unique_lock lock(m_lock);
        if (!m_done.wait_for(lock, std::chrono::seconds(20), [&] { return m_disarmed; })) {
            std::fprintf(stderr, "deadlock in %s\n", m_what.c_str());
            std::abort();
        }
    }) {}

    ~CWatchdog() {
        {
            std::lock_guard lock(m_lock);
            m_disarmed = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_done;
    bool m_disarmed = false;
    const std::string m_what;
    std::thread m_thread;
};

// Every test runs under a watchdog: a lock-order fault between the service
// and its clients shows as a deadlock.
class ScheduleThread : public testing::Test {
private:
    CWatchdog m_watchdog{testing::UnitTest::GetInstance()->current_test_info()->name()};
};

// Holds the worker in a gate callback until Release, so timers armed in the
// meantime are arranged exactly as the test says.
void HoldWorker(CScheduleThread& timers, CGate& gate) {
    ASSERT_TRUE(timers.AddTimer(99, &gate, 0));
    ASSERT_TRUE(gate.WaitEntered());
}

bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + kGenerousWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        SleepMs(2);
    }
    return true;
}

TEST_F(ScheduleThread, FiresOnceOnTheWorkerNoEarlierThanItsPeriod) {
    CRecorder client;
    CScheduleThread timers;
    ASSERT_TRUE(timers.Start());

    const uint32_t armed = Tick();
    int outId = -1;
    ASSERT_TRUE(timers.AddTimer(2, &client, 100, &outId));
    EXPECT_EQ(outId, 2);
    ASSERT_TRUE(client.WaitForCalls(1));

    SleepMs(150);  // a one-shot timer does not come back
    const auto calls = client.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, 2);
    EXPECT_EQ(calls[0].key, 2);
    EXPECT_GE(Since(armed, calls[0].tick), 100);
    EXPECT_NE(calls[0].thread, std::this_thread::get_id());
}

TEST_F(ScheduleThread, ReArmingNeverFiresEarlierAndKeepsTheFirstClient) {
    struct Case {
        int firstMs;
        int secondMs;
    };
    // Re-adding with more time than is left delays the timer to the new
    // period; with less time, it still fires at its first due time.
    constexpr Case kCases[] = {{60, 300}, {300, 50}, {200, 200}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.firstMs << " then " << c.secondMs);
        // Clients first: they must outlive the service's worker.
        CGate gate;
        CRecorder first;
        CRecorder second;
        CScheduleThread timers;
        ASSERT_TRUE(timers.Start());
        HoldWorker(timers, gate);

        const uint32_t t0 = Tick();
        ASSERT_TRUE(timers.AddTimer(2, &first, c.firstMs));
        const uint32_t t1 = Tick();
        int outId = -1;
        ASSERT_TRUE(timers.AddTimer(2, &second, c.secondMs, &outId));
        EXPECT_EQ(outId, 2);
        gate.Open();

        ASSERT_TRUE(first.WaitForCalls(1));
        const uint32_t fired = first.Calls()[0].tick;
        EXPECT_GE(Since(t0, fired), c.firstMs);
        EXPECT_GE(Since(t1, fired), c.secondMs);
        SleepMs(100);
        EXPECT_EQ(first.Calls().size(), 1u);
        EXPECT_TRUE(second.Calls().empty());
    }
}

TEST_F(ScheduleThread, CallbackReArmingItsOwnIdFiresAgainAfterTheNewPeriod) {
    CRecorder client;
    CScheduleThread timers;
    ASSERT_TRUE(timers.Start());
    std::vector<uint32_t> rearmedAt;  // only touched on the worker
    client.then = [&](int id) {
        if (rearmedAt.size() < 2) {
            rearmedAt.push_back(Tick());
            timers.AddTimer(id, &client, 160);
        }
    };

    ASSERT_TRUE(timers.AddTimer(3, &client, 10));
    ASSERT_TRUE(client.WaitForCalls(3));
    SleepMs(250);

    const auto calls = client.Calls();
    ASSERT_EQ(calls.size(), 3u);  // re-armed twice, then left alone
    ASSERT_EQ(rearmedAt.size(), 2u);
    EXPECT_EQ(client.Ids(), (std::vector<int>{3, 3, 3}));
    EXPECT_GE(Since(rearmedAt[0], calls[1].tick), 160);
    EXPECT_GE(Since(rearmedAt[1], calls[2].tick), 160);
}

TEST_F(ScheduleThread, TimerReArmedWithNoDelayDoesNotSpinTheWorker) {
    CRecorder client;
    CScheduleThread timers;
    ASSERT_TRUE(timers.Start());
    int left = 5;  // only touched on the worker
    client.then = [&](int id) {
        if (left-- > 0) {
            timers.AddTimer(id, &client, 0);
        }
    };

    const uint32_t armed = Tick();
    ASSERT_TRUE(timers.AddTimer(1, &client, 0));
    ASSERT_TRUE(client.WaitForCalls(6));
    // Six sweeps, each at least 20 ms after the one before.
    EXPECT_GE(Since(armed, client.Calls()[5].tick), 5 * CScheduleThread::kMinSweepMs);
}

TEST_F(ScheduleThread, ShortTimerArmedInACallbackIsNotHeldUpByALongerOne) {
    CRecorder client;
    CScheduleThread timers;
    ASSERT_TRUE(timers.Start());
    uint32_t armedInCallback = 0;  // only touched on the worker
    client.then = [&](int id) {
        if (id == 1) {
            armedInCallback = Tick();
            timers.AddTimer(2, &client, 30);
        }
    };

    ASSERT_TRUE(timers.AddTimer(3, &client, 60000));
    ASSERT_TRUE(timers.AddTimer(1, &client, 10));
    // Timer 2 comes long before timer 3 would: the worker recomputed its
    // wait after the callback instead of sleeping until timer 3.
    ASSERT_TRUE(client.WaitForCalls(2));
    const auto calls = client.Calls();
    EXPECT_EQ(client.Ids(), (std::vector<int>{1, 2}));
    EXPECT_GE(Since(armedInCallback, calls[1].tick), 30);
}

TEST_F(ScheduleThread, ManyTimersFireInDueOrder) {
    CRecorder client;
    CScheduleThread timers;
    ASSERT_TRUE(timers.Start());

    // Ids in one order, due times in a scrambled other one.
    constexpr int kCount = 16;
    struct Armed {
        uint32_t earliest;  // tick before AddTimer + period
        uint32_t latest;    // tick after AddTimer + period
    };
    std::vector<Armed> armed(kCount);
    for (int id = 0; id < kCount; ++id) {
        const int period = 20 + (id * 7 % kCount) * 15;
        const uint32_t before = Tick();
        ASSERT_TRUE(timers.AddTimer(id, &client, period));
        armed[id] = {before + period, Tick() + period};
    }
    ASSERT_TRUE(client.WaitForCalls(kCount));

    const auto calls = client.Calls();
    ASSERT_EQ(calls.size(), size_t{kCount});
    std::vector<int> ids = client.Ids();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an id fired twice";
    for (size_t i = 0; i < calls.size(); ++i) {
        const Armed& a = armed[calls[i].id];
        EXPECT_GE(Since(a.earliest, calls[i].tick), 0) << "id " << calls[i].id << " fired early";
        if (i > 0) {
            // The one fired before must not have been due for sure later.
            const Armed& previous = armed[calls[i - 1].id];
            EXPECT_LE(Since(a.latest, previous.earliest), 0)
                << "id " << calls[i - 1].id << " fired before id " << calls[i].id;
        }
    }
}

TEST_F(ScheduleThread, StartTwiceReturnsFalseAndAStoppedServiceStartsAgain) {
    CRecorder client;
    CScheduleThread timers;
    EXPECT_FALSE(timers.IsStarted());
    ASSERT_TRUE(timers.Start());
    EXPECT_TRUE(timers.IsStarted());
    EXPECT_FALSE(timers.Start());
    EXPECT_TRUE(timers.IsStarted());

    ASSERT_TRUE(timers.AddTimer(1, &client, 10));
    ASSERT_TRUE(client.WaitForCalls(1));  // the one worker still runs

    timers.Stop();
    EXPECT_FALSE(timers.IsStarted());
    timers.Stop();  // harmless
    EXPECT_FALSE(timers.IsStarted());

    ASSERT_TRUE(timers.Start());
    ASSERT_TRUE(timers.AddTimer(1, &client, 10));
    ASSERT_TRUE(client.WaitForCalls(2));
}

TEST_F(ScheduleThread, StopDeletesPendingTimersWithoutCallingThem) {
    CRecorder client;
    {
        CScheduleThread timers;
        ASSERT_TRUE(timers.Start());
        for (int id = 1; id <= 7; ++id) {
            ASSERT_TRUE(timers.AddTimer(id, &client, 50 + id));
        }
        timers.Stop();
        EXPECT_FALSE(timers.IsStarted());
        SleepMs(150);
        EXPECT_TRUE(client.Calls().empty());

        // Started again, nothing left over from before fires.
        ASSERT_TRUE(timers.Start());
        SleepMs(150);
        EXPECT_TRUE(client.Calls().empty());

        // The destructor stops as well.
        ASSERT_TRUE(timers.AddTimer(1, &client, 50));
    }
    SleepMs(150);
    EXPECT_TRUE(client.Calls().empty());
}

TEST_F(ScheduleThread, StopLetsARunningCallbackFinishAndCallsNoOther) {
    CGate gate;
    CRecorder client;
    CScheduleThread timers;
    ASSERT_TRUE(timers.Start());
    HoldWorker(timers, gate);
    ASSERT_TRUE(timers.AddTimer(1, &client, 0));  // due while the gate holds

    std::thread opener([&] {
        SleepMs(100);
        gate.Open();
    });
    timers.Stop();
    EXPECT_TRUE(gate.Left());  // Stop waited for the callback
    opener.join();
    SleepMs(100);
    EXPECT_TRUE(client.Calls().empty());
}

TEST_F(ScheduleThread, StopGivesUpOnAStuckCallbackAndTheWorkerOutlivesTheService) {
    CGate gate;
    CRecorder client;
    auto timers = std::make_unique<CScheduleThread>(100);  // wait 100 ms, not 3 s
    ASSERT_TRUE(timers->Start());
    HoldWorker(*timers, gate);
    ASSERT_TRUE(timers->AddTimer(1, &client, 0));

    timers->Stop();  // returns although the callback is still blocked
    EXPECT_FALSE(gate.Left());
    EXPECT_FALSE(timers->IsStarted());
    timers.reset();  // the service is gone; its worker is still in the gate

    gate.Open();
    ASSERT_TRUE(gate.WaitLeft());
    SleepMs(100);  // the worker quits instead of calling anyone else
    EXPECT_TRUE(client.Calls().empty());
}

TEST_F(ScheduleThread, StopFromInsideACallbackDoesNotHang) {
    CRecorder stopper;
    CRecorder other;
    CScheduleThread timers;
    ASSERT_TRUE(timers.Start());
    stopper.then = [&](int) { timers.Stop(); };

    ASSERT_TRUE(timers.AddTimer(2, &other, 100));
    ASSERT_TRUE(timers.AddTimer(1, &stopper, 10));
    ASSERT_TRUE(stopper.WaitForCalls(1));
    ASSERT_TRUE(WaitUntil([&] { return !timers.IsStarted(); }));
    SleepMs(200);
    EXPECT_TRUE(other.Calls().empty());
    EXPECT_EQ(stopper.Calls().size(), 1u);
}

TEST_F(ScheduleThread, IdleWorkerWaitsWithoutTimeOutAndWakesForANewTimer) {
    CRecorder client;
    CScheduleThread timers;
    ASSERT_TRUE(timers.Start());
    ASSERT_TRUE(WaitUntil([&] { return timers.SweepCount() >= 1; }));

    // Nothing pending: the worker does not wake at all.
    const uint64_t idleSweeps = timers.SweepCount();
    SleepMs(200);
    EXPECT_EQ(timers.SweepCount(), idleSweeps);

    const uint32_t armed = Tick();
    ASSERT_TRUE(timers.AddTimer(4, &client, 50));
    ASSERT_TRUE(client.WaitForCalls(1));
    EXPECT_GE(Since(armed, client.Calls()[0].tick), 50);
    EXPECT_GT(timers.SweepCount(), idleSweeps);

    // The table is empty again: idle once more.
    const uint64_t afterSweeps = timers.SweepCount();
    SleepMs(200);
    EXPECT_EQ(timers.SweepCount(), afterSweeps);
}

TEST_F(ScheduleThread, RemoveAndResetApplyOnlyToPendingTimers) {
    CRecorder client;
    CScheduleThread timers;
    ASSERT_TRUE(timers.Start());

    EXPECT_FALSE(timers.RemoveTimer(4));
    EXPECT_FALSE(timers.ResetTimer(4, 10));

    // Removing the only timer cancels it and leaves the worker idle.
    ASSERT_TRUE(timers.AddTimer(4, &client, 60000));
    EXPECT_TRUE(timers.RemoveTimer(4));
    EXPECT_FALSE(timers.RemoveTimer(4));
    EXPECT_FALSE(timers.ResetTimer(4, 10));
    SleepMs(50);
    const uint64_t idleSweeps = timers.SweepCount();
    SleepMs(150);
    EXPECT_EQ(timers.SweepCount(), idleSweeps);
    EXPECT_TRUE(client.Calls().empty());

    // Unlike AddTimer, ResetTimer may bring a timer forward.
    ASSERT_TRUE(timers.AddTimer(5, &client, 60000));
    const uint32_t reset = Tick();
    EXPECT_TRUE(timers.ResetTimer(5, 50));
    ASSERT_TRUE(client.WaitForCalls(1));
    EXPECT_EQ(client.Ids(), std::vector<int>{5});
    EXPECT_GE(Since(reset, client.Calls()[0].tick), 50);
}

TEST_F(ScheduleThread, TimerArmedBeforeStartFiresOnceStarted) {
    CRecorder client;
    CScheduleThread timers;
    ASSERT_TRUE(timers.AddTimer(6, &client, 20));
    SleepMs(60);
    EXPECT_TRUE(client.Calls().empty());  // no worker yet
    ASSERT_TRUE(timers.Start());
    ASSERT_TRUE(client.WaitForCalls(1));
    EXPECT_EQ(client.Ids(), std::vector<int>{6});
}

TEST_F(ScheduleThread, NegativePeriodFiresAtOnceInsteadOfAfterTheTickWraps) {
    CRecorder client;
    CScheduleThread timers;
    ASSERT_TRUE(timers.Start());
    ASSERT_TRUE(timers.AddTimer(7, &client, -5));
    ASSERT_TRUE(client.WaitForCalls(1));
    EXPECT_EQ(client.Ids(), std::vector<int>{7});
}

// The owner thread arms timers while holding the calculator's state lock,
// and callbacks take that same lock: callbacks must not run under the
// service's lock, or the two would wait on each other for ever.
TEST_F(ScheduleThread, ArmingUnderAClientLockWhileItsCallbackWaitsForThatLock) {
    std::recursive_mutex stateLock;
    CRecorder entered;
    CRecorder client;
    entered.then = [&](int id) {
        std::lock_guard state(stateLock);
        client.OnScheduleTimer(id, id);
    };
    CScheduleThread timers;
    ASSERT_TRUE(timers.Start());

    {
        std::lock_guard state(stateLock);
        ASSERT_TRUE(timers.AddTimer(1, &entered, 0));
        ASSERT_TRUE(entered.WaitForCalls(1));  // now blocked on stateLock
        SleepMs(20);
        ASSERT_TRUE(timers.AddTimer(2, &entered, 10));
        ASSERT_TRUE(timers.AddTimer(1, &entered, 10));
        EXPECT_TRUE(client.Calls().empty());
    }
    ASSERT_TRUE(client.WaitForCalls(3));
    std::vector<int> ids = client.Ids();
    EXPECT_EQ(ids[0], 1);
    std::sort(ids.begin() + 1, ids.end());
    EXPECT_EQ(ids, (std::vector<int>{1, 1, 2}));
}

}  // namespace
}  // namespace vexlo

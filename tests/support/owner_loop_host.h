// A headless host whose owner thread runs an event loop, as the window does.
//
// Everything that the window thread would do is a task on one owner thread,
// run under the state's lock: keys pressed by the test and owner commands
// posted by the LCD timers. A running program's lines are performed by the
// runner thread itself, as in the application, while the owner thread stays
// free; the host counts them and notes which thread ran them. While a run is
// going, a pressed key only asks it to stop (the key interrupt) and is not
// performed.
//
// The test thread is neither the owner nor the runner: it presses keys (each
// waits until the owner thread has handled it), fires the LCD timers by hand
// and waits for runs to end with CalcState::WaitForRunEnd.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string_view>
#include <thread>

#include "display/lcd_model.h"
#include "engine/calc_state.h"
#include "support/test_host.h"

namespace vexlo::testing {

class COwnerLoopHost : public ICalcHost, public ILcdOwner {
public:
    // A factory calculator, switched on, with its owner thread running.
    COwnerLoopHost();
    // Ends a run (CalcState::Shutdown, while the owner thread still serves
    // the runner), then stops the owner thread.
    ~COwnerLoopHost() override;
    COwnerLoopHost(const COwnerLoopHost&) = delete;
    COwnerLoopHost& operator=(const COwnerLoopHost&) = delete;

    CalcState state;
    CManualTimers timers;
    CLcdModel lcd;

    // Press keys by their legends as the keypad does, one owner task per key,
    // each waited for. Fails the test on an unknown token.
    void Press(std::string_view keys);
    // Run fn on the owner thread under the state's lock and wait for it.
    void OnOwner(const std::function<void()>& fn);
    // Wait until every task queued so far has been handled.
    void Sync() { OnOwner([] {}); }

    // The key interrupt as the last RunStateChanged left it.
    bool InterruptArmed() const { return m_interruptArmed; }
    // Keys pressed while the interrupt was armed (each only asked for a stop).
    int InterruptedKeys() const { return m_interruptedKeys; }
    // Lines runs have performed.
    int LinesRun() const { return m_linesRun; }
    // Was any line of a run performed on the owner thread?
    bool LineRanOnOwner() const { return m_lineRanOnOwner; }
    // Tasks the owner thread has handled (keys, commands, calls).
    int OwnerTasks() const { return m_ownerTasks; }
    std::thread::id OwnerThreadId() const { return m_ownerId; }

    void HoldKey(int keyIndex);
    void ReleaseKey(int keyIndex);

    // ICalcHost (the display requests go to lcd directly)
    bool IsKeyDown(int keyIndex) override;
    bool RunLineExecuted(int line, int row) override;
    void PostCommand(OwnerCommand command) override;
    void RunStateChanged(bool running) override { m_interruptArmed = running; }

    // ILcdOwner
    void Repaint() override {}

private:
    enum class TaskKind { Keypad, Command, Call };
    struct Task {
        TaskKind kind;
        int value = 0;
        const std::function<void()>* call = nullptr;
        uint64_t ticket = 0;
    };

    // Queue a task; returns its ticket, 0 when the loop has stopped.
    uint64_t Enqueue(TaskKind kind, int value, const std::function<void()>* call = nullptr);
    void WaitFor(uint64_t ticket);
    void OwnerLoop();
    void RunTask(const Task& task);

    std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    std::deque<Task> m_queue;
    uint64_t m_nextTicket = 1;
    uint64_t m_doneTicket = 0;
    bool m_stopping = false;

    std::mutex m_keysLock;
    std::set<int> m_heldKeys;

    std::atomic<bool> m_interruptArmed{false};
    std::atomic<int> m_interruptedKeys{0};
    std::atomic<int> m_linesRun{0};
    std::atomic<bool> m_lineRanOnOwner{false};
    std::atomic<int> m_ownerTasks{0};
    std::thread::id m_ownerId;
    std::thread m_owner;
};

}  // namespace vexlo::testing

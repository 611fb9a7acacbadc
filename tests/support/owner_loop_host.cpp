/*
 * Runs the calculator state on a thread of its own: callers queue key presses, owner commands or
 * function calls as tasks with rising tickets, and the owner loop runs them one by one, in order,
 * under the state's lock. Press and OnOwner block until the loop's done ticket reaches theirs;
 * PostCommand does not wait. Once stopping is set, Enqueue refuses new tasks with ticket 0, while
 * the loop still drains what is queued before the thread ends. Held keys sit in a separately
 * locked set, so IsKeyDown can answer from any thread.
 */
#include "support/owner_loop_host.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/key_tokens.h"

namespace vexlo::testing {

COwnerLoopHost::COwnerLoopHost() : state(nullptr), lcd(state, &timers, *this) {
    state.SetHost(this);
    state.SetDisplay(&lcd);
    // The thread must exist before OnOwner, which waits for the loop to run its task.
    m_owner = std::thread([this] { OwnerLoop(); });
    OnOwner([this] {
        // Recorded on the owner thread itself, for RunLineExecuted to compare against.
        m_ownerId = std::this_thread::get_id();
        state.PressOn();
    });
}

COwnerLoopHost::~COwnerLoopHost() {
    // From this thread, so that the owner loop still performs the keys a
    // runner hands over while it winds down.
    state.Shutdown();
    {
        std::lock_guard lk(m_queueLock);
        m_stopping = true;
    }
    m_queueChanged.notify_all();
    if (m_owner.joinable()) m_owner.join();
    // Host and display are detached only after the thread has ended, so no task still uses them.
    state.SetHost(nullptr);
    state.SetDisplay(nullptr);
}

uint64_t COwnerLoopHost::Enqueue(TaskKind kind, int value, const std::function<void()>* call) {
    std::lock_guard lk(m_queueLock);
    // Callers treat ticket 0 as nothing to wait for.
    if (m_stopping) return 0;
    const uint64_t ticket = m_nextTicket++;
    m_queue.push_back(Task{kind, value, call, ticket});
    m_queueChanged.notify_all();
    return ticket;
}

void COwnerLoopHost::WaitFor(uint64_t ticket) {
    std::unique_lock lk(m_queueLock);
    // One thread runs tasks in queue order, so a done ticket at or past ours means ours has
    // finished.
    m_queueChanged.wait(lk, [&] { return m_doneTicket >= ticket; });
}

void COwnerLoopHost::OwnerLoop() {
    for (;;) {
        Task task;
        {
            std::unique_lock lk(m_queueLock);
            m_queueChanged.wait(lk, [&] { return m_stopping || !m_queue.empty(); });
            // Ends only once the queue is empty, so tasks queued before stopping still run.
            if (m_queue.empty()) return;   // stopping, and nothing left to do
            task = m_queue.front();
            m_queue.pop_front();
        }
        // Runs outside the queue lock, so other threads can enqueue while it runs.
        RunTask(task);
        {
            std::lock_guard lk(m_queueLock);
            m_doneTicket = task.ticket;
        }
        m_queueChanged.notify_all();
    }
}

void COwnerLoopHost::RunTask(const Task& task) {
    ++m_ownerTasks;
    std::lock_guard lk(state.m_lock);
    switch (task.kind) {
        case TaskKind::Keypad:
            // The key interrupt: while a program runs, a key only stops it.
            if (m_interruptArmed) {
                ++m_interruptedKeys;
                state.RequestStop();
            } else {
                state.PerformKey(task.value);
            }
            break;
        case TaskKind::Command:
            state.RunOwnerCommand(static_cast<OwnerCommand>(task.value));
            break;
        case TaskKind::Call:
            (*task.call)();
            break;
    }
}

void COwnerLoopHost::Press(std::string_view keys) {
    std::vector<int> parsed;
    KeyTokenError error;
    // On an unknown token no key at all is pressed.
    if (!ParseKeyTokens(keys, parsed, &error)) {
        ADD_FAILURE() << "unknown key token '" << error.token << "' at " << error.position;
        return;
    }
    for (int key : parsed) {
        const uint64_t ticket = Enqueue(TaskKind::Keypad, key);
        // Each key finishes before the next is queued.
        if (ticket != 0) WaitFor(ticket);
    }
}

void COwnerLoopHost::OnOwner(const std::function<void()>& fn) {
    const uint64_t ticket = Enqueue(TaskKind::Call, 0, &fn);
    if (ticket != 0) WaitFor(ticket);
}

bool COwnerLoopHost::RunLineExecuted(int, int) {
    ++m_linesRun;
    // Notes whether a program line was reported from the owner thread.
    if (std::this_thread::get_id() == m_ownerId) m_lineRanOnOwner = true;
    return true;
}

void COwnerLoopHost::PostCommand(OwnerCommand command) { Enqueue(TaskKind::Command, static_cast<int>(command)); }

bool COwnerLoopHost::IsKeyDown(int keyIndex) {
    std::lock_guard lk(m_keysLock);
    return m_heldKeys.count(keyIndex) != 0;
}

void COwnerLoopHost::HoldKey(int keyIndex) {
    std::lock_guard lk(m_keysLock);
    m_heldKeys.insert(keyIndex);
}

void COwnerLoopHost::ReleaseKey(int keyIndex) {
    std::lock_guard lk(m_keysLock);
    m_heldKeys.erase(keyIndex);
}

}  // namespace vexlo::testing

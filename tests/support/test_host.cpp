/*
 * Implements the test host's pieces: manual timers keep one pending entry per id and call its
 * client only when the test fires it, and the host ties a calculator state to its LCD model while
 * noting held keys, posted owner commands and the interrupt flag under its own lock. Key tokens
 * are parsed as a whole before any is performed.
 */
#include "support/test_host.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/key_tokens.h"

namespace vexlo::testing {

bool CManualTimers::AddTimer(int id, IScheduleClient* client, int periodMs, int* outId) {
    std::lock_guard lk(m_lock);
    auto it = m_pending.find(id);
    if (it == m_pending.end()) {
        m_pending[id] = Pending{client, periodMs};
    } else if (periodMs > it->second.periodMs) {
        it->second.periodMs = periodMs;   // never earlier
    }
    if (outId) *outId = id;
    return true;
}

bool CManualTimers::IsPending(int id) const {
    std::lock_guard lk(m_lock);
    return m_pending.count(id) != 0;
}

int CManualTimers::PeriodOf(int id) const {
    std::lock_guard lk(m_lock);
    auto it = m_pending.find(id);
    return it == m_pending.end() ? -1 : it->second.periodMs;
}

bool CManualTimers::Fire(int id) {
    IScheduleClient* client = nullptr;
    {
        std::lock_guard lk(m_lock);
        auto it = m_pending.find(id);
        if (it == m_pending.end()) return false;
        client = it->second.client;
        // The entry is gone and the lock released before the callback, so the callback may re-arm
        // the same id without deadlocking.
        m_pending.erase(it);
    }
    client->OnScheduleTimer(id, id);
    return true;
}

void CManualTimers::FireAll() {
    std::vector<int> ids;
    {
        std::lock_guard lk(m_lock);
        // Ids are copied first because firing erases entries; ids armed by callbacks during this
        // pass wait for the next call.
        for (const auto& entry : m_pending) ids.push_back(entry.first);
    }
    for (int id : ids) Fire(id);
}

CTestHost::CTestHost(ITimerService* timers)
    : state(nullptr), lcd(state, timers ? timers : &manualTimers, *this) {
    state.SetHost(this);
    state.SetDisplay(&lcd);
}

CTestHost::~CTestHost() {
    // The run ends before the host and display are detached, so its last calls still reach them.
    state.Shutdown();
    state.SetHost(nullptr);
    state.SetDisplay(nullptr);
}

bool CTestHost::IsKeyDown(int keyIndex) {
    std::lock_guard lk(m_hostLock);
    return m_heldKeys.count(keyIndex) != 0;
}

ViewChange CTestHost::Views() const {
    std::lock_guard lk(state.m_lock);
    return state.m_viewChange;
}

void CTestHost::ForgetViews() {
    std::lock_guard lk(state.m_lock);
    state.m_viewChange = {};
}

bool CTestHost::RunLineExecuted(int line, int row) {
    ++linesRun;
    return !onRunLine || onRunLine(line, row);
}

void CTestHost::PostCommand(OwnerCommand command) {
    std::lock_guard lk(m_hostLock);
    m_commands.push_back(command);
}

void CTestHost::RunStateChanged(bool running) {
    std::lock_guard lk(m_hostLock);
    interruptArmed = running;
}

void CTestHost::HoldKey(int keyIndex) {
    std::lock_guard lk(m_hostLock);
    m_heldKeys.insert(keyIndex);
}

void CTestHost::ReleaseKey(int keyIndex) {
    std::lock_guard lk(m_hostLock);
    m_heldKeys.erase(keyIndex);
}

int CTestHost::RunPostedCommands() {
    int count = 0;
    for (;;) {
        OwnerCommand command;
        {
            std::lock_guard lk(m_hostLock);
            if (m_commands.empty()) break;
            command = m_commands.front();
            m_commands.pop_front();
        }
        // The host lock is already released here, so a command that posts another does not
        // deadlock, and the loop runs the new one in this same call.
        std::lock_guard lk(state.m_lock);
        state.RunOwnerCommand(command);
        ++count;
    }
    return count;
}

void PressKeys(CalcState& s, std::string_view keys) {
    std::vector<int> parsed;
    KeyTokenError error;
    if (!ParseKeyTokens(keys, parsed, &error)) {
        // Nothing is pressed, not even the valid tokens before the bad one.
        ADD_FAILURE() << "unknown key token '" << error.token << "' at " << error.position;
        return;
    }
    for (int key : parsed) {
        std::lock_guard lk(s.m_lock);
        s.PerformKey(key);
    }
}

}  // namespace vexlo::testing

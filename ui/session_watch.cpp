/*
 * Relays the session's observer calls to the GUI thread: display changes go straight to the given
 * callback, each running change becomes one queued signal, and state changes are merged into
 * m_pending under m_lock with at most one flush queued at a time. The watch registers itself with
 * the session when built and unregisters when destroyed.
 */
#include "ui/session_watch.h"

#include <utility>

namespace vexlo {

CSessionWatch::CSessionWatch(CCalcSession& session, std::function<void()> displayChanged, QObject* parent)
    : QObject(parent), m_session(session), m_displayChanged(std::move(displayChanged)) {
    m_session.AddObserver(this);
}

CSessionWatch::~CSessionWatch() { m_session.RemoveObserver(this); }

void CSessionWatch::DisplayChanged() {
    if (m_displayChanged) m_displayChanged();
}

void CSessionWatch::StateChanged(const SessionChange& change) {
    std::lock_guard lock(m_lock);
    m_pending.views |= change.views;
    if (change.selectRegister >= 0) m_pending.selectRegister = change.selectRegister;
    if (change.selectLine >= 0) m_pending.selectLine = change.selectLine;
    m_pending.running = change.running;
    // A flush already queued will pick this change up; view bits OR together, and the latest
    // selections and running state win.
    if (std::exchange(m_queued, true)) return;
    QMetaObject::invokeMethod(this, &CSessionWatch::FlushState, Qt::QueuedConnection);
}

void CSessionWatch::RunningChanged(bool running) {
    QMetaObject::invokeMethod(this, [this, running] { emit runningChanged(running); }, Qt::QueuedConnection);
}

void CSessionWatch::FlushState() {
    SessionChange change;
    {
        std::lock_guard lock(m_lock);
        change = std::exchange(m_pending, SessionChange{});
        m_queued = false;
    }
    emit stateChanged(change.views, change.selectRegister, change.selectLine, change.running);
}

}  // namespace vexlo

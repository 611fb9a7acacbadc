// CSessionWatch: the desktop app's observer of the calculator session. The
// session tells its observers on its own threads; this turns what it says
// into signals on the GUI thread, where the LCD, the views and the
// accessibility announcements take them. A display change reaches the LCD
// directly (its repaint request may come from any thread), the rest is
// queued: several state changes that arrive before the GUI thread gets to
// them are folded into one signal.
#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <mutex>

#include "session/calc_session.h"

namespace vexlo {

class CSessionWatch final : public QObject, public ISessionObserver {
    Q_OBJECT
public:
    // Watches session until destroyed. displayChanged: called on the
    // session's threads for every display change (it must only note it,
    // as CViewport::RequestRepaint does).
    CSessionWatch(CCalcSession& session, std::function<void()> displayChanged, QObject* parent = nullptr);
    ~CSessionWatch() override;
    CSessionWatch(const CSessionWatch&) = delete;
    CSessionWatch& operator=(const CSessionWatch&) = delete;

    // ISessionObserver (session threads)
    void DisplayChanged() override;
    void StateChanged(const SessionChange& change) override;
    void RunningChanged(bool running) override;

signals:
    // GUI thread. views: ViewMask bits; the selections as SessionChange has
    // them (the latest of the changes folded together).
    void stateChanged(unsigned views, int selectRegister, int selectLine, bool running);
    void runningChanged(bool running);

private:
    void FlushState();

    CCalcSession& m_session;
    std::function<void()> m_displayChanged;
    std::mutex m_lock;
    SessionChange m_pending;   // folded changes not yet signalled
    bool m_queued = false;
};

}  // namespace vexlo

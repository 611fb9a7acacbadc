// Work a window command hands to the calculator session, in turn with the
// keys and the live link's requests, when it needs what the work gives back
// (a file's result to report, say). The work runs as a job of the session;
// what it returns reaches done on the GUI thread: before RunForResult
// returns when the session was free (the usual case, so a command behaves
// as if it ran at once), else once the job has run, later from the event
// loop. done never runs while the job holds the session's turn, so it may
// open a message box. GUI thread.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "session/calc_session.h"

namespace vexlo {

template <class Result>
void RunForResult(CCalcSession& session, QObject& context, std::function<Result(CCalcSession&)> work,
                  std::function<void(Result)> done) {
    struct Box {
        std::mutex lock;
        bool posterWaiting = true;
        std::optional<Result> result;
    };
    auto box = std::make_shared<Box>();
    session.Post([box, work = std::move(work), done, target = &context](CCalcSession& turn) mutable {
        Result result = work(turn);
        std::lock_guard lock(box->lock);
        if (box->posterWaiting) {
            box->result = std::move(result);
            return;
        }
        // The session closes before the window goes, so the window is
        // still there when a queued job runs.
        QMetaObject::invokeMethod(
            target, [done, result = std::move(result)]() mutable { done(std::move(result)); },
            Qt::QueuedConnection);
    });
    std::optional<Result> here;
    {
        std::lock_guard lock(box->lock);
        box->posterWaiting = false;
        here = std::move(box->result);
    }
    if (here) done(std::move(*here));
}

}  // namespace vexlo

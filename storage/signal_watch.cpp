#include "storage/signal_watch.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace vexlo {

namespace {

// SIGUSR1 is only the watch's own wake-up call at its end.
sigset_t WatchedSignals(bool withWakeUp) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    if (withWakeUp) sigaddset(&set, SIGUSR1);
    return set;
}

}  // namespace

CSignalWatch::CSignalWatch() {
    // A closed standard output is a failed write, not the end of the run.
    ::signal(SIGPIPE, SIG_IGN);
    const sigset_t set = WatchedSignals(true);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    // A plain thread rather than std::thread, whose start record the new
    // thread frees: a thread's first use of the heap sets up an allocator
    // arena of its own, which costs a short vexlo-cli run more than the
    // rest of its start. The watch itself allocates nothing.
    const int failed = ::pthread_create(
        &m_thread, nullptr,
        [](void* watch) -> void* {
            static_cast<CSignalWatch*>(watch)->Watch();
            return nullptr;
        },
        this);
    // Without a thread there is no watch: the signals keep their default
    // actions.
    m_watching = failed == 0;
    if (!m_watching) ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

CSignalWatch::~CSignalWatch() {
    if (!m_watching) return;
    ::pthread_kill(m_thread, SIGUSR1);
    ::pthread_join(m_thread, nullptr);
}

void CSignalWatch::OnSignal(std::function<void()> handler) {
    std::lock_guard lk(m_lock);
    m_handler = std::move(handler);
}

void CSignalWatch::Watch() {
    const sigset_t set = WatchedSignals(true);
    for (;;) {
        int signal = 0;
        if (::sigwait(&set, &signal) != 0) continue;
        if (signal == SIGUSR1) return;
        int none = 0;
        if (!m_received.compare_exchange_strong(none, signal)) continue;   // the first one counts
        std::lock_guard lk(m_lock);
        // Nobody has anything to save (reading keys, starting up): the
        // signal ends the process at once, as it would without the watch.
        if (!m_handler) DieBy(signal);
        m_handler();
    }
}

void CSignalWatch::DieBy(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal);   // not reached
}

}  // namespace vexlo

#include "session/signal_watch.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

namespace vexlo {

namespace {

// The watch's stack: a buffer of the program's own instead of a mapping
// made for the thread, so that starting the watch maps nothing (its pages
// are touched only as far as the watch goes: a sigwait and a short
// handler). One watch at a time uses it; another gets a stack of its own.
constexpr std::size_t kWatchStackBytes = 256 * 1024;
// The sanitizers' runtimes want more stack for a thread than the watch
// does; there the watch gets a stack of its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kWatchStackUsable = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kWatchStackUsable = false;
#else
constexpr bool kWatchStackUsable = true;
#endif
#else
constexpr bool kWatchStackUsable = true;
#endif
alignas(64) char g_watchStack[kWatchStackBytes];
std::atomic<bool> g_watchStackInUse{false};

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

CSignalWatch::CSignalWatch(Start start) {
    // A closed standard output is a failed write, not the end of the run.
    ::signal(SIGPIPE, SIG_IGN);
    if (start == Start::kWhenNeeded) return;
    std::lock_guard lk(m_lock);
    Hold();
    StartThread();
}

void CSignalWatch::Hold() {
    if (m_held) return;
    const sigset_t set = WatchedSignals(true);
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
    m_held = true;
}

void CSignalWatch::StartThread() {
    if (m_watching || !m_held) return;
    // A plain thread rather than std::thread, whose start record the new
    // thread frees: a thread's first use of the heap sets up an allocator
    // arena of its own. That, and a stack mapped for the thread, would cost
    // a short vexlo-cli run more than the rest of its start. The watch
    // itself allocates nothing.
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    m_ownStack = kWatchStackUsable && !g_watchStackInUse.exchange(true);
    if (m_ownStack) ::pthread_attr_setstack(&attributes, g_watchStack, kWatchStackBytes);
    const int failed = ::pthread_create(
        &m_thread, &attributes,
        [](void* watch) -> void* {
            static_cast<CSignalWatch*>(watch)->Watch();
            return nullptr;
        },
        this);
    ::pthread_attr_destroy(&attributes);
    // Without a thread there is no watch: the signals keep their default
    // actions (a signal held meanwhile acts now).
    m_watching = failed == 0;
    if (!m_watching) {
        if (m_ownStack) g_watchStackInUse = false;
        const sigset_t set = WatchedSignals(true);
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        m_held = false;
    }
}

CSignalWatch::~CSignalWatch() {
    if (!m_watching) return;
    ::pthread_kill(m_thread, SIGUSR1);
    ::pthread_join(m_thread, nullptr);
    if (m_ownStack) g_watchStackInUse = false;
}

void CSignalWatch::OnSignal(std::function<void()> handler) {
    std::lock_guard lk(m_lock);
    if (handler) {
        Hold();
    } else if (m_held && !m_watching) {
        // Nothing to stop or save any more, and no thread to end the
        // process: the signals take their default actions again, and one
        // held meanwhile acts now.
        const sigset_t set = WatchedSignals(true);
        ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        m_held = false;
    }
    m_handler = std::move(handler);
}

void CSignalWatch::WatchNow() {
    // Called with the state's lock held when a run starts, while the watch
    // may be calling a handler that takes that lock with m_lock held: a
    // watch that runs is left alone without m_lock.
    if (m_watching.load()) return;
    std::lock_guard lk(m_lock);
    StartThread();
}

int CSignalWatch::Poll() {
    if (!m_watching.load()) {
        std::lock_guard lk(m_lock);
        if (m_held && !m_watching && m_received.load() == 0) {
            const sigset_t set = WatchedSignals(false);
            const timespec none{0, 0};
            const int signal = ::sigtimedwait(&set, nullptr, &none);
            if (signal > 0) m_received = signal;
        }
    }
    return m_received.load();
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

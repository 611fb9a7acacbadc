// The signals that ask a Vexlo program to stop: SIGINT (Ctrl+C), SIGTERM
// and SIGHUP (logout, shutdown, kill). Neither vexlo-cli --memory nor the
// desktop app may die in the middle of them with the continuous memory
// unsaved: they stop a run as a key would, save the memory and then end by
// the signal, as the shell expects. A closed standard output (SIGPIPE) only
// ends the output.
//
// Threads: construct it in main before any other thread starts (the three
// signals are blocked in every thread after that and received by the
// watch's own thread). The handler given to OnSignal runs on that thread,
// at most once, and must not block for long (the app posts its work to the
// GUI thread). Received may be read from any thread.
//
// A short vexlo-cli run would spend more on starting the watch's thread
// than on its work, so the tool makes the watch with kWhenNeeded: until a
// handler is first given the signals keep their default actions; from then
// on they are held (blocked in the thread that gave it, which must be the
// only one, and in every thread it starts later), and the thread starts
// only when WatchNow asks, before anything that may wait or run long. A
// signal held while no thread watches is noticed by Poll, which then only
// records it: nothing ran that the handler would have to stop. When the
// handler is removed before the thread started, the signals are no longer
// held (that thread must remove it): a signal held meanwhile acts then.
#pragma once

#include <pthread.h>

#include <atomic>
#include <functional>
#include <mutex>

namespace vexlo {

class CSignalWatch {
public:
    enum class Start { kAtOnce, kWhenNeeded };

    explicit CSignalWatch(Start start = Start::kAtOnce);
    ~CSignalWatch();
    CSignalWatch(const CSignalWatch&) = delete;
    CSignalWatch& operator=(const CSignalWatch&) = delete;

    // The first signal received, 0 while none was.
    int Received() const { return m_received.load(); }
    // Received, after taking a signal that is held while no thread watches
    // (one system call then). Any thread.
    int Poll();
    // Starts the watch's thread if the signals are held and it has not
    // started (kWhenNeeded); waits for nothing but the thread's creation.
    // Any thread.
    void WatchNow();

    // Called on the watch's thread when a signal arrives (replaces the
    // previous handler; an empty function removes it). While no handler is
    // set, a signal ends the process at once (kWhenNeeded: once one was
    // given, a held signal ends it only when the thread watches, or when
    // the caller sees it in Poll).
    void OnSignal(std::function<void()> handler);

    // Ends the process by the signal that was received (its default action).
    [[noreturn]] static void DieBy(int signal);

private:
    void Hold();                 // m_lock held
    void StartThread();          // m_lock held
    void Watch();

    std::atomic<int> m_received{0};
    std::mutex m_lock;
    std::function<void()> m_handler;
    pthread_t m_thread{};
    bool m_held = false;       // the signals are blocked
    std::atomic<bool> m_watching{false};   // the thread runs
    bool m_ownStack = false;   // the watch runs on the program's stack buffer
};

}  // namespace vexlo

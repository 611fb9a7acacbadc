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
#pragma once

#include <pthread.h>

#include <atomic>
#include <functional>
#include <mutex>

namespace vexlo {

class CSignalWatch {
public:
    CSignalWatch();
    ~CSignalWatch();
    CSignalWatch(const CSignalWatch&) = delete;
    CSignalWatch& operator=(const CSignalWatch&) = delete;

    // The first signal received, 0 while none was.
    int Received() const { return m_received.load(); }

    // Called on the watch's thread when a signal arrives (replaces the
    // previous handler; an empty function removes it). While no handler is
    // set, a signal ends the process at once.
    void OnSignal(std::function<void()> handler);

    // Ends the process by the signal that was received (its default action).
    [[noreturn]] static void DieBy(int signal);

private:
    void Watch();

    std::atomic<int> m_received{0};
    std::mutex m_lock;
    std::function<void()> m_handler;
    pthread_t m_thread{};
    bool m_watching = false;
    bool m_ownStack = false;   // the watch runs on the program's stack buffer
};

}  // namespace vexlo

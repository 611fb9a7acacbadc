// CCalcSession: the running calculator. It owns the calculator state, its
// LCD model and timers, and is the engine's host; the desktop app and
// vexlo-cli each run one, and the headless tests drive it the same way.
//
// One input queue. Every change to the calculator is a job: a key typed or
// clicked, the keys of a Paste, a menu command that changes the calculator,
// the keys and files of one vexlo-cli request over the live link, and the
// commands the LCD's timers hand back (the single step SST makes when it is
// released). Jobs run one at a time, in the order they were posted: a job
// holds the session's turn while it runs, and a job posted meanwhile waits
// behind it, none dropped. Posting never blocks. A job posted while the turn
// is free runs at once on the posting thread (a typed key does not wait for
// a thread switch); one posted while the turn is taken, or one that must not
// run on the poster's thread (a request that waits for program runs), runs
// on the session's own worker thread (SessionConfig::worker), or, without a
// worker, when the owner drains the queue.
//
// What does not wait its turn: a key pressed while a program runs only asks
// the run to stop (StopRun), at once, whoever's job started the run; reads
// of the state, which take its lock (Read).
//
// A job from outside (a request of vexlo-cli) does not begin in the middle
// of what the user is typing: it is posted with PostAfterTyping, and until
// no key has been typed for kTypingPause, the user's keys go first. Once it
// has begun, the keys typed meanwhile wait behind it.
//
// Observers. The LCD widget, the views, the accessibility announcements and
// the live link watch the session (ISessionObserver). The engine only notes
// in the state what the views may show differently (a flag, never a call);
// the session takes that note and tells the observers after every job, after
// the LCD's timed changes, and, while a program runs, at most every
// kRunPublishMs and only when something changed.
//
// Threads: the posting threads (the GUI thread, the live link's thread, the
// tool's main thread), the worker, the timer service's thread and the program
// runner. The state's lock (CalcState::m_lock) is taken after the queue's,
// never before it; observers are called with neither held.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "display/lcd_model.h"
#include "display/schedule_thread.h"
#include "display/tracked_timers.h"
#include "engine/calc_state.h"
#include "engine/host.h"
#include "engine/keys.h"

namespace vexlo {

class CCalcSession;

// What an observer is told when the state changed in ways the views show.
struct SessionChange {
    unsigned views = 0;          // ViewMask bits that may show something else
    int selectRegister = -1;     // the register an instruction touched, or -1
    int selectLine = -1;         // the line the program pointer moved to, or -1
    bool running = false;        // a program runs (the views are paced)
};

class ISessionObserver {
public:
    virtual ~ISessionObserver() = default;
    // The LCD's picture changed (text, blank, blink, annunciators): read it
    // again soon (CCalcSession::Display). Any thread, sometimes with the
    // state's lock held: only note it and return; never call the session.
    virtual void DisplayChanged() {}
    // The state changed in ways the views show. Called on the worker (or on
    // the posting thread after an inline job, without a worker) with no lock
    // held; never blocks. The observer reads what it shows with Read().
    virtual void StateChanged(const SessionChange& change) { (void)change; }
    // A run started or ended. Any thread, with the state's lock held: only
    // note it and return.
    virtual void RunningChanged(bool running) { (void)running; }
};

struct SessionConfig {
    // The process's timer service, or null: the session makes one of its own
    // that starts its thread with the first timer. The session stops the
    // service it uses when it closes (its LCD is the only client).
    CScheduleThread* timers = nullptr;
    // Jobs posted while the turn is taken run on a thread of the session's
    // own; without it they wait until the owner drains the queue (vexlo-cli,
    // which has no other thread to post from).
    bool worker = true;
    // The LCD blanks for 100 ms after an operation and blinks while running
    // (a display someone watches); vexlo-cli prints it once at the end.
    bool blanking = true;
};

class CCalcSession final : private ICalcHost, private ILcdOwner {
public:
    // A job gets the session; it runs without the state's lock held and
    // takes it for what it does (Locked, PressKey and the tool presses do).
    using Job = std::function<void(CCalcSession&)>;
    // Called under the state's lock after every program line a run (or a
    // single step) performed: a trace.
    using LineObserver = std::function<void(const CalcState& state, int line, int row)>;

    // While a program runs, observers are told at most this often.
    static constexpr std::chrono::milliseconds kRunPublishMs{100};
    // How long the keyboard must have rested before a job from outside begins.
    static constexpr std::chrono::milliseconds kTypingPause{400};

    explicit CCalcSession(const SessionConfig& config = {});
    ~CCalcSession();
    CCalcSession(const CCalcSession&) = delete;
    CCalcSession& operator=(const CCalcSession&) = delete;

    // ------------------------------------------------------------ reading
    // Calls read(state) under the state's lock; returns what it returns. Any
    // thread but an observer's callback of DisplayChanged/RunningChanged.
    template <class Reader>
    auto Read(Reader&& read) const {
        std::lock_guard lock(m_state.m_lock);
        return read(static_cast<const CalcState&>(m_state));
    }
    // What the LCD shows now. Any thread.
    CLcdModel::Snapshot Display() const { return m_lcd.Read(); }
    const CLcdModel& Lcd() const { return m_lcd; }
    // The display window's position (8..64) as the state files store it.
    int WindowEnd() const;
    // A program is running (a key now only stops it). Any thread.
    bool IsRunning() const { return m_running.load(); }

    // -------------------------------------------------------------- input
    // Posts a job (see the file comment). mayRunHere: the job may run on the
    // posting thread when the turn is free; false for jobs that wait for
    // runs or timers, which must not hold up the poster.
    void Post(Job job, bool mayRunHere = true);
    // Posts a job from outside the window (see the file comment): it runs
    // on the worker once the user has not typed a key for kTypingPause;
    // keys typed before then go ahead of it. Without a worker, as Post.
    void PostAfterTyping(Job job);
    // A key of the keypad or the PC keyboard, pressed as the keypad presses
    // it: while a program runs it only asks the run to stop and returns
    // true; otherwise the key is posted and false returned. Any thread.
    bool TypeKey(int keyIndex);
    // Asks a running program to stop after the line it is on; false when
    // none runs. Any thread; never waits for the turn.
    bool StopRun();
    // The keypad's held keys (SST, MEM, STATUS and SHOW show while held).
    // Any thread.
    void SetKeyHeld(int keyIndex, bool held);
    bool IsKeyHeld(int keyIndex) const {
        return keyIndex >= 0 && keyIndex < kKeyCount && m_keyHeld[static_cast<size_t>(keyIndex)].load();
    }
    // Waits until no job is queued or running, or timeout passes; true when
    // idle. Not from inside a job.
    bool WaitIdle(std::chrono::milliseconds timeout = std::chrono::milliseconds(10000));
    // Runs what is queued on the calling thread, until nothing is (for a
    // session without a worker). Not from inside a job.
    void Drain();

    // ------------------------------------------------------- inside a job
    // The state, for a job that holds its lock (std::lock_guard on Lock()).
    CalcState& State() { return m_state; }
    std::recursive_mutex& Lock() const { return m_state.m_lock; }
    // Calls work(state) under the state's lock.
    template <class Work>
    auto Locked(Work&& work) {
        std::lock_guard lock(m_state.m_lock);
        return work(m_state);
    }
    // One key as the keypad presses it (ON, f and g by their own way).
    void PressKey(int keyIndex);
    // One key as vexlo-cli presses it: pressed, then the run it starts is
    // waited for (stopped as a key would stop it when it has not ended
    // after maxRun; zero: no limit) and the single step SST makes when it
    // comes up is made. False when the run had to be stopped.
    bool PressAndWait(int keyIndex, std::chrono::milliseconds maxRun);
    // Waits until the timed displays (MEM, STATUS, SHOW, CLEAR PREFIX) have
    // ended; the steps their end posts are made.
    void Settle();
    // No timer of a held SST or back step (and, withTimedDisplays, no timed
    // display) is still to fire. Never blocks.
    bool TimersIdle(bool withTimedDisplays);
    // Toggle Separators: the point and the separator change places and X
    // shows from its rightmost digits.
    void ToggleSeparators() { m_lcd.ToggleSeparators(); }
    // The speed of the runs to come (and of one going on).
    void SetRunSpeed(RunSpeed speed);
    void SetLineObserver(LineObserver observer);

    // ---------------------------------------------------------- observers
    // Observers are added and removed on the owner's thread while no job
    // runs on another (normally before the first job and after Close).
    void AddObserver(ISessionObserver* observer);
    void RemoveObserver(ISessionObserver* observer);
    // Tells the observers what changed since they were last told (if
    // anything). Any thread but an observer's.
    void Publish();

    // -------------------------------------------------------------- close
    // The session is closing: jobs still queued are dropped, a job going on
    // ends after its current key (Closing() tells it), a run is stopped
    // (waiting at most 3 s, as the calculator does), program mode is left,
    // the worker ends and the timers stop. Call once, not from a job.
    void Close();
    // The close has begun: jobs stop pressing keys.
    bool Closing() const { return m_closing.load(); }

private:
    struct QueuedJob {
        Job job;
        bool mayRunHere = true;
        bool ownerCommand = false;   // handed back by the LCD's timers
        bool afterTyping = false;    // waits for the keyboard to rest
    };

    // ICalcHost
    bool IsKeyDown(int keyIndex) override;
    bool RunLineExecuted(int line, int row) override;
    bool WantsRunLines() const override;
    void PostCommand(OwnerCommand command) override;
    void RunStateChanged(bool running) override;
    // ILcdOwner (IsKeyDown and PostCommand are shared with ICalcHost)
    void Repaint() override;

    void RunJob(Job& job);
    void WorkerLoop();
    // The first queued job that may begin now (m_jobs.end() when none may),
    // and, when a job waits for the keyboard to rest, how long that is.
    std::deque<QueuedJob>::iterator NextJob(std::chrono::steady_clock::duration& restLeft);
    // Runs the owner commands the timers posted, on the turn's thread; true
    // when there were any.
    bool RunOwnerCommands();
    void DrainTimers(bool withTimedDisplays);
    bool WaitForRun(std::chrono::milliseconds maxRun);
    void RequestPublish();
    std::vector<ISessionObserver*> Observers() const;

    std::unique_ptr<CScheduleThread> m_ownTimers;
    CScheduleThread* m_service;
    CTrackedTimers m_timers;
    mutable CalcState m_state;
    CLcdModel m_lcd;
    const bool m_hasWorker;

    std::array<std::atomic<bool>, kKeyCount> m_keyHeld{};
    std::atomic<std::chrono::steady_clock::rep> m_lastTyped{0};   // when TypeKey was last called
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_closing{false};
    bool m_closed = false;

    // The queue and the turn.
    mutable std::mutex m_queueLock;
    std::condition_variable m_queueChanged;
    std::deque<QueuedJob> m_jobs;
    bool m_turnTaken = false;
    std::thread::id m_turnHolder;
    bool m_publishWanted = false;
    bool m_stopWorker = false;
    std::thread m_worker;

    // The observers, and the run's pace.
    mutable std::mutex m_observerLock;
    std::vector<ISessionObserver*> m_observers;
    std::mutex m_publishLock;   // one Publish at a time
    struct Fingerprint {
        std::array<uint64_t, 4> stack{};
        uint64_t lastX = 0;
        uint64_t index = 0;
        uint32_t indexExtension = 0;
        uint32_t flags = 0;
        int line = -1;
        int mode = 0;
        int error = 0;
        bool operator==(const Fingerprint&) const = default;
    };
    Fingerprint m_published;

    std::mutex m_lineObserverLock;
    LineObserver m_lineObserver;
};

}  // namespace vexlo

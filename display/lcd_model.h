// The LCD's behaviour without the window: it owns the display text, the lock
// that serializes it, and the timed behaviour (100 ms blank after an
// operation, the running blink, timed and key-held displays, SST and back
// step auto-repeat). It is the calculator's display (ICalcDisplay): the
// engine's display requests come here directly. The calculator session owns
// one; the LCD widget and vexlo-cli only draw or print what Read() returns.
//
// Lock order: the state's lock (CalcState::m_lock) is always taken before
// the display lock, never after it. Update, SetWindow and ScrollWindow are
// called with the state's lock held (the engine's display requests, the
// timer callbacks); the running flag of the display text changes only under
// both locks.
//
// While a program runs, the LCD shows " RUNNING  " and nothing else: an X
// text asked for then is not built, only its inputs are kept, and nobody is
// told. The text is built when something shows it: the end of the run, a
// pause, a timed display or an error in the run.
#pragma once

#include <array>
#include <mutex>
#include <string>

#include "display/display_text.h"
#include "display/timer_service.h"
#include "engine/host.h"

namespace vexlo {

class CalcState;

// What the LCD needs from the calculator's owner (the session, or a
// headless test host).
class ILcdOwner {
public:
    virtual ~ILcdOwner() = default;
    // The LCD's picture changed; repaint soon. Any thread, sometimes with
    // the state's lock held; never blocks.
    virtual void Repaint() = 0;
    // Is this keypad key still held down? Timer thread, under the state's
    // lock.
    virtual bool IsKeyDown(int keyIndex) = 0;
    // Queue an owner command for the owner, to run in turn with its other
    // work. Timer thread, under the state's lock. Never blocks.
    virtual void PostCommand(OwnerCommand command) = 0;
};

class CLcdModel : public ICalcDisplay, public IScheduleClient {
public:
    // timers may be null: then nothing timed ever happens (the display stays
    // blank after its first blank, as on a machine without a timer thread).
    CLcdModel(CalcState& state, ITimerService* timers, ILcdOwner& owner);

    // A display nobody watches change (a shell prints it once the keys are
    // done): no 100 ms blank after an operation and no running blink, so
    // those two timers are never armed. The other timers change what the
    // calculator does and stay. Call before the first update.
    void SetBlanking(bool on) { m_blanking = on; }

    // ICalcDisplay: the display requests of the engine, under the state's
    // lock. Every update that shows something new notes the stack view in
    // the state; StartRunning and StopRunning note nothing (the runner does).
    void Update(DisplayUpdate kind) override;
    void SetWindow(int n) override;
    void ScrollWindow(int delta) override;
    void StartBlanking() override;
    void Schedule(int timerId, int periodMs) override;
    // Exchange the point and separator characters and show X (a menu
    // command; takes the state's lock itself).
    void ToggleSeparators();

    // What to draw, read under the display lock. While running: the running
    // text and no annunciators.
    struct Snapshot {
        std::string text;         // runningText while running, else text
        bool visible = true;
        bool running = false;
        std::array<bool, kAnnunciatorCount> annunciators{};
    };
    Snapshot Read() const;
    // A copy of the whole display text model, a text put off while running
    // included (tests, views). Takes the state's lock.
    CDisplayText Copy() const;

    // IScheduleClient: timer callbacks, on the timer thread.
    void OnScheduleTimer(int id, int key) override;

private:
    bool HeldKeyDown();   // under the state lock
    // The flash end and the running blink: the display lock only.
    void OnDisplayTimer(int id);
    // Under both locks: build an X text that was put off into the display.
    void BuildDeferredX();

    CalcState& m_state;
    ITimerService* m_timers;
    ILcdOwner& m_owner;
    bool m_blanking = true;
    mutable std::mutex m_displayLock;
    CDisplayText m_display;
    bool m_blinkPhase = false;
    // An X text asked for while running, kept as its inputs; guarded by the
    // state's lock (every writer and reader holds it).
    bool m_xDeferred = false;
    XTextInputs m_deferredX;
};

}  // namespace vexlo

// The LCD's behaviour without the window: it owns the display text, the lock
// that serializes it, and the timed behaviour (100 ms blank after an
// operation, the running blink, timed and key-held displays, SST and back
// step auto-repeat). The Qt LCD widget and the headless hosts each own one
// and only draw what Read() returns.
//
// Lock order: the state's lock (CalcState::m_lock) is always taken before
// the display lock, never after it.
#pragma once

#include <array>
#include <mutex>
#include <string>

#include "display/display_text.h"
#include "display/timer_service.h"
#include "engine/host.h"

namespace vexlo {

class CalcState;

// What the LCD needs from the window (or headless host) around it.
class ILcdOwner {
public:
    virtual ~ILcdOwner() = default;
    // The LCD's picture changed; repaint soon. Any thread; never blocks.
    virtual void Repaint() = 0;
    // Is this keypad key still held down? Timer thread.
    virtual bool IsKeyDown(int keyIndex) = 0;
    // Refresh open views (ViewMask bits). Owner or timer thread; never blocks.
    virtual void RefreshViews(unsigned views, int selectRegister, int selectLine) = 0;
    // Queue an owner command (OwnerCommand) for the owner thread. Never blocks.
    virtual void PostCommand(int command) = 0;
};

class CLcdModel : public IScheduleClient {
public:
    // timers may be null: then nothing timed ever happens (the display stays
    // blank after its first blank, as on a machine without a timer thread).
    CLcdModel(CalcState& state, ITimerService* timers, ILcdOwner& owner);

    // The display requests of the engine (ICalcHost forwards them here).
    void Update(DisplayUpdate kind);
    void SetWindow(int n);
    void ScrollWindow(int delta);
    void StartBlanking();
    void Schedule(int timerId, int periodMs);
    void ToggleSeparators();

    // What to draw, read under the display lock.
    struct Snapshot {
        std::string text;         // runningText while running, else text
        bool visible = true;
        bool running = false;
        std::array<bool, kAnnunciatorCount> annunciators{};
    };
    Snapshot Read() const;
    // A copy of the whole display text model (tests, views).
    CDisplayText Copy() const;

    // IScheduleClient: timer callbacks, on the timer thread.
    void OnScheduleTimer(int id, int key) override;

private:
    bool HeldKeyDown();   // under the state lock
    CalcState& m_state;
    ITimerService* m_timers;
    ILcdOwner& m_owner;
    mutable std::mutex m_displayLock;
    CDisplayText m_display;
    bool m_blinkPhase = false;
};

}  // namespace vexlo

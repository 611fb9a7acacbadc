// The seam between the calculator engine and its surroundings.
//
// The engine (everything in engine/) never draws, never sleeps on a window and
// never owns a thread of the window system. Whatever it needs from outside it
// asks through two small interfaces:
//
// - ICalcDisplay, the display requests. The LCD model (display/lcd_model.h)
//   implements it itself, so no host forwards display requests by hand; a
//   state without a display gets the null display below.
// - ICalcHost, the rest: held keys, the program runner's reports and the
//   commands the LCD's timers post back. The calculator session
//   (session/calc_session.h), which the desktop app and vexlo-cli both run
//   on, implements it; so do the headless test hosts and the null host below.
//
// What the views show is not asked for through either: the engine notes it
// in the state (CalcState::RefreshViews records it in m_viewChange, a flag
// and never a call), and the session publishes it to whoever watches.
#pragma once

namespace vexlo {

// A display request, by kind. The codes are internal; only the meaning of each
// kind matters to the engine.
enum class DisplayUpdate {
    ShowX = 1,               // text becomes the X text
    ShowMem = 2,             // save text, show the memory figures
    ShowStatus = 3,          // save text, show the status figures
    ShowProgramLine = 4,     // keep the run-mode text once, show the program line
    StartRunning = 5,        // " RUNNING  " (blinking) replaces the text
    StopRunning = 6,         // back to the text
    Refresh = 7,             // annunciators only, never blanks
    Clear = 8,               // calculator switched off: everything dark
    ShowErrorText = 9,       // save text, show the error
    RestoreSaved = 10,       // bring the saved text back
    LeaveProgramMode = 11,   // bring the run-mode text back
    SaveAndShowX = 12,       // save text, show X
    SaveAndShowProgramLine = 13,  // save text, show the program line
};

// Timer ids of the LCD's timed behaviour (all owned by the LCD).
enum LcdTimer : int {
    kTimerTimedDisplay = 1,  // end of MEM, STATUS, SHOW, CLEAR PREFIX (1400 ms)
    kTimerFlashEnd = 2,      // end of the 100 ms blank after an operation
    kTimerRunBlink = 3,      // " RUNNING  " blink, 320 ms lit / 160 ms dark
    kTimerBackStepHeld = 4,  // back step held in run mode (120 ms polls)
    kTimerStepHeld = 5,      // SST held in run mode (120 ms polls)
    kTimerStepRepeat = 6,    // SST auto-repeat in program mode (1000, then 600 ms)
    kTimerBackStepRepeat = 7 // back step auto-repeat in program mode
};

// Views whose content an operation may have changed.
enum ViewMask : unsigned {
    kViewStack = 1u,
    kViewRegisters = 2u,
    kViewProgram = 4u,
};

// Work the LCD's timers hand back to the calculator's owner when a held key
// is released or auto-repeats (the engine's own numbering).
enum class OwnerCommand : int {
    kExecuteStep = 1,   // run the program line shown by SST
    kStepForward = 2,   // one more SST step in program mode
    kStepBack = 3,      // one more back step in program mode
};

class ICalcDisplay {
public:
    virtual ~ICalcDisplay() = default;
    // Perform one display update. Called on every thread that works on the
    // state (the session's, the timer thread, the runner), always with the
    // state's lock held; the display serializes its text with a lock of its
    // own taken after the state's. Never blocks for long.
    virtual void Update(DisplayUpdate kind) = 0;
    // Set the 8-digit integer window (0 = rightmost digits, 7 = leftmost).
    // Same threads and lock as Update.
    virtual void SetWindow(int n) = 0;
    // Move the integer window one digit left (-1) or right (+1).
    virtual void ScrollWindow(int delta) = 0;
    // Blank the LCD for 100 ms unless a program is running.
    virtual void StartBlanking() = 0;
    // Arm one of the LCD timers (LcdTimer) to fire after periodMs. Re-arming a
    // pending id never makes it fire earlier. Any thread.
    virtual void Schedule(int timerId, int periodMs) = 0;
};

class ICalcHost {
public:
    virtual ~ICalcHost() = default;

    // Is the keypad key (key index 0..38) still held down? Called from the
    // timer thread, under the state's lock, while a key-held display lasts.
    // A host without a keypad answers false. Never blocks.
    virtual bool IsKeyDown(int keyIndex) = 0;

    // Called on the runner thread after each program line a run performed
    // (line: its number; row: the instruction row it holds), under the
    // state's lock, before the pointer moves on, but only while
    // WantsRunLines() answered true when the run started. The runner
    // performs the lines itself; this only tells the host (a trace, a
    // test's checks). Returns false to end the run there, with the pointer
    // on this line. Never blocks, never waits for another thread.
    virtual bool RunLineExecuted(int line, int row) = 0;
    // Whether the host wants RunLineExecuted for every line. Asked once when
    // a run starts, under the state's lock; a run on a host that answers
    // false calls nothing per line.
    virtual bool WantsRunLines() const { return true; }
    // Queue an owner command to run later, in turn with the calculator's
    // other work, under the state's lock. Called from the timer thread with
    // the state's lock held. Never blocks.
    virtual void PostCommand(OwnerCommand command) = 0;
    // A run started or ended: while one runs, any keypad or PC key only asks
    // it to stop. Called with the state's lock held, on the thread that
    // started or ended the run. Never blocks.
    virtual void RunStateChanged(bool running) = 0;
};

// A display that shows nothing: a state without surroundings.
class CNullDisplay final : public ICalcDisplay {
public:
    void Update(DisplayUpdate) override {}
    void SetWindow(int) override {}
    void ScrollWindow(int) override {}
    void StartBlanking() override {}
    void Schedule(int, int) override {}
};

// A host that ignores every request: a calculator state without any
// surroundings (file tests, conversions). A run on it ends after its first
// line.
class CNullHost final : public ICalcHost {
public:
    bool IsKeyDown(int) override { return false; }
    bool RunLineExecuted(int, int) override { return false; }
    void PostCommand(OwnerCommand) override {}
    void RunStateChanged(bool) override {}
};

}  // namespace vexlo

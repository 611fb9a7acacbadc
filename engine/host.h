// The one seam between the calculator engine and its surroundings.
//
// The engine (everything in engine/) never draws, never sleeps on a window and
// never owns a thread of the window system. Whatever it needs from outside it
// asks through ICalcHost. Three hosts implement it: the Qt main window, the
// command-line tool and the headless test host. The display-side members are
// normally forwarded to a CLcdModel (display/lcd_model.h), which owns the
// display text, its lock and the timed behaviour of the LCD.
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

// Views that may be asked to refresh.
enum ViewMask : unsigned {
    kViewStack = 1u,
    kViewRegisters = 2u,
    kViewProgram = 4u,
};

// Commands the LCD posts back to the owner thread when a held key is released
// or auto-repeats (the values are the main window's command ids).
enum OwnerCommand : int {
    kCommandExecuteStep = 32778,   // run the program line shown by SST
    kCommandStepForward = 32779,   // one more SST step in program mode
    kCommandStepBack = 32780,      // one more back step in program mode
};

class ICalcHost {
public:
    virtual ~ICalcHost() = default;

    // --- Display -----------------------------------------------------------
    // Perform one display update (the LCD's Update). Called on the owner
    // thread, the timer thread and the runner thread, always with the
    // state's lock held; the implementation serializes the display text
    // (CLcdModel holds one lock for it). While a run's running text shows,
    // a request to show X is only noted and built when the text goes.
    // Never blocks for long.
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

    // --- Keys --------------------------------------------------------------
    // Is the keypad key (key index 0..38) still held down? Called from the
    // timer thread while a key-held display lasts. A host without a keypad
    // answers false.
    virtual bool IsKeyDown(int keyIndex) = 0;

    // --- Views -------------------------------------------------------------
    // Ask the open views (ViewMask bits) to refresh; selectRegister >= 0 asks
    // the register view to select that register, selectLine >= 0 asks the
    // program view to select that line. Owner, timer or runner thread; never
    // blocks. While a run's running text shows, the engine gathers these and
    // asks once, when the run stops or pauses.
    virtual void RefreshViews(unsigned views, int selectRegister = -1, int selectLine = -1) = 0;

    // --- Program runner ----------------------------------------------------
    // Called on the runner thread after each program line a run performed
    // (line: its number; row: the instruction row it holds), under the
    // state's lock, before the pointer moves on. The runner performs the
    // lines itself; this only tells the host (a trace, a test's checks).
    // Returns false to end the run there, with the pointer on this line
    // (the host is going away). Never blocks, never waits for another thread.
    virtual bool RunLineExecuted(int line, int row) = 0;
    // Queue an owner command (OwnerCommand) to run later on the owner thread,
    // under the state's lock. Called from the timer thread. Never blocks.
    virtual void PostCommand(int command) = 0;
    // A run started or ended: arm or disarm the key interrupt (while armed,
    // any keypad or PC key only asks the run to stop). Any thread.
    virtual void RunStateChanged(bool running) = 0;
};

// A host that ignores every request: a calculator state without any
// surroundings (file tests, conversions). A run on it ends after its first
// line.
class CNullHost final : public ICalcHost {
public:
    void Update(DisplayUpdate) override {}
    void SetWindow(int) override {}
    void ScrollWindow(int) override {}
    void StartBlanking() override {}
    void Schedule(int, int) override {}
    bool IsKeyDown(int) override { return false; }
    void RefreshViews(unsigned, int, int) override {}
    bool RunLineExecuted(int, int) override { return false; }
    void PostCommand(int) override {}
    void RunStateChanged(bool) override {}
};

}  // namespace vexlo

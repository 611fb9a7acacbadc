// The calculator state record and every engine operation on it.
//
// One CalcState is everything the calculator knows. It is owned by the
// calculator session (session/calc_session.h) of the desktop app or of
// vexlo-cli, or by a test, for the whole run. The engine operations are
// members, implemented by topic in the engine/*.cpp files named beside each
// group below. The options of the window around the calculator (title bar,
// menu, keep on top, views) are not the calculator's and are not kept here.
//
// Threads: the owner (the session's turn) runs every key and command while
// holding m_lock. The timer thread (display callbacks) and the program
// runner take m_lock too before touching the record. The runner performs a
// program's lines itself, holding m_lock for a slice of lines, never while
// it sleeps or waits.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/decoded_program.h"
#include "engine/host.h"
#include "engine/keys.h"

namespace vexlo {

constexpr int kRegisterPoolSize = 406;
constexpr int kReturnLevels = 4;

// Number modes (stored in files as these numbers).
enum NumberMode : int {
    kModeBin = 1,
    kModeOct = 2,
    kModeDec = 3,
    kModeHex = 4,
    kModeFloat = 5,
    kModeMantissa = 6,  // FLOAT while CLEAR PREFIX shows the full mantissa
};

// Complement modes (stored in files as these numbers).
enum ComplementMode : int {
    kUnsigned = 0,
    kOnesComplement = 1,
    kTwosComplement = 2,
};

// Flag numbers with a meaning of their own.
constexpr int kFlagLeadingZeros = 3;
constexpr int kFlagCarry = 4;
constexpr int kFlagOutOfRange = 5;

// The calculator's errors, by the number " Error %d  " shows. m_error holds
// that number plus one (0: no error); kErrorPr, " Pr Error ", is the memory
// lost. The numbers are the calculator's and persist in the memory image.
enum class CalcError : int {
    kImproperArithmetic = 0,  // division by 0, a DBL quotient too large, sqrt of a negative, 1/0
    kInvalidOperand = 1,      // a digit key that is no operand of the pending command
    kBeyondWordSize = 2,      // WSIZE above 64; a bit number or count beyond the word
    kNoSuchRegister = 3,      // a register number not below the register count
    kNoSuchLine = 4,          // a missing label or line; program memory full
    kSubroutineDepth = 5,     // a fifth nested subroutine call
    kInvalidFloat = 6,        // FLOAT: I or a register holds no valid float
};
constexpr int kErrorPr = 9;
constexpr int ErrorState(CalcError e) { return static_cast<int>(e) + 1; }
static_assert(ErrorState(CalcError::kInvalidFloat) < kErrorPr);

// m_memoryModel values.
constexpr int kMemoryShared = 0;
constexpr int kMemorySeparate = 1;

constexpr int kNoKey = -1;

class CRegister {
public:
    CRegister() = default;
    explicit CRegister(uint64_t v) : m_value(v) {}
    CRegister(const CRegister&) = default;
    CRegister& operator=(const CRegister&) = default;
    virtual ~CRegister() = default;

    uint64_t m_value = 0;
};

class CIdxRegister {
public:
    CIdxRegister() = default;
    CIdxRegister(const CIdxRegister&) = default;
    CIdxRegister& operator=(const CIdxRegister&) = default;
    virtual ~CIdxRegister() = default;

    uint32_t m_extension = 0;   // bits 64..67 of the 68-bit counter (0..15)
    uint32_t m_extensionHigh = 0;  // always 0; kept for the memory image layout
    uint64_t m_value = 0;
};

class CFloatEntry {
public:
    CFloatEntry() = default;
    CFloatEntry(const CFloatEntry&) = default;
    CFloatEntry& operator=(const CFloatEntry&) = default;
    virtual ~CFloatEntry() = default;

    void Reset() {
        m_text.clear();
        m_negative = false;
        m_exponent = false;
        m_exponentNegative = false;
    }

    std::string m_text;
    bool m_negative = false;
    bool m_unused = false;
    bool m_exponent = false;
    bool m_exponentNegative = false;
};

class CalcState;

class CProgEntry {
public:
    CProgEntry() = default;
    CProgEntry(const CProgEntry&) = delete;
    CProgEntry& operator=(const CProgEntry&) = delete;
    virtual ~CProgEntry() = default;

    CalcState* m_owner = nullptr;
    bool m_active = false;                    // program mode (mirrors m_programMode)
    std::atomic<bool> m_running{false};       // a program is running
    std::atomic<bool> m_stopRequest{false};   // stop after the current line
    std::atomic<bool> m_stepping{false};      // ExecuteStep in progress
    std::thread m_thread;                     // the runner, while one exists
    bool m_eventExists = false;               // the runner's wake event exists
    bool m_eventSignalled = false;            // auto-reset wake event state
    std::condition_variable_any m_event;      // waits use CalcState::m_lock
    std::atomic<bool> m_shutdown{false};
    int m_line = 0;                           // program pointer 0..203
    int m_lastLine = 0;                       // 0 (empty) .. 203
    bool m_doNext = true;                     // result of the last test
    std::array<uint8_t, kProgramLines> m_code{};  // instruction-table row per line
    int m_matchKeys = 0;
    int m_matchRow = 0;
    int m_pauseMs = 0;
    bool m_waitDisplay = false;
    int m_returnDepth = 0;                    // 0..4
    std::array<uint8_t, kReturnLevels + 1> m_returnLines{};  // [0] always 0

    // The program as a run decodes it (decoded_program.h); renewed when a
    // run starts on a program that has changed.
    CDecodedProgram m_decoded;
    // Runs perform every line by its keys, never from the decoded form: the
    // reference the decoded form is checked against.
    bool m_keyReplay = false;
};

// What the views may show differently since the session last looked: the
// operations that change something a view shows note it here (under the
// state's lock), and the session takes it when it tells the views.
struct ViewChange {
    unsigned views = 0;        // ViewMask bits
    int selectRegister = -1;   // the register an instruction touched last
    int selectLine = -1;       // the program line the pointer moved to last
    bool operator==(const ViewChange&) const = default;
};

// How fast a run goes: a setting of the calculator's owner, not part of the
// calculator's memory.
struct RunSpeed {
    bool fast = false;      // fast execution: no start delay, no 100 ms a line
    bool throttle = true;   // fast runs rest after every 51 lines: 10,000 lines/s at most
};

class CalcState {
public:
    explicit CalcState(ICalcHost* host = nullptr, ICalcDisplay* display = nullptr);
    CalcState(const CalcState&) = delete;
    CalcState& operator=(const CalcState&) = delete;
    ~CalcState();

    // The host receives the runner's reports and the key and timer
    // questions; the display receives the display requests. Null stands for
    // the null host and display. Set them before any other thread uses the
    // state.
    void SetHost(ICalcHost* host);
    void SetDisplay(ICalcDisplay* display);
    ICalcHost& Host() const { return *m_host; }

    // ---------------------------------------------------------------- fields
    bool m_alwaysOn = false;
    bool m_customFloatDisplay = false;
    int m_registerCount = kRegisterPoolSize;
    int m_freeProgramBytes = 0;
    int m_memoryModel = kMemorySeparate;
    bool m_programMode = false;
    bool m_entryDone = false;
    bool m_stackLift = true;
    bool m_onComboLatch = false;
    uint32_t m_flags = 0;
    int m_error = 0;
    int m_floatDigits = 0;
    int m_wordSize = 16;
    std::array<CRegister, 4> m_stack{};       // X, Y, Z, T
    CRegister m_lastX;
    CIdxRegister m_index;
    std::array<CRegister, kRegisterPoolSize> m_registers{};
    CFloatEntry m_entry;
    CProgEntry m_program;
    uint64_t m_wordMask = 0xFFFF;
    int m_mode = kModeHex;
    int m_complement = kTwosComplement;
    int m_savedMode = 0;
    bool m_floatSci = false;
    int m_pending = 0;
    bool m_pendingDot = false;
    bool m_lineEntry = false;
    bool m_on = false;
    bool m_fShift = false;
    bool m_gShift = false;
    bool m_showLine = false;
    int m_heldKey = kNoKey;

    // The values the calculator keeps for the whole process.
    bool m_floatActive = false;
    char m_pointChar = '.';
    char m_separatorChar = ',';
    bool m_standardSeparators = true;
    int m_lineEntryValue = 0;
    int m_lineEntryDigits = 0;

    // The state's lock (see the file comment). Recursive: an operation may
    // call another that locks again.
    mutable std::recursive_mutex m_lock;

    // X, Y, Z, T by name.
    uint64_t& X() { return m_stack[0].m_value; }
    uint64_t& Y() { return m_stack[1].m_value; }
    uint64_t& Z() { return m_stack[2].m_value; }
    uint64_t& T() { return m_stack[3].m_value; }
    uint64_t X() const { return m_stack[0].m_value; }
    uint64_t Y() const { return m_stack[1].m_value; }

    // ---------------------------------------------- shared state (calc_state.cpp)
    void EndEntry();
    void LiftStack();
    void DropStack();
    void RollDown();
    void RollUp();
    int Radix() const;
    void ShowError(CalcError e);   // shows the error (m_error = its number + 1)
    void ClearAll();
    void ResetModes();
    void MemoryLost();
    // The calculator's options: "Always On" (switching it on switches the
    // calculator on), "Display Custom Float" (the views' float texts), the
    // memory model (the memory is divided anew at once).
    void SetAlwaysOn(bool on);
    void SetCustomFloatDisplay(bool on);
    void SetMemoryModel(int model);
    // The decimal point and the digit separator change places.
    void SwapSeparatorChars();
    // ON held with ".": the characters change places; X shows again in the
    // window it was in.
    void ExchangeSeparators();
    // Paste Special's OK: the stack lifts when stack lift is enabled, X takes
    // the value as read (not masked), stack lift is enabled and X shows in
    // the normal form of the mode.
    void StorePasted(uint64_t value);
    bool IsIntegerMode() const { return m_mode >= kModeBin && m_mode <= kModeHex; }
    bool IsFloatMode() const { return m_mode == kModeFloat || m_mode == kModeMantissa; }
    bool IsDecSigned() const { return m_mode == kModeDec && m_complement != kUnsigned; }
    // Display requests. A request to show X first puts the stack in the
    // held form of the mode, which the views read.
    void Update(DisplayUpdate kind) {
        // A noted X is replaced unread by a new one, and handed over before
        // anything else.
        if (m_xNoted) {
            if (kind == DisplayUpdate::ShowX)
                m_xNoted = false;
            else
                HandOverNotedX();
        }
        PrepareDisplay(kind);
        m_display->Update(kind);
        if (kind == DisplayUpdate::StartRunning) m_runningShown = true;
        if (kind == DisplayUpdate::StopRunning) m_runningShown = false;
    }
    // Refresh the display: the program line in program mode, X otherwise.
    void Refresh() { Update(m_programMode ? DisplayUpdate::ShowProgramLine : DisplayUpdate::ShowX); }
    // The display shows the running text and would only keep the inputs of
    // an X shown now, to build its text when the running text goes.
    bool XWaitsWhileRunning() const { return m_runningShown && !(m_mode == kModeFloat && !m_entryDone); }
    // A line performed from its decoded form shows X while the running text
    // is up: X is only noted (the stack goes to its held form as for any X
    // shown), and handed to the display before anything else reaches it,
    // before the next line that is not performed so and whenever the runner
    // lets the state's lock go. The display then keeps the same inputs it
    // would have kept, without a call per line.
    //
    // While X stays noted only such lines run, and none of them changes
    // anything but I, X's held form and the program's place: the stack
    // the first of them put in its held form stays held.
    void NoteX() {
        if (!m_xNoted) PrepareDisplay(DisplayUpdate::ShowX);
        m_xNoted = true;
    }
    void HandOverNotedX() {
        if (!m_xNoted) return;
        m_xNoted = false;
        m_display->Update(DisplayUpdate::ShowX);
    }
    // What the calculator does before X is shown: in an integer mode X, Y,
    // Z, T and LastX go to the mode's held form. The LCD calls it itself
    // for the X it shows when a timed display ends.
    void PrepareDisplay(DisplayUpdate kind) {
        if ((kind == DisplayUpdate::ShowX || kind == DisplayUpdate::SaveAndShowX) && IsIntegerMode())
            HoldStack();
    }
    void ResetWindow() {
        HandOverNotedX();
        m_display->SetWindow(0);
    }
    void ScrollWindow(int delta) {
        HandOverNotedX();
        m_display->ScrollWindow(delta);
    }
    void StartBlanking() {
        HandOverNotedX();
        m_display->StartBlanking();
    }
    void ScheduleTimer(int timerId, int periodMs) { m_display->Schedule(timerId, periodMs); }
    // Note that views (ViewMask bits) may show something else now; reg >= 0:
    // the register view selects that register; line >= 0: the program view
    // selects that line. Only noted: the session tells the views.
    void RefreshViews(unsigned views, int reg = -1, int line = -1) {
        m_viewChange.views |= views;
        if (reg >= 0) m_viewChange.selectRegister = reg;
        if (line >= 0) m_viewChange.selectLine = line;
    }
    // What was noted since the last call, which forgets it.
    ViewChange TakeViewChange() {
        const ViewChange change = m_viewChange;
        m_viewChange = {};
        return change;
    }
    ViewChange m_viewChange;

    // -------------------------------------------------- keys (keys.cpp)
    // Perform one key as the keypad would: ON, f and g by their own
    // operations, every other key through PressKey.
    void PerformKey(int keyIndex);
    void PressKey(int keyIndex);
    void PressOn();
    // The PC keyboard's combinations of ON with "." and "-": a key-down of
    // either while the calculator is on and ON is held (or while a
    // combination is already held) begins one, and the key is not entered
    // (true). Its key-up ends it: "." exchanges the point and the separator,
    // "-" clears the whole memory (true when one was held).
    bool BeginOnCombination(bool onHeld);
    bool EndOnCombination(int keyIndex);
    void PressF();
    void PressG();
    bool EnterKey(int keyIndex);
    bool Sequence(int keyIndex);
    bool RejectOperand(int keyIndex);

    // -------------------------------------------- number entry (number_entry.cpp)
    static bool IsDigitValid(int mode, int digit);
    void Digit(int d);
    void DecimalPoint();
    void EnterExponent();
    void ChangeSign();
    void Backspace();
    // The number the entry text spells; ends the entry.
    double EntryValue();
    // The same number, leaving the entry as it is (what the stack view
    // shows for X while a float is being keyed).
    double EntryNumber() const;
    std::string EntryDisplayText() const;
    // FLOAT n: leave exponent entry without ending the number.
    void DropExponentEntry();
    int EntryMantissaDigits() const;

    // -------------------------------------------------- executor (executor.cpp)
    void PrimaryAction(int keyIndex);
    bool Execute(int code);
    bool CloseInstruction(bool resetWindow = true);   // the closing steps
    bool Test(int which);                              // conditional tests
    bool ShowBase(int mode, int keyIndex);             // SHOW HEX/DEC/OCT/BIN
    bool ShowMemoryStatus();
    bool ShowStatus();
    bool ClearPrefix();
    void StartTimedDisplay(int keyIndex);
    // End of a timed display (timer 1 when the held key is up): restore the
    // saved number mode. Called under m_lock by the LCD.
    void RestoreSavedMode();

    // ---------------------------------------------- word model (word_model.cpp)
    void SetWordSize(int n);
    uint64_t HalfMask() const { return m_wordMask >> 1; }
    uint64_t SignBit() const { return m_wordMask & ~(m_wordMask >> 1); }
    uint64_t SignExtend(uint64_t v) const;
    void MaskStack();
    void ExtendStack();
    // The held form of the current integer mode: extended in DEC with a
    // signed complement, masked otherwise. Runs before every X shown.
    void HoldStack() {
        if (IsDecSigned()) {
            const uint64_t half = HalfMask();
            for (auto& r : m_stack)
                if (r.m_value > half) r.m_value |= ~half;
            if (m_lastX.m_value > half) m_lastX.m_value |= ~half;
        } else {
            for (auto& r : m_stack) r.m_value &= m_wordMask;
            m_lastX.m_value &= m_wordMask;
        }
    }
    void NormaliseX();
    bool TestFlag(int k) const { return k >= 0 && k <= 5 && ((m_flags >> k) & 1u); }
    void SetFlag(int k);
    void ClearFlag(int k);
    void SetFlagTo(int k, bool on) { on ? SetFlag(k) : ClearFlag(k); }
    void SetComplement(int complement);      // f 1, f 2, f 3
    void NumberModeKey(int mode);            // HEX, DEC, OCT, BIN keys
    bool WordSizeInstruction();              // WSIZE
    // Signed value of a cell in the current complement mode (one's complement
    // negative zero reads 0).
    int64_t SignedValue(uint64_t v) const;

    // ---------------------------------- integer arithmetic (integer_arithmetic.cpp)
    // The unshifted + - x / and integer CHS finish on their own (entry ended,
    // stack lift, window reset, display). The others report success to the
    // executor, which runs the closing steps.
    bool IntAdd();
    bool IntSubtract();
    bool IntMultiply();
    bool IntDivide();
    bool IntChangeSign();
    bool IntRemainder();      // RMD
    bool IntAbs();            // ABS
    bool IntSquareRoot();     // sqrt x
    bool DoubleMultiply();    // DBLx
    bool DoubleDivide();      // DBL/
    bool DoubleRemainder();   // DBLR

    // --------------------------------------------- bit manipulation (bit_ops.cpp)
    bool BitAnd();
    bool BitOr();
    bool BitXor();
    bool BitNot();
    bool ShiftLeft();
    bool ShiftRight(bool arithmetic);
    bool RotateLeft();
    bool RotateRight();
    bool RotateLeftCarry();
    bool RotateRightCarry();
    bool RotateLeftN();
    bool RotateRightN();
    bool RotateLeftCarryN();
    bool RotateRightCarryN();
    bool MaskLeft();
    bool MaskRight();
    bool SetBit();
    bool ClearBit();
    bool TestBit();           // B?: writes the test result
    bool BitCount();          // #B
    bool LeftJustify();       // LJ

    // ------------------------------------- floating point (float_mode.cpp)
    double GetFloat(uint64_t word) const;     // 0 while m_floatActive is clear
    void SetFloat(CRegister& cell, double x);
    double NormaliseResult(double r);         // clamps, sets flag 5 on overflow
    bool FloatAdd();
    bool FloatSubtract();
    bool FloatMultiply();
    bool FloatDivide();
    bool FloatChangeSign();
    bool FloatAbs();
    bool FloatSquareRoot();
    bool FloatReciprocal();
    // FLOAT n (digits 0..9, 99 for scientific): returns false when the
    // register repack could not be done (FLOAT then stays pending).
    bool FloatInstruction(int digits);
    // HEX/DEC/OCT/BIN pressed in FLOAT mode: split X into mantissa and
    // exponent and enter the integer mode.
    void LeaveFloatMode(int mode);

    // ---------------------------------------- registers and I (registers.cpp)
    void RecomputeMemory();
    bool PackRegisters(int wordSize);     // into the repack buffer
    void UnpackRegisters(int wordSize);   // from the repack buffer
    uint64_t ReadRegister(int k) const;
    void WriteRegister(int k, uint64_t v);
    void SetIndex(uint64_t v);
    void SetIndexFloat(double x);
    uint64_t IndexInteger() const;
    bool IncrementIndex();
    bool DecrementIndex();
    // DecrementIndex with its common case (I not 0, no one's complement)
    // inline: a countdown's DSZ.
    bool DecrementIndexInline() {
        const uint64_t v = m_index.m_value;
        if (v == 0 || m_complement == kOnesComplement) return DecrementIndex();
        m_index.m_value = v - 1;
        m_index.m_extension &= 0xFu;
        return v == 1 && m_index.m_extension == 0;
    }
    bool IndirectRegister(int& k);        // the register number of (i)
    bool StoreRegister(int k);            // STO k, STO (i)
    bool RecallRegister(int k);           // RCL k, RCL (i)
    bool StoreIndex();                    // STO I
    bool RecallIndex();                   // RCL I
    bool RecallIndexKey();                // f I
    bool RecallIndirectKey();             // f (i)
    bool ExchangeIndex();                 // x<>I
    bool ExchangeIndirect();              // x<>(i)
    bool IndexStep(bool increment);       // ISZ / DSZ: writes the test result
    void ClearRegisters();                // CLEAR REG
    std::string IndexText() const;        // 68-bit text of I for the stack view
    std::array<uint8_t, kRegisterPoolSize * 16> m_repackBuffer{};  // one nibble per entry

    // ------------------------------------ program memory (program_memory.cpp)
    void ProgramModeOn();
    void ProgramModeOff();
    int RecordKey(int keyCode);           // 0 none, 1 partial, 2 stored, 3 full
    bool InsertLine(int line, int row);
    void DeleteLine(int line);
    void ProgramBackspace();              // BSP in program mode
    bool GotoLine(int n);
    void StepForward();
    void StepBack();
    void ProgramStepKey();                // SST in program mode
    void ProgramBackStepKey();            // back step in program mode
    bool FindLabel(int labelKeyIndex);
    void ClearProgram();
    void RefreshProgramDisplay();

    // ------------------------------------ program execution (program_runner.cpp)
    void RunStop();
    bool StartRun();
    void RequestStop();
    bool CallLabel(int labelKeyIndex);
    bool Return();
    // The line at m_line by its keys, on the calling thread (SST).
    void ExecuteLine();
    void SingleStep();
    void ExecuteStep();
    void BackStepRun();
    void Shutdown();   // closing: call without holding m_lock (waits <= 3 s for the runner)
    // Signal the runner's wake event if it exists (end of a timed display).
    void SignalRunner();
    // The commands the LCD's timers post back to the owner.
    void RunOwnerCommand(OwnerCommand command);
    // Wait at most timeoutMs until no runner exists, then reap its thread;
    // false on timeout. Any thread but the owner's, and never holding m_lock.
    bool WaitForRunEnd(int timeoutMs);
    RunSpeed m_runSpeed;                     // set by the owner; read by the runner
    std::atomic<int> m_runStopGuard{0};      // R/S guard: overlapping R/S presses act once
    std::condition_variable_any m_runEnded;  // notified under m_lock when a runner has ended

private:
    void RunnerLoop();
    // One line of a run with a handler of its own that notes X, when the
    // line is one and the calculator stands where it may be so performed;
    // false (nothing done) otherwise (noted_lines.h).
    bool PerformNotedLine();
    // One line of a run: from its decoded form when the calculator stands
    // where a completed instruction leaves it, else by its keys (run_lines.cpp).
    void PerformRunLine();
    // The calculator stands where a completed instruction leaves it.
    bool ReadyForDecodedLine() const {
        return m_on && m_error == 0 && !m_programMode && !m_lineEntry && m_pending == 0 && !m_pendingDot &&
               !m_fShift && !m_gShift && !m_program.m_stepping && !m_program.m_keyReplay;
    }
    void PerformLineKeys(int row);
    // GSB to the label line found when the program was decoded: the return
    // line pushed, the pointer on the label, no operand waiting. False
    // (nothing done) for a missing label or a fifth level, which the keys
    // turn into their error.
    bool GosubToDecodedLabel(int line) {
        CProgEntry& p = m_program;
        const int target = p.m_decoded.LabelLine(line);
        if (target < 0 || p.m_returnDepth < 0 || p.m_returnDepth >= kReturnLevels) return false;
        ++p.m_returnDepth;
        p.m_returnLines[static_cast<size_t>(p.m_returnDepth)] = static_cast<uint8_t>(line);
        p.m_line = target;
        RefreshViews(kViewProgram, -1, target);
        m_pending = 0;
        m_pendingDot = false;
        return true;
    }
    // The comparison of Test in an integer mode.
    bool CompareIntegers(int which) const;
    // The closing steps that keep the display window, in an integer mode,
    // with X noted (a decoded line while the running text is up). X is in
    // its held form already while an X is noted.
    void CloseRunningLine() {
        if (!m_xNoted) NormaliseX();
        m_stackLift = true;
        NoteX();
    }
    // The running text goes up or down.
    void ShowRunning(bool on);

    ICalcHost* m_host;
    ICalcDisplay* m_display;
    // The display shows the running text (between StartRunning and
    // StopRunning), and an X shown meanwhile is noted, not yet handed over.
    bool m_runningShown = false;
    bool m_xNoted = false;
    CNullHost m_nullHost;
    CNullDisplay m_nullDisplay;
};

}  // namespace vexlo

// A headless calculator that plays a byte string as keystrokes and checks
// the calculator's rules after every key.
//
// Used by the keystroke fuzz target and by a deterministic test that plays
// seeded random sequences. Each byte is one action: a key of the keypad (all
// 39, the prefixes, ON and program mode included) or "time passes", which
// fires the LCD's pending timers and runs the commands they post (the end of
// a timed display, the step of a released SST). Programs run as they do in
// the application, on a runner thread, in fast execution without the pause
// every 51 lines; the host stops a run after a fixed number of lines and
// shortens PSE to nothing, so every run is short.
//
// Rules checked after every key, and after every line a running program
// performs:
//   - line 000 never changes;
//   - the last line stays at most 203, the pointer within the program, every
//     line an instruction row and nothing stored beyond the last line;
//   - the modes stay in range and the register count is the one the memory
//     model gives (406, or what the shared pool leaves), with the registers
//     above the count zero;
//   - the shown text fits the ten cells of the LCD;
//   - in an integer mode with no number being keyed, X, Y, Z, T and LastX
//     are in their normal form;
// and after every key pressed over an error: the error is gone and no
// command is left pending.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "display/lcd_model.h"
#include "display/timer_service.h"
#include "engine/calc_state.h"
#include "engine/instruction_table.h"
#include "engine/key_tokens.h"
#include "fuzz/fuzz_checks.h"
#include "storage/settings.h"

namespace vexlo::fuzz {

// Keys pressed so far in this process, counting a line a running program
// performed as one.
inline std::atomic<uint64_t>& KeysPressed() {
    static std::atomic<uint64_t> count{0};
    return count;
}

// Timers that fire when the harness says time has passed.
class CStepTimers final : public ITimerService {
public:
    bool AddTimer(int id, IScheduleClient* client, int /*periodMs*/, int* outId) override {
        std::lock_guard lk(m_lock);
        m_pending.emplace(id, client);   // re-arming keeps the first client
        if (outId) *outId = id;
        return true;
    }
    // Fire every timer pending now, once, lowest id first. A callback may
    // arm timers again; they wait for the next call.
    void FireAll() {
        std::map<int, IScheduleClient*> due;
        {
            std::lock_guard lk(m_lock);
            due.swap(m_pending);
        }
        for (const auto& [id, client] : due) client->OnScheduleTimer(id, id);
    }

private:
    std::mutex m_lock;
    std::map<int, IScheduleClient*> m_pending;
};

class CKeystrokeHarness final : public ICalcHost, public ILcdOwner {
public:
    // Lines one program run may perform before the host ends it.
    int runLineCap = 200;
    // Wait for a run's end in slices of this many ms, firing timers between.
    static constexpr int kRunWaitSliceMs = 1;

    // setup: bit 0 the shared memory model, bit 1 the "Always On" option.
    explicit CKeystrokeHarness(uint8_t setup) : state(nullptr), lcd(state, &timers, *this) {
        state.SetHost(this);
        state.SetDisplay(&lcd);
        std::lock_guard lk(state.m_lock);
        state.m_memoryModel = (setup & 1) ? kMemoryShared : kMemorySeparate;
        state.m_alwaysOn = (setup & 2) != 0;
        state.m_runSpeed = RunSpeed{true, false};
        state.RecomputeMemory();
        state.PressOn();
        m_lineZero = state.m_program.m_code[0];
        CheckAll();
    }
    ~CKeystrokeHarness() override {
        state.Shutdown();
        state.SetHost(nullptr);
        state.SetDisplay(nullptr);
    }
    CKeystrokeHarness(const CKeystrokeHarness&) = delete;
    CKeystrokeHarness& operator=(const CKeystrokeHarness&) = delete;

    // One action per byte: 0..38 press that key, 39..47 let time pass (the
    // byte value modulo 48).
    void Play(const uint8_t* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) Act(data[i]);
    }

    void Act(uint8_t byte) {
        const int action = byte % 48;
        if (action < kKeyCount)
            PressKey(action);
        else
            LetTimePass();
    }

    void PressKey(int key) {
        {
            std::lock_guard lk(state.m_lock);
            const bool errorShown = state.m_on && state.m_error != 0;
            // With "Always On", ON does nothing while the calculator is on.
            const bool ignored = key == kKeyOn && state.m_alwaysOn && state.m_on;
            state.PerformKey(key);
            KeysPressed().fetch_add(1, std::memory_order_relaxed);
            if (errorShown && !ignored) {
                FUZZ_RULE(state.m_error == 0, "the key after an error leaves error " + Num(state.m_error) +
                                                  " (key " + Num(key) + ")");
                FUZZ_RULE(state.m_pending == 0 && !state.m_pendingDot,
                          "the key after an error leaves pending command " + Num(state.m_pending));
            }
        }
        FinishRun();
        std::lock_guard lk(state.m_lock);
        CheckAll();
    }

    void LetTimePass() {
        FireTimers();
        RunPostedCommands();
        FinishRun();
        std::lock_guard lk(state.m_lock);
        CheckAll();
    }

    // Keys by their legends ("g R/S SST SST"), then time passes once.
    void PlayTokens(std::string_view tokens) {
        std::vector<int> keys;
        FUZZ_RULE(ParseKeyTokens(tokens, keys, nullptr), std::string(tokens));
        for (int key : keys) PressKey(key);
        LetTimePass();
    }

    // After a loader changed line 000 or left the registers as a file gave
    // them: take the loaded state as the new reference.
    void Rebase() {
        std::lock_guard lk(state.m_lock);
        m_lineZero = state.m_program.m_code[0];
    }

    std::string ShownText() const { return lcd.Read().text; }

    // Rules that hold for a calculator worked from its keys alone. A loaded
    // state file sets its own register count and stack words; only keys that
    // re-divide memory or normalise the stack bring them back to the rules.
    bool checkMemoryModel = true;
    bool checkNormalForms = true;

    CalcState state;
    CStepTimers timers;
    CLcdModel lcd;

    // ICalcHost
    bool IsKeyDown(int) override { return false; }   // every key is released at once
    // After each line a run performed, on the runner thread under the
    // state's lock.
    bool RunLineExecuted(int, int) override {
        KeysPressed().fetch_add(1, std::memory_order_relaxed);
        // PSE would sleep 1.2 s; what it shows is not what is checked here.
        state.m_program.m_pauseMs = 0;
        CheckAll();
        return ++m_runLines < runLineCap;
    }
    void PostCommand(OwnerCommand command) override {
        std::lock_guard lk(m_commandsLock);
        m_commands.push_back(command);
    }
    void RunStateChanged(bool) override {}
    // ILcdOwner
    void Repaint() override {}

private:
    bool RunGoing() {
        std::lock_guard lk(state.m_lock);
        return state.m_program.m_eventExists || state.m_program.m_running;
    }

    // Let a started run finish: time passes while it goes, so a timed
    // display it waits for ends.
    void FinishRun() {
        if (!RunGoing()) return;
        while (!state.WaitForRunEnd(kRunWaitSliceMs)) {
            FireTimers();
            RunPostedCommands();
        }
        m_runLines = 0;
        // A run stopped by RTN with nothing to return to leaves no runner
        // flag behind either way.
        std::lock_guard lk(state.m_lock);
        FUZZ_RULE(!state.m_program.m_running, "running after the run ended");
    }

    // The LCD's timers, as time passes.
    void FireTimers() { timers.FireAll(); }

    void RunPostedCommands() {
        for (;;) {
            OwnerCommand command;
            {
                std::lock_guard lk(m_commandsLock);
                if (m_commands.empty()) return;
                command = m_commands.front();
                m_commands.pop_front();
            }
            std::lock_guard lk(state.m_lock);
            state.RunOwnerCommand(command);
        }
    }

    // Under the state's lock.
    void CheckAll() {
        const CalcState& s = state;
        FUZZ_RULE(s.m_program.m_code[0] == m_lineZero,
                  "line 000 changed to " + Num(s.m_program.m_code[0]));
        CheckModes(s);
        CheckProgram(s);
        if (checkMemoryModel) CheckMemoryModel(s);
        CheckRegistersAboveCount(s);
        CheckDisplayFits(lcd.Read().text);
        if (checkNormalForms && s.IsIntegerMode() && s.m_entryDone) CheckStackCanonical(s);
    }

    uint8_t m_lineZero = 0;
    int m_runLines = 0;   // under the state's lock
    std::mutex m_commandsLock;
    std::deque<OwnerCommand> m_commands;
};

}  // namespace vexlo::fuzz

namespace vexlo::fuzz {

// A program with lines after 000 that hold no instruction (the empty row or
// the return marker). No loader leaves one: the rest of the calculator takes
// every line up to the last for an instruction.
inline bool HasLinesWithoutInstruction(const CalcState& s) {
    for (int n = 1; n <= s.m_program.m_lastLine; ++n)
        if (s.m_program.m_code[n] == 0 || s.m_program.m_code[n] >= kReturnMarkerRow) return true;
    return false;
}

// What must hold for any program a loader left: every line after 000 is an
// instruction, the program survives the memory image written at close and
// read at the next start, and a line keyed after line 000 is inserted
// there, moving the rest down by one.
inline void CheckLoadedProgramKeeps(CKeystrokeHarness& h) {
    std::array<uint8_t, kProgramLines> code{};
    int lastLine = 0;
    {
        std::lock_guard lk(h.state.m_lock);
        const CalcState& s = h.state;
        FUZZ_RULE(!HasLinesWithoutInstruction(s), "a loaded line holds no instruction");
        code = s.m_program.m_code;
        lastLine = s.m_program.m_lastLine;
        const MemoryImage image = BuildMemoryImage(s);
        CalcState restored;
        FUZZ_RULE(RestoreMemoryImage(restored, image, image.size()), "the memory image is refused");
        FUZZ_RULE(restored.m_program.m_lastLine == lastLine,
                  "the memory image brings back " + Num(restored.m_program.m_lastLine) + " lines of " + Num(lastLine));
        for (int n = 1; n <= lastLine; ++n)
            FUZZ_RULE(restored.m_program.m_code[n] == code[n], "the memory image changes line " + Num(n));
    }
    if (lastLine >= kMaxLastLine) return;
    if (!h.state.m_on) h.PressKey(kKeyOn);
    h.PlayTokens("g R/S GTO . 0 0 0 5 g R/S");
    std::lock_guard lk(h.state.m_lock);
    const CProgEntry& p = h.state.m_program;
    FUZZ_RULE(p.m_lastLine == lastLine + 1, "keying a line made the program " + Num(p.m_lastLine) + " lines, not " +
                                                Num(lastLine + 1));
    FUZZ_RULE(InstructionAt(p.m_code[1]).keyCount == 1 && InstructionAt(p.m_code[1]).keys[0] == KeyCode(kKey5),
              "the keyed line is not at line 001");
    for (int n = 1; n <= lastLine; ++n)
        FUZZ_RULE(p.m_code[n + 1] == code[n], "line " + Num(n) + " was not moved down by the keyed line");
}

}  // namespace vexlo::fuzz

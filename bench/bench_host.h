// A headless calculator for benchmarks, set up as the real hosts are: the
// engine with the LCD's display text model and a running timer service
// (the 100 ms blank after each key, the running blink and the timed
// displays are armed and fire as in the application). Nothing is drawn.
// Keys are pressed under the state's lock; a running program's lines are
// performed by the runner thread itself.
#pragma once

#include <mutex>
#include <cstddef>
#include <string_view>
#include <vector>

#include "display/lcd_model.h"
#include "display/schedule_thread.h"
#include "engine/calc_state.h"
#include "engine/instruction_table.h"
#include "engine/key_tokens.h"

namespace vexlo::bench {

class CBenchHost final : public ICalcHost, public ILcdOwner {
public:
    CBenchHost() : state(nullptr), lcd(state, &timers, *this) {
        state.SetHost(this);
        state.SetDisplay(&lcd);
        timers.Start();
        std::lock_guard lk(state.m_lock);
        state.PressOn();
    }
    ~CBenchHost() override {
        state.Shutdown();
        // No timer callback may outlive the LCD model.
        timers.Stop();
        state.SetHost(nullptr);
        state.SetDisplay(nullptr);
    }
    CBenchHost(const CBenchHost&) = delete;
    CBenchHost& operator=(const CBenchHost&) = delete;

    CalcState state;
    CScheduleThread timers;
    CLcdModel lcd;

    void Press(const std::vector<int>& keys) {
        for (int key : keys) {
            std::lock_guard lk(state.m_lock);
            state.PerformKey(key);
        }
    }
    void Press(std::string_view tokens) { Press(Keys(tokens)); }

    static std::vector<int> Keys(std::string_view tokens) {
        std::vector<int> keys;
        ParseKeyTokens(tokens, keys, nullptr);
        return keys;
    }

    // Replaces the program with these lines from 001 on, each given by its
    // keys ("g GTO A"). False when a line names no instruction.
    bool LoadProgram(const std::vector<std::string_view>& lines) {
        std::lock_guard lk(state.m_lock);
        state.ClearProgram();
        int line = 0;
        for (std::string_view keys : lines) {
            const std::vector<int> parsed = Keys(keys);
            int codes[3] = {};
            for (std::size_t i = 0; i < parsed.size() && i < 3; ++i) codes[i] = KeyCode(parsed[i]);
            const int row = FindRowByKeys(static_cast<int>(parsed.size()), codes);
            if (row == 0 || !state.InsertLine(++line, row)) return false;
        }
        return true;
    }

    // Lines runs have performed (read once the run has ended), while
    // countLines is set. Counting asks the host after every line, which the
    // desktop app and vexlo-cli do not: runs that are timed do not count.
    bool countLines = true;
    long long linesRun = 0;

    // ICalcHost
    bool IsKeyDown(int) override { return false; }
    bool RunLineExecuted(int, int) override {
        ++linesRun;
        return true;
    }
    bool WantsRunLines() const override { return countLines; }
    void PostCommand(OwnerCommand) override {}
    void RunStateChanged(bool) override {}
    // ILcdOwner
    void Repaint() override {}
};

}  // namespace vexlo::bench

// A headless calculator for benchmarks: the engine with the LCD's display
// text model, so every key pays for the display text rebuild as it does in
// the application, but with no timers (nothing is drawn, nothing waits).
// A running program's keys are performed on the runner thread under the
// state's lock.
#pragma once

#include <mutex>
#include <string_view>
#include <vector>

#include "display/lcd_model.h"
#include "engine/calc_state.h"
#include "engine/key_tokens.h"

namespace vexlo::bench {

class CBenchHost final : public ICalcHost, public ILcdOwner {
public:
    CBenchHost() : state(nullptr), lcd(state, nullptr, *this) {
        state.SetHost(this);
        std::lock_guard lk(state.m_lock);
        state.PressOn();
    }
    ~CBenchHost() override {
        state.Shutdown();
        state.SetHost(nullptr);
    }
    CBenchHost(const CBenchHost&) = delete;
    CBenchHost& operator=(const CBenchHost&) = delete;

    CalcState state;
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

    // ICalcHost
    void Update(DisplayUpdate kind) override { lcd.Update(kind); }
    void SetWindow(int n) override { lcd.SetWindow(n); }
    void ScrollWindow(int delta) override { lcd.ScrollWindow(delta); }
    void StartBlanking() override { lcd.StartBlanking(); }
    void Schedule(int, int) override {}
    bool IsKeyDown(int) override { return false; }
    void RefreshViews(unsigned, int, int) override {}
    bool PerformKeyAndWait(int keyIndex) override {
        std::lock_guard lk(state.m_lock);
        state.PerformKey(keyIndex);
        return true;
    }
    void PostCommand(int) override {}
    void RunStateChanged(bool) override {}
    // ILcdOwner
    void Repaint() override {}
};

}  // namespace vexlo::bench

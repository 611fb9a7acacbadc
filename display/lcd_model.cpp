// The LCD's timed behaviour, without the window.
#include "display/lcd_model.h"

#include "engine/calc_state.h"

namespace vexlo {

CLcdModel::CLcdModel(CalcState& state, ITimerService* timers, ILcdOwner& owner)
    : m_state(state), m_timers(timers), m_owner(owner) {}

void CLcdModel::Update(DisplayUpdate kind) {
    if (kind == DisplayUpdate::StartRunning) {
        // The running text shows for 320 ms, then blinks 160 dark / 320 lit.
        {
            std::lock_guard lk(m_displayLock);
            m_display.running = true;
            m_blinkPhase = false;
        }
        Schedule(kTimerRunBlink, 320);
    }
    bool flash;
    {
        std::lock_guard lk(m_displayLock);
        flash = m_display.Update(kind, m_state);
    }
    if (flash) Schedule(kTimerFlashEnd, 100);
    if (kind != DisplayUpdate::Clear) m_owner.RefreshViews(kViewStack, -1, -1);
    m_owner.Repaint();
}

void CLcdModel::SetWindow(int n) {
    std::lock_guard lk(m_displayLock);
    m_display.SetWindow(n);
}

void CLcdModel::ScrollWindow(int delta) {
    std::lock_guard lk(m_displayLock);
    m_display.ScrollWindow(delta);
}

void CLcdModel::StartBlanking() {
    {
        std::lock_guard lk(m_displayLock);
        if (m_display.running) return;
        m_display.visible = false;
    }
    Schedule(kTimerFlashEnd, 100);
    m_owner.Repaint();
}

void CLcdModel::Schedule(int timerId, int periodMs) {
    if (m_timers) m_timers->AddTimer(timerId, this, periodMs, nullptr);
}

void CLcdModel::ToggleSeparators() {
    {
        std::lock_guard lk(m_displayLock);
        m_display.ToggleSeparators(m_state);
    }
    m_owner.RefreshViews(kViewStack, -1, -1);
    m_owner.Repaint();
}

CLcdModel::Snapshot CLcdModel::Read() const {
    std::lock_guard lk(m_displayLock);
    Snapshot snap;
    snap.running = m_display.running;
    snap.text = m_display.running ? m_display.runningText : m_display.text;
    snap.visible = m_display.visible;
    snap.annunciators = m_display.annunciators;
    return snap;
}

CDisplayText CLcdModel::Copy() const {
    std::lock_guard lk(m_displayLock);
    return m_display;
}

bool CLcdModel::HeldKeyDown() {
    if (m_state.m_heldKey == kNoKey) return false;
    if (m_owner.IsKeyDown(m_state.m_heldKey)) return true;
    m_state.m_heldKey = kNoKey;
    return false;
}

void CLcdModel::OnScheduleTimer(int id, int /*key*/) {
    std::lock_guard stateLock(m_state.m_lock);
    switch (id) {
        case kTimerTimedDisplay:
            if (HeldKeyDown()) {
                Schedule(kTimerTimedDisplay, 1400);
                return;
            }
            m_state.RestoreSavedMode();
            Update(m_state.m_programMode ? DisplayUpdate::ShowProgramLine
                                         : DisplayUpdate::SaveAndShowX);
            if (m_state.m_program.m_running) m_state.SignalRunner();
            return;
        case kTimerFlashEnd: {
            {
                std::lock_guard lk(m_displayLock);
                if (m_display.running) return;
                m_display.visible = true;
            }
            m_owner.Repaint();
            return;
        }
        case kTimerRunBlink: {
            {
                std::lock_guard lk(m_displayLock);
                if (!m_display.running) return;
                m_display.visible = m_blinkPhase;
                m_blinkPhase = !m_blinkPhase;
            }
            // The phase just shown decides how long it lasts: lit 320, dark 160.
            Schedule(kTimerRunBlink, m_blinkPhase ? 160 : 320);
            m_owner.Repaint();
            return;
        }
        case kTimerBackStepHeld:
        case kTimerStepHeld:
            if (HeldKeyDown()) {
                Schedule(id, 120);
                return;
            }
            m_state.RestoreSavedMode();
            {
                std::lock_guard lk(m_displayLock);
                m_display.Update(DisplayUpdate::RestoreSaved, m_state);
                m_display.visible = true;
            }
            m_owner.RefreshViews(kViewStack, -1, -1);
            m_owner.Repaint();
            if (id == kTimerStepHeld) m_owner.PostCommand(kCommandExecuteStep);
            return;
        case kTimerStepRepeat:
            if (HeldKeyDown()) {
                m_owner.PostCommand(kCommandStepForward);
                Schedule(kTimerStepRepeat, 600);
            }
            return;
        case kTimerBackStepRepeat:
            if (HeldKeyDown()) {
                m_owner.PostCommand(kCommandStepBack);
                Schedule(kTimerBackStepRepeat, 600);
            }
            return;
        default:
            return;
    }
}

}  // namespace vexlo

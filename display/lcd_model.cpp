// The LCD's timed behaviour, without the window.
#include "display/lcd_model.h"

#include "engine/calc_state.h"

namespace vexlo {

CLcdModel::CLcdModel(CalcState& state, ITimerService* timers, ILcdOwner& owner)
    : m_state(state), m_timers(timers), m_owner(owner) {}

// While running, a Refresh is dropped, and a ShowX only keeps its inputs and returns without
// repainting. A ShowX for a float being keyed in is the exception and goes on. Otherwise the
// update runs under the display lock, the 100 ms blank is armed if one is asked for, the stack
// view is noted, and the owner repaints.
void CLcdModel::Update(DisplayUpdate kind) {
    // Callers hold the state's lock, under which the running flag is stable.
    if (m_display.running) {
        // The annunciators are recomputed when the running text goes.
        if (kind == DisplayUpdate::Refresh) return;
        // X is built when something shows it; a float being keyed shows
        // its own text, which is taken at once.
        if (kind == DisplayUpdate::ShowX && !(m_state.m_mode == kModeFloat && !m_state.m_entryDone)) {
            // Each later ShowX overwrites these inputs, so only the last X asked for during the
            // run is ever built.
            m_deferredX = XTextInputs::Of(m_state);
            m_xDeferred = true;
            return;
        }
    }
    if (kind == DisplayUpdate::StartRunning) {
        // The running text shows for 320 ms, then blinks 160 dark / 320 lit.
        {
            std::lock_guard lk(m_displayLock);
            m_display.running = true;
            // Starting the phase at false makes the first blink tick, 320 ms after the start, go
            // dark for 160 ms; after that the lit and dark phases alternate.
            m_blinkPhase = false;
        }
        if (m_blanking) Schedule(kTimerRunBlink, 320);
    }
    bool flash;
    bool running;
    {
        std::lock_guard lk(m_displayLock);
        if (m_xDeferred) {
            // ShowX replaces the text unread; anything else may read it.
            if (kind != DisplayUpdate::ShowX) BuildDeferredX();
            m_xDeferred = false;
        }
        flash = m_display.Update(kind, m_state);
        // Without blanking, the blank the update asked for is undone at once and no flash timer is
        // armed.
        if (flash && !m_blanking) {
            m_display.visible = true;
            flash = false;
        }
        running = m_display.running;
    }
    if (flash) Schedule(kTimerFlashEnd, 100);
    // While running nothing shows but the running text, already drawn.
    if (running && kind != DisplayUpdate::StartRunning) return;
    if (kind != DisplayUpdate::Clear && kind != DisplayUpdate::StartRunning && kind != DisplayUpdate::StopRunning)
        m_state.RefreshViews(kViewStack);
    m_owner.Repaint();
}

void CLcdModel::BuildDeferredX() {
    // Uses the window as it stands, so a caller moving the window must build first. SetWindow and
    // ScrollWindow do this.
    m_display.text = CDisplayText::BuildXText(m_deferredX, m_display.windowEnd);
    m_xDeferred = false;
}

void CLcdModel::SetWindow(int n) {
    std::lock_guard lk(m_displayLock);
    // A scratch text with only windowEnd copied applies CDisplayText's window rule without
    // touching the real text.
    CDisplayText moved;
    moved.windowEnd = m_display.windowEnd;
    moved.SetWindow(n);
    // A text put off was asked for in the window as it was.
    if (m_xDeferred && moved.windowEnd != m_display.windowEnd) BuildDeferredX();
    m_display.windowEnd = moved.windowEnd;
}

void CLcdModel::ScrollWindow(int delta) {
    std::lock_guard lk(m_displayLock);
    CDisplayText moved;
    moved.windowEnd = m_display.windowEnd;
    moved.ScrollWindow(delta);
    if (m_xDeferred && moved.windowEnd != m_display.windowEnd) BuildDeferredX();
    m_display.windowEnd = moved.windowEnd;
}

void CLcdModel::StartBlanking() {
    {
        std::lock_guard lk(m_displayLock);
        // While running, the blink alone sets visibility, so a blank is refused.
        if (m_display.running) return;
        m_display.visible = false;
    }
    Schedule(kTimerFlashEnd, 100);
    m_owner.Repaint();
}

void CLcdModel::Schedule(int timerId, int periodMs) {
    // With no timer service nothing is armed, so a blank already started is never ended.
    if (m_timers) m_timers->AddTimer(timerId, this, periodMs, nullptr);
}

void CLcdModel::ToggleSeparators() {
    // The state's lock is taken first and the display lock inside it, keeping the lock order.
    std::lock_guard stateLock(m_state.m_lock);
    m_state.PrepareDisplay(DisplayUpdate::ShowX);
    {
        std::lock_guard lk(m_displayLock);
        m_xDeferred = false;   // X is built afresh
        m_display.ToggleSeparators(m_state);
    }
    m_state.RefreshViews(kViewStack);
    m_owner.Repaint();
}

CLcdModel::Snapshot CLcdModel::Read() const {
    std::lock_guard lk(m_displayLock);
    Snapshot snap;
    snap.running = m_display.running;
    snap.text = m_display.running ? m_display.runningText : m_display.text;
    snap.visible = m_display.visible;
    // While running, the snapshot's annunciators stay all false.
    if (!m_display.running) snap.annunciators = m_display.annunciators;
    return snap;
}

CDisplayText CLcdModel::Copy() const {
    std::lock_guard stateLock(m_state.m_lock);
    std::lock_guard lk(m_displayLock);
    CDisplayText copy = m_display;
    // Only the copy gets the built text; the model stays deferred.
    if (m_xDeferred) copy.text = CDisplayText::BuildXText(m_deferredX, copy.windowEnd);
    return copy;
}

bool CLcdModel::HeldKeyDown() {
    if (m_state.m_heldKey == kNoKey) return false;
    if (m_owner.IsKeyDown(m_state.m_heldKey)) return true;
    // Forgetting a released key makes later checks return false without asking the owner.
    m_state.m_heldKey = kNoKey;
    return false;
}

void CLcdModel::OnScheduleTimer(int id, int /*key*/) {
    // The blank and the blink touch the display alone.
    if (id == kTimerFlashEnd || id == kTimerRunBlink) {
        // These two timers skip the state's lock, so they never wait on the engine.
        OnDisplayTimer(id);
        return;
    }
    std::lock_guard stateLock(m_state.m_lock);
    switch (id) {
        case kTimerTimedDisplay: {
            if (HeldKeyDown()) {
                // The timed display stays up, checked every 1400 ms, for as long as the key is
                // held.
                Schedule(kTimerTimedDisplay, 1400);
                return;
            }
            m_state.RestoreSavedMode();
            const DisplayUpdate kind =
                m_state.m_programMode ? DisplayUpdate::ShowProgramLine : DisplayUpdate::SaveAndShowX;
            m_state.PrepareDisplay(kind);
            Update(kind);
            // A running program waiting on the timed display is resumed once X or the program line
            // is shown again.
            if (m_state.m_program.m_running) m_state.SignalRunner();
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
                // A deferred X is dropped, since the saved text replaces it unread.
                m_xDeferred = false;   // the saved text replaces the text unread
                m_display.Update(DisplayUpdate::RestoreSaved, m_state);
                m_display.visible = true;
            }
            m_state.RefreshViews(kViewStack);
            m_owner.Repaint();
            // Only the SST key runs its step, and only after release; back step just restores the
            // display.
            if (id == kTimerStepHeld) m_owner.PostCommand(OwnerCommand::kExecuteStep);
            return;
        case kTimerStepRepeat:
            // While the key is held, a step is posted every 600 ms; after release the timer is not
            // re-armed and the repeat ends.
            if (HeldKeyDown()) {
                m_owner.PostCommand(OwnerCommand::kStepForward);
                Schedule(kTimerStepRepeat, 600);
            }
            return;
        case kTimerBackStepRepeat:
            if (HeldKeyDown()) {
                m_owner.PostCommand(OwnerCommand::kStepBack);
                Schedule(kTimerBackStepRepeat, 600);
            }
            return;
        default:
            return;
    }
}

void CLcdModel::OnDisplayTimer(int id) {
    switch (id) {
        case kTimerFlashEnd: {
            {
                std::lock_guard lk(m_displayLock);
                // A flash ending during a run is ignored, because the blink owns visibility then.
                if (m_display.running) return;
                m_display.visible = true;
            }
            m_owner.Repaint();
            return;
        }
        case kTimerRunBlink: {
            bool lit;
            {
                std::lock_guard lk(m_displayLock);
                // A blink tick after the run has ended does nothing and is not re-armed, so the
                // blink stops.
                if (!m_display.running) return;
                lit = m_blinkPhase;
                m_display.visible = lit;
                m_blinkPhase = !m_blinkPhase;
            }
            // The phase just shown decides how long it lasts: lit 320, dark 160.
            Schedule(kTimerRunBlink, lit ? 320 : 160);
            m_owner.Repaint();
            return;
        }
        default:
            return;
    }
}

}  // namespace vexlo

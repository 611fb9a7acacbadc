// The one entry for keys: ON, the f and g prefixes, and the keystroke
// sequencer that collects the operands of the prefix commands.
#include <cmath>

#include "engine/calc_state.h"

namespace vexlo {

void CalcState::PerformKey(int keyIndex) {
    switch (keyIndex) {
        // ON and the two prefixes bypass EnterKey and PrimaryAction; any other in-range index goes
        // to PressKey, and out-of-range indices are dropped.
        case kKeyOn: PressOn(); break;
        case kKeyPrefixF: PressF(); break;
        case kKeyPrefixG: PressG(); break;
        default:
            if (keyIndex >= 0 && keyIndex < kKeyCount) PressKey(keyIndex);
            break;
    }
}

void CalcState::PressKey(int keyIndex) {
    // EnterKey returns true when it has consumed the key; only then is the key's plain action
    // skipped.
    if (!EnterKey(keyIndex)) PrimaryAction(keyIndex);
}

bool CalcState::EnterKey(int k) {
    // While off, every key is swallowed.
    if (!m_on) return true;
    // A key pressed over an error only clears it, together with any pending command, and restores
    // the saved display.
    if (m_error > 0) {
        m_pending = 0;
        m_pendingDot = false;
        m_error = 0;
        Update(DisplayUpdate::RestoreSaved);
        return true;
    }
    if (m_programMode && !m_lineEntry) {
        // In program mode the key is offered to the recorder by its two-digit key code; a result
        // of 2 ends the key here with pending and shifts cleared.
        int result = RecordKey(KeyCode(k));
        if (result == 2) {
            m_pending = 0;
            m_pendingDot = false;
            m_fShift = false;
            m_gShift = false;
            Refresh();
            return true;
        }
        // If a command was pending and the key is not the dot, the pending command is dropped and
        // the key is recorded once more on its own.
        if (result != 3 && m_pending != 0 && k != kKeyDot) {
            m_pending = 0;
            m_pendingDot = false;
            result = RecordKey(KeyCode(k));
            if (result == 2) {
                m_fShift = false;
                m_gShift = false;
                Refresh();
                return true;
            }
        }
        if (result == 3) ShowError(CalcError::kNoSuchLine);
        if (m_error) return true;
    }
    // The sequencer gets the first chance to take the key as an operand of a pending command.
    if (Sequence(k)) {
        Refresh();
        return true;
    }
    if (m_error) return true;
    // With no shift active the key falls through to PrimaryAction.
    if (!m_fShift && !m_gShift) return false;
    // The shift bit joins the key index: f then key 5 gives 0x1000 | 5 = 4101.
    const int code = (m_fShift ? kShiftF : kShiftG) | k;
    Execute(code);
    m_fShift = false;
    m_gShift = false;
    // Only the annunciators: the instruction has shown what it shows (its
    // own X, a timed display, an error), and that must stay.
    Update(DisplayUpdate::Refresh);
    return true;
}

bool CalcState::RejectOperand(int k) {
    // Only keys 0..15 raise the operand error; other keys are refused silently. Always false, so
    // callers can return its value.
    if (k <= 15) ShowError(CalcError::kInvalidOperand);
    return false;
}

namespace {

// |I| as a label or line number: the integer part of |I| as a float in
// FLOAT mode, else |I| sign-extended from the word size.
int IndexMagnitude(const CalcState& s) {
    // In float mode the magnitude is truncated, and values of 1e9 or more, or NaN, clamp to 1e9,
    // above any operand limit the callers accept.
    if (s.m_mode == kModeFloat || s.m_mode == kModeMantissa) {
        const double v = std::fabs(s.GetFloat(s.m_index.m_value));
        return v >= 1e9 || std::isnan(v) ? 1000000000 : static_cast<int>(v);
    }
    const int64_t v = static_cast<int64_t>(s.SignExtend(s.m_index.m_value));
    // Two's-complement negation in unsigned arithmetic, so the most negative value does not
    // overflow; I = -3 gives 3.
    const uint64_t mag = v < 0 ? (~static_cast<uint64_t>(v) + 1) : static_cast<uint64_t>(v);
    return mag > 1000000000u ? 1000000000 : static_cast<int>(mag);
}

}  // namespace

bool CalcState::Sequence(int k) {
    auto cancel = [this] {
        m_pending = 0;
        m_pendingDot = false;
        return false;
    };
    // Dispatches on the pending command; true means the key was taken, and false means there was
    // no pending command or the operand failed, after which the caller checks m_error.
    switch (m_pending) {
        case 0:
            return false;

        case kKeyGto: {
            auto cancelLine = [&] {
                m_lineEntry = false;
                m_lineEntryValue = 0;
                m_lineEntryDigits = 0;
                return cancel();
            };
            // The first dot switches to a three-digit line number; a second dot cancels the entry.
            if (k == kKeyDot) {
                if (!m_lineEntry) {
                    m_lineEntry = true;
                    m_pendingDot = true;
                    m_lineEntryValue = 0;
                    m_lineEntryDigits = 3;
                    return true;
                }
                return cancelLine();
            }
            int n = k;
            // SST stands for the index register as the operand, which is not allowed inside a
            // line-number entry.
            if (k == kKeySst) {
                if (m_lineEntry) return cancelLine();
                n = IndexMagnitude(*this);
            }
            // Labels go up to 15, line-number digits up to 9.
            const int limit = m_lineEntry ? 9 : 15;
            if (n > limit) {
                RejectOperand(n);
                return cancelLine();
            }
            if (!m_lineEntry) {
                if (FindLabel(n)) {
                    EndEntry();
                    m_pending = 0;
                    m_pendingDot = false;
                    if (!m_programMode) Refresh();
                    return true;
                }
                // The pending command is not cleared on this path.
                ShowError(CalcError::kNoSuchLine);
                return false;
            }
            m_lineEntryValue += n;
            if (--m_lineEntryDigits > 0) {
                m_lineEntryValue *= 10;
                return true;
            }
            EndEntry();
            m_lineEntry = false;
            m_pending = 0;
            m_pendingDot = false;
            if (m_lineEntryValue < kProgramLines && m_lineEntryValue <= m_program.m_lastLine) {
                GotoLine(m_lineEntryValue);
                // Going to a line discards any subroutine returns.
                m_program.m_returnDepth = 0;
                m_lineEntryValue = 0;
                Refresh();
                if (m_programMode) RefreshProgramDisplay();
                return true;
            }
            ShowError(CalcError::kNoSuchLine);
            m_lineEntryValue = 0;
            return false;
        }

        case kKeyGsb: {
            // SST takes the label from the index register; CallLabel decides the outcome.
            const int n = (k == kKeySst) ? IndexMagnitude(*this) : k;
            if (n > 15) {
                RejectOperand(n);
                return cancel();
            }
            return CallLabel(n);
        }

        case kKeySto:
        case kKeyRcl: {
            const bool store = m_pending == kKeySto;
            int reg = -1;
            // The dot selects the upper register bank: STO . 3 stores to register 3 + 16 = 19.
            if (k == kKeyDot) {
                m_pendingDot = true;
                return true;
            }
            // SST names the index register itself, handled by StoreIndex and RecallIndex, not a
            // numbered register.
            if (k == kKeySst) {
                m_pending = 0;
                m_pendingDot = false;
                EndEntry();
                m_fShift = false;
                m_gShift = false;
                if (store) {
                    StoreIndex();
                } else if (!RecallIndex()) {
                    return false;
                }
                m_stackLift = true;
                Refresh();
                return true;
            }
            // R/S is the indirect operand; IndirectRegister fills reg or fails.
            if (k == kKeyRunStop) {
                m_pending = 0;
                m_pendingDot = false;
                m_fShift = false;
                m_gShift = false;
                if (!IndirectRegister(reg)) return false;
                // (i) keeps the command's kind; restore it for the error path
                // below, which leaves the command pending until the next key.
                m_pending = store ? kKeySto : kKeyRcl;
            } else if (k <= 15) {
                reg = k + (m_pendingDot ? 16 : 0);
            } else {
                RejectOperand(k);
                return cancel();
            }
            const bool ok = store ? StoreRegister(reg) : RecallRegister(reg);
            // A failed store or recall keeps the command pending.
            if (!ok) return false;
            // A recall in an integer mode resets the display window.
            if (!store && IsIntegerMode()) ResetWindow();
            RefreshViews(kViewRegisters, reg);
            m_stackLift = true;
            EndEntry();
            Refresh();
            m_pending = 0;
            m_pendingDot = false;
            return true;
        }

        case kPendingWindow:
            // Window numbers 0..7 only.
            if (k <= 7) {
                EndEntry();
                m_display->SetWindow(k);
                Refresh();
                m_pending = 0;
                m_pendingDot = false;
                return true;
            }
            RejectOperand(k);
            return cancel();

        case kPendingFloat: {
            int digits;
            // The dot selects setting 99 for FloatInstruction, and digits select 0..9.
            if (k == kKeyDot)
                digits = 99;
            else if (k <= 9)
                digits = k;
            else {
                RejectOperand(k);
                return cancel();
            }
            if (!FloatInstruction(digits)) return false;
            m_pending = 0;
            m_pendingDot = false;
            Refresh();
            return true;
        }

        case kPendingSetFlag:
        case kPendingClearFlag:
        case kPendingTestFlag: {
            // Flags 0..5 only.
            if (k > 5) {
                RejectOperand(k);
                return cancel();
            }
            if (m_pending == kPendingSetFlag) {
                SetFlag(k);
            } else if (m_pending == kPendingClearFlag) {
                ClearFlag(k);
            } else {
                // A test does not refresh beforehand; its result only decides whether the next
                // program line runs.
                m_program.m_doNext = TestFlag(k);
            }
            if (m_pending != kPendingTestFlag) {
                Refresh();
                // The leading-zeros flag changes how every number is shown, so all register, stack
                // and program views are redrawn.
                if (k == kFlagLeadingZeros) RefreshViews(kViewRegisters | kViewStack | kViewProgram);
            }
            m_pending = 0;
            m_pendingDot = false;
            Refresh();
            return true;
        }

        case kPendingLabel:
            // Any label 0..15 is accepted, and keying it only ends the entry and enables stack
            // lift.
            if (k <= 15) {
                EndEntry();
                m_pending = 0;
                m_pendingDot = false;
                Refresh();
                m_stackLift = true;
                return true;
            }
            return cancel();

        default:
            // Any other pending value is dropped and the key is not taken.
            return cancel();
    }
}

namespace {
void PressPrefix(CalcState& s, bool f) {
    if (!s.m_on) return;
    // A key pressed over an error only removes it, in program mode too: the
    // prefix is not offered to the recorder under an error.
    if (s.m_programMode && s.m_error == 0) {
        // In program mode the prefix is recorded by its key code, 42 for f and 43 for g.
        if (s.RecordKey(f ? 42 : 43) == 3) s.m_error = ErrorState(CalcError::kNoSuchLine);
        if (s.m_error) {
            s.Update(DisplayUpdate::ShowErrorText);
            return;
        }
    }
    if (s.m_error > 0) {
        s.m_pending = 0;
        s.m_pendingDot = false;
        s.m_error = 0;
        s.Update(DisplayUpdate::RestoreSaved);
        return;
    }
    // A pending GSB, GTO, STO or RCL survives the prefix, so a shifted operand can still follow;
    // any other pending command is dropped.
    if (s.m_pending != kKeyGsb && s.m_pending != kKeyGto && s.m_pending != kKeySto &&
        s.m_pending != kKeyRcl) {
        s.m_pending = 0;
        s.m_pendingDot = false;
    }
    // Setting one shift clears the other: f then g leaves only g.
    s.m_fShift = f;
    s.m_gShift = !f;
    s.Update(DisplayUpdate::Refresh);   // the f and g annunciators
}
}  // namespace

void CalcState::PressF() { PressPrefix(*this, true); }
void CalcState::PressG() { PressPrefix(*this, false); }

bool CalcState::BeginOnCombination(bool onHeld) {
    // True while ON is held with the calculator on, or while the latch is already set; sets the
    // latch either way.
    if (!(m_on && onHeld) && !m_onComboLatch) return false;
    m_onComboLatch = true;
    return true;
}

bool CalcState::EndOnCombination(int keyIndex) {
    // The latch covers exactly one key: the dot exchanges separators, minus calls MemoryLost, and
    // any other key only ends the combination.
    if (!m_onComboLatch) return false;
    m_onComboLatch = false;
    if (keyIndex == kKeyDot) ExchangeSeparators();
    else if (keyIndex == kKeySubtract) MemoryLost();
    return true;
}

void CalcState::PressOn() {
    // With always-on set, ON cannot switch the calculator off.
    if (m_alwaysOn && m_on) return;
    if (m_on) {
        // Turning off first clears an error or ends the entry, leaves program mode and clears the
        // shifts and the display.
        if (m_error > 0) {
            m_pending = 0;
            m_pendingDot = false;
            m_error = 0;
            Update(DisplayUpdate::RestoreSaved);
        } else {
            EndEntry();
        }
        if (m_programMode) ProgramModeOff();
        m_fShift = false;
        m_gShift = false;
        Update(DisplayUpdate::Clear);
        m_on = false;
        return;
    }
    m_on = true;
    m_entryDone = true;
    // While an ON combination is latched, the display is not refreshed on power-up.
    if (!m_onComboLatch) Refresh();
}

}  // namespace vexlo


// The two dispatch tables: the primary action of an unshifted key, and the
// executor for f- and g-shifted keys, with the closing steps most
// instructions share, the conditional tests and the timed displays.
#include "engine/calc_state.h"

namespace vexlo {

// Digit keys 0..F are taken only when IsDigitValid accepts them in the current mode, so a key like
// 9 in OCT does nothing. The other keys are sent to their actions by the switch.
void CalcState::PrimaryAction(int k) {
    if (k >= kKey0 && k <= kKeyF) {
        if (IsDigitValid(m_mode, k)) Digit(k);
        return;
    }
    // The MANTISSA display counts as float for the four arithmetic keys, but the point key below
    // acts only in FLOAT itself.
    const bool floatMode = m_mode == kModeFloat || m_mode == kModeMantissa;
    switch (k) {
        case kKeyDivide: floatMode ? FloatDivide() : IntDivide(); break;
        case kKeyMultiply: floatMode ? FloatMultiply() : IntMultiply(); break;
        case kKeySubtract: floatMode ? FloatSubtract() : IntSubtract(); break;
        case kKeyAdd: floatMode ? FloatAdd() : IntAdd(); break;
        case kKeyChs: ChangeSign(); break;
        case kKeyDot:
            if (m_mode == kModeFloat) DecimalPoint();
            break;
        case kKeyGsb:
        case kKeyGto:
        case kKeySto:
        case kKeyRcl:
            // These four prefixes only record which command is pending, and the next key completes
            // it. Clearing m_pendingDot means a point keyed for an earlier pending command does
            // not carry over.
            m_pending = k;
            m_pendingDot = false;
            break;
        case kKeyHex: NumberModeKey(kModeHex); break;
        case kKeyDec: NumberModeKey(kModeDec); break;
        case kKeyOct: NumberModeKey(kModeOct); break;
        case kKeyBin: NumberModeKey(kModeBin); break;
        case kKeyRunStop: RunStop(); break;
        case kKeySst:
            // SST edits the program position when program mode is on, and single-steps the program
            // otherwise.
            if (m_programMode)
                ProgramStepKey();
            else
                SingleStep();
            break;
        case kKeyRollDown:
            // The entry in progress is ended before the stack moves. Stack lift is then enabled,
            // so the next number keyed pushes the rolled value up instead of replacing it.
            EndEntry();
            RollDown();
            m_stackLift = true;
            ResetWindow();
            Refresh();
            break;
        case kKeySwap:
            EndEntry();
            std::swap(m_stack[0], m_stack[1]);
            m_stackLift = true;
            ResetWindow();
            Refresh();
            break;
        // Backspace edits the program in program mode and the keyed number otherwise.
        case kKeyBackspace:
            if (m_programMode)
                ProgramBackspace();
            else
                Backspace();
            break;
        case kKeyEnter:
            // ENTER copies X upward through LiftStack and then disables stack lift. The next
            // number keyed therefore overwrites the copy left in X instead of pushing again.
            EndEntry();
            LiftStack();
            m_stackLift = false;
            ResetWindow();
            Refresh();
            break;
        default:
            break;
    }
}

// These are the closing steps most instructions share. Outside FLOAT, which includes MANTISSA, X
// is normalised; stack lift is enabled, the window is reset unless false is passed, and the
// display is refreshed. It always returns true, so callers can return its result as success.
bool CalcState::CloseInstruction(bool resetWindow) {
    if (m_mode != kModeFloat) NormaliseX();
    m_stackLift = true;
    if (resetWindow) ResetWindow();
    Refresh();
    return true;
}

namespace {

// The comparison of a conditional test by its key: 0 x!=y, 1 x<=y, 2 x<0,
// 3 x>y, 18 x>0, 19 x=0, 20 x=y, 21 x!=0.
template <typename T>
bool Compare(int which, T x, T y) {
    // The which values are the test codes that the row decoder stores for g 0..3 and g - + CHS and
    // the point. Any other value gives false. For example, which 1 with X=3 and Y=5 is 3 <= 5,
    // which is true.
    switch (which) {
        case 0: return x != y;
        case 1: return x <= y;
        case 2: return x < 0;
        case 3: return x > y;
        case 18: return x > 0;
        case 19: return x == 0;
        case 20: return x == y;
        case 21: return x != 0;
        default: return false;
    }
}

}  // namespace

// Conditional tests: integer modes compare sign-extended words as signed
// numbers in every complement mode; FLOAT compares the float values.
bool CalcState::Test(int which) {
    bool result;
    // In float modes the entry is ended first, so a number still being keyed takes part as X. The
    // integer path compares the words as they stand.
    if (m_mode == kModeFloat || m_mode == kModeMantissa) {
        EndEntry();
        result = Compare(which, GetFloat(m_stack[0].m_value), GetFloat(m_stack[1].m_value));
    } else {
        result = CompareIntegers(which);
    }
    // The result is left in m_doNext, and the closing steps keep the window where it is.
    m_program.m_doNext = result;
    return CloseInstruction(false);
}

// Both words are sign-extended and widened to int64_t, so the same Compare template handles every
// word size with one signed type.
bool CalcState::CompareIntegers(int which) const {
    return Compare(which, static_cast<int64_t>(SignExtend(m_stack[0].m_value)),
                   static_cast<int64_t>(SignExtend(m_stack[1].m_value)));
}

// Records which key the timed display belongs to and schedules kTimerTimedDisplay with a delay of
// 1400. When a program is running, m_waitDisplay is also set.
void CalcState::StartTimedDisplay(int keyIndex) {
    m_heldKey = keyIndex;
    if (m_program.m_running) m_program.m_waitDisplay = true;
    ScheduleTimer(kTimerTimedDisplay, 1400);
}

void CalcState::RestoreSavedMode() {
    // A saved mode of zero means nothing is saved. Restoring clears it, so a second call returns
    // at once.
    if (m_savedMode == 0) return;
    m_mode = m_savedMode;
    m_floatActive = m_mode == kModeFloat || m_mode == kModeMantissa;
    m_savedMode = 0;
    // The stack goes back to the restored mode's held form, as on any mode
    // change (the display may show a program line, which does not do it).
    if (!m_floatActive) HoldStack();
    RefreshViews(kViewRegisters);
}

// In FLOAT the key only reports success, and in the base already shown it only refreshes.
// Otherwise the base is shown for a timed display, with the stack held in that base's form.
// RestoreSavedMode puts back the mode saved here.
bool CalcState::ShowBase(int mode, int keyIndex) {
    if (m_mode == kModeFloat) return true;
    if (m_mode == mode) {
        Refresh();
        return true;
    }
    // While a base is already being shown this way, the mode saved before it is kept. Pressing a
    // second base key still leads back to the first mode.
    if (m_savedMode == 0) m_savedMode = m_mode;
    m_floatActive = false;
    m_mode = mode;
    RefreshViews(kViewRegisters);
    HoldStack();
    ResetWindow();
    Refresh();
    EndEntry();
    StartTimedDisplay(keyIndex);
    return true;
}

// The memory status is held under key 0, and the status display below is held under the point key.
bool CalcState::ShowMemoryStatus() {
    EndEntry();
    Update(DisplayUpdate::ShowMem);
    StartTimedDisplay(kKey0);
    return true;
}

bool CalcState::ShowStatus() {
    EndEntry();
    Update(DisplayUpdate::ShowStatus);
    StartTimedDisplay(kKeyDot);
    return true;
}

// Both shift flags are cleared first. In program mode it then returns false with nothing else
// done, and in integer modes it does only the closing steps.
bool CalcState::ClearPrefix() {
    m_fShift = false;
    m_gShift = false;
    if (m_programMode) return false;
    if (m_mode != kModeFloat && m_mode != kModeMantissa) return CloseInstruction(false);
    EndEntry();
    // In float modes the current float mode is saved if nothing is saved yet. MANTISSA is then
    // shown as a timed display held under the backspace key.
    if (m_savedMode == 0) m_savedMode = m_mode;
    Refresh();
    m_floatActive = true;
    m_mode = kModeMantissa;
    RefreshViews(kViewRegisters);
    ResetWindow();
    Refresh();
    StartTimedDisplay(kKeyBackspace);
    return true;
}

// The key is the low byte of code. A shift field equal to kShiftF takes the first switch, and
// every other code is handled as a g-shifted key. The result is false when an operation fails and
// true otherwise.
bool CalcState::Execute(int code) {
    const int k = code & 0xFF;
    const bool floatMode = m_mode == kModeFloat || m_mode == kModeMantissa;
    // "Integer only": in FLOAT mode nothing but the closing steps.
    auto integerOnly = [&](bool (CalcState::*op)()) {
        if (floatMode) return CloseInstruction();
        if (!(this->*op)()) return false;
        return CloseInstruction();
    };
    if ((code & 0xF000) == kShiftF) {
        switch (k) {
            case kKey0: return ShowMemoryStatus();
            case kKey1:
            case kKey2:
            case kKey3:
                // Keys 1, 2 and 3 select ones' complement, two's complement and unsigned. The
                // setting is made in float modes too.
                SetComplement(k == kKey1 ? kOnesComplement
                                         : (k == kKey2 ? kTwosComplement : kUnsigned));
                return CloseInstruction();
            case kKey4: return integerOnly(&CalcState::SetBit);
            case kKey5: return integerOnly(&CalcState::ClearBit);
            case kKey6:
                if (floatMode) return CloseInstruction();
                if (!TestBit()) return false;
                // Like the conditional tests, bit test closes without resetting the window.
                return CloseInstruction(false);
            case kKey7: return integerOnly(&CalcState::MaskLeft);
            case kKey8: return integerOnly(&CalcState::MaskRight);
            case kKey9: return integerOnly(&CalcState::IntRemainder);
            case kKeyA: return integerOnly(&CalcState::ShiftLeft);
            case kKeyB:
                if (floatMode) return CloseInstruction();
                // f B passes false to ShiftRight, while g B passes true unless the complement mode
                // is unsigned.
                ShiftRight(false);
                return CloseInstruction();
            case kKeyC: return integerOnly(&CalcState::RotateLeft);
            case kKeyD: return integerOnly(&CalcState::RotateRight);
            case kKeyE: return integerOnly(&CalcState::RotateLeftN);
            case kKeyF: return integerOnly(&CalcState::RotateRightN);
            case kKeyDivide: return integerOnly(&CalcState::BitXor);
            case kKeyMultiply: return integerOnly(&CalcState::BitAnd);
            case kKeySubtract: return integerOnly(&CalcState::BitNot);
            case kKeyAdd: return integerOnly(&CalcState::BitOr);
            case kKeyChs:
                // EEX; the closing steps do not end the entry just started.
                if (m_mode == kModeFloat) EnterExponent();
                return CloseInstruction();
            case kKeyDot: return ShowStatus();
            case kKeyGsb:
                if (!ExchangeIndirect()) return false;
                return CloseInstruction();
            case kKeyGto:
                if (!ExchangeIndex()) return false;
                return CloseInstruction();
            case kKeyHex: return ShowBase(kModeHex, kKeyHex);
            case kKeyDec: return ShowBase(kModeDec, kKeyDec);
            case kKeyOct: return ShowBase(kModeOct, kKeyOct);
            case kKeyBin: return ShowBase(kModeBin, kKeyBin);
            case kKeyRunStop:
                if (!RecallIndirectKey()) return false;
                return CloseInstruction();
            case kKeySst:
                if (!RecallIndexKey()) return false;
                return CloseInstruction();
            case kKeyRollDown:
                // Neither branch runs the closing steps, so stack lift and the window are left as
                // they were.
                if (m_programMode) {
                    ClearProgram();
                } else {
                    GotoLine(0);
                    Refresh();
                }
                return true;
            case kKeySwap:
                ClearRegisters();
                return CloseInstruction(false);
            case kKeyBackspace: return ClearPrefix();
            case kKeyEnter:
                // f ENTER and f RCL only set a pending command, and the next key supplies its
                // operand.
                m_pending = kPendingWindow;
                m_pendingDot = false;
                return true;
            case kKeySto:
                // Word size is set only in integer modes. In float modes f STO does just the
                // closing steps.
                if (floatMode) return CloseInstruction();
                if (!WordSizeInstruction()) return false;
                return CloseInstruction();
            case kKeyRcl:
                m_pending = kPendingFloat;
                m_pendingDot = false;
                return true;
            default:
                return CloseInstruction();
        }
    }
    switch (k) {
        case kKey0:
        case kKey1:
        case kKey2:
        case kKey3: return Test(k);
        case kKey4:
        case kKey5:
        case kKey6:
            // g 4, 5 and 6 wait for an operand key; the shift and key are kept together in
            // m_pending.
            m_pending = kShiftG | k;
            m_pendingDot = false;
            return true;
        case kKey7: return integerOnly(&CalcState::BitCount);
        case kKey8:
            // Absolute value ends the entry only in float modes, and the integer path works on X
            // as it stands.
            if (floatMode) {
                EndEntry();
                if (!FloatAbs()) return false;
                return CloseInstruction();
            }
            if (!IntAbs()) return false;
            return CloseInstruction();
        case kKey9:
            if (floatMode) return CloseInstruction();
            if (!DoubleRemainder()) return false;
            return CloseInstruction();
        case kKeyA: return integerOnly(&CalcState::LeftJustify);
        case kKeyB:
            if (floatMode) return CloseInstruction();
            ShiftRight(m_complement != kUnsigned);
            return CloseInstruction();
        case kKeyC: return integerOnly(&CalcState::RotateLeftCarry);
        case kKeyD: return integerOnly(&CalcState::RotateRightCarry);
        case kKeyE: return integerOnly(&CalcState::RotateLeftCarryN);
        case kKeyF: return integerOnly(&CalcState::RotateRightCarryN);
        case kKeyDivide: return integerOnly(&CalcState::DoubleDivide);
        case kKeyMultiply: return integerOnly(&CalcState::DoubleMultiply);
        case kKeySubtract: return Test(18);
        case kKeyAdd: return Test(19);
        case kKeyChs: return Test(20);
        case kKeyDot: return Test(21);
        case kKeyGsb:
            // Return runs without the closing steps, so stack lift and the window are left as they
            // were.
            EndEntry();
            Return();
            Refresh();
            return true;
        case kKeyGto:
            m_pending = kPendingLabel;
            m_pendingDot = false;
            return true;
        case kKeyHex:
        case kKeyDec: {
            EndEntry();
            // The zero result of IndexStep is not used here, and only m_error decides failure. HEX
            // passes false and DEC passes true, and the window is kept.
            const bool zero = !IndexStep(k == kKeyDec);
            (void)zero;
            if (m_error) return false;
            return CloseInstruction(false);
        }
        case kKeyOct:
            if (floatMode) {
                // The float square root and reciprocal reset the window and refresh without the
                // closing steps, so they do not enable stack lift.
                if (!FloatSquareRoot()) return false;
                ResetWindow();
                Refresh();
                return true;
            }
            if (!IntSquareRoot()) return false;
            return CloseInstruction();
        case kKeyBin:
            if (floatMode) {
                if (!FloatReciprocal()) return false;
                ResetWindow();
                Refresh();
                return true;
            }
            // g BIN has no integer operation and does only the closing steps.
            return CloseInstruction();
        case kKeyRunStop:
            if (m_programMode)
                ProgramModeOff();
            else
                ProgramModeOn();
            return true;
        case kKeySst:
            if (m_programMode)
                ProgramBackStepKey();
            else
                BackStepRun();
            return true;
        case kKeyRollDown:
            EndEntry();
            RollUp();
            m_stackLift = true;
            return CloseInstruction();
        case kKeySwap:
            // This sets the program pause to 1200 and changes nothing else, not even the display.
            m_program.m_pauseMs = 1200;
            return true;
        case kKeyBackspace:
            EndEntry();
            m_gShift = false;
            // With stack lift disabled, the next number keyed replaces the zero in X instead of
            // pushing it up.
            m_stackLift = false;
            if (floatMode)
                SetFloat(m_stack[0], 0.0);
            else
                X() = 0;
            ResetWindow();
            Refresh();
            return true;
        case kKeyEnter:
            EndEntry();
            // The stack is lifted only when stack lift is enabled, and then X is replaced by the
            // last X.
            if (m_stackLift) LiftStack();
            m_stack[0] = m_lastX;
            return CloseInstruction();
        case kKeySto:
            if (floatMode) return CloseInstruction();
            EndEntry();
            // g STO and g RCL scroll the window by -1 and +1 in integer modes only.
            ScrollWindow(-1);
            Refresh();
            return true;
        case kKeyRcl:
            if (floatMode) return CloseInstruction();
            EndEntry();
            ScrollWindow(1);
            Refresh();
            return true;
        default:
            return CloseInstruction();
    }
}

}  // namespace vexlo

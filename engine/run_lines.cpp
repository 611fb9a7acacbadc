// The lines of a run, performed from their decoded form.
//
// Keying a program line goes through the prefixes, EnterKey and the
// sequencer before the instruction itself runs. Between two lines of a run
// the calculator stands where a completed instruction leaves it: on, no
// error, not in program mode, no command waiting, no prefix. From there the
// way each key takes is known in advance, so the runner calls the
// operations those keys would reach, in the same order and with the same
// state around them. What it leaves out only recomputes the annunciators
// (Update(Refresh)), which the running text covers and which are
// recomputed when it goes, and the second of two identical requests to show
// X. A GTO or GSB goes to the label line found when the program was decoded,
// which is the line the keyed search finds from the same line.
//
// Anything else, and every line while the calculator stands elsewhere, is
// performed by its keys. DSZ, ISZ, the tests, RTN, GTO and GSB with the
// running text up have handlers of their own that only note the X they
// show (noted_lines.h); the runner tries those first. A line performed here
// hands a noted X to the display before it does anything.
#include "engine/calc_state.h"

namespace vexlo {

void CalcState::PerformLineKeys(int row) {
    const RowDecoding& d = RowDecodingOf(row);
    for (int i = 0; i < d.keyCount; ++i) PerformKey(d.keys[static_cast<size_t>(i)]);
}

void CalcState::PerformRunLine() {
    CProgEntry& p = m_program;
    const int line = p.m_line;
    if (line < 0 || line >= kProgramLines) return;
    const int row = p.m_code[static_cast<size_t>(line)];
    if (!ReadyForDecodedLine()) {
        HandOverNotedX();
        PerformLineKeys(row);
        return;
    }
    const RowDecoding& d = RowDecodingOf(row);
    // Anything else may show or change what the display keeps: a noted X
    // goes to it first.
    HandOverNotedX();
    switch (d.form) {
        case LineForm::kPrimary:
            // EnterKey gives an unshifted key with nothing waiting straight
            // to its primary action.
            PrimaryAction(d.keys[0]);
            return;

        case LineForm::kShifted:
        case LineForm::kShiftedOperand:
        case LineForm::kDecrementIndex:
        case LineForm::kIncrementIndex:
        case LineForm::kTest:
        case LineForm::kReturn: {
            // f or g sets its prefix; the key runs the executor code with
            // the prefix still set, and the prefix goes after it.
            const bool f = (d.code & 0xF000) == kShiftF;
            m_fShift = f;
            m_gShift = !f;
            Execute(d.code);
            m_fShift = false;
            m_gShift = false;
            // WINDOW, FLOAT, SF, CF, F? and LBL now wait for their operand.
            if (d.form == LineForm::kShiftedOperand) PerformKey(d.keys[2]);
            return;
        }

        case LineForm::kGoto: {
            const int target = p.m_decoded.LabelLine(line);
            if (target < 0) break;   // Error 4, as the keys give it
            p.m_line = target;
            RefreshViews(kViewProgram, -1, target);
            EndEntry();
            m_pending = 0;
            m_pendingDot = false;
            Refresh();
            return;
        }

        case LineForm::kGosub:
            if (!GosubToDecodedLabel(line)) break;
            Refresh();
            return;

        case LineForm::kPrefixed:
            break;

        case LineForm::kKeys:
            PerformLineKeys(row);
            return;
    }
    // STO, RCL, GTO or GSB waits for what follows; the sequencer takes it.
    m_pending = d.keys[0];
    m_pendingDot = false;
    for (int i = 1; i < d.keyCount; ++i) PerformKey(d.keys[static_cast<size_t>(i)]);
}

}  // namespace vexlo

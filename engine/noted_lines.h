// The lines a run performs by handlers of their own while the running text
// is up: DSZ and ISZ, the conditional tests and RTN in an integer mode, GTO
// and GSB to a decoded label. Each does what its keys do (the same engine
// operations in the same order) and ends by showing X, which is only noted
// (CalcState::NoteX): the display would only keep the inputs of that X
// while the running text shows. What they leave out besides is the prefix
// key, which the keys set and the executor clears again and which nothing
// on their way reads while the running text is up (it only shows in the
// annunciators, recomputed when the running text goes).
//
// Inline, for the runner's loop (program_runner.cpp) alone: the common
// lines of a loop cost no call. Every other line goes to PerformRunLine
// (run_lines.cpp).
#pragma once

#include "engine/calc_state.h"

namespace vexlo {

// Always inlined: the compiler would keep it a call of its own.
[[gnu::always_inline]] inline bool CalcState::PerformNotedLine() {
    CProgEntry& p = m_program;
    const int line = p.m_line;
    if (line < 0 || line >= kProgramLines) return false;
    // A line that noted X left the calculator where a completed instruction
    // leaves it, with the running text up.
    if (!m_xNoted && !(ReadyForDecodedLine() && XWaitsWhileRunning())) return false;
    const RowDecoding& d = RowDecodingOf(p.m_code[static_cast<size_t>(line)]);
    switch (d.form) {
        case LineForm::kDecrementIndex:
        case LineForm::kIncrementIndex:
            // In an integer mode, where they cannot fail: the executor's
            // steps.
            if (IsFloatMode()) return false;
            if (!m_entryDone) EndEntry();
            p.m_doNext = !(d.form == LineForm::kIncrementIndex ? IncrementIndex() : DecrementIndexInline());
            CloseRunningLine();
            return true;

        case LineForm::kTest:
            // Test's comparison and its closing steps (which keep the
            // display window).
            if (IsFloatMode()) return false;
            p.m_doNext = CompareIntegers(d.test);
            CloseRunningLine();
            return true;

        case LineForm::kGoto: {
            // The label line found when the program was decoded: the line
            // the keyed search finds from this line.
            const int target = p.m_decoded.LabelLine(line);
            if (target < 0) return false;   // Error 4, as the keys give it
            p.m_line = target;
            RefreshViews(kViewProgram, -1, target);
            if (!m_entryDone) EndEntry();
            m_pending = 0;
            m_pendingDot = false;
            NoteX();
            return true;
        }

        case LineForm::kGosub:
            if (!GosubToDecodedLabel(line)) return false;
            NoteX();
            return true;

        case LineForm::kReturn:
            // RTN: the entry ends, the return, X shown.
            EndEntry();
            Return();
            NoteX();
            return true;

        default:
            return false;
    }
}

}  // namespace vexlo

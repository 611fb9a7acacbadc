// Program memory: the line store, program mode, the keystroke recorder and
// the moves of the program pointer.
//
// A program is up to 203 lines, each one byte: the instruction-table row of
// its instruction. Line 000 is the top of memory; no keystroke records into
// it. Memory is handed out in blocks of 7 lines: m_freeProgramBytes counts
// the lines still free in the last block, and whenever it leaves 0..6 the
// memory figures are recomputed (in the shared memory model the registers
// get what the program does not use).
//
// Every operation here runs on the owner thread under m_lock, except that a
// running program reaches FindLabel and the pointer moves through its lines,
// which the runner thread performs holding m_lock.
#include <algorithm>

#include "engine/calc_state.h"
#include "engine/instruction_table.h"

namespace vexlo {

namespace {

constexpr int kBlockLines = 7;   // program memory is taken in blocks of 7 lines

// The recorder's result codes.
constexpr int kRecordNoMatch = 0;
constexpr int kRecordPartial = 1;
constexpr int kRecordStored = 2;
constexpr int kRecordFull = 3;

}  // namespace

// ------------------------------------------------------------- program mode

void CalcState::ProgramModeOn() {
    m_programMode = true;
    m_program.m_active = true;
    // A new program-mode session starts with no half-keyed instruction.
    m_program.m_matchRow = 0;
    m_program.m_matchKeys = 0;
    // A number being keyed stays in progress: it goes on after program mode.
    Update(DisplayUpdate::ShowProgramLine);
    RefreshViews(kViewProgram, -1, m_program.m_line);
}

void CalcState::ProgramModeOff() {
    m_programMode = false;
    m_program.m_active = false;
    Update(DisplayUpdate::LeaveProgramMode);
}

void CalcState::RefreshProgramDisplay() {
    if (m_programMode) Update(DisplayUpdate::ShowProgramLine);
}

// ------------------------------------------------------------------ recorder

// A prefix search over the instruction table, which is sorted by its key
// codes. The partial match so far is a row and a key count; each offered key
// moves forward to the first row whose next key is not below it. A key that
// no instruction begun this way continues with ends the match, and the
// keystroke sequencer then offers that key again as the first key of a new
// instruction.
int CalcState::RecordKey(int keyCode) {
    CProgEntry& p = m_program;
    auto noMatch = [&p] {
        p.m_matchRow = 0;
        p.m_matchKeys = 0;
        return kRecordNoMatch;
    };
    int r = p.m_matchRow;
    int c = p.m_matchKeys;
    if (r <= 0 || r >= kReturnMarkerRow || c < 0 || c > 2) {
        r = 0;   // no match pending: scan the whole table for a first key
        c = 0;
    }
    const InstructionRow& start = kInstructionTable[r];
    if (keyCode <= 0) return noMatch();   // row 0 is no instruction to record

    while (r < kReturnMarkerRow && kInstructionTable[r].keys[c] < keyCode) ++r;
    if (r >= kReturnMarkerRow) return noMatch();
    const InstructionRow& row = kInstructionTable[r];
    if (row.keys[c] != keyCode) return noMatch();
    // The row found must continue the keys already matched. Comparing the
    // first key alone is not enough: after f ENTER (WINDOW) a "." would walk
    // on into the FLOAT rows and find f FLOAT ".", whose third key is "."
    // too, and record an instruction that was never keyed.
    for (int i = 0; i < c; ++i)
        if (row.keys[i] != start.keys[i]) return noMatch();

    if (c + 1 < row.keyCount) {
        p.m_matchRow = r;
        p.m_matchKeys = c + 1;
        return kRecordPartial;
    }

    p.m_matchRow = 0;
    p.m_matchKeys = 0;
    ++p.m_line;
    RefreshViews(kViewProgram, -1, p.m_line);
    if (!InsertLine(p.m_line, r)) {
        --p.m_line;
        RefreshViews(kViewProgram, -1, p.m_line);
        return kRecordFull;
    }
    RefreshViews(kViewProgram);
    return kRecordStored;
}

// ---------------------------------------------------------------- line store

bool CalcState::InsertLine(int line, int row) {
    CProgEntry& p = m_program;
    if (line < 0 || line >= kProgramLines || p.m_lastLine >= kMaxLastLine) return false;
    if (line <= p.m_lastLine && p.m_code[p.m_lastLine] != 0) {
        ++p.m_lastLine;
        // Lines line..lastLine-1 move up by one.
        std::copy_backward(p.m_code.begin() + line, p.m_code.begin() + p.m_lastLine,
                           p.m_code.begin() + p.m_lastLine + 1);
    }
    p.m_code[line] = static_cast<uint8_t>(row);
    p.m_lastLine = std::max(p.m_lastLine, line);
    if (--m_freeProgramBytes < 0) RecomputeMemory();
    return true;
}

void CalcState::DeleteLine(int line) {
    CProgEntry& p = m_program;
    // Line 000 is never deleted, and a line beyond the program is no line.
    if (line < 1 || line > p.m_lastLine) return;
    p.m_code[line] = 0;
    if (line < p.m_lastLine) {
        std::copy(p.m_code.begin() + line + 1, p.m_code.begin() + p.m_lastLine + 1,
                  p.m_code.begin() + line);
        p.m_code[p.m_lastLine] = 0;
        --p.m_lastLine;
    } else {
        p.m_lastLine = line - 1;
    }
    if (++m_freeProgramBytes > kBlockLines - 1) RecomputeMemory();
    RefreshViews(kViewProgram);
}

void CalcState::ProgramBackspace() {
    CProgEntry& p = m_program;
    if (p.m_line > 0) {
        DeleteLine(p.m_line);
        --p.m_line;
        RefreshViews(kViewProgram, -1, p.m_line);
    }
    RefreshProgramDisplay();
}

void CalcState::ClearProgram() {
    CProgEntry& p = m_program;
    p.m_line = 0;
    p.m_lastLine = 0;
    p.m_returnDepth = 0;
    p.m_code.fill(0);
    p.m_returnLines.fill(0);
    // A half-keyed instruction belongs to the program just erased.
    p.m_matchRow = 0;
    p.m_matchKeys = 0;
    RefreshProgramDisplay();
    RecomputeMemory();
    RefreshViews(kViewProgram, -1, 0);
}

// ---------------------------------------------------------- program pointer

bool CalcState::GotoLine(int n) {
    CProgEntry& p = m_program;
    if (n < 0 || n > p.m_lastLine) return false;
    p.m_line = n;
    RefreshViews(kViewProgram, -1, n);
    RefreshProgramDisplay();
    return true;
}

void CalcState::StepForward() {
    CProgEntry& p = m_program;
    ++p.m_line;
    if (p.m_line > p.m_lastLine) p.m_line = 0;   // past the last line: back to the top
    RefreshViews(kViewProgram, -1, p.m_line);
    RefreshProgramDisplay();
}

void CalcState::StepBack() {
    CProgEntry& p = m_program;
    if (p.m_line <= 0) {
        GotoLine(p.m_lastLine);                  // above the top: the last line
    } else {
        --p.m_line;
        RefreshViews(kViewProgram, -1, p.m_line);
    }
    RefreshProgramDisplay();
}

// SST in program mode: one line forward, then, while the key stays down,
// one more every 600 ms after a first second (the LCD's timer posts
// kCommandStepForward).
void CalcState::ProgramStepKey() {
    m_heldKey = kKeySst;
    StepForward();
    Refresh();
    ScheduleTimer(kTimerStepRepeat, 1000);
}

// Back step in program mode, with the same auto-repeat backwards.
void CalcState::ProgramBackStepKey() {
    StepBack();
    m_heldKey = kKeySst;
    Refresh();
    ScheduleTimer(kTimerBackStepRepeat, 1000);
}

// ------------------------------------------------------------------- labels

// The search starts at the current line and wraps round to line 001, so the
// next label n after the pointer is found. While a line is being single
// stepped the pointer stops one line short: the step's own advance then lands
// on the label.
bool CalcState::FindLabel(int labelKeyIndex) {
    CProgEntry& p = m_program;
    const int row = LabelRow(labelKeyIndex);
    if (row == 0) return false;
    int found = -1;
    for (int n = std::max(p.m_line, 0); n <= p.m_lastLine && found < 0; ++n)
        if (p.m_code[n] == row) found = n;
    for (int n = 1; n < p.m_line && found < 0; ++n)
        if (p.m_code[n] == row) found = n;
    if (found < 0) return false;
    const int target = p.m_stepping ? found - 1 : found;
    if (target >= 0 && target < kProgramLines && target <= p.m_lastLine) {
        p.m_line = target;
        RefreshViews(kViewProgram, -1, target);
        RefreshProgramDisplay();
    }
    return true;
}

}  // namespace vexlo

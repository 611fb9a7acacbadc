// The state record's construction and the operations many others share.
#include "engine/calc_state.h"

#include <utility>

namespace vexlo {

// Null host or display falls back to the members' null objects. The program entry is linked back
// to this record, and the default word size is applied through SetWordSize.
CalcState::CalcState(ICalcHost* host, ICalcDisplay* display)
    : m_host(host ? host : &m_nullHost), m_display(display ? display : &m_nullDisplay) {
    m_program.m_owner = this;
    SetWordSize(m_wordSize);
}

CalcState::~CalcState() {
    // A runner still going would touch a dead record: stop and wait for it.
    Shutdown();
    // Joined after Shutdown; the check covers a record that never started a runner.
    if (m_program.m_thread.joinable()) m_program.m_thread.join();
}

void CalcState::SetHost(ICalcHost* host) { m_host = host ? host : &m_nullHost; }
void CalcState::SetDisplay(ICalcDisplay* display) {
    // A noted X still goes to the old display. The new one has not shown the running text, so that
    // mark is cleared.
    HandOverNotedX();
    m_display = display ? display : &m_nullDisplay;
    m_runningShown = false;
}

// Runs at most once per entry because of m_entryDone; only FLOAT keeps a text to commit.
void CalcState::EndEntry() {
    if (m_entryDone) return;
    m_entryDone = true;
    if (m_mode != kModeFloat) return;
    // Commit the keyed float: an empty text reads "0.", a text without a
    // point gets one (the exponent spacing is redone), then it becomes X.
    const bool hadExponent = m_entry.m_exponent;
    std::string field;
    std::string mantissa = m_entry.m_text;
    if (hadExponent) {
        // The last three characters are the exponent field. It is set aside so the point goes on
        // the mantissa: "12" becomes "12.", "" becomes "0." and "-" becomes "-0.".
        field = mantissa.substr(mantissa.size() - 3);
        mantissa.erase(mantissa.size() - 3);
        while (!mantissa.empty() && mantissa.back() == ' ') mantissa.pop_back();
    }
    if (mantissa.empty() || mantissa == "-") mantissa += "0";
    if (mantissa.find(m_pointChar) == std::string::npos) mantissa += m_pointChar;
    m_entry.m_text = mantissa;
    if (hadExponent) m_entry.m_text += field;
    const double value = EntryValue();
    SetFloat(m_stack[0], value);
}

// T is lost and X stays, so X and Y hold the same value afterwards.
void CalcState::LiftStack() {
    m_stack[3] = m_stack[2];
    m_stack[2] = m_stack[1];
    m_stack[1] = m_stack[0];
}

// X is lost and T stays, so Z and T hold the same value afterwards.
void CalcState::DropStack() {
    m_stack[0] = m_stack[1];
    m_stack[1] = m_stack[2];
    m_stack[2] = m_stack[3];
}

void CalcState::RollDown() {
    const CRegister x = m_stack[0];
    DropStack();
    m_stack[3] = x;
}

void CalcState::RollUp() {
    const CRegister x = m_stack[0];
    m_stack[0] = m_stack[3];
    m_stack[3] = m_stack[2];
    m_stack[2] = m_stack[1];
    m_stack[1] = x;
}

int CalcState::Radix() const {
    switch (m_mode) {
        case kModeBin: return 2;
        case kModeOct: return 8;
        case kModeHex: return 16;
        default: return 10;
    }
}

// Stored as the number plus one, so 0 keeps meaning no error.
void CalcState::ShowError(CalcError e) {
    m_error = ErrorState(e);
    Update(DisplayUpdate::ShowErrorText);
}

// A running program is asked to stop and program mode ends first. Stack, LastX, program and
// registers are cleared, while modes and flags are left for ResetModes.
void CalcState::ClearAll() {
    if (m_program.m_running) RequestStop();
    if (m_programMode) ProgramModeOff();
    m_pending = 0;
    m_pendingDot = false;
    EndEntry();
    m_stackLift = true;
    m_fShift = false;
    m_gShift = false;
    for (auto& r : m_stack) r.m_value = 0;
    m_lastX.m_value = 0;
    ClearProgram();
    ClearRegisters();
    ResetWindow();
    Refresh();
}

void CalcState::ResetModes() {
    m_complement = kTwosComplement;
    SetWordSize(16);
    m_flags = 0;
    m_floatDigits = 0;
    RecomputeMemory();
    // The characters are swapped back only when they were exchanged, so the default is restored
    // either way.
    if (!m_standardSeparators) {
        m_pointChar = '.';
        m_separatorChar = ',';
        m_standardSeparators = true;
    }
    m_floatActive = false;
    m_mode = kModeHex;
    RefreshViews(kViewRegisters);
    ResetWindow();
    Refresh();
}

// The full reset ends with the Pr Error text shown on the cleared calculator.
void CalcState::MemoryLost() {
    ClearAll();
    ResetModes();
    m_error = kErrorPr;
    Update(DisplayUpdate::ShowErrorText);
}

void CalcState::SetAlwaysOn(bool on) {
    m_alwaysOn = on;
    if (on && !m_on) PressOn();
}

void CalcState::SetCustomFloatDisplay(bool on) {
    m_customFloatDisplay = on;
    if (m_mode == kModeFloat) RefreshViews(kViewStack | kViewRegisters);
}

void CalcState::SetMemoryModel(int model) {
    m_memoryModel = model;
    RecomputeMemory();
    RefreshViews(kViewStack);
}

void CalcState::SwapSeparatorChars() {
    std::swap(m_pointChar, m_separatorChar);
    // Toggled on each swap, so two swaps restore the original characters and the flag.
    m_standardSeparators = !m_standardSeparators;
}

void CalcState::ExchangeSeparators() {
    SwapSeparatorChars();
    m_stackLift = true;
    Update(DisplayUpdate::ShowX);
}

void CalcState::StorePasted(uint64_t value) {
    // A number being keyed is finished first, as every instruction does.
    EndEntry();
    if (m_stackLift) LiftStack();
    X() = value;
    RefreshViews(kViewStack);
    m_stackLift = true;
    Refresh();
}

}  // namespace vexlo

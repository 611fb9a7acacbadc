#include "display/stack_snapshot.h"

#include "display/display_text.h"
#include "engine/calc_state.h"
#include "engine/float_format.h"

namespace vexlo {

StackSnapshot TakeStackSnapshot(const CalcState& s) {
    StackSnapshot snap;
    snap.mode = s.m_mode;
    snap.complement = s.m_complement;
    // A float being keyed is not in X yet: show the number typed so far.
    snap.x = (s.m_mode == kModeFloat && !s.m_entryDone) ? EncodeFloat(s.EntryNumber()) : s.m_stack[0].m_value;
    snap.y = s.m_stack[1].m_value;
    snap.z = s.m_stack[2].m_value;
    snap.t = s.m_stack[3].m_value;
    snap.lastX = s.m_lastX.m_value;
    snap.indexValue = s.m_index.m_value;
    snap.indexExtension = s.m_index.m_extension;
    // Capturing the format means a settings change alone makes two snapshots unequal, so the view
    // rewrites every text.
    snap.format = RegisterTextFormat::Of(s);
    snap.mem = CDisplayText::MemText(s);
    snap.status = CDisplayText::StatusText(s);
    return snap;
}

std::string StackValueText(const StackSnapshot& snapshot, uint64_t value) {
    return RegisterText(value, snapshot.mode, snapshot.complement, snapshot.format);
}

std::string StackIndexText(const CalcState& s, const StackSnapshot& snapshot) {
    // Modes 1 to 4 are the integer modes; the state's IndexText also shows I's extension, which
    // RegisterText has no way to show.
    if (snapshot.mode >= kModeBin && snapshot.mode <= kModeHex) return s.IndexText();
    return StackValueText(snapshot, snapshot.indexValue);
}

}  // namespace vexlo

#include "engine/decoded_program.h"

namespace vexlo {

// The label search of a GTO or GSB keyed on that line (FindLabel with the
// pointer on it, not single stepping): from the line itself to the last
// line, then from line 001 up to the line.
void CDecodedProgram::Decode(const std::array<uint8_t, kProgramLines>& code, int lastLine) {
    m_code = code;
    m_lastLine = lastLine;
    m_labelLine.fill(-1);
    const int last = lastLine < kProgramLines ? lastLine : kMaxLastLine;
    for (int line = 0; line <= last; ++line) {
        const RowDecoding& d = RowDecodingOf(code[static_cast<size_t>(line)]);
        if (d.form != LineForm::kGoto && d.form != LineForm::kGosub) continue;
        const int labelRow = LabelRow(d.keys[1]);
        int found = -1;
        for (int n = line; n <= last && found < 0; ++n)
            if (code[static_cast<size_t>(n)] == labelRow) found = n;
        for (int n = 1; n < line && found < 0; ++n)
            if (code[static_cast<size_t>(n)] == labelRow) found = n;
        m_labelLine[static_cast<size_t>(line)] = static_cast<int16_t>(found);
    }
}

}  // namespace vexlo

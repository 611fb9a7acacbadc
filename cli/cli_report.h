// What only vexlo-cli prints: the trace of --trace, a line per key pressed
// and an indented line per program line a run performed.
#pragma once

#include <string>

#include "display/lcd_model.h"

namespace vexlo {
class CalcState;
}

namespace vexlo::cli {

// A trace line after a key: its legend in a six-character column, then the
// human line. keyIndex < 0 gives a blank column (the display before the
// first key).
std::string TraceKeyLine(int keyIndex, const CLcdModel::Snapshot& snapshot);

// A trace line for an executed program line, indented: the line as the
// listing shows it, its mnemonic, and X afterwards in the current mode.
// Call under the state's lock.
std::string TraceProgramLine(const CalcState& state, int line, int row);

}  // namespace vexlo::cli

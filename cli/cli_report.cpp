/*
 * Builds the two kinds of --trace lines. One per pressed key pairs its token with the human
 * display line. One per executed program line pairs the listing text and mnemonic with X shown in
 * the current mode. The column widths are fixed here so that the lines of a trace line up under
 * each other.
 */
#include "cli/cli_report.h"

#include <algorithm>
#include <string>

#include "display/register_text.h"
#include "engine/calc_state.h"
#include "engine/instruction_table.h"
#include "engine/key_tokens.h"
#include "session/state_report.h"
#include "storage/program_file.h"

namespace vexlo::cli {
namespace {

constexpr size_t kKeyColumn = 6;     // "ENTER" and a blank
constexpr size_t kLineColumn = 15;   // as wide as the listing's code column

// Evaluated at compile time over the whole instruction table, so the mnemonic column follows the
// longest mnemonic the table holds; the +1 keeps at least one blank before "X: ".
constexpr size_t LongestMnemonic() {
    size_t longest = 0;
    for (const auto& row : kInstructionTable)
        longest = std::max(longest, std::char_traits<char>::length(row.mnemonic));
    return longest;
}
constexpr size_t kMnemonicColumn = LongestMnemonic() + 1;
static_assert(kMnemonicColumn > 1 && kMnemonicColumn < 32);

std::string PadRight(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

std::string TraceKeyLine(int keyIndex, const CLcdModel::Snapshot& snapshot) {
    // A negative index gives an empty token, so the line starts with six blanks; TrimRight removes
    // only trailing blanks, those at the end of the human line.
    const std::string token = keyIndex >= 0 ? std::string(TokenOfKey(keyIndex)) : std::string();
    return TrimRight(PadRight(token, kKeyColumn - 1) + " " + HumanLine(snapshot));
}

std::string TraceProgramLine(const CalcState& s, int line, int row) {
    const std::string mnemonic = InstructionAt(row).mnemonic;
    // Pad by the single-byte text, so the columns line up whatever the
    // UTF-8 form of the signs takes.
    return "  " + PadRight(ProgramLineText(line, row, false), kLineColumn) + " " +
           Utf8FromLatin1(PadRight(mnemonic, kMnemonicColumn)) + "X: " +
           RegisterText(s, s.m_stack[0].m_value, s.m_mode, s.m_complement);
}

}  // namespace vexlo::cli

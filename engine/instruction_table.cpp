/*
 * Finds instruction-table rows by a label key, by a sequence of key codes, or by mnemonic text;
 * the search starts at row 1, so row 0 is never returned as a match.
 */
#include "engine/instruction_table.h"

#include "engine/keys.h"

namespace vexlo {

int LabelRow(int labelKeyIndex) {
    if (labelKeyIndex < 0 || labelKeyIndex > 15) return 0;
    const int code = KeyCode(labelKeyIndex);
    // Only rows 123 to 138 are searched, for keys 43, 22 and then the label key's code; 0 means no
    // such row.
    for (int r = 123; r <= 138; ++r) {
        const auto& row = kInstructionTable[r];
        if (row.keys[0] == 43 && row.keys[1] == 22 && row.keys[2] == code) return r;
    }
    return 0;
}

int FindRowByKeys(int count, const int* codes) {
    if (count < 1 || count > 3) return 0;
    // The first row whose key count and codes all match wins; 0 means none.
    for (int r = 1; r <= kLastInstructionRow; ++r) {
        const auto& row = kInstructionTable[r];
        if (row.keyCount != count) continue;
        bool same = true;
        for (int i = 0; i < count; ++i) same = same && row.keys[i] == codes[i];
        if (same) return r;
    }
    return 0;
}

int FindRowByMnemonic(std::string_view text) {
    // Unlike the key searches, a failed mnemonic search gives -1.
    if (text.empty()) return -1;
    for (int r = 1; r <= kLastInstructionRow; ++r)
        if (text == kInstructionTable[r].mnemonic) return r;
    return -1;
}

}  // namespace vexlo

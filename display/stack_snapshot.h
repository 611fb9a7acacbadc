// What the stack view shows, taken from the calculator state in one go: the
// number mode and complement, X, Y, Z, T, LastX, I, and everything else the
// texts of those values depend on. The stack view compares snapshots to
// rewrite only what changed; vexlo-cli's report uses the same snapshot, so
// the two never disagree.
//
// One rule makes the snapshot more than a copy: in FLOAT mode while a number
// is being keyed, X is not the register's value but the float word of the
// number being typed, so the view shows the number as it grows.
#pragma once

#include <cstdint>
#include <string>

#include "display/register_text.h"

namespace vexlo {

class CalcState;

struct StackSnapshot {
    int mode = 0;
    int complement = 0;
    uint64_t x = 0;
    uint64_t y = 0;
    uint64_t z = 0;
    uint64_t t = 0;
    uint64_t lastX = 0;
    uint64_t indexValue = 0;
    uint32_t indexExtension = 0;
    // The settings the texts are written with (word size, flag 3, float
    // format, decimal point): when they change, every text changes.
    RegisterTextFormat format;
    std::string mem;      // "P-%d  r-%03d"
    std::string status;   // " %d-%02d-%d%d%d%d"

    bool operator==(const StackSnapshot&) const = default;
};

// Takes the snapshot. Call under the state's lock.
StackSnapshot TakeStackSnapshot(const CalcState& s);

// The texts of the snapshot's values: X, Y, Z, T and LastX by RegisterText
// in the snapshot's mode; I as the 68-bit counter with its extension in the
// integer modes and by RegisterText otherwise.
// Call StackIndexText under the state's lock, with the snapshot just taken.
std::string StackValueText(const StackSnapshot& snapshot, uint64_t value);
std::string StackIndexText(const CalcState& s, const StackSnapshot& snapshot);

}  // namespace vexlo

// The names of PC keystrokes as the Keyboard Map and the key tooltips show
// them: "Ctrl+", "Alt+" and "Shift+" for the modifiers, in that order, then
// the key. The calculator's own names come first (End, PgUp, Num Enter,
// Num /, ...); keys of the numeric pad are always "Num" keys, so the pad's
// 5 ("Num 5") is told from the 5 above the letters; any other key is named
// as the desktop names it. All in the user's language ("Strg+Umschalt+Pos1"
// in German), as the keycaps of that language's keyboards read.
#pragma once

#include <QString>

#include <cstdint>

namespace vexlo {

// The name of a virtual key.
QString KeyName(uint16_t virtualKey);
// The name of a stored keystroke (flags as in the key map). An unassigned
// keystroke (flags 0) is the key code itself, a blank.
QString KeystrokeName(uint8_t flags, uint16_t key);

}  // namespace vexlo

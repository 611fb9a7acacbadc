// The tooltip of a keypad key: its legend, its f- and g-shifted functions
// and the PC keystrokes the key map assigns to it, as in
// "5 — f: CB, g: CF — keys 5, Num 5".
#pragma once

#include <QString>

#include "storage/key_map.h"
#include "ui/key_layout.h"

namespace vexlo {

QString KeyTooltip(const KeyFace& face, const KeyMapTable& map);

}  // namespace vexlo

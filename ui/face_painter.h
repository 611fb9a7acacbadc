// The calculator's face and keys, drawn with vector graphics only: the case
// with its brushed-metal display panel, the LCD bezel, the name plate, the
// f-shifted legends printed above the keys with the group labels, the key
// caps with their main and g-shifted legends, and the application icon.
//
// Coordinates are the face's logical pixels (563 x 371); painting through a
// QPainter on a device with any pixel ratio stays sharp.
#pragma once

#include <QFont>
#include <QIcon>
#include <QPainter>

#include "ui/key_layout.h"

namespace vexlo {

// The legend font at a pixel size.
QFont LegendFont(double pixelSize, bool bold = true, bool condensed = true);

// The face without the LCD's contents and without the keys.
void PaintFace(QPainter& p);

// One key cap in key pixels (0, 0, width, height). The pressed picture is the
// released one two pixels lower.
void PaintKey(QPainter& p, const KeyFace& key, bool pressed);

// The window icon, drawn at the usual sizes.
QIcon MakeAppIcon();

// Colours other widgets and tests refer to.
namespace face_colours {
inline const QColor kFLegend(0xe3, 0xa5, 0x3e);   // printed f-shifted legends, the f key
inline const QColor kGLegend(0x82, 0xbb, 0xff);   // g-shifted legends on the key fronts
}

}  // namespace vexlo

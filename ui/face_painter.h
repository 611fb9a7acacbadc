// The calculator's face and keys, drawn with vector graphics only: the case
// with its brushed-metal display panel, the LCD bezel, the name plate, the
// f-shifted legends printed above the keys with the group labels, the key
// caps with their main and g-shifted legends, and the application icon.
//
// Coordinates are the face's logical pixels (563 x 371); painting through a
// QPainter on a device with any pixel ratio, or scaled for a zoom, stays
// sharp.
//
// The high-contrast face is black with white lines and legends. The gold of
// the f functions and the blue of the g functions stay, and each also has a
// shape of its own for those who cannot tell the colours apart: f is square
// (the f key and a square-cornered frame round every f legend), g is round
// (the g key and a rounded frame round every g legend).
#pragma once

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPalette>

#include "ui/key_layout.h"

namespace vexlo {

// The legend font at a pixel size.
QFont LegendFont(double pixelSize, bool bold = true, bool condensed = true);

// How the face is shown: its zoom and whether the desktop asks for high
// contrast.
struct FaceLook {
    int zoomPercent = 100;
    bool highContrast = false;
    double Scale() const { return zoomPercent / 100.0; }
    bool operator==(const FaceLook&) const = default;
};

// Whether a palette is a high-contrast one: window and button text stand
// out from their backgrounds by a contrast ratio of 19 or more (pure black
// and white, or white and yellow on black), which no ordinary theme uses.
bool IsHighContrastPalette(const QPalette& palette);

// The face without the LCD's contents and without the keys.
void PaintFace(QPainter& p, bool highContrast = false);

// One key cap in key pixels (0, 0, width, height). The pressed picture is the
// released one two pixels lower.
void PaintKey(QPainter& p, const KeyFace& key, bool pressed, bool highContrast = false);

// The keypad plate under a key, in key pixels, over an area of a size from
// the key's corner: what shows round the cap when the key is pressed.
void PaintKeyBackground(QPainter& p, const KeyFace& key, QSizeF area, bool highContrast = false);

// All 39 keys released, on the face (face pixels, the painter scaled for
// the zoom), each at the place its key widget has on the zoomed face.
void PaintKeyCaps(QPainter& p, int zoomPercent, bool highContrast = false);

// The window icon, drawn at the usual sizes.
QIcon MakeAppIcon();

// Colours other widgets and tests refer to.
namespace face_colours {
inline const QColor kFLegend(0xe3, 0xa5, 0x3e);   // printed f-shifted legends, the f key
inline const QColor kGLegend(0x82, 0xbb, 0xff);   // g-shifted legends on the key fronts
// The high-contrast face.
inline const QColor kHighBackground(0, 0, 0);
inline const QColor kHighLine(0xff, 0xff, 0xff);
inline const QColor kHighF(0xff, 0xc4, 0x00);
inline const QColor kHighG(0x66, 0xcc, 0xff);
}

}  // namespace vexlo

// Drawing the LCD: the glass, the ten slanted seven-segment cells with their
// point and comma, the separate minus sign and the annunciators. Everything
// is vector drawing in LCD pixels (271 x 44), so it stays sharp at any
// device pixel ratio.
#pragma once

#include <QPainter>
#include <QPointF>
#include <QPolygonF>

#include "display/lcd_model.h"

namespace vexlo {

// The outline of segment `segment` (0..8) in cell pixels (23 x 29).
QPolygonF SegmentPolygon(int segment);
// A point well inside the segment, in cell pixels: where a lit segment is
// surely dark and an unlit one surely glass.
QPointF SegmentProbe(int segment);
// The same for the minus sign, in LCD pixels.
QPointF MinusProbe();

// Paints the whole LCD for one snapshot of the display model. The
// high-contrast LCD is black ink on white glass, without shadows or the
// faint unlit segments.
void PaintLcd(QPainter& p, const CLcdModel::Snapshot& snap, bool highContrast = false);
// The same in two layers: the glass with every segment faintly unlit, the
// same for every snapshot (a picture of it can be kept), and over it the
// lit segments, the minus sign, the annunciators and the bezel's shade.
void PaintLcdGlass(QPainter& p, bool highContrast = false);
void PaintLcdInk(QPainter& p, const CLcdModel::Snapshot& snap, bool highContrast = false);

}  // namespace vexlo

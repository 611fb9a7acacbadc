// Drawing the LCD: the glass, the ten slanted seven-segment cells with their
// point and comma, the separate minus sign and the annunciators. Everything
// is vector drawing in LCD pixels (271 x 44), so it stays sharp at any
// device pixel ratio.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QTransform>

#include <array>
#include <functional>

#include "display/lcd_model.h"
#include "ui/lcd_glyphs.h"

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

// One piece of the ink: a segment of a cell, the minus sign, an annunciator
// or the bezel's shade.
struct InkPiece {
    enum Kind { kSegment, kMinus, kAnnunciator, kBezel };
    Kind kind;
    int cell;    // kSegment
    int index;   // the segment, or the annunciator
};
// The pieces of ink a snapshot shows, in the order they are painted.
void ForEachInk(const CLcdModel::Snapshot& snap, bool highContrast, const std::function<void(InkPiece)>& paint);

// Every piece of ink drawn once, as a small picture in the device's pixels,
// for one placement of the LCD on its device: a paint copies the
// pictures of what is lit instead of drawing the shapes again. The copies
// give the pixels that drawing the shapes in the same order gives, but for
// the rounding of a colour level here and there.
class CLcdInkPictures {
public:
    // toDevice: from LCD pixels to the device's pixels; ratio: the device's
    // pixel ratio. Each picture is drawn when it is first needed.
    void Prepare(const QTransform& toDevice, qreal ratio, bool highContrast);
    // Paints the snapshot's ink with p, a painter on the device the
    // pictures were prepared for.
    void Paint(QPainter& p, const CLcdModel::Snapshot& snap);

private:
    struct Picture {
        bool made = false;
        QPoint at;     // the device pixel of the image's top left
        QImage image;  // premultiplied, transparent where there is no ink
    };
    Picture Make(const QRectF& lcdBounds, const std::function<void(QPainter&)>& draw) const;
    // The piece's picture, drawn now if it was not yet; the bezel's shade
    // is two pictures, its top and its left.
    const Picture& PictureOf(InkPiece piece, bool bezelTop);

    QTransform m_toDevice;
    qreal m_ratio = 1.0;
    std::array<std::array<Picture, kSegmentCount>, kDisplayCells> m_segments;
    Picture m_minus;
    std::array<Picture, kAnnunciatorCount> m_annunciators;
    Picture m_bezelTop;
    Picture m_bezelLeft;
    bool m_highContrast = false;
    bool m_ready = false;
};

}  // namespace vexlo

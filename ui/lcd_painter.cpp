// The LCD picture. The segments of a cell are hexagonal bars leaning to the
// right like the digits of a pocket calculator; the glass is a grey-green
// gradient and the lit segments carry a faint shadow on the glass, as liquid
// crystal does.
#include "ui/lcd_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>

#include "display/display_text.h"
#include "ui/lcd_glyphs.h"

namespace vexlo {

namespace {

// Outline of the digit in cell pixels before the slant.
constexpr double kLeft = 4.0;       // outer left of the vertical bars
constexpr double kRight = 16.5;     // outer right
constexpr double kTop = 1.5;        // outer top of the top bar
constexpr double kBottom = 23.5;    // outer bottom of the bottom bar
constexpr double kBar = 2.8;        // bar thickness
constexpr double kGap = 0.55;       // gap between neighbouring bars
constexpr double kSlant = 0.12;     // horizontal lean per pixel of height

const QColor kGlassTop(0xc6, 0xcd, 0xb4);
const QColor kGlassBottom(0xad, 0xb6, 0x9a);
const QColor kInk(0x1d, 0x21, 0x1a);
const QColor kInkShadow(0, 0, 0, 38);
const QColor kGhost(0x4a, 0x55, 0x3c, 11);

// Lean shifts x right by kSlant times the height above kBottom, so the bottom stays put; the top
// bar's centre at y 2.9 moves 0.12 × 20.6 ≈ 2.47 pixels right.
QPointF Lean(double x, double y) { return QPointF(x + kSlant * (kBottom - y), y); }

// A hexagon centred on y with pointed ends at l and r and flat edges h above and below, so it is
// kBar thick; l = 4 + 1.4 + 0.55 = 5.95 and r = 16.5 - 1.4 - 0.55 = 14.55 leave room for the
// vertical bars' tips.
QPolygonF Horizontal(double y) {
    const double l = kLeft + kBar / 2 + kGap;
    const double r = kRight - kBar / 2 - kGap;
    const double h = kBar / 2;
    return QPolygonF({Lean(l, y), Lean(l + h, y - h), Lean(r - h, y - h), Lean(r, y),
                      Lean(r - h, y + h), Lean(l + h, y + h)});
}

// The vertical counterpart, pointed at top + kGap and bottom - kGap and kBar wide around x; every
// corner goes through Lean, so the bar slants with the rest.
QPolygonF Vertical(double x, double top, double bottom) {
    const double t = top + kGap;
    const double b = bottom - kGap;
    const double h = kBar / 2;
    return QPolygonF({Lean(x, t), Lean(x + h, t + h), Lean(x + h, b - h), Lean(x, b),
                      Lean(x - h, b - h), Lean(x - h, t + h)});
}

// Bar centre lines: top 2.9, middle 12.5, bottom 22.1, left 5.4, right 15.1. The vertical bars run
// between these lines, and the kGap trims keep their tips from touching the horizontal bars.
constexpr double kTopY = kTop + kBar / 2;
constexpr double kMidY = (kTop + kBottom) / 2;
constexpr double kBottomY = kBottom - kBar / 2;
constexpr double kLeftX = kLeft + kBar / 2;
constexpr double kRightX = kRight - kBar / 2;

// The point: a small square beside the bottom bar; the comma adds a tail.
constexpr double kPointLeft = kRight + 1.3;
constexpr double kPointSize = 2.9;
constexpr double kTail = 3.8;       // how far the comma's tail hangs below

// A square kPointSize on a side, its bottom on kBottom, from x 17.8 to 20.7, which is 1.3 pixels
// right of the digit's outline.
QPolygonF PointSquare() {
    const double l = kPointLeft, r = kPointLeft + kPointSize;
    const double b = kBottom, t = kBottom - kPointSize;
    return QPolygonF({Lean(l, t), Lean(r, t), Lean(r, b), Lean(l, b)});
}

// The point's square with a tail: from the lower right corner the outline runs down and left to
// kTail below the baseline, then back up to the lower left corner, so the square stays the comma's
// head.
QPolygonF CommaShape() {
    const double l = kPointLeft, r = kPointLeft + kPointSize;
    const double b = kBottom, t = kBottom - kPointSize;
    return QPolygonF({Lean(l, t), Lean(r, t), Lean(r, b), Lean(l - 0.6, b + kTail),
                      Lean(l - 3.0, b + kTail), Lean(l, b)});
}

// Not slanted: plain points rather than Lean, at the cells' middle height (2 + 12.5 = 14.5 LCD
// pixels), inside kMinusBox inset 1.5 on the left and 0.5 on the right.
QPolygonF MinusBar() {
    const double y = kCellTop + kMidY;
    const double l = kMinusBox.left + 1.5, r = kMinusBox.right - 0.5;
    const double h = kBar / 2;
    return QPolygonF({QPointF(l, y), QPointF(l + h, y - h), QPointF(r - h, y - h), QPointF(r, y),
                      QPointF(r - h, y + h), QPointF(l + h, y + h)});
}

// In normal contrast the shadow copy goes first, 0.7 right and 0.8 down, so the ink covers it;
// high contrast draws the ink alone. The caller sets Qt::NoPen, as PaintLcdInk, PaintLcdGlass and
// Make do, so only fills show.
void FillShape(QPainter& p, const QPolygonF& shape, bool highContrast) {
    if (!highContrast) {
        p.setBrush(kInkShadow);
        p.drawPolygon(shape.translated(0.7, 0.8));
    }
    p.setBrush(kInk);
    p.drawPolygon(shape);
}

// The faint unlit segments of every cell (not the comma: the point's ghost
// covers the comma's head).
void PaintGhosts(QPainter& p) {
    p.setBrush(kGhost);
    // Each cell is drawn in its own coordinates by translating to its left edge and kCellTop; save
    // and restore undo the translation before the next cell.
    for (const int left : kCellLefts) {
        p.save();
        p.translate(left, kCellTop);
        for (int s = 0; s < kSegmentCount; ++s)
            if (s != kSegComma) p.drawPolygon(SegmentPolygon(s));
        p.restore();
    }
}

// The same translation as the ghosts, so a lit segment lands exactly on its ghost.
void PaintSegment(QPainter& p, int cell, int segment, bool highContrast) {
    p.save();
    p.translate(kCellLefts[static_cast<std::size_t>(cell)], kCellTop);
    FillShape(p, SegmentPolygon(segment), highContrast);
    p.restore();
}

// Where a piece of ink may leave colour, in LCD pixels: its shape, its
// shadow and a pixel of antialiasing round both.
QRectF InkBounds(const QRectF& shape) { return shape.adjusted(-1.0, -1.0, 2.0, 2.0); }

// A thin inner shadow along the top and left edges sinks the glass into its
// bezel; it lies over the ink too.
const QRectF kBezelTop(0, 0, kLcdGlassWidth, 4);
const QRectF kBezelLeft(0, 0, 3, kLcdGlassHeight);

// The top strip darkens from alpha 70 to transparent over 4 pixels, and the left strip from alpha
// 50 over 3; both are filled with a gradient brush and need no pen.
void PaintBezelTop(QPainter& p) {
    QLinearGradient topShade(0, 0, 0, 4);
    topShade.setColorAt(0.0, QColor(0, 0, 0, 70));
    topShade.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(kBezelTop, topShade);
}

void PaintBezelLeft(QPainter& p) {
    QLinearGradient leftShade(0, 0, 3, 0);
    leftShade.setColorAt(0.0, QColor(0, 0, 0, 50));
    leftShade.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.fillRect(kBezelLeft, leftShade);
}

// f and g get 10-pixel bold italic, every other annunciator 8-pixel bold upright; families are
// tried in list order, and hinting is off so glyph outlines are not snapped to the pixel grid.
QFont AnnunciatorFont(int which) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    font.setPixelSize(which == kAnnF || which == kAnnG ? 10 : 8);
    font.setBold(true);
    font.setItalic(which == kAnnF || which == kAnnG);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Turns edges into origin and size, e.g. USER {29, 31, 55, 42} becomes (29, 31), 26 by 11.
QRectF AnnunciatorBox(int which) {
    const LcdBox& b = kAnnunciatorBoxes[which];
    return QRectF(b.left, b.top, b.Width(), b.Height());
}

// Text is drawn with the pen, not the brush: the shadow first, offset 0.6 and 0.7, then the ink;
// the pen is cleared afterwards so later polygon fills get no outline.
void PaintAnnunciator(QPainter& p, int which, bool highContrast) {
    const QRectF box = AnnunciatorBox(which);
    p.setFont(AnnunciatorFont(which));
    const QString text = QString::fromLatin1(kAnnunciatorNames[which]);
    if (!highContrast) {
        p.setPen(kInkShadow);
        p.drawText(box.translated(0.6, 0.7), Qt::AlignCenter, text);
    }
    p.setPen(kInk);
    p.drawText(box, Qt::AlignCenter, text);
    p.setPen(Qt::NoPen);
}

}  // namespace

// Shapes in cell pixels before the cell's translation, numbered as in the glyph table's segment
// order; any other index gives an empty polygon.
QPolygonF SegmentPolygon(int segment) {
    switch (segment) {
        case 0: return Horizontal(kTopY);
        case 1: return Vertical(kRightX, kTopY, kMidY);
        case 2: return Horizontal(kMidY);
        case 3: return Vertical(kRightX, kMidY, kBottomY);
        case 4: return Horizontal(kBottomY);
        case 5: return Vertical(kLeftX, kMidY, kBottomY);
        case 6: return Vertical(kLeftX, kTopY, kMidY);
        case 7: return PointSquare();
        case 8: return CommaShape();
        default: return {};
    }
}

// A point on the middle of each segment's centre line, leaned like its shape, so it lies inside
// that segment; any other index gives the origin.
QPointF SegmentProbe(int segment) {
    switch (segment) {
        case 0: return Lean((kLeftX + kRightX) / 2, kTopY);
        case 1: return Lean(kRightX, (kTopY + kMidY) / 2);
        case 2: return Lean((kLeftX + kRightX) / 2, kMidY);
        case 3: return Lean(kRightX, (kMidY + kBottomY) / 2);
        case 4: return Lean((kLeftX + kRightX) / 2, kBottomY);
        case 5: return Lean(kLeftX, (kMidY + kBottomY) / 2);
        case 6: return Lean(kLeftX, (kTopY + kMidY) / 2);
        case 7: return Lean(kPointLeft + kPointSize / 2, kBottom - kPointSize / 2);
        // The comma's tail, which the plain point does not light.
        case 8: return Lean(kPointLeft - 0.2, kBottom + kTail / 2);
        default: return {};
    }
}

// The minus bar's middle in LCD pixels: x (2 + 14) / 2 + 0.5 = 8.5, the centre of its inset span
// 3.5 to 13.5, and y 14.5, unleaned like MinusBar.
QPointF MinusProbe() { return QPointF((kMinusBox.left + kMinusBox.right) / 2.0 + 0.5, kCellTop + kMidY); }

// The one list of ink for a snapshot, shared by direct painting and by the cached pictures, so
// both draw the same pieces in the same order: segments cell by cell, then the minus and
// annunciators, then the bezel. A hidden snapshot gives only the bezel, a running one drops the
// minus and annunciators, and high contrast drops the bezel.
void ForEachInk(const CLcdModel::Snapshot& snap, bool highContrast, const std::function<void(InkPiece)>& paint) {
    if (snap.visible) {
        // One piece per cell; a piece such as "5," lights the 5's segments plus segment 8, and an
        // empty piece lights nothing.
        const CDisplayText::Cells cells = CDisplayText::SplitCells(snap.text);
        for (int i = 0; i < kDisplayCells; ++i) {
            const std::string& piece = cells.pieces[static_cast<std::size_t>(i)];
            const uint16_t mask = piece.empty() ? 0 : PieceSegments(piece);
            for (int s = 0; s < kSegmentCount; ++s)
                if (mask & (1u << s)) paint({InkPiece::kSegment, i, s});
        }
        if (!snap.running) {
            if (cells.minus) paint({InkPiece::kMinus, 0, 0});
            for (int a = 0; a < kAnnunciatorCount; ++a)
                if (snap.annunciators[static_cast<std::size_t>(a)]) paint({InkPiece::kAnnunciator, 0, a});
        }
    }
    if (!highContrast) paint({InkPiece::kBezel, 0, 0});
}

// White in high contrast, else the gradient plus the unlit ghosts; the pen is cleared first
// because PaintGhosts sets only the brush.
void PaintLcdGlass(QPainter& p, bool highContrast) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF whole(0, 0, kLcdGlassWidth, kLcdGlassHeight);
    if (highContrast) {
        p.fillRect(whole, Qt::white);
    } else {
        QLinearGradient glass(0, 0, 0, kLcdGlassHeight);
        glass.setColorAt(0.0, kGlassTop);
        glass.setColorAt(1.0, kGlassBottom);
        p.fillRect(whole, glass);
        p.setPen(Qt::NoPen);
        PaintGhosts(p);
    }
    p.restore();
}

// Paints every piece straight onto p in LCD coordinates; the bezel comes last, so its shade lies
// over the ink.
void PaintLcdInk(QPainter& p, const CLcdModel::Snapshot& snap, bool highContrast) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::NoPen);
    ForEachInk(snap, highContrast, [&](InkPiece piece) {
        switch (piece.kind) {
            case InkPiece::kSegment: PaintSegment(p, piece.cell, piece.index, highContrast); break;
            case InkPiece::kMinus: FillShape(p, MinusBar(), highContrast); break;
            case InkPiece::kAnnunciator: PaintAnnunciator(p, piece.index, highContrast); break;
            case InkPiece::kBezel:
                PaintBezelTop(p);
                PaintBezelLeft(p);
                break;
        }
    });
    p.restore();
}

// ------------------------------------------------------ the ink as pictures

namespace {

// Maps an LCD rectangle to device pixels and rounds outward to whole pixels, so every pixel the
// rectangle partly touches is included.
QRect DeviceRect(const QTransform& toDevice, const QRectF& lcdRect) {
    return toDevice.mapRect(lcdRect).toAlignedRect();
}

}  // namespace

// Draws into a transparent image just large enough for lcdBounds in device pixels, with at holding
// its device top-left. made is set even when the area is empty, so such a piece is not built again
// and keeps a null image that Paint skips.
CLcdInkPictures::Picture CLcdInkPictures::Make(const QRectF& lcdBounds, const std::function<void(QPainter&)>& draw) const {
    Picture picture;
    picture.made = true;
    const QRect area = DeviceRect(m_toDevice, lcdBounds);
    if (area.isEmpty()) return picture;
    picture.at = area.topLeft();
    picture.image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
    picture.image.fill(Qt::transparent);
    {
        QPainter p(&picture.image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setPen(Qt::NoPen);
        // The same transform as a paint straight onto the device, moved by
        // whole pixels: the same coverage, pixel for pixel.
        p.setTransform(m_toDevice * QTransform::fromTranslate(-area.left(), -area.top()));
        draw(p);
    }
    // With the ratio, drawImage sizes the image in logical pixels; Paint divides at by the same
    // ratio.
    picture.image.setDevicePixelRatio(m_ratio);
    return picture;
}

// Has to run before Paint draws anything, and again whenever the transform, ratio or contrast
// changes: it empties every cached picture, so each one is made again on its first use.
void CLcdInkPictures::Prepare(const QTransform& toDevice, qreal ratio, bool highContrast) {
    m_toDevice = toDevice;
    m_ratio = ratio;
    m_highContrast = highContrast;
    for (auto& cell : m_segments) cell.fill(Picture{});
    m_minus = Picture{};
    m_annunciators.fill(Picture{});
    m_bezelTop = Picture{};
    m_bezelLeft = Picture{};
    m_ready = true;
}

// Gives the cached picture of a piece and makes it on the first request; bezelTop chooses the top
// or left strip for the bezel and is ignored for other kinds. Returned references stay valid until
// Prepare empties the caches.
const CLcdInkPictures::Picture& CLcdInkPictures::PictureOf(InkPiece piece, bool bezelTop) {
    const bool hc = m_highContrast;
    switch (piece.kind) {
        case InkPiece::kSegment: {
            Picture& picture = m_segments[static_cast<std::size_t>(piece.cell)][static_cast<std::size_t>(piece.index)];
            if (!picture.made) {
                // The segment's bounds in LCD pixels, widened by InkBounds to take in the shadow
                // and antialiasing.
                const QRectF shape = SegmentPolygon(piece.index)
                                         .boundingRect()
                                         .translated(kCellLefts[static_cast<std::size_t>(piece.cell)], kCellTop);
                picture = Make(InkBounds(shape), [&](QPainter& p) { PaintSegment(p, piece.cell, piece.index, hc); });
            }
            return picture;
        }
        case InkPiece::kMinus:
            if (!m_minus.made)
                m_minus = Make(InkBounds(MinusBar().boundingRect()), [&](QPainter& p) { FillShape(p, MinusBar(), hc); });
            return m_minus;
        case InkPiece::kAnnunciator: {
            Picture& picture = m_annunciators[static_cast<std::size_t>(piece.index)];
            if (!picture.made) {
                const QRectF box = AnnunciatorBox(piece.index);
                const QString text = QString::fromLatin1(kAnnunciatorNames[piece.index]);
                // The text may spill out of its box, so the picture covers the box together with
                // the font's measured text.
                const QRectF drawn = QFontMetricsF(AnnunciatorFont(piece.index)).boundingRect(box, Qt::AlignCenter, text);
                picture = Make(InkBounds(box.united(drawn)), [&](QPainter& p) { PaintAnnunciator(p, piece.index, hc); });
            }
            return picture;
        }
        case InkPiece::kBezel:
            break;
    }
    // Only kBezel reaches this point.
    Picture& bezel = bezelTop ? m_bezelTop : m_bezelLeft;
    if (!bezel.made) {
        bezel = bezelTop ? Make(kBezelTop, [](QPainter& p) { PaintBezelTop(p); })
                         : Make(kBezelLeft, [](QPainter& p) { PaintBezelLeft(p); });
    }
    return bezel;
}

// Copies the cached pictures with the transform reset, so each image lands pixel for pixel where
// PaintLcdInk would draw it. The bezel piece copies both strips, top then left, as PaintLcdInk
// paints them.
void CLcdInkPictures::Paint(QPainter& p, const CLcdModel::Snapshot& snap) {
    if (!m_ready) return;
    p.save();
    p.resetTransform();
    auto copy = [&](const Picture& picture) {
        if (!picture.image.isNull()) p.drawImage(QPointF(picture.at) / m_ratio, picture.image);
    };
    ForEachInk(snap, m_highContrast, [&](InkPiece piece) {
        copy(PictureOf(piece, true));
        if (piece.kind == InkPiece::kBezel) copy(PictureOf(piece, false));
    });
    p.restore();
}

// Glass, then ink, with one contrast setting for both.
void PaintLcd(QPainter& p, const CLcdModel::Snapshot& snap, bool highContrast) {
    PaintLcdGlass(p, highContrast);
    PaintLcdInk(p, snap, highContrast);
}

}  // namespace vexlo

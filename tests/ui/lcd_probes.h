// Pixel facts of the LCD's picture, wherever it is drawn (the LCD alone, or
// the whole face at a zoom): a segment the glyph table lights is dark in the
// middle of its bar, every other segment shows the glass there.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPointF>

#include <string>

#include "display/display_text.h"
#include "ui/lcd_glyphs.h"
#include "ui/lcd_painter.h"

namespace vexlo::testing {

// Glass is light (above 150), ink is dark (below 110), in grey value.
inline bool IsInk(QRgb c) { return qGray(c) < 110; }
inline bool IsGlass(QRgb c) { return qGray(c) > 150; }

// Every cell of a picture of the LCD matches the glyph table for the text's
// pieces. The comma is a point with a tail, so its point is dark as well.
// lcdCorner: where the LCD's corner is, in the units of the LCD's pixels
// (the face's pixels for a picture of the face); scale: picture pixels per
// such unit (0: the picture's pixel ratio).
inline void ExpectCells(const QImage& image, const std::string& text, QPointF lcdCorner = {}, double scale = 0) {
    if (scale == 0) scale = image.devicePixelRatio();
    const CDisplayText::Cells cells = CDisplayText::SplitCells(text);
    for (int cell = 0; cell < kDisplayCells; ++cell) {
        const uint16_t mask = PieceSegments(cells.pieces[cell]);
        for (int seg = 0; seg < kSegmentCount; ++seg) {
            bool lit = mask & (1u << seg);
            if (seg == kSegPoint) lit = lit || (mask & (1u << kSegComma));
            const QPointF at = (lcdCorner + QPointF(kCellLefts[cell], kCellTop) + SegmentProbe(seg)) * scale;
            const QRgb c = image.pixel(static_cast<int>(at.x()), static_cast<int>(at.y()));
            if (lit)
                EXPECT_TRUE(IsInk(c)) << "text \"" << text << "\" cell " << cell << " segment " << seg
                                      << " should be lit, grey " << qGray(c);
            else
                EXPECT_TRUE(IsGlass(c)) << "text \"" << text << "\" cell " << cell << " segment " << seg
                                        << " should be dark, grey " << qGray(c);
        }
    }
}

}  // namespace vexlo::testing

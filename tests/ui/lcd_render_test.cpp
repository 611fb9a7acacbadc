// The LCD picture, checked by pixel facts rather than a golden picture: a
// segment the glyph table lights is dark in the middle of its bar, every
// other segment shows the glass there.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "display/display_text.h"
#include "ui/lcd_glyphs.h"
#include "ui/lcd_painter.h"
#include "ui/viewport.h"
#include "lcd_probes.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

QImage Render(const CLcdModel::Snapshot& snap, qreal ratio = 1.0) {
    QImage image(QSize(kLcdGlassWidth, kLcdGlassHeight) * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    QPainter p(&image);
    PaintLcd(p, snap);
    return image;
}

CLcdModel::Snapshot Lit(const std::string& text) {
    CLcdModel::Snapshot snap;
    snap.text = text;
    snap.visible = true;
    return snap;
}

QRgb PixelAt(const QImage& image, QPointF lcdPoint) {
    const qreal r = image.devicePixelRatio();
    return image.pixel(static_cast<int>(lcdPoint.x() * r), static_cast<int>(lcdPoint.y() * r));
}

bool AnyInkIn(const QImage& image, const LcdBox& box) {
    const qreal r = image.devicePixelRatio();
    for (int y = static_cast<int>(box.top * r); y < static_cast<int>(box.bottom * r); ++y)
        for (int x = static_cast<int>(box.left * r); x < static_cast<int>(box.right * r); ++x)
            if (IsInk(image.pixel(x, y))) return true;
    return false;
}

TEST(LcdRender, EverySegmentOfEveryGlyphInEveryCell) {
    // Each glyph of the table in every cell position, plus a point and a
    // comma, so every segment is seen both lit and dark in every cell.
    for (const Glyph& g : kGlyphs) {
        std::string text;
        for (int i = 0; i < kDisplayCells; ++i) text += g.ch;
        ExpectCells(Render(Lit(text)), text);
    }
    const std::string points = "8.8,8.8,8.8,8.8,8.8,";
    ExpectCells(Render(Lit(points)), points);
}

TEST(LcdRender, EdgeCasesOfTheCellSplit) {
    struct Case {
        std::string text;
        bool minus;
    };
    const Case cases[] = {
        {"-1,234.5600", true},     // minus sign; comma after 1, point after 4
        {"    -123 D", false},     // a middle bar in the fifth cell, no minus sign
        {"Error 2   ", false},     // E r r o r: lower-case r and o
        {"  aaa   12", false},     // a character without a glyph stays dark
        {".5        ", false},     // a point and a 5 share the first cell
        {" 2-16-1001", false},
    };
    for (const Case& c : cases) {
        const QImage image = Render(Lit(c.text));
        ExpectCells(image, c.text);
        EXPECT_EQ(IsInk(PixelAt(image, MinusProbe())), c.minus) << c.text;
    }
}

TEST(LcdRender, AnnunciatorsShowOnlyWhenSetAndNeverWhileRunning) {
    CLcdModel::Snapshot snap = Lit("       0 H");
    const QImage none = Render(snap);
    for (int a = 0; a < kAnnunciatorCount; ++a) EXPECT_FALSE(AnyInkIn(none, kAnnunciatorBoxes[a])) << a;

    for (int a = 0; a < kAnnunciatorCount; ++a) {
        CLcdModel::Snapshot one = snap;
        one.annunciators[a] = true;
        const QImage image = Render(one);
        EXPECT_TRUE(AnyInkIn(image, kAnnunciatorBoxes[a])) << kAnnunciatorNames[a];
    }

    // Running: " RUNNING  " in the upper halves, no minus, no annunciators
    // even with the carry and overflow flags set.
    CLcdModel::Snapshot running = Lit(" RUNNING  ");
    running.running = true;
    running.annunciators[kAnnCarry] = true;
    running.annunciators[kAnnOverflow] = true;
    const QImage image = Render(running);
    ExpectCells(image, " RUNNING  ");
    EXPECT_FALSE(AnyInkIn(image, kAnnunciatorBoxes[kAnnCarry]));
    EXPECT_FALSE(AnyInkIn(image, kAnnunciatorBoxes[kAnnOverflow]));
}

TEST(LcdRender, ABlankedDisplayIsEmptyGlass) {
    CLcdModel::Snapshot snap = Lit("-88888888 H");
    snap.annunciators.fill(true);
    snap.visible = false;
    const QImage image = Render(snap);
    EXPECT_FALSE(AnyInkIn(image, LcdBox{0, 0, kLcdGlassWidth, kLcdGlassHeight}));
}

TEST(LcdRender, SharpAtTwiceThePixelRatio) {
    // Vector drawing: at a device pixel ratio of 2 the same probes hold,
    // now in a picture of 542 x 88 pixels.
    const std::string text = "-1,234.5600";
    const QImage image = Render(Lit(text), 2.0);
    ASSERT_EQ(image.width(), 2 * kLcdGlassWidth);
    ExpectCells(image, text);
}

// The LCD's ink copied from its pictures gives the picture that drawing the
// ink gives, at any placement between pixels and any zoom.
TEST(LcdRender, TheInksPicturesGiveTheDrawnPicture) {
    CLcdModel::Snapshot everything = Lit("-8.8.8.8.8.8.8.8.8.8,");
    everything.annunciators.fill(true);
    CLcdModel::Snapshot running = Lit(" RUNNING  ");
    running.running = true;
    struct Placement {
        double dx, dy, scale;
    };
    for (const Placement at : {Placement{0, 0, 1.0}, Placement{0.5, 0.25, 1.5}, Placement{-0.4, 0.7, 3.0}}) {
        QTransform toDevice;
        toDevice.translate(at.dx, at.dy);
        toDevice.scale(at.scale, at.scale);
        const QSize size = toDevice.mapRect(QRectF(0, 0, kLcdGlassWidth, kLcdGlassHeight)).toAlignedRect().size();
        for (const bool highContrast : {false, true}) {
            for (const CLcdModel::Snapshot& snap : {everything, running, Lit("   -0.5    ")}) {
                SCOPED_TRACE(snap.text + " at scale " + std::to_string(at.scale) + (highContrast ? ", high contrast" : ""));
                QImage drawn(size, QImage::Format_RGB32);
                drawn.fill(Qt::magenta);
                {
                    QPainter p(&drawn);
                    p.setTransform(toDevice);
                    PaintLcd(p, snap, highContrast);
                }
                QImage copied(size, QImage::Format_RGB32);
                copied.fill(Qt::magenta);
                CLcdInkPictures ink;
                ink.Prepare(toDevice, 1.0, highContrast);
                {
                    QPainter p(&copied);
                    p.setTransform(toDevice);
                    PaintLcdGlass(p, highContrast);
                    ink.Paint(p, snap);
                }
                int worst = 0;
                for (int y = 0; y < size.height(); ++y) {
                    for (int x = 0; x < size.width(); ++x) {
                        const QRgb a = drawn.pixel(x, y), b = copied.pixel(x, y);
                        worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                          std::abs(qBlue(a) - qBlue(b))});
                    }
                }
                EXPECT_LE(worst, 3);
            }
        }
    }
}

// The LCD widget of a running window draws the model's text.
class ViewportTest : public WindowTest {};

TEST_F(ViewportTest, TheWindowsLcdShowsWhatTheKeysEntered) {
    Open();
    ClickKeys("ON DEC 1 2 3 ENTER 4 -");
    ASSERT_EQ(Lcd(), "     119 D");
    // After the 100 ms blank the digits come back.
    ASSERT_TRUE(WaitFor([&] { return Win().Session().Lcd().Read().visible; }));
    const QImage image = Win().Viewport()->grab().toImage();
    ASSERT_EQ(image.size(), QSize(kLcdGlassWidth, kLcdGlassHeight) * image.devicePixelRatio());
    ExpectCells(image, "     119 D");
}

}  // namespace
}  // namespace vexlo::testing

// The zoom of the calculator picture: the steps and their commands, the
// keys that choose them, the limit the screen sets, and the face at a zoom:
// drawn afresh (pixel facts of the LCD and keys), hit areas, the drag band
// and the display area of the context menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include "display/display_text.h"
#include "storage/ini_file.h"
#include "ui/aux_views.h"
#include "ui/face_painter.h"
#include "ui/face_widget.h"
#include "ui/face_zoom.h"
#include "ui/key_layout.h"
#include "ui/lcd_glyphs.h"
#include "ui/lcd_painter.h"
#include "ui/register_view.h"
#include "ui/viewport.h"
#include "ui/visible_stack.h"
#include "ui/window_placement.h"
#include "lcd_probes.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

// The settings file as text, in lower case.
std::string SettingsText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toLower().toStdString();
}

TEST(ZoomSteps, StepsLimitsAndLengths) {
    struct Step {
        int from, up, down;
    };
    const Step steps[] = {{100, 125, 100}, {125, 150, 100}, {175, 200, 150}, {275, 300, 250}, {300, 300, 275}};
    for (const Step& s : steps) {
        EXPECT_EQ(ZoomStepUp(s.from), s.up) << s.from;
        EXPECT_EQ(ZoomStepDown(s.from), s.down) << s.from;
    }
    // The largest step that fits: face plus frame and menu.
    EXPECT_EQ(LargestZoomWithin(563, 371, 0, 24, 1920, 1200), 300);
    EXPECT_EQ(LargestZoomWithin(563, 371, 0, 24, 1024, 700), 175);
    EXPECT_EQ(LargestZoomWithin(563, 371, 8, 54, 1366, 768), 175);
    EXPECT_EQ(LargestZoomWithin(563, 371, 0, 24, 640, 480), 100);   // too small even at 100 %: 100
    EXPECT_EQ(ZoomedLength(kFaceWidth, 150), 845);
    EXPECT_EQ(ZoomedLength(kFaceHeight, 150), 557);
}

TEST(ZoomSteps, TheDragBandGrowsWithTheFace) {
    const QRect w(100, 100, 1126, 742);   // the face at 200 %
    EXPECT_TRUE(IsInDragBand(w, QPoint(600, 100 + 239), 200));    // the display area, 240 high
    EXPECT_FALSE(IsInDragBand(w, QPoint(600, 100 + 240), 200));
    EXPECT_TRUE(IsInDragBand(w, QPoint(100 + 39, 500), 200));     // a 40 pixel border
    EXPECT_FALSE(IsInDragBand(w, QPoint(100 + 40, 500), 200));
    EXPECT_TRUE(IsInDragBand(w, QPoint(600, 100 + 742 - 40), 200));
    EXPECT_FALSE(IsInDragBand(w, QPoint(600, 100 + 742 - 41), 200));
}

class ZoomTest : public WindowTest {
protected:
    // The window's picture of the face, keys and LCD included.
    QImage FaceImage() { return Win().Face()->grab().toImage(); }

    void WaitForLitDisplay() {
        ASSERT_TRUE(WaitFor([&] { return Win().Session().Lcd().Read().visible; }, 2000));
        QApplication::processEvents();
    }

    void SendWheel(QWidget* widget, int angle, Qt::KeyboardModifiers modifiers) {
        const QPointF local(widget->width() / 2.0, widget->height() / 2.0);
        QWheelEvent wheel(local, widget->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
    }
};

TEST_F(ZoomTest, CtrlPlusTwiceMakesTheWindowHalfAgainAsLarge) {
    Open();
    const QSize before = Win().size();
    EXPECT_EQ(Win().Zoom().Percent(), 100);
    TypeKey(Qt::Key_Plus, Qt::ControlModifier);
    TypeKey(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(Win().Zoom().Percent(), 150);
    EXPECT_GE(Win().width(), before.width() * 14 / 10);
    EXPECT_EQ(Win().Face()->size(), QSize(845, 557));
    EXPECT_EQ(Win().size(), QSize(845, 557 + (before.height() - kFaceHeight)));   // the same menu bar
    // Every part takes its zoomed place.
    EXPECT_EQ(Win().Viewport()->geometry(), QRect(QPoint(144, 57), QPoint(551 - 1, 123 - 1)));
    for (const KeyFace& k : kKeyFaces)
        EXPECT_EQ(Key(k.keyIndex)->geometry(),
                  QRect(QPoint(ZoomedLength(k.left, 150), ZoomedLength(k.top, 150)),
                        QPoint(ZoomedLength(k.right, 150) - 1, ZoomedLength(k.bottom, 150) - 1)))
            << k.controlId;

    TypeKey(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(Win().Zoom().Percent(), 125);
    TypeKey(Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(Win().Zoom().Percent(), 100);
    EXPECT_EQ(Win().size(), before);
    // "=" is the unshifted "+" key; keypad keys work too.
    TypeKey(Qt::Key_Equal, Qt::ControlModifier);
    TypeKey(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(Win().Zoom().Percent(), 150);
    // Without Ctrl the keys are the calculator's.
    ClickKeys("ON");
    TypeKey(Qt::Key_0);
    EXPECT_EQ(Win().Zoom().Percent(), 150);
}

TEST_F(ZoomTest, TheViewMenuCommandsAndTheirStates) {
    Open();
    Win().Commands().UpdateStates();
    for (int id : {kCmdZoomIn, kCmdZoomOut, kCmdActualSize}) {
        ASSERT_NE(Win().Commands().Action(id), nullptr);
        EXPECT_TRUE(Win().Commands().Action(id)->isVisible()) << id;
    }
    EXPECT_TRUE(Win().Commands().Action(kCmdZoomIn)->isEnabled());
    EXPECT_FALSE(Win().Commands().Action(kCmdZoomOut)->isEnabled());
    EXPECT_FALSE(Win().Commands().Action(kCmdActualSize)->isEnabled());
    EXPECT_EQ(Win().Commands().Action(kCmdZoomIn)->shortcut(), QKeySequence(QStringLiteral("Ctrl++")));

    for (int i = 0; i < 10; ++i) Win().Commands().Run(kCmdZoomIn);
    EXPECT_EQ(Win().Zoom().Percent(), 300);   // the 1920 x 1200 screen has room for 300 %
    EXPECT_FALSE(Win().Commands().Action(kCmdZoomIn)->isEnabled());
    EXPECT_TRUE(Win().Commands().Action(kCmdZoomOut)->isEnabled());
    EXPECT_TRUE(Win().Commands().Action(kCmdActualSize)->isEnabled());
    const QRect area = Win().screen()->availableGeometry();
    EXPECT_TRUE(area.contains(Win().frameGeometry())) << "the window left the screen";
    Win().Commands().Run(kCmdActualSize);
    EXPECT_EQ(Win().Zoom().Percent(), 100);

    // The View menu holds them after the views.
    QMenu* view = nullptr;
    for (QAction* a : Win().menuBar()->actions())
        if (a->text() == QStringLiteral("&View")) view = a->menu();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->actions().contains(Win().Commands().Action(kCmdZoomIn)));
    EXPECT_TRUE(view->actions().contains(Win().Commands().Action(kCmdActualSize)));
}

TEST_F(ZoomTest, CtrlWheelOverTheFaceZooms) {
    Open();
    SendWheel(Win().Face(), 120, Qt::ControlModifier);
    EXPECT_EQ(Win().Zoom().Percent(), 125);
    SendWheel(Key(kKey5), 120, Qt::ControlModifier);   // over a key as well
    EXPECT_EQ(Win().Zoom().Percent(), 150);
    SendWheel(Win().Viewport(), 60, Qt::ControlModifier);   // half a notch: not yet
    EXPECT_EQ(Win().Zoom().Percent(), 150);
    SendWheel(Win().Viewport(), 60, Qt::ControlModifier);
    EXPECT_EQ(Win().Zoom().Percent(), 175);
    SendWheel(Win().Face(), -240, Qt::ControlModifier);
    EXPECT_EQ(Win().Zoom().Percent(), 125);
    SendWheel(Win().Face(), 120, Qt::NoModifier);           // a plain wheel does nothing
    EXPECT_EQ(Win().Zoom().Percent(), 125);
}

TEST_F(ZoomTest, TheZoomIsRememberedAndCappedByTheScreen) {
    Open();
    Win().Zoom().Choose(250);
    CloseWindow();
    EXPECT_NE(SettingsText(SettingsPath()).find("\"zoom\"=dword:000000fa"), std::string::npos);
    Reopen();
    EXPECT_EQ(Win().Zoom().Percent(), 250);
    EXPECT_EQ(Win().Face()->size(), QSize(ZoomedLength(kFaceWidth, 250), ZoomedLength(kFaceHeight, 250)));
    CloseWindow();

    // On the small screen (1024 x 700) 250 % does not fit: 175 % does.
    StorePlacement(QRect(4030, 10, 563, 400));
    Reopen();
    QScreen* small = QGuiApplication::screenAt(QPoint(4030, 10));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Win().Zoom().MaxPercent(), 175);
    EXPECT_EQ(Win().Zoom().Percent(), 175);
    EXPECT_TRUE(small->availableGeometry().contains(Win().frameGeometry()));
    Win().Commands().Run(kCmdZoomIn);   // no larger step fits
    EXPECT_EQ(Win().Zoom().Percent(), 175);
    // The chosen zoom stays remembered for a larger screen.
    CloseWindow();
    EXPECT_NE(SettingsText(SettingsPath()).find("\"zoom\"=dword:000000fa"), std::string::npos);
}

TEST_F(ZoomTest, MovedToASmallerScreenTheZoomShrinksToFit) {
    Open();
    Win().Zoom().Choose(250);
    ASSERT_EQ(Win().Zoom().Percent(), 250);
    // Onto the small screen (1024 x 700): 175 % is the most that fits.
    Win().move(4010, 5);
    ASSERT_TRUE(WaitFor([&] { return Win().Zoom().Percent() == 175; }, 3000)) << Win().Zoom().Percent();
    QScreen* small = QGuiApplication::screenAt(QPoint(4010, 5));
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(small->availableGeometry().contains(Win().frameGeometry()));
    // Back on the large screen it stays as it is until zoomed again.
    Win().move(40, 30);
    QTest::qWait(100);
    EXPECT_EQ(Win().Zoom().Percent(), 175);
    Win().Commands().Run(kCmdZoomIn);
    EXPECT_EQ(Win().Zoom().Percent(), 200);
}

TEST_F(ZoomTest, ViewsKeepTheirPlacesBesideTheCalculatorAtEveryZoom) {
    Open();
    Win().move(100, 300);
    ASSERT_TRUE(WaitFor([&] { return Win().pos() == QPoint(100, 300); }));
    Win().Zoom().Choose(200);
    auto main = [&] { return Win().frameGeometry(); };
    // Opened at 200 %: 10 pixels right of the calculator, and 10 above it.
    Win().Commands().Run(kCmdViewRegisters);
    Win().Commands().Run(kCmdViewStack);
    CRegisterView* registers = Win().Views().RegisterView();
    CVisibleStack* stack = Win().Views().StackView();
    ASSERT_NE(registers, nullptr);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(registers->frameGeometry().left(), main().right() + 1 + 10);
    EXPECT_EQ(stack->frameGeometry().bottom(), main().top() - 1 - 10);

    // Zooming moves the views that move with the main window along.
    Win().Zoom().Choose(150);
    EXPECT_EQ(registers->frameGeometry().left(), main().right() + 1 + 10);
    EXPECT_EQ(registers->frameGeometry().top(), main().top());
    EXPECT_EQ(stack->frameGeometry().bottom(), main().top() - 1 - 10);
    EXPECT_EQ(stack->frameGeometry().left(), main().left());

    // Closed at 150 % and opened at 100 %: still beside it. A place over
    // the face moves with the face.
    registers->move(Win().Face()->mapToGlobal(QPoint(ZoomedLength(200, 150), 30)));
    registers->close();
    stack->close();
    Win().Zoom().Choose(100);
    Win().Commands().Run(kCmdViewStack);
    stack = Win().Views().StackView();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->frameGeometry().bottom(), main().top() - 1 - 10);
    Win().Commands().Run(kCmdViewRegisters);
    registers = Win().Views().RegisterView();
    ASSERT_NE(registers, nullptr);
    EXPECT_EQ(registers->pos(), Win().Face()->mapToGlobal(QPoint(200, 20)));

    // Without "Move auxiliary views with main window" they stay put.
    Win().Settings().glueViews = false;
    const QPoint before = stack->pos();
    Win().Zoom().Choose(175);
    EXPECT_EQ(stack->pos(), before);
}

TEST_F(ZoomTest, AGrowingWindowStaysOnItsScreen) {
    StorePlacement(QRect(1300, 700, 563, 400));
    Open();
    ASSERT_EQ(Win().pos(), QPoint(1300, 700));
    Win().Zoom().Choose(200);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(Win().frameGeometry()));
    EXPECT_EQ(Win().frameGeometry().right(), area.right());   // moved left and up only as far as needed
    EXPECT_EQ(Win().WindowRect(), Win().frameGeometry());
}

TEST_F(ZoomTest, TheZoomedFaceIsDrawnAfreshAtEveryStepAndPixelRatio) {
    struct Case {
        int percent;
        QPoint place;   // on the screen of pixel ratio 1, or of ratio 2
        int ratio;
    };
    const Case cases[] = {{150, {40, 30}, 1}, {300, {40, 30}, 1}, {150, {6050, 10}, 2}, {200, {6050, 10}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.percent << "% at pixel ratio " << c.ratio);
        if (m_window) CloseWindow();   // it saves its own placement
        StorePlacement(QRect(c.place, QSize(563, 400)));
        Reopen();
        ClickKeys("ON DEC 1 2 3 4 5 6 7 8");
        Win().Zoom().Choose(c.percent);
        ASSERT_EQ(Win().Zoom().Percent(), c.percent);
        WaitForLitDisplay();
        const QImage face = FaceImage();
        ASSERT_EQ(face.devicePixelRatio(), c.ratio);
        const double z = c.percent / 100.0 * c.ratio;
        ASSERT_EQ(face.size(), QSize(ZoomedLength(kFaceWidth, c.percent), ZoomedLength(kFaceHeight, c.percent)) *
                                   c.ratio);
        ExpectCells(face, Lcd(), QPointF(kLcdLeft, kLcdTop), z);
        // Drawn at the device's size, not scaled up: the edge of the middle
        // bar of the 8 in cell 8 goes from ink to glass within two device
        // pixels, however large the picture.
        const QPointF mid = QPointF(kCellLefts[7], kCellTop) + SegmentProbe(2);
        const int x = static_cast<int>((kLcdLeft + mid.x()) * z);
        int y = static_cast<int>((kLcdTop + mid.y()) * z);
        while (qGray(face.pixel(x, y)) < 110) --y;   // up to the bar's upper edge
        EXPECT_GT(qGray(face.pixel(x, y - 2)), 150) << "a soft edge: the picture was scaled";
        // The face and its keys are the vector picture drawn at the device's
        // size, pixel for pixel (outside the LCD, which has its own
        // picture).
        QImage direct(face.size(), QImage::Format_RGB32);
        direct.setDevicePixelRatio(c.ratio);
        direct.fill(Qt::black);
        {
            QPainter p(&direct);
            p.scale(c.percent / 100.0, c.percent / 100.0);
            PaintFace(p);
            PaintKeyCaps(p, c.percent);
        }
        const QRect lcd(Win().Viewport()->geometry().topLeft() * c.ratio, Win().Viewport()->size() * c.ratio);
        int differing = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                if (lcd.contains(x, y)) continue;
                const QRgb a = face.pixel(x, y), b = direct.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > 2 || std::abs(qGreen(a) - qGreen(b)) > 2 ||
                    std::abs(qBlue(a) - qBlue(b)) > 2)
                    ++differing;
            }
        EXPECT_EQ(differing, 0);
        // The f key's cap is gold, the g key's blue, a plain key's dark.
        auto at = [&](const KeyFace* k, double dx, double dy) {
            return face.pixelColor(QPoint((k->left + dx) * z, (k->top + dy) * z));
        };
        const QColor gold = at(KeyFaceOfIndex(kKeyPrefixF), 6, 5);
        EXPECT_GT(gold.red(), 180);
        EXPECT_LT(gold.blue(), 100);
        const QColor blue = at(KeyFaceOfIndex(kKeyPrefixG), 6, 5);
        EXPECT_GT(blue.blue(), 180);
        EXPECT_LT(blue.red(), 120);
        EXPECT_LT(qGray(at(KeyFaceOfIndex(kKey5), 6, 5).rgb()), 110);
    }
}

TEST_F(ZoomTest, KeysAreHitWhereTheyAreDrawnAt200Percent) {
    Open();
    Win().Zoom().Choose(200);
    ASSERT_EQ(Win().Zoom().Percent(), 200);
    for (const KeyFace& k : kKeyFaces) {
        // The middle and the corners of the key hit it; just outside hits the
        // face.
        const QRect r(QPoint(k.left * 2, k.top * 2), QPoint(k.right * 2 - 1, k.bottom * 2 - 1));
        for (QPoint p : {r.center(), r.topLeft(), r.bottomRight()})
            EXPECT_EQ(Win().Face()->childAt(p), Key(k.keyIndex)) << k.controlId;
        EXPECT_EQ(Win().Face()->childAt(r.topLeft() - QPoint(1, 1)), nullptr) << k.controlId;
    }
    EXPECT_EQ(Win().Face()->childAt(QPoint((kLcdLeft + 100) * 2, (kLcdTop + 20) * 2)), Win().Viewport());

    // A click where the 7 is drawn enters a 7.
    ClickKeys("ON DEC");
    const KeyFace* seven = KeyFaceOfIndex(kKey7);
    const QPoint onFace((seven->left + 19) * 2, (seven->top + 16) * 2);
    QWidget* hit = Win().Face()->childAt(onFace);
    ASSERT_NE(hit, nullptr);
    const QPoint local = hit->mapFrom(Win().Face(), onFace);
    SendMouse(hit, QEvent::MouseButtonPress, local, Qt::LeftButton, Qt::LeftButton);
    SendMouse(hit, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Lcd(), "       7 D");
}

TEST_F(ZoomTest, TheContextMenuAreaAndDragBandGrowWithTheFace) {
    Open();
    Win().Zoom().Choose(200);
    QMenu* menu = Win().ContextMenu();
    const QPoint belowDisplay(400, 2 * kDisplayAreaHeight + 1);
    QContextMenuEvent overKeys(QContextMenuEvent::Mouse, belowDisplay, Win().Face()->mapToGlobal(belowDisplay));
    QApplication::sendEvent(Win().Face(), &overKeys);
    EXPECT_FALSE(menu->isVisible());
    // Still the display area at 200 % (it ends at 106 at 100 %).
    const QPoint inDisplay(20, 2 * kDisplayAreaHeight - 2);
    QContextMenuEvent overDisplay(QContextMenuEvent::Mouse, inDisplay, Win().Face()->mapToGlobal(inDisplay));
    QApplication::sendEvent(Win().Face(), &overDisplay);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    // Over the LCD too.
    QContextMenuEvent overLcd(QContextMenuEvent::Mouse, QPoint(10, 10), Win().Viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(Win().Viewport(), &overLcd);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    const QRect frame = Win().frameGeometry();
    EXPECT_TRUE(Win().IsInDragBand(frame.topLeft() + QPoint(500, 239)));
    EXPECT_FALSE(Win().IsInDragBand(frame.topLeft() + QPoint(500, 241)));
    EXPECT_TRUE(Win().IsInDragBand(frame.bottomLeft() + QPoint(39, -300)));
    EXPECT_FALSE(Win().IsInDragBand(frame.bottomLeft() + QPoint(41, -300)));
}

TEST_F(ZoomTest, TheHighContrastFaceFollowsThePalette) {
    Open();
    EXPECT_FALSE(Win().Zoom().HighContrast());
    const QPalette original = QApplication::palette();
    QPalette high(Qt::white, Qt::black);   // white text on black
    high.setColor(QPalette::WindowText, Qt::white);
    high.setColor(QPalette::ButtonText, Qt::white);
    high.setColor(QPalette::Button, Qt::black);
    high.setColor(QPalette::Window, Qt::black);
    ASSERT_TRUE(IsHighContrastPalette(high));
    QApplication::setPalette(high);
    EXPECT_TRUE(WaitFor([&] { return Win().Zoom().HighContrast(); }, 2000));
    ClickKeys("ON DEC 8");
    Win().Zoom().Choose(150);
    WaitForLitDisplay();
    const QImage face = FaceImage();
    const double z = 1.5;
    // Black case, white glass, black ink, the f key gold and square, the g
    // key blue.
    EXPECT_EQ(face.pixelColor(QPoint(300 * z, 100 * z)), face_colours::kHighBackground);
    EXPECT_EQ(face.pixelColor(QPoint((kLcdLeft + 3) * z, (kLcdTop + 40) * z)), QColor(Qt::white));
    ExpectCells(face, Lcd(), QPointF(kLcdLeft, kLcdTop), z);
    const KeyFace* f = KeyFaceOfIndex(kKeyPrefixF);
    EXPECT_EQ(face.pixelColor(QPoint((f->left + 19) * z, (f->top + 6) * z)), face_colours::kHighF);
    // A square cap fills its corner; the round-ended g cap leaves it black.
    EXPECT_EQ(face.pixelColor(QPoint((f->left + 3) * z, (f->top + 3) * z)), face_colours::kHighF);
    const KeyFace* g = KeyFaceOfIndex(kKeyPrefixG);
    EXPECT_EQ(face.pixelColor(QPoint((g->left + 19) * z, (g->top + 6) * z)), face_colours::kHighG);
    EXPECT_EQ(face.pixelColor(QPoint((g->left + 3) * z, (g->top + 3) * z)), face_colours::kHighBackground);

    QApplication::setPalette(original);
    EXPECT_TRUE(WaitFor([&] { return !Win().Zoom().HighContrast(); }, 2000));
    // At the same size, the glass is tinted again (the LCD's picture of its
    // glass follows the look, not only the size).
    const QImage plain = FaceImage();
    EXPECT_NE(plain.pixelColor(QPoint((kLcdLeft + 3) * z, (kLcdTop + 40) * z)), QColor(Qt::white));
    ExpectCells(plain, Lcd(), QPointF(kLcdLeft, kLcdTop), z);
}

TEST(HighContrastPalette, OnlyPalettesOfTheStrongestContrastCount) {
    EXPECT_FALSE(IsHighContrastPalette(QPalette()));                          // the style's own
    EXPECT_FALSE(IsHighContrastPalette(QPalette(QColor(0x35, 0x35, 0x35))));  // a dark theme
    QPalette blackOnWhite(Qt::black, Qt::white);
    blackOnWhite.setColor(QPalette::Window, Qt::white);
    blackOnWhite.setColor(QPalette::WindowText, Qt::black);
    blackOnWhite.setColor(QPalette::Button, Qt::white);
    blackOnWhite.setColor(QPalette::ButtonText, Qt::black);
    EXPECT_TRUE(IsHighContrastPalette(blackOnWhite));
    QPalette yellowOnBlack = blackOnWhite;
    for (auto role : {QPalette::Window, QPalette::Button}) yellowOnBlack.setColor(role, Qt::black);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText}) yellowOnBlack.setColor(role, Qt::yellow);
    EXPECT_TRUE(IsHighContrastPalette(yellowOnBlack));
}

}  // namespace
}  // namespace vexlo::testing

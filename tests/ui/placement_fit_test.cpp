// Windows wholly on their screens and views clear of the calculator: the
// rules on plain rectangles, then on the windows (a remembered place that
// hangs over the edge, the views through a zoom to the largest size and
// back, and a restart at that size).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "storage/settings.h"
#include "ui/aux_views.h"
#include "ui/face_widget.h"
#include "ui/face_zoom.h"
#include "ui/key_layout.h"
#include "ui/program_view.h"
#include "ui/register_view.h"
#include "ui/viewport.h"
#include "ui/visible_stack.h"
#include "ui/window_placement.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

// ------------------------------------------------------------ the rules

TEST(FitOnScreens, AWindowHangingOverAnEdgeMovesOnAsLittleAsItTakes) {
    const QList<QRect> areas = {QRect(0, 0, 1600, 1200), QRect(1600, 0, 1024, 768)};
    struct Case {
        QRect outer;
        QPoint expected;
        const char* what;
    };
    const Case cases[] = {
        {{519, 415, 565, 411}, {519, 415}, "on the screen: kept"},
        {{1038, 830, 1128, 801}, {472, 399}, "saved at one scale, shown at twice it"},
        {{1000, 800, 565, 411}, {1000, 789}, "over the bottom edge only"},
        {{-40, -10, 565, 411}, {0, 0}, "over the top-left corner"},
        {{100, 100, 1800, 1300}, {0, 0}, "larger than the screen: its corner on it"},
        {{2300, 600, 565, 411}, {2059, 357}, "mostly on the second screen"},
        {{1400, 100, 565, 411}, {1600, 100}, "across both, more on the second"},
        {{-5000, -5000, 565, 411}, {-5000, -5000}, "on no screen: left to the title bar rule"},
    };
    for (const Case& c : cases) EXPECT_EQ(FitOnScreens(c.outer, areas).topLeft(), c.expected) << c.what;
    EXPECT_TRUE(IsWhollyOnScreen(QRect(1600, 0, 1024, 768), areas));
    EXPECT_FALSE(IsWhollyOnScreen(QRect(1599, 0, 10, 10), areas));   // across two screens is not on one
}

// The calculator at 275 % on a 1600 x 1200 screen, as a zoom leaves it.
ViewSurroundings FilledScreen() {
    ViewSurroundings around;
    around.area = QRect(0, 0, 1600, 1200);
    around.main = QRect(50, 140, 1550, 1060);
    around.display = QRect(QPoint(50, 140), QPoint(1599, 476));
    around.gap = 10;
    return around;
}

TEST(PlaceViewClear, WithRoomOnTheScreenAViewGoesTheNearestWayClearOfAll) {
    ViewSurroundings around;
    around.area = QRect(0, 0, 1600, 1200);
    around.main = QRect(1000, 300, 565, 411);
    around.display = QRect(1000, 300, 565, 130);
    around.gap = 10;
    // Wanted right of the calculator, off the screen: below it, as far
    // right as the screen allows, is nearer than its left side.
    const QRect registers = PlaceViewClear(QRect(1575, 300, 282, 411), around);
    EXPECT_EQ(registers, QRect(1318, 721, 282, 411));
    // Wanted above a calculator at the top of the screen, with the register
    // view below it: beside the register view, not over it.
    around.main = QRect(1000, 0, 565, 411);
    around.display = QRect(1000, 0, 565, 130);
    around.others = {QRect(1318, 421, 282, 411)};
    const QRect stack = PlaceViewClear(QRect(1000, -247, 565, 237), around);
    EXPECT_TRUE(around.area.contains(stack));
    EXPECT_FALSE(stack.intersects(around.main));
    EXPECT_FALSE(stack.intersects(around.others.front()));
    EXPECT_EQ(stack, QRect(425, 0, 565, 237));   // left of the calculator, at the top
}

TEST(PlaceViewClear, OnAFilledScreenTheViewsKeepOffTheDisplayAndEachOther) {
    ViewSurroundings around = FilledScreen();
    // The side views go to their own sides, just below the display; the
    // stack view finds room between them.
    const QRect program = PlaceViewClear(QRect(-254, -53, 302, 650), around);
    EXPECT_EQ(program, QRect(0, 487, 302, 650));
    around.others = {program};
    const QRect registers = PlaceViewClear(QRect(1602, -53, 282, 650), around);
    EXPECT_EQ(registers, QRect(1318, 487, 282, 650));
    around.others = {program, registers};
    const QRect stack = PlaceViewClear(QRect(50, -106, 565, 237), around);
    for (const QRect& view : {program, registers, stack}) {
        EXPECT_TRUE(around.area.contains(view));
        EXPECT_FALSE(view.intersects(around.display));
    }
    EXPECT_FALSE(stack.intersects(program));
    EXPECT_FALSE(stack.intersects(registers));
    // A view too tall to keep off the display hides as little of it as it
    // can: at the screen's edge, only its part beyond the calculator's.
    around.others.clear();
    const QRect tall = PlaceViewClear(QRect(-262, 137, 302, 1060), around);
    EXPECT_TRUE(around.area.contains(tall));
    EXPECT_EQ(tall.left(), 0);
    EXPECT_EQ(tall.intersected(around.display).width(), 302 - 50);
}

// ---------------------------------------------------------- the windows

class PlacementFitTest : public WindowTest {
protected:
    QRect Main() { return Win().frameGeometry(); }
    QRect Area() { return Win().screen()->availableGeometry(); }
    QRect Lcd() { return QRect(Win().Viewport()->mapToGlobal(QPoint(0, 0)), Win().Viewport()->size()); }

    std::vector<CAuxView*> OpenViews() {
        std::vector<CAuxView*> views;
        if (auto* v = Win().Views().StackView()) views.push_back(v);
        if (auto* v = Win().Views().ProgramView()) views.push_back(v);
        if (auto* v = Win().Views().RegisterView()) views.push_back(v);
        return views;
    }
    // A tenth of the LCD's area is as much as a view may hide.
    void ExpectClearOfTheLcd(const char* when) {
        const QRect lcd = Lcd();
        for (CAuxView* v : OpenViews()) {
            const QRect hidden = v->frameGeometry().intersected(lcd);
            const int area = hidden.isEmpty() ? 0 : hidden.width() * hidden.height();
            EXPECT_LE(area * 10, lcd.width() * lcd.height()) << when << ": " << v->windowTitle().toStdString();
            EXPECT_TRUE(Area().contains(v->frameGeometry())) << when << ": " << v->windowTitle().toStdString();
        }
    }
};

TEST_F(PlacementFitTest, ARememberedPlaceHangingOverTheEdgeOpensWhollyOnTheScreen) {
    const struct {
        QPoint topLeft;
        const char* what;
    } cases[] = {
        {{1700, 1000}, "over the bottom-right corner of the large screen"},
        {{4800, 500}, "half off the small screen"},
    };
    for (const auto& c : cases) {
        m_window.reset();
        StorePlacement(QRect(c.topLeft, QSize(565, 420)));
        Open();
        QScreen* screen = QGuiApplication::screenAt(c.topLeft);
        ASSERT_NE(screen, nullptr) << c.what;
        EXPECT_TRUE(screen->availableGeometry().contains(Main())) << c.what;
        EXPECT_EQ(Win().WindowRect().topLeft(), Main().topLeft()) << c.what;
    }
}

TEST_F(PlacementFitTest, TiledViewsStayOnTheScreenThroughAZoomAndComeBackAfterIt) {
    Open();
    for (int command : {kCmdViewStack, kCmdViewRegisters, kCmdViewProgram}) Win().Commands().Run(command);
    Win().Commands().Run(kCmdTileViews);
    const QRect mainBefore = Main();
    std::map<CAuxView*, QRect> tiled;
    for (CAuxView* v : OpenViews()) tiled[v] = v->frameGeometry();
    ASSERT_EQ(tiled.size(), 3u);

    // Up to the largest size, a step at a time.
    for (int step = 0; step < 8; ++step) {
        Win().Commands().Run(kCmdZoomIn);
        ExpectClearOfTheLcd("zooming in");
    }
    ASSERT_EQ(Win().Zoom().Percent(), Win().Zoom().MaxPercent());
    ASSERT_GT(Win().Zoom().Percent(), 200);
    for (CAuxView* v : OpenViews())
        EXPECT_FALSE(v->frameGeometry().intersects(QRect(Main().topLeft(), QPoint(Main().right(), Lcd().bottom()))))
            << v->windowTitle().toStdString();

    // Back to 100 %: everything where it was.
    Win().Commands().Run(kCmdActualSize);
    EXPECT_EQ(Main(), mainBefore);
    for (auto& [view, rect] : tiled) EXPECT_EQ(view->frameGeometry(), rect) << view->windowTitle().toStdString();
}

TEST_F(PlacementFitTest, ARestartAtTheLargestZoomOpensTheViewsClearOfTheDisplay) {
    Open();
    for (int command : {kCmdViewStack, kCmdViewRegisters, kCmdViewProgram}) Win().Commands().Run(command);
    Win().Commands().Run(kCmdTileViews);
    std::map<std::string, QRect> tiled;
    for (CAuxView* v : OpenViews()) tiled[v->windowTitle().toStdString()] = v->frameGeometry().translated(-Main().topLeft());
    Win().Zoom().Choose(kZoomMaxPercent);
    CloseWindow();

    Reopen();
    ASSERT_TRUE(WaitFor([&] { return OpenViews().size() == 3; }, 3000));
    ASSERT_GT(Win().Zoom().Percent(), 200);
    ExpectClearOfTheLcd("after the restart");
    // They remember their places beside the calculator: at 100 % they go
    // back beside it as far as the screen allows (the calculator itself
    // stays in the corner the zoom pushed it to).
    Win().Commands().Run(kCmdActualSize);
    for (CAuxView* v : OpenViews()) {
        EXPECT_TRUE(Area().contains(v->frameGeometry())) << v->windowTitle().toStdString();
        EXPECT_FALSE(v->frameGeometry().intersects(Main())) << v->windowTitle().toStdString();
    }
    CRegisterView* registers = Win().Views().RegisterView();
    EXPECT_EQ(registers->frameGeometry().left() - Main().left(), tiled["Register View"].left());
}

}  // namespace
}  // namespace vexlo::testing

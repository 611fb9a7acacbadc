// Where the views go: the default places beside the calculator, placement
// remembered across a close and a restart, stored places nobody could use,
// "Views Open" and "Restore Windows", the views following the main window,
// and "Tile Views" (its rules on plain rectangles, then on the windows).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTest>

#include <map>

#include "storage/settings.h"
#include "storage/view_placement.h"
#include "ui/aux_views.h"
#include "ui/program_view.h"
#include "ui/register_view.h"
#include "ui/view_tiling.h"
#include "ui/visible_stack.h"
#include "window_fixture.h"

namespace vexlo::testing {
namespace {

// ---------------------------------------------------------- tiling rules

// Windows as plain rectangles on one screen; the main window goes where it
// is asked.
class CFakeTileTarget final : public ITileTarget {
public:
    QRect main;
    std::map<TiledView, QRect> views;
    QRect area{0, 0, 1920, 1080};
    int captionHeight = 24;

    QRect MainRect() const override { return main; }
    void MoveMain(const QPoint& topLeft) override { main.moveTopLeft(topLeft); }
    bool IsOpen(TiledView view) const override { return views.count(view) != 0; }
    QRect ViewRect(TiledView view) const override { return views.at(view); }
    void PlaceView(TiledView view, const QRect& outer) override { views[view] = outer; }
    bool IsCaptionOnScreen(const QRect& outer) const override {
        return area.intersects(QRect(outer.x(), outer.y(), outer.width(), captionHeight));
    }
    QRect ScreenArea() const override { return area; }
};

TEST(TileViews, ViewsGoAroundTheMainWindowTwoPixelsApart) {
    CFakeTileTarget t;
    t.main = QRect(600, 400, 565, 420);
    t.views[TiledView::Stack] = QRect(10, 10, 300, 200);
    t.views[TiledView::Program] = QRect(10, 10, 280, 100);
    t.views[TiledView::Registers] = QRect(10, 10, 260, 100);
    TileViews(t);
    EXPECT_EQ(t.main, QRect(600, 400, 565, 420));   // there was room: it stays
    // Above, exactly as wide as the main window.
    EXPECT_EQ(t.views[TiledView::Stack], QRect(600, 198, 565, 200));
    // Left and right, from the stack view's top to the main window's bottom.
    EXPECT_EQ(t.views[TiledView::Program], QRect(600 - 2 - 280, 198, 280, 820 - 198));
    EXPECT_EQ(t.views[TiledView::Registers], QRect(600 + 565 + 2, 198, 260, 820 - 198));
}

TEST(TileViews, WithoutAStackViewTheSideViewsStartAtTheMainWindowsTop) {
    CFakeTileTarget t;
    t.main = QRect(600, 400, 565, 420);
    t.views[TiledView::Registers] = QRect(10, 10, 260, 100);
    TileViews(t);
    EXPECT_EQ(t.views[TiledView::Registers], QRect(1167, 400, 260, 420));
    EXPECT_FALSE(t.IsOpen(TiledView::Program));
}

TEST(TileViews, TheMainWindowMakesRoomAtTheRightScreenEdge) {
    CFakeTileTarget t;
    t.area = QRect(0, 0, 1280, 1024);
    t.main = QRect(1280 - 565, 300, 565, 420);
    t.views[TiledView::Registers] = QRect(10, 10, 280, 100);
    TileViews(t);
    // The view at the right screen edge, top 0, the main window to its left.
    EXPECT_EQ(t.views[TiledView::Registers], QRect(1280 - 280, 0, 280, 420));
    EXPECT_EQ(t.main, QRect(1000 - 2 - 565, 300, 565, 420));
}

TEST(TileViews, WithNoRoomAboveTheMainWindowMovesBelowTheStackView) {
    CFakeTileTarget t;
    t.main = QRect(600, 50, 565, 420);
    t.views[TiledView::Stack] = QRect(10, 10, 300, 200);
    t.views[TiledView::Program] = QRect(10, 10, 280, 100);
    TileViews(t);
    // The stack view went to the corner; the main window below it; the
    // program view found no room left of it either, so the main window
    // moved right of the program view and the stack view followed.
    const QRect program = t.views[TiledView::Program];
    EXPECT_EQ(t.main.x(), program.x() + program.width() + 2);
    EXPECT_EQ(t.main.y(), 202);
    EXPECT_EQ(t.views[TiledView::Stack], QRect(t.main.x(), 0, 565, 200));
    EXPECT_EQ(program.y(), 0);
    EXPECT_EQ(program.height(), t.main.y() + t.main.height());
}

// ----------------------------------------------------------- the windows

class ViewLayoutTest : public WindowTest {
protected:
    CAuxViews& Views() { return Win().Views(); }
    QRect Main() { return Win().frameGeometry(); }
    QRect Area() { return Win().screen()->availableGeometry(); }

    void PutNumber(const char* key, const char* name, uint32_t value) {
        CSettingsStore store(SettingsPath().toStdString());
        CSettingsKey k(store);
        k.Open(std::string(kSettingsRoot) + "\\" + key, SettingsAccess::kReadWrite);
        k.WriteNumber(name, value);
    }
    uint32_t ReadNumber(const char* key, const char* name, uint32_t def) {
        CSettingsStore store(SettingsPath().toStdString());
        CSettingsKey k(store);
        k.Open(std::string(kSettingsRoot) + "\\" + key, SettingsAccess::kRead);
        return k.ReadNumber(name, def);
    }
    // Waits for the views reopened at start.
    bool ViewsOpen(unsigned views) {
        return WaitFor([&] { return Win().OpenViews() == views; }, 3000);
    }
};

TEST_F(ViewLayoutTest, ViewsOpenTenPixelsFromTheMainWindow) {
    Open();
    // A main window with room on every side of the 800 x 600 test screen
    // is not possible; room to the right and below is enough here.
    Win().move(Area().left() + 5, Area().top() + 5);
    ASSERT_TRUE(WaitFor([&] { return Main().topLeft() == Area().topLeft() + QPoint(5, 5); }));
    Win().Commands().Run(kCmdViewRegisters);
    CRegisterView* registers = Views().RegisterView();
    ASSERT_NE(registers, nullptr);
    EXPECT_EQ(registers->frameGeometry().topLeft(), QPoint(Main().right() + 1 + 10, Main().top()));
    EXPECT_EQ(registers->frameGeometry().height(), Main().height());
    // No room left of it or above it: the views find room elsewhere on the
    // screen, clear of the calculator and of each other.
    Win().Commands().Run(kCmdViewProgram);
    Win().Commands().Run(kCmdViewStack);
    const QRect views[] = {registers->frameGeometry(), Views().ProgramView()->frameGeometry(),
                           Views().StackView()->frameGeometry()};
    for (int i = 1; i < 3; ++i) {
        EXPECT_TRUE(Area().contains(views[i])) << i;
        EXPECT_FALSE(views[i].intersects(Main())) << i;
        for (int j = 0; j < i; ++j) EXPECT_FALSE(views[i].intersects(views[j])) << i << " " << j;
    }
    // The nearest such place: the program view as far left as can be.
    EXPECT_EQ(views[1].left(), Area().left());
}

TEST_F(ViewLayoutTest, AViewKeepsItsPlaceRelativeToTheMainWindow) {
    Open();
    Win().Commands().Run(kCmdViewRegisters);
    CRegisterView* view = Views().RegisterView();
    ASSERT_NE(view, nullptr);
    view->move(Main().left() + 40, Main().top() + 30);
    view->resize(250, 300);
    view->List()->setColumnWidth(0, 60);
    view->List()->setColumnWidth(1, 150);
    const QPoint offset = view->frameGeometry().topLeft() - Main().topLeft();
    view->close();
    ASSERT_EQ(Views().RegisterView(), nullptr);

    // The main window moves; the view comes back at the same place beside
    // it, with its size and column widths.
    const QPoint moved = Win().pos() + QPoint(-25, 15);
    Win().move(moved);
    ASSERT_TRUE(WaitFor([&] { return Win().pos() == moved; }));
    Win().Commands().Run(kCmdViewRegisters);
    view = Views().RegisterView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frameGeometry().topLeft() - Main().topLeft(), offset);
    EXPECT_EQ(view->size(), QSize(250, 300));
    EXPECT_EQ(view->List()->columnWidth(0), 60);
    EXPECT_EQ(view->List()->columnWidth(1), 150);
}

TEST_F(ViewLayoutTest, OpenViewsComeBackAfterARestart) {
    Open();
    Win().Commands().Run(kCmdViewStack);
    Win().Commands().Run(kCmdViewRegisters);
    CVisibleStack* stack = Views().StackView();
    stack->move(Main().left() + 20, Main().top() + 10);
    stack->resize(400, stack->height() + 30);
    const QRect before = stack->frameGeometry().translated(-Main().topLeft());
    CloseWindow();
    EXPECT_EQ(ReadNumber("View", "Views Open", 0), kViewsOpenStack | kViewsOpenRegisters);

    Reopen();
    ASSERT_TRUE(ViewsOpen(kViewStack | kViewRegisters));
    EXPECT_EQ(Views().StackView()->frameGeometry().translated(-Main().topLeft()), before);
    // Closed again with all three open: "Views Open" is 7.
    Win().Commands().Run(kCmdViewProgram);
    CloseWindow();
    EXPECT_EQ(ReadNumber("View", "Views Open", 0), 7u);
    Reopen();
    EXPECT_TRUE(ViewsOpen(kViewStack | kViewRegisters | kViewProgram));
    for (CAuxView* view : {static_cast<CAuxView*>(Views().StackView()), static_cast<CAuxView*>(Views().RegisterView()),
                           static_cast<CAuxView*>(Views().ProgramView())})
        EXPECT_TRUE(view->isVisible() && view->isWindow()) << view->windowTitle().toStdString();
}

TEST_F(ViewLayoutTest, WithoutRestoreWindowsNoViewComesBack) {
    PutNumber("View", "Views Open", 7);
    PutNumber("Options", "Restore Windows", 0);
    Open();
    QTest::qWait(200);
    EXPECT_EQ(Win().OpenViews(), 0u);
    CloseWindow();
    EXPECT_EQ(ReadNumber("View", "Views Open", 9), 0u);
}

TEST_F(ViewLayoutTest, StoredPlacesNobodyCouldUseGiveTheDefaultPlace) {
    Open();
    Win().Commands().Run(kCmdViewRegisters);
    const QRect normal = Views().RegisterView()->frameGeometry();
    const QList<int> columns = {Views().RegisterView()->List()->columnWidth(0),
                                Views().RegisterView()->List()->columnWidth(1)};
    Views().RegisterView()->close();
    CloseWindow();

    struct Case {
        uint32_t pos, dims, cols;
        const char* what;
    };
    const Case cases[] = {
        {PackPair(20000, 20000), PackPair(0, 0), PackPair(0, 65535), "far away, no size, absurd columns"},
        {PackPair(-30000, 5), PackPair(65535, 65535), PackPair(65535, 0), "a missing monitor, huge"},
        {PackPair(0, 0), PackPair(-5, -5), 0, "negative sizes"},
    };
    for (const Case& c : cases) {
        m_window.reset();
        m_store.reset();
        PutNumber("Register View", "Relative Pos", c.pos);
        PutNumber("Register View", "Dimensions", c.dims);
        PutNumber("Register View", "Col Widths", c.cols);
        PutNumber("View", "Views Open", 0);
        Open();
        Win().Commands().Run(kCmdViewRegisters);
        CRegisterView* view = Views().RegisterView();
        ASSERT_NE(view, nullptr) << c.what;
        EXPECT_EQ(view->frameGeometry().size(), normal.size()) << c.what;
        EXPECT_GT(view->width(), 0);
        EXPECT_TRUE(Win().screen()->availableGeometry().intersects(view->frameGeometry())) << c.what;
        EXPECT_EQ(view->List()->columnWidth(0), columns[0]) << c.what;
        EXPECT_EQ(view->List()->columnWidth(1), columns[1]) << c.what;
    }
}

TEST_F(ViewLayoutTest, ViewsMoveWithTheMainWindowWhenGlued) {
    Open();
    ASSERT_TRUE(Win().Settings().glueViews);   // on by default
    Win().Commands().Run(kCmdViewStack);
    Win().Commands().Run(kCmdViewRegisters);
    Win().Commands().Run(kCmdViewProgram);
    // Well inside the screen, so that no move takes a view off it.
    std::map<CAuxView*, QPoint> before;
    int step = 0;
    for (CAuxView* v : {static_cast<CAuxView*>(Views().StackView()), static_cast<CAuxView*>(Views().RegisterView()),
                        static_cast<CAuxView*>(Views().ProgramView())}) {
        v->move(100 + step, 100 + step);
        step += 40;
        before[v] = v->pos();
    }
    Win().move(Win().pos() + QPoint(30, -20));
    for (auto& [view, pos] : before)
        EXPECT_TRUE(WaitFor([&] { return view->pos() == pos + QPoint(30, -20); }, 2000))
            << view->windowTitle().toStdString();

    Win().Settings().glueViews = false;
    for (auto& [view, pos] : before) pos = view->pos();
    Win().move(Win().pos() + QPoint(-12, 7));
    QTest::qWait(100);
    for (auto& [view, pos] : before) EXPECT_EQ(view->pos(), pos) << view->windowTitle().toStdString();
}

TEST_F(ViewLayoutTest, TileViewsAtTheRightScreenEdge) {
    Open();
    Win().move(Area().right() + 1 - Main().width(), Area().top() + 100);
    ASSERT_TRUE(WaitFor([&] { return Main().right() == Area().right(); }));
    Win().Commands().Run(kCmdViewRegisters);
    CRegisterView* view = Views().RegisterView();
    // Narrow enough that the main window stays on the small test screen
    // when it makes room.
    view->resize(150, view->height());
    const int width = view->frameGeometry().width();
    Win().Commands().Run(kCmdTileViews);
    // The view at the screen's right edge and top, the main window 2 pixels
    // left of it; the glue did not drag the view along.
    EXPECT_EQ(view->frameGeometry().topLeft(), QPoint(Area().right() + 1 - width, Area().top()));
    EXPECT_EQ(Main().right() + 1 + 2, view->frameGeometry().left());
    EXPECT_EQ(Win().WindowRect(), Main());
    EXPECT_TRUE(Win().Settings().glueViews);
    QTest::qWait(100);
    EXPECT_EQ(view->frameGeometry().topLeft(), QPoint(Area().right() + 1 - width, Area().top()));
}

TEST_F(ViewLayoutTest, TileViewsMakesTheStackViewAsWideAsTheMainWindow) {
    Open();
    Win().Commands().Run(kCmdViewStack);
    CVisibleStack* stack = Views().StackView();
    stack->resize(300, stack->height());
    Win().Commands().Run(kCmdTileViews);
    EXPECT_EQ(stack->frameGeometry().width(), Main().width());
    EXPECT_EQ(stack->frameGeometry().left(), Main().left());
    EXPECT_EQ(stack->frameGeometry().bottom() + 1 + 2, Main().top());
}

}  // namespace
}  // namespace vexlo::testing

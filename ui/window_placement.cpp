/*
 * Wraps Qt rectangles for the window-free caption test and does the screen-fitting geometry.
 * FitOnScreens keeps a rectangle that one work area already holds. Otherwise it finds the area
 * holding most of it with AreaHolding and pushes it inside with MovedInto. KeepOnScreenOnceFramed
 * reruns that fit from a timer once the window system has added the frame. PlaceViewClear gathers
 * candidate left and top edges, clamps each combination into the area with MovedInto, and keeps
 * the one with the smallest harm tuple.
 */
#include "ui/window_placement.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <vector>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "ui/face_zoom.h"

namespace vexlo {

// Converts every work area to PlaceRect and hands the test to the PlaceRect overload, so both
// overloads follow the same rule.
bool IsCaptionOnScreen(const QRect& windowRect, int frameWidth, int captionHeight,
                       const QList<QRect>& workAreas) {
    std::vector<PlaceRect> areas;
    areas.reserve(static_cast<std::size_t>(workAreas.size()));
    for (const QRect& area : workAreas) areas.push_back(ToPlaceRect(area));
    return IsCaptionOnScreen(ToPlaceRect(windowRect), frameWidth, captionHeight, areas);
}

// Example: a 1920x1080 screen at the origin and a 400x600 face give (960 - 200, 540 - 300) = (760,
// 240).
QPoint CentredOrigin(const QRect& screen, const QSize& face) {
    return QPoint(screen.left() + screen.width() / 2 - face.width() / 2,
                  screen.top() + screen.height() / 2 - face.height() / 2);
}

bool IsInDragBand(const QRect& windowRect, const QPoint& point, int zoomPercent) {
    const int border = ZoomedLength(20, zoomPercent);
    // At 100 % a window at (100,100) sized 400x600 has its inner part from x 120 to 479 and y 220
    // to 679. A point in the top 120 rows or within 20 pixels of the left, right or bottom edge is
    // in the band.
    const QRect inner = windowRect.adjusted(border, ZoomedLength(120, zoomPercent), -border, -border);
    return !inner.contains(point);
}

bool IsWhollyOnScreen(const QRect& outer, const QList<QRect>& workAreas) {
    return std::any_of(workAreas.begin(), workAreas.end(), [&](const QRect& area) { return area.contains(outer); });
}

namespace {

// The product is taken in qint64 because the width times the height of a large intersection can
// overflow int.
qint64 OverlapArea(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : static_cast<qint64>(common.width()) * common.height();
}

}  // namespace

// bestOverlap starts at 0 and is replaced only by a strictly larger overlap. An area the rectangle
// does not meet is never chosen, and of equal overlaps the first one wins.
QRect AreaHolding(const QRect& outer, const QList<QRect>& workAreas) {
    QRect best;
    qint64 bestOverlap = 0;
    for (const QRect& area : workAreas) {
        const qint64 overlap = OverlapArea(outer, area);
        if (overlap > bestOverlap) {
            best = area;
            bestOverlap = overlap;
        }
    }
    return best;
}

QRect MovedInto(const QRect& outer, const QRect& area) {
    // Right and bottom first, then left and top: a window larger than the
    // area ends with its top-left corner in it.
    QRect r = outer;
    if (r.right() > area.right()) r.moveRight(area.right());
    if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
    if (r.left() < area.left()) r.moveLeft(area.left());
    if (r.top() < area.top()) r.moveTop(area.top());
    return r;
}

QRect FitOnScreens(const QRect& outer, const QList<QRect>& workAreas) {
    // With no work areas, or none met, AreaHolding gives a null rectangle and the input comes back
    // unmoved.
    if (IsWhollyOnScreen(outer, workAreas)) return outer;
    const QRect area = AreaHolding(outer, workAreas);
    return area.isEmpty() ? outer : MovedInto(outer, area);
}

namespace {

constexpr int kFramePollMs = 20;
constexpr int kFramePolls = 50;

// The QPointer ends the chain if the window is destroyed between polls. Giving the window as the
// timer's context drops a pending poll along with it. After 50 polls of 20 ms the fit runs even
// without a frame.
void KeepOnScreenWhenFramed(QPointer<QWidget> window, int pollsLeft) {
    if (!window || !window->isVisible()) return;
    // Until the window system frames the window, the outer and client rectangles are equal.
    const bool framed = window->frameGeometry() != window->geometry();
    if (!framed && pollsLeft > 0) {
        QTimer::singleShot(kFramePollMs, window, [window, pollsLeft] { KeepOnScreenWhenFramed(window, pollsLeft - 1); });
        return;
    }
    QList<QRect> areas;
    for (QScreen* screen : QGuiApplication::screens()) areas.append(screen->availableGeometry());
    const QRect outer = window->frameGeometry();
    const QRect fitted = FitOnScreens(outer, areas);
    if (fitted != outer) window->move(fitted.topLeft());
}

}  // namespace

void KeepOnScreenOnceFramed(QWidget& window) { KeepOnScreenWhenFramed(QPointer<QWidget>(&window), kFramePolls); }

QRect PlaceViewClear(const QRect& wanted, const ViewSurroundings& around) {
    const QRect& area = around.area;
    const QRect& main = around.main;
    const QSize size = wanted.size();
    const int gap = around.gap;
    // The wanted rectangle clamped into the area is the first candidate and the starting best.
    const QRect lined = MovedInto(wanted, area);

    // The places looked at: each combination of a left edge and a top edge
    // that line the view up with what it wants, the area's edges, the main
    // window's sides, the display's bottom and the other views' sides.
    std::vector<int> xs = {lined.left(),
                           area.left(),
                           area.right() + 1 - size.width(),
                           main.left(),
                           main.left() - gap - size.width(),
                           main.right() + 1 + gap};
    // The display's bottom lets a view sit just below the display, over the keypad, when nothing
    // else is free.
    std::vector<int> ys = {lined.top(),
                           area.top(),
                           area.bottom() + 1 - size.height(),
                           main.top(),
                           main.top() - gap - size.height(),
                           main.bottom() + 1 + gap,
                           around.display.bottom() + 1 + gap};
    for (const QRect& other : around.others) {
        xs.push_back(other.left());
        xs.push_back(other.right() + 1 + gap);
        xs.push_back(other.left() - gap - size.width());
        ys.push_back(other.top());
        ys.push_back(other.bottom() + 1 + gap);
        ys.push_back(other.top() - gap - size.height());
    }

    // Clear of the calculator and the other views, the nearest to wanted;
    // else clear of the calculator, hiding the least of the other views;
    // else hiding the least of the display, the other views and the
    // calculator, in that order.
    auto harm = [&](const QRect& r) {
        qint64 others = 0;
        for (const QRect& other : around.others) others += OverlapArea(r, other);
        const qint64 onMain = OverlapArea(r, main);
        const int distance = std::abs(r.left() - wanted.left()) + std::abs(r.top() - wanted.top());
        // Tuples compare in order, so display overlap decides first, then whether the main window
        // is touched, then the overlap with other views. Example: a place clear of everything 30
        // pixels away beats one at distance 0 that covers one pixel of another view.
        return std::make_tuple(OverlapArea(r, around.display), onMain > 0, others, onMain, distance);
    };
    QRect best = lined;
    auto bestHarm = harm(best);
    for (int x : xs)
        for (int y : ys) {
            // Each combination is clamped into the area, so an edge that would put the view off
            // the screen still yields a usable candidate.
            const QRect candidate = MovedInto(QRect(QPoint(x, y), size), area);
            const auto candidateHarm = harm(candidate);
            // Strict less-than keeps the earlier of equally harmful places, with the clamped
            // wanted place first of all.
            if (candidateHarm < bestHarm) {
                best = candidate;
                bestHarm = candidateHarm;
            }
        }
    return best;
}

}  // namespace vexlo

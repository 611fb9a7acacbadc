// Where the windows go: the rules that keep a remembered position from
// putting a window where nobody can reach its title bar, that keep a window
// wholly on its screen, and that find an auxiliary view a place clear of
// the calculator when the one it wants is off the screen. Pure geometry in
// screen pixels, so the rules can be tested without screens.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

#include "storage/view_placement.h"

namespace vexlo {

// The caption strip of an outer window rectangle is the band from
// (left + frameWidth, top) to (right - frameWidth, top + captionHeight). It
// is reachable when it meets the work area (the screen less its panels) of
// at least one screen.
bool IsCaptionOnScreen(const QRect& windowRect, int frameWidth, int captionHeight,
                       const QList<QRect>& workAreas);

// The same rectangle in the window-free form of storage/view_placement.h.
inline PlaceRect ToPlaceRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
inline QRect ToQRect(const PlaceRect& r) { return QRect(r.left, r.top, r.width, r.height); }

// A window of the face's size centred on a screen: the left edge at half
// the screen's width less half the face's width, the top likewise, each
// half rounded down.
QPoint CentredOrigin(const QRect& screen, const QSize& face);

// The drag band of a window rectangle: everything but the rectangle shrunk
// by 20 pixels on the left, right and bottom and by 120 at the top, that is
// the display area at the top and a border round the keypad. On a zoomed
// face the band is zoomed with it.
bool IsInDragBand(const QRect& windowRect, const QPoint& point, int zoomPercent = 100);

// Whether an outer window rectangle lies wholly inside one work area.
bool IsWhollyOnScreen(const QRect& outer, const QList<QRect>& workAreas);

// The work area holding the largest part of a rectangle (the first of
// equals); an empty rectangle when it meets none.
QRect AreaHolding(const QRect& outer, const QList<QRect>& workAreas);

// The rectangle moved as little as it takes to lie inside the area. One
// larger than the area keeps its top-left corner (and so its title bar) in
// it.
QRect MovedInto(const QRect& outer, const QRect& area);

// A remembered window place on today's screens: moved wholly onto the work
// area that holds most of it (a position saved on a screen of another size
// or scale would otherwise hang over the edge). A rectangle that meets no
// work area is left as it is: the title bar rule decides about it.
QRect FitOnScreens(const QRect& outer, const QList<QRect>& workAreas);

// The window system adds a window's frame only once it shows it, so a
// place fitted before can still hang over the screen's edge by the frame:
// once the frame is there (or after a second without one), the window is
// moved wholly onto its screen if it is not. GUI thread.
void KeepOnScreenOnceFramed(QWidget& window);

// What an auxiliary view must keep clear of, and where it may go.
struct ViewSurroundings {
    QRect area;            // the work area of the calculator's screen
    QRect main;            // the main window's outer rectangle
    QRect display;         // the part of it a view must not hide: title bar, menu and display
    QList<QRect> others;   // the other views, already placed
    int gap = 2;           // the distance from the main window
};

// The place in the area for a view that wants the rectangle `wanted` but
// cannot have it (off the screen, or no room): of the places that line it
// up with what it wants, with the area's edges, the main window's sides,
// the display's bottom or another view's sides, the nearest to wanted that
// is clear of the main window and the other views; else one clear of the
// main window that hides the least of the other views; else (the
// calculator fills the screen) the one that hides the least of the
// display, then of the other views, then of the calculator.
QRect PlaceViewClear(const QRect& wanted, const ViewSurroundings& around);

}  // namespace vexlo

// Where the main window goes: the rules that keep a remembered position
// from putting the window where nobody can reach its title bar. Pure
// geometry in screen pixels, so the rules can be tested without screens.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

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

}  // namespace vexlo

// "Tile Views": the open auxiliary views arranged around the main window in
// one step. The stack view goes above the calculator, exactly as wide as
// it; the program view to its left and the register view to its right,
// both reaching from the stack view's top (or the calculator's) down to the
// calculator's bottom; all 2 pixels apart. Where a view finds no room on a
// screen, the main window moves to make room for it.
//
// The arrangement works on a target that owns the windows, so the rules can
// be tested without any. Rectangles are outer window rectangles in screen
// pixels. GUI thread.
#pragma once

#include <QPoint>
#include <QRect>

namespace vexlo {

enum class TiledView { Stack, Program, Registers };

class ITileTarget {
public:
    virtual ~ITileTarget() = default;
    // The main window's rectangle as the window system has it now.
    virtual QRect MainRect() const = 0;
    // Moves the main window, keeping its size.
    virtual void MoveMain(const QPoint& topLeft) = 0;
    virtual bool IsOpen(TiledView view) const = 0;
    virtual QRect ViewRect(TiledView view) const = 0;
    // Moves and sizes a view without activating it or changing its z-order.
    virtual void PlaceView(TiledView view, const QRect& outer) = 0;
    // Can the user reach a window with this rectangle by its caption?
    virtual bool IsCaptionOnScreen(const QRect& outer) const = 0;
    // The work area a view that finds no room falls back to.
    virtual QRect ScreenArea() const = 0;
};

// The gap between tiled windows.
constexpr int kTileGap = 2;

void TileViews(ITileTarget& target);

}  // namespace vexlo

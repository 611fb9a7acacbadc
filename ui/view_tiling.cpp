/*
 * Arranges the open stack, program and register views around the main window through ITileTarget,
 * always in that order. A local CTiler keeps the main window's last reported rectangle and the
 * arrangement's top edge. That top edge starts at the main window's top and moves to the stack
 * view's top once the stack view is placed. A view whose candidate place would hide its caption
 * goes to a fallback corner of the screen area. If a view then overlaps the main window's band, or
 * sits at the fallback corner, the main window moves beside it and the views placed before it are
 * placed again.
 */
#include "ui/view_tiling.h"

namespace vexlo {

namespace {

// Right and bottom edges one past the last pixel, as the arrangement
// measures them.
int RightOf(const QRect& r) { return r.x() + r.width(); }
int BottomOf(const QRect& r) { return r.y() + r.height(); }

class CTiler {
public:
    // If no stack view is open, m_top stays at the main window's top.
    explicit CTiler(ITileTarget& target) : m_target(target), m_main(target.MainRect()), m_top(m_main.y()) {}

    void Run() {
        if (m_target.IsOpen(TiledView::Stack)) {
            PlaceStack();
            const QRect stack = m_target.ViewRect(TiledView::Stack);
            // As an example, take a main window at y 10 and a stack view 100 high: the candidate
            // is at y -92. If that falls back to a screen corner at (0,0), the main window moves
            // to (0,102).
            if (stack.intersects(m_main) || AtFallback(stack)) {
                MoveMain(QPoint(stack.x(), BottomOf(stack) + kTileGap));
                // Below the stack view now: the stack view stays where it is.
            }
            // The rectangle is read back from the target, so the side views start at the stack
            // view's actual top.
            m_top = m_target.ViewRect(TiledView::Stack).y();
        }
        if (m_target.IsOpen(TiledView::Program)) {
            PlaceProgram();
            const QRect program = m_target.ViewRect(TiledView::Program);
            // The band is checked rather than the main rectangle alone, because the side views
            // reach up to the stack view's top.
            if (program.intersects(Band()) || AtFallback(program)) {
                MoveMain(QPoint(RightOf(program) + kTileGap, m_main.y()));
                // A sideways move leaves the stack view behind, so it is placed again and m_top
                // follows it.
                ReplaceStack();
            }
        }
        if (m_target.IsOpen(TiledView::Registers)) {
            PlaceRegisters();
            const QRect registers = m_target.ViewRect(TiledView::Registers);
            const QRect area = m_target.ScreenArea();
            // The register fallback is the area's top-right corner, which AtFallback cannot
            // recognise, so it is tested here instead.
            const bool atScreenEdge = RightOf(registers) == RightOf(area) && registers.y() == area.y();
            if (registers.intersects(Band()) || atScreenEdge) {
                MoveMain(QPoint(registers.x() - kTileGap - m_main.width(), m_main.y()));
                ReplaceStack();
                // The program view was placed against the old main position, so it is placed
                // again.
                if (m_target.IsOpen(TiledView::Program)) PlaceProgram();
            }
        }
    }

private:
    // The main window's column from the top of the arrangement down.
    QRect Band() const {
        // QRect's two-point constructor takes inclusive corners, hence the -1 on the right and
        // bottom edges.
        return QRect(QPoint(m_main.x(), m_top), QPoint(RightOf(m_main) - 1, BottomOf(m_main) - 1));
    }

    bool AtFallback(const QRect& view) const { return view.topLeft() == m_target.ScreenArea().topLeft(); }

    void MoveMain(const QPoint& topLeft) {
        m_target.MoveMain(topLeft);
        // The rectangle is taken as the target reports it after the move, not as the point that
        // was asked for.
        m_main = m_target.MainRect();
    }

    // Puts a view at its candidate place when its caption can be reached
    // there, else at the fallback corner with the same size.
    void Place(TiledView view, const QRect& candidate, const QPoint& fallback) {
        m_target.PlaceView(view, m_target.IsCaptionOnScreen(candidate) ? candidate : QRect(fallback, candidate.size()));
    }

    void PlaceStack() {
        const int height = m_target.ViewRect(TiledView::Stack).height();
        Place(TiledView::Stack, QRect(m_main.x(), m_main.y() - height - kTileGap, m_main.width(), height),
              m_target.ScreenArea().topLeft());
    }

    void ReplaceStack() {
        if (!m_target.IsOpen(TiledView::Stack)) return;
        PlaceStack();
        m_top = m_target.ViewRect(TiledView::Stack).y();
    }

    void PlaceProgram() {
        const int width = m_target.ViewRect(TiledView::Program).width();
        // The view runs from m_top down to the main window's bottom: a top of 0 and a bottom of
        // 400 give a height of 400.
        Place(TiledView::Program, QRect(m_main.x() - width - kTileGap, m_top, width, BottomOf(m_main) - m_top),
              m_target.ScreenArea().topLeft());
    }

    void PlaceRegisters() {
        const int width = m_target.ViewRect(TiledView::Registers).width();
        const QRect area = m_target.ScreenArea();
        Place(TiledView::Registers, QRect(RightOf(m_main) + kTileGap, m_top, width, BottomOf(m_main) - m_top),
              QPoint(RightOf(area) - width, area.y()));
    }

    ITileTarget& m_target;
    QRect m_main;
    int m_top;
};

}  // namespace

void TileViews(ITileTarget& target) { CTiler(target).Run(); }

}  // namespace vexlo

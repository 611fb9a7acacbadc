// CAuxViews: the main window's three auxiliary views (stack, registers,
// program) and everything about them that is not their content: opening
// and closing, where they are placed and what they remember of it, moving
// with the main window, tiling, the focus commands, reopening at start, and
// the refresh requests of the engine.
//
// The refresh seam. The engine notes in the state which views an operation
// may have changed (and which register and program line it touched); the
// calculator session takes the note and tells its observers after every
// instruction, and while a program runs at most every
// CCalcSession::kRunPublishMs and only when something changed. The window's
// watch on the session (ui/session_watch.h) brings that to the GUI thread,
// folded, as RequestRefresh. The views then compare the state with what
// they show and rewrite only what changed, so a program at full speed never
// pays for a repaint per line.
//
// Everything here runs on the GUI thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <map>

#include "storage/view_placement.h"

namespace vexlo {

class CAuxView;
class CCommandTable;
class CProgramView;
class CRegisterView;
class CSettingsStore;
class CVexloDlg;
class CVisibleStack;

// The distance of a view's default place from the main window.
constexpr int kViewGap = 10;

class CAuxViews : public QObject {
    Q_OBJECT
public:
    // store may be null: placements are then neither read nor written.
    CAuxViews(CVexloDlg& owner, CSettingsStore* store);
    ~CAuxViews() override;   // closes the open views, each saving its placement

    // ViewMask bits of the open views.
    unsigned OpenViews() const;
    // "View Stack...", "View Registers...", "View Program...": opens the view
    // (a ViewMask bit) unless it is open, and leaves the keyboard focus with
    // the main window.
    void Show(unsigned view);
    // Opens the views of a "Views Open" value: stack, program, registers, in
    // that order. Waits until the main window is on the screen, so that the
    // places are taken relative to where it really is.
    void RestoreAtStart(uint32_t viewsOpen);
    // Closes every open view; each saves its placement.
    void CloseAll();
    // "Focus on Stack/Registers/Program": the view takes the keyboard focus
    // if it is open.
    void Focus(unsigned view);
    // "Tile Views".
    void Tile();
    // The main window moved by delta while "Move auxiliary views with main
    // window" is on: the open views follow.
    void MoveBy(const QPoint& delta);
    // The main window's zoom changed from zoomBefore, its client area's
    // corner was at clientBefore: the open views keep their places beside
    // the calculator (see OffsetAt100 in ui/face_zoom.h), as far as the
    // screen has room; where it has none they wait, wholly on the screen
    // and off the display, and come back when the calculator shrinks.
    void FollowZoom(int zoomBefore, const QPoint& clientBefore);

    // The View menu's and the Window menu's view commands.
    void InstallCommands(CCommandTable& commands);
    // What the session told (see the file comment): views, ViewMask bits
    // that may show something else; selectRegister >= 0, the register the
    // register view selects; selectLine >= 0, the program pointer moved.
    void RequestRefresh(unsigned views, int selectRegister, int selectLine, bool running);
    // Brings every open view up to date now; force rewrites every field
    // (a changed float display option, for instance). GUI thread.
    void RefreshAll(bool force);

    CVisibleStack* StackView() const;
    CRegisterView* RegisterView() const;
    CProgramView* ProgramView() const;

    // Called by a view whose window is closing: saves its placement and
    // forgets it.
    void ViewClosing(CAuxView& view);

private:
    class CTileTarget;

    CAuxView* View(unsigned view) const;
    CAuxView* Create(unsigned view);
    QRect DefaultPlace(const CAuxView& view, const QMargins& frame) const;
    // Where a view that wants `wanted` goes: there, when it lies wholly on
    // a screen (or, at 100 %, when its title bar can be reached there);
    // otherwise a place on the calculator's screen clear of it, or at least
    // of its display (PlaceViewClear).
    // others: the views to keep clear of (by default the other open ones).
    QRect Settle(const CAuxView& view, const QRect& wanted, const QMargins& frame,
                 const QList<QRect>* others = nullptr) const;
    // The view's "Relative Pos" as at 100 %: the place it waits to go back
    // to while it stands where Settle put it, else where it is.
    uint32_t RelativePos100(const CAuxView& view, const QPoint& client, int zoom) const;
    QPoint ClientCorner() const;   // the main window's client area, screen pixels
    void RestorePlacement(CAuxView& view);
    void SavePlacement(CAuxView& view);
    QMargins FrameEstimate(const CAuxView& view) const;
    QList<QRect> WorkAreas() const;
    bool IsReachable(const QRect& outer, const QMargins& frame) const;
    void PlaceView(CAuxView& view, const QRect& outer);
    void RestoreWhenShown();
    // Zoomed at start: once the views are framed, they share the room there
    // is as a zoom shares it.
    void SettleOnceFramed(int pollsLeft);

    CVexloDlg& m_owner;
    CSettingsStore* m_store;
    QPointer<CVisibleStack> m_stack;
    QPointer<CRegisterView> m_registers;
    QPointer<CProgramView> m_program;

    std::atomic<unsigned> m_openMask{0};       // which views take refreshes
    // Views that stand elsewhere than they want to be, because the zoomed
    // calculator left them no room: where they were put, and the place
    // beside the calculator (as "Relative Pos" at 100 %) they go back to.
    // A view the user moves since is where it wants to be.
    struct Waiting {
        QPoint placedAt;
        uint32_t relativePos100 = 0;
    };
    std::map<unsigned, Waiting> m_waiting;
    unsigned m_restoreMask = 0;                // views still to reopen at start
    int m_restorePolls = 0;
};

}  // namespace vexlo

// CAuxView: what the three auxiliary views (stack, registers, program) have
// in common. Each is a modeless window of its own, owned by the main window,
// read-only, resizable, and closed only by its close box: Enter and Escape,
// which would end a dialog, are swallowed. When its window closes, the view
// tells CAuxViews, which saves its placement and forgets it; the window is
// then deleted.
//
// GUI thread only. Refresh reads the calculator state under its lock.
#pragma once

#include <QDialog>

#include <optional>
#include <string_view>

class QTableView;

namespace vexlo {

class CAuxViews;
class CalcState;

// The frame the window system put round a top-level window: zero before it
// has one (and always without a window manager).
QMargins WindowFrameOf(const QWidget& window);

class CAuxView : public QDialog {
    Q_OBJECT
public:
    // view: the view's ViewMask bit; settingsKey: its key below the
    // settings root.
    CAuxView(CAuxViews& views, const CalcState& state, unsigned view, std::string_view settingsKey,
             const QString& title, QWidget* owner);

    unsigned ViewBit() const { return m_view; }
    std::string_view SettingsKey() const { return m_settingsKey; }

    // The list whose two column widths are kept with the placement, or
    // nullptr.
    virtual QTableView* List() const { return nullptr; }
    // The two column widths a list starts with before any are stored.
    virtual QList<int> DefaultColumnWidths() const { return {}; }
    // The outer size the view has before anything is stored (its frame left
    // out).
    virtual QSize DefaultSize() const = 0;
    // A view beside the calculator: this wide and as high as it.
    QSize SideViewSize(int width) const;
    // Bring the view up to date with the calculator; force rewrites every
    // field. selectLine: the program pointer was moved (the program view
    // selects its line even when it is the line already shown).
    virtual void Refresh(bool force, bool selectLine) = 0;
    // Where the keyboard focus goes when the view is given it.
    virtual QWidget* FocusTarget() { return this; }

    // Gives the view this outer size. The frame is known only once the
    // window system has framed the window; until then frameEstimate stands
    // in for it, and the size is put right when the real frame is known, so
    // that a stored size comes back as it was, not a frame larger.
    void SetOuterSize(const QSize& outer, const QMargins& frameEstimate);
    // Puts the view's outer top-left corner at a point. Before the window
    // system has framed the window, where the frame will go is its guess,
    // so the corner is put right once the frame is known.
    void MoveOuter(const QPoint& topLeft);
    // The window system has framed the view, and its outer size and place
    // are the ones asked for.
    bool IsFramed() const {
        return !WindowFrameOf(*this).isNull() && !m_pendingOuter.isValid() && !m_pendingTopLeft;
    }
    // The outer rectangle: with the frame once there is one, else with the
    // frame it is expected to get.
    QRect OuterRect(const QMargins& frameEstimate) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

    CAuxViews& m_views;
    const CalcState& m_state;

private:
    unsigned m_view;
    std::string_view m_settingsKey;
    void ApplyOuterSizeOnceFramed();
    // The frame can come without a move or resize of the window: looked for
    // a while after the window shows.
    void WatchForFrame(int pollsLeft);

    bool m_closed = false;
    QSize m_pendingOuter;   // the outer size to reach once the frame is known
    std::optional<QPoint> m_pendingTopLeft;   // the corner to reach then
};

}  // namespace vexlo

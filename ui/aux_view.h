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

#include <string_view>

class QTableView;

namespace vexlo {

class CAuxViews;
class CalcState;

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
    // Bring the view up to date with the calculator; force rewrites every
    // field. selectLine: the program pointer was moved (the program view
    // selects its line even when it is the line already shown).
    virtual void Refresh(bool force, bool selectLine) = 0;
    // Where the keyboard focus goes when the view is given it.
    virtual QWidget* FocusTarget() { return this; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    CAuxViews& m_views;
    const CalcState& m_state;

private:
    unsigned m_view;
    std::string_view m_settingsKey;
    bool m_closed = false;
};

}  // namespace vexlo

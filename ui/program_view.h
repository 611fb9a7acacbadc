// CProgramView, the program view ("Program View"): the program in memory,
// one row per line from 000 to the last line, with the line as the
// calculator shows it ("001 - 43,22, A") and its instruction ("[g][LBL]
// A"); the current line's row is selected and kept in view.
//
// Its context menu moves the program pointer to a clicked line ("&Move IP
// to Cursor"), brings the current line into view ("&Show IP") and copies
// the listing to the clipboard ("&Copy Program"). GUI thread.
#pragma once

#include <array>
#include <cstdint>

#include "engine/calc_state.h"
#include "ui/aux_view.h"
#include "ui/view_list.h"

class QMenu;

namespace vexlo {

class CCalcSession;

// The program as "&Copy Program" puts it on the clipboard: per line from
// 000 to the last, the line's text padded with spaces to 20 characters
// (longer texts are not cut), its instruction, CR LF. Call under the
// state's lock.
QString ProgramCopyText(const CalcState& s);

// The list with its context menu: a right-button press remembers the row
// under the pointer without selecting it.
class CProgList final : public CViewList {
    Q_OBJECT
public:
    explicit CProgList(QWidget* parent) : CViewList(parent) {}
    // The row of the last right-button press or keyboard menu request; -1
    // for none.
    int HitItem() const { return m_hitItem; }

signals:
    void menuRequested(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int m_hitItem = -1;
};

class CProgramView final : public CAuxView {
    Q_OBJECT
public:
    // Reads the session's state; Move IP to Cursor is a job of the session.
    CProgramView(CAuxViews& views, CCalcSession& session, QWidget* owner);

    // Rebuilds every row from the program, then selects the current line.
    void RefreshProgramRows();
    // Selects row n and scrolls it into view.
    void SelectProgramRow(int n);

    // The context menu's commands.
    void MoveIpToCursor();
    void ShowIp();
    void CopyProgram();

    CProgList* List() const override { return m_list; }
    const CTextListModel& Rows() const { return *m_model; }
    QMenu* ContextMenu() const { return m_menu; }
    // The context menu's enabled states for the last hit row, as the menu
    // shows them when it opens.
    void UpdateMenuStates();
    int RowBuilds() const { return m_rowBuilds; }

    QList<int> DefaultColumnWidths() const override;
    QSize DefaultSize() const override;
    void Refresh(bool force, bool selectLine) override;
    QWidget* FocusTarget() override { return m_list; }

private:
    // What the rows were built from; any difference rebuilds them.
    struct Shown {
        int lastLine = -1;
        bool returnPending = false;
        std::array<uint8_t, kProgramLines> codes{};
        bool operator==(const Shown&) const = default;
    };
    Shown Current() const;   // under the state's lock

    CCalcSession& m_session;
    CProgList* m_list;
    CTextListModel* m_model;
    QMenu* m_menu;
    QAction* m_moveIp;
    Shown m_shown;
    int m_shownLine = -1;
    int m_rowBuilds = 0;
};

}  // namespace vexlo

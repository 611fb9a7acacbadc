// CRegisterView, the register view ("Register View"): one row per storage
// register that exists, its ID as the keys address it ("R  0" .. "R  F",
// "R .0" .. "R .F", "R032" .. "R405") and its value in the current number
// mode. The rows follow the register count, which changes with the memory
// model and, in the shared model, with the length of the program.
// GUI thread.
#pragma once

#include <cstdint>
#include <vector>

#include "display/register_text.h"
#include "ui/aux_view.h"
#include "ui/view_list.h"

namespace vexlo {

// The ID of register i as the view shows it.
QString RegisterRowId(int i);

class CRegisterView final : public CAuxView {
    Q_OBJECT
public:
    CRegisterView(CAuxViews& views, const CalcState& state, QWidget* owner);

    // Deletes all rows and inserts one per existing register; remembers the
    // number mode and complement the values were written in.
    void RebuildRegisterRows();
    // Remembers the current mode and complement and rewrites every row's
    // value; rows are neither added nor removed.
    void RefreshRegisterValues();
    // Rewrites row i's value in the remembered mode and complement.
    void RefreshRegisterRow(int i);
    // When the row count differs from the register count: rebuilds, and
    // the row that was at the top stays there (as far as the rows left
    // allow), so an unscrolled list still starts at R 0. Otherwise nothing.
    void SyncRegisterRows();
    // An instruction touched register i: its row is selected and shown.
    void SelectRegister(int i);

    CViewList* List() const override { return m_list; }
    const CTextListModel& Rows() const { return *m_model; }
    // How many value texts were written since the view opened.
    int ValueWrites() const { return m_valueWrites; }

    QList<int> DefaultColumnWidths() const override;
    QSize DefaultSize() const override;
    void Refresh(bool force, bool selectLine) override;
    QWidget* FocusTarget() override { return m_list; }

private:
    QString ValueText(int i) const;   // under the state's lock

    CViewList* m_list;
    CTextListModel* m_model;
    RegisterTextFormat m_shownFormat;    // the mode, complement and format written in
    std::vector<uint64_t> m_shownValues; // the values the rows show
    int m_valueWrites = 0;
};

}  // namespace vexlo

// CVisibleStack, the stack view ("Vexlo Stack"): MEM and STATUS, then T, Z,
// Y, X, LastX and I, all at once, each in a read-only field; the values
// right-aligned, widening with the window.
//
// RefreshStack compares a new snapshot of the state with the one shown and
// rewrites only what differs; a new number mode, complement or text format
// (word size, leading zeros, float format, decimal point) rewrites all.
// GUI thread.
#pragma once

#include <QLineEdit>

#include <array>

#include "display/stack_snapshot.h"
#include "ui/aux_view.h"

namespace vexlo {

class CVisibleStack final : public CAuxView {
    Q_OBJECT
public:
    // The fields, top to bottom.
    enum Field { kMem, kStatus, kT, kZ, kY, kX, kLastX, kI, kFieldCount };

    CVisibleStack(CAuxViews& views, const CalcState& state, QWidget* owner);

    // Brings the fields up to date; force rewrites every one.
    void RefreshStack(bool force);

    const QLineEdit* Edit(Field field) const { return m_edits[field]; }
    QString Text(Field field) const { return m_edits[field]->text(); }
    // How many field texts the refreshes have written so far (a field
    // written with its old text counts too).
    int FieldWrites() const { return m_fieldWrites; }

    QSize DefaultSize() const override;
    void Refresh(bool force, bool selectLine) override;
    QWidget* FocusTarget() override { return m_edits[kX]; }

private:
    std::array<QLineEdit*, kFieldCount> m_edits{};
    StackSnapshot m_shown;
    bool m_hasShown = false;
    int m_fieldWrites = 0;
};

}  // namespace vexlo

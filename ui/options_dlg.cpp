/*
 * Builds the Options dialog from the two tables in its header. Each kOptionBoxes row becomes a
 * check box tied to an OptionValues field through a member pointer, and each memory model becomes
 * a radio button numbered by its table index. The constructor copies the given values into the
 * controls, and Values reads them back into a fresh OptionValues so the caller can compare the
 * two. Each control's object name is control followed by its table id.
 */
#include "ui/options_dlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vexlo {

namespace {

// Checked at compile time: two rows with one id would give two controls the same object name, and
// two rows with one option would make Values write that field twice, with the later box winning.
constexpr bool BoxIdsUnique() {
    for (size_t i = 0; i < kOptionBoxes.size(); ++i)
        for (size_t j = i + 1; j < kOptionBoxes.size(); ++j)
            if (kOptionBoxes[i].id == kOptionBoxes[j].id || kOptionBoxes[i].option == kOptionBoxes[j].option)
                return false;
    return true;
}
static_assert(BoxIdsUnique(), "one check box per option");

QString ControlName(int id) { return QStringLiteral("control%1").arg(id); }

}  // namespace

COptionsDlg::COptionsDlg(const OptionValues& values, bool clickAvailable, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Options"));
    setObjectName(QStringLiteral("options"));
    auto* layout = new QVBoxLayout(this);

    for (size_t i = 0; i < kOptionBoxes.size(); ++i) {
        const OptionBox& row = kOptionBoxes[i];
        auto* box = new QCheckBox(tr(row.text), this);
        box->setObjectName(ControlName(row.id));
        // Reads through the member pointer; for row 1015 this is values.keepOnTop.
        box->setChecked(values.*row.option);
        // The click box is greyed only when no sound device is available; its checked state still
        // comes from values, and Values still reads it.
        if (row.id == kClickBoxId && !clickAvailable) {
            box->setEnabled(false);
            box->setToolTip(tr("No sound device is available."));
        }
        layout->addWidget(box);
        // m_boxes keeps kOptionBoxes' order, and Values relies on that order to pair each box with
        // its option.
        m_boxes[i] = box;
    }

    auto* group = new QGroupBox(tr("Emulator Memory Model"), this);
    auto* groupLayout = new QVBoxLayout(group);
    auto* models = new QButtonGroup(this);
    for (size_t model = 0; model < kMemoryModelButtons.size(); ++model) {
        const MemoryModelButton& row = kMemoryModelButtons[model];
        auto* radio = new QRadioButton(tr(row.text), group);
        radio->setObjectName(ControlName(row.id));
        // Model numbers are table indexes, so memoryModel 1 checks the second button; a value
        // outside 0..1 checks none.
        radio->setChecked(values.memoryModel == static_cast<int>(model));
        models->addButton(radio, static_cast<int>(model));
        auto* note = new QLabel(tr(row.note), group);
        // The note stands under its button's text.
        note->setIndent(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) + 6);
        groupLayout->addWidget(radio);
        groupLayout->addWidget(note);
        m_models[model] = radio;
    }
    layout->addWidget(group);
    // Tab enters the memory model at its selected button and leaves it after
    // that one, as a radio group should; the arrow keys move within it. (Qt
    // sets this up itself only once a button of the group has had the
    // focus, so the first Tab would land on an unselected one.)
    const bool anyChecked = std::any_of(m_models.begin(), m_models.end(), [](QRadioButton* r) { return r->isChecked(); });
    // Only the selected button takes Tab focus; when none is selected, every button does, so Tab
    // can still reach the group.
    for (QRadioButton* radio : m_models)
        radio->setFocusPolicy(radio->isChecked() || !anyChecked ? Qt::StrongFocus : Qt::ClickFocus);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Fixed at its natural size, so the dialog cannot be resized.
    setFixedSize(sizeHint());
}

OptionValues COptionsDlg::Values() const {
    OptionValues values;
    // Fields that are not in a table start at the OptionValues defaults; if no model button is
    // checked, memoryModel stays 1.
    for (size_t i = 0; i < kOptionBoxes.size(); ++i) values.*kOptionBoxes[i].option = m_boxes[i]->isChecked();
    for (size_t model = 0; model < m_models.size(); ++model)
        if (m_models[model]->isChecked()) values.memoryModel = static_cast<int>(model);
    return values;
}

}  // namespace vexlo

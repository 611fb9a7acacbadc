/*
 * Builds the Paste Special dialog. It shows a read-only line with the start of the clipboard text,
 * a grid with one radio button and one read-only preview box per reading, the calculator's mode
 * name, and OK and Cancel. The previews come from the caller and are only displayed. The dialog's
 * single result is the checked button's id, which equals its PasteChoice index. ShownText and
 * ModeText are static and use no dialog state.
 */
#include "ui/paste_special_dlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "engine/calc_state.h"

namespace vexlo {

namespace {

// One reading: its radio button and the read-only box beside it, by the
// dialog's control ids, in the order of PasteChoice.
struct ReadingRow {
    int radioId;
    const char* label;   // English, translated in the dialog's context
    int editId;
};

// Indexed by PasteChoice: row c gives button c its label, and gives its preview box a control id.
constexpr std::array<ReadingRow, kPasteChoices> kReadingRows = {{
    {1031, QT_TRANSLATE_NOOP("vexlo::CPasteSpecial", "&Hex"), 1024},
    {1032, QT_TRANSLATE_NOOP("vexlo::CPasteSpecial", "&Decimal"), 1025},
    {1033, QT_TRANSLATE_NOOP("vexlo::CPasteSpecial", "&Octal"), 1026},
    {1034, QT_TRANSLATE_NOOP("vexlo::CPasteSpecial", "&Binary"), 1027},
    {1035, QT_TRANSLATE_NOOP("vexlo::CPasteSpecial", "&Float"), 1028},
}};
// Pins the first and last rows to their ids, so the build fails if the table's ends fall out of
// PasteChoice order.
static_assert(kReadingRows[kPasteHex].radioId == 1031 && kReadingRows[kPasteFloat].radioId == 1035,
              "one row per PasteChoice, in its order");

// The number modes' names, as the calculator names them (ModeName).
struct ModeNameRow {
    int mode;
    const char* name;   // English, translated in the dialog's context
};

// Searched by ModeText; a mode that is not listed gets an empty name.
constexpr std::array<ModeNameRow, 5> kModeNames = {{
    {kModeBin, QT_TRANSLATE_NOOP("vexlo::CPasteSpecial", "Binary")},
    {kModeOct, QT_TRANSLATE_NOOP("vexlo::CPasteSpecial", "Octal")},
    {kModeDec, QT_TRANSLATE_NOOP("vexlo::CPasteSpecial", "Decimal")},
    {kModeHex, QT_TRANSLATE_NOOP("vexlo::CPasteSpecial", "Hex")},
    {kModeFloat, QT_TRANSLATE_NOOP("vexlo::CPasteSpecial", "Float")},
}};

constexpr int kClipTextId = 1023;
constexpr int kModeNameId = 1029;

QString ControlName(int id) { return QStringLiteral("control%1").arg(id); }

// The cursor is placed at 0 so that a text wider than the box shows its start, not its end.
QLineEdit* ReadOnlyBox(const QString& text, int id, QWidget* parent) {
    auto* box = new QLineEdit(text, parent);
    box->setReadOnly(true);
    box->setObjectName(ControlName(id));
    box->setCursorPosition(0);
    return box;
}

}  // namespace

QString CPasteSpecial::ShownText(const QString& clipText) {
    // Cuts the text to kShownTextLength UTF-16 units first, then turns control characters and
    // Unicode line and paragraph separators into blanks so it stays on one line. A 300-unit text
    // shows 256 units plus an ellipsis; one of exactly 256 units gets no ellipsis.
    QString shown = clipText.left(kShownTextLength);
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    if (clipText.size() > kShownTextLength) shown += QChar(0x2026);   // an ellipsis: there is more
    return shown;
}

CPasteSpecial::CPasteSpecial(const QString& clipText, const std::array<QString, kPasteChoices>& previews,
                             const QString& modeName, int choice, QWidget* parent)
    : QDialog(parent), m_choices(new QButtonGroup(this)) {
    setWindowTitle(tr("Paste Special"));
    setObjectName(QStringLiteral("pasteSpecial"));

    auto* layout = new QVBoxLayout(this);
    auto* clipLabel = new QLabel(tr("Text in Clipboard: "), this);
    QLineEdit* clipBox = ReadOnlyBox(ShownText(clipText), kClipTextId, this);
    clipBox->setMinimumWidth(320);
    clipLabel->setBuddy(clipBox);
    layout->addWidget(clipLabel);
    layout->addWidget(clipBox);

    layout->addWidget(new QLabel(tr("Treat Clipboard text as:"), this));
    auto* grid = new QGridLayout;
    // Each button's id is the loop index c, so checkedId returns a PasteChoice with no mapping
    // step.
    for (int c = 0; c < kPasteChoices; ++c) {
        const ReadingRow& row = kReadingRows[static_cast<size_t>(c)];
        auto* radio = new QRadioButton(tr(row.label), this);
        radio->setObjectName(ControlName(row.radioId));
        m_choices->addButton(radio, c);
        grid->addWidget(radio, c, 0);
        // The preview for reading c is previews[c], so the caller must fill the array in
        // PasteChoice order.
        grid->addWidget(ReadOnlyBox(previews[static_cast<size_t>(c)], row.editId, this), c, 1);
    }
    // Only the preview column grows when the grid widens.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(tr("Emulator Mode: "), this));
    auto* mode = new QLabel(modeName, this);
    mode->setObjectName(ControlName(kModeNameId));
    bottom->addWidget(mode);
    bottom->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    // An out-of-range choice falls back to button 0, the Hex reading; the preselected button also
    // takes the initial focus.
    if (QAbstractButton* preselected = m_choices->button(choice >= 0 && choice < kPasteChoices ? choice : 0)) {
        preselected->setChecked(true);
        preselected->setFocus();
    }
    setFixedSize(sizeHint());
}

QString CPasteSpecial::ModeText(int mode) {
    for (const ModeNameRow& row : kModeNames)
        if (row.mode == mode) return tr(row.name);
    return {};
}

int CPasteSpecial::Choice() const {
    const int id = m_choices->checkedId();
    // checkedId gives -1 when no button is checked, and that case is read as Hex.
    return id >= 0 ? id : kPasteHex;
}

}  // namespace vexlo

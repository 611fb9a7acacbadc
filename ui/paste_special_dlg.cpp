#include "ui/paste_special_dlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string_view>

namespace vexlo {

namespace {

// One reading: its radio button and the read-only box beside it, by the
// dialog's control ids, in the order of PasteChoice.
struct ReadingRow {
    int radioId;
    std::string_view label;
    int editId;
};

constexpr std::array<ReadingRow, kPasteChoices> kReadingRows = {{
    {1031, "&Hex", 1024},
    {1032, "&Decimal", 1025},
    {1033, "&Octal", 1026},
    {1034, "&Binary", 1027},
    {1035, "&Float", 1028},
}};
static_assert(kReadingRows[kPasteHex].radioId == 1031 && kReadingRows[kPasteFloat].radioId == 1035,
              "one row per PasteChoice, in its order");

constexpr int kClipTextId = 1023;
constexpr int kModeNameId = 1029;

QString ControlName(int id) { return QStringLiteral("control%1").arg(id); }

QLineEdit* ReadOnlyBox(const QString& text, int id, QWidget* parent) {
    auto* box = new QLineEdit(text, parent);
    box->setReadOnly(true);
    box->setObjectName(ControlName(id));
    box->setCursorPosition(0);
    return box;
}

}  // namespace

QString CPasteSpecial::ShownText(const QString& clipText) {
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
    setWindowTitle(QStringLiteral("Paste Special"));
    setObjectName(QStringLiteral("pasteSpecial"));

    auto* layout = new QVBoxLayout(this);
    auto* clipLabel = new QLabel(QStringLiteral("Text in Clipboard: "), this);
    QLineEdit* clipBox = ReadOnlyBox(ShownText(clipText), kClipTextId, this);
    clipBox->setMinimumWidth(320);
    clipLabel->setBuddy(clipBox);
    layout->addWidget(clipLabel);
    layout->addWidget(clipBox);

    layout->addWidget(new QLabel(QStringLiteral("Treat Clipboard text as:"), this));
    auto* grid = new QGridLayout;
    for (int c = 0; c < kPasteChoices; ++c) {
        const ReadingRow& row = kReadingRows[static_cast<size_t>(c)];
        auto* radio = new QRadioButton(QString::fromUtf8(row.label.data(), static_cast<qsizetype>(row.label.size())), this);
        radio->setObjectName(ControlName(row.radioId));
        m_choices->addButton(radio, c);
        grid->addWidget(radio, c, 0);
        grid->addWidget(ReadOnlyBox(previews[static_cast<size_t>(c)], row.editId, this), c, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Emulator Mode: "), this));
    auto* mode = new QLabel(modeName, this);
    mode->setObjectName(ControlName(kModeNameId));
    bottom->addWidget(mode);
    bottom->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);

    if (QAbstractButton* preselected = m_choices->button(choice >= 0 && choice < kPasteChoices ? choice : 0)) {
        preselected->setChecked(true);
        preselected->setFocus();
    }
    setFixedSize(sizeHint());
}

int CPasteSpecial::Choice() const {
    const int id = m_choices->checkedId();
    return id >= 0 ? id : kPasteHex;
}

}  // namespace vexlo

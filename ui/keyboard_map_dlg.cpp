#include "ui/keyboard_map_dlg.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/edit_key_dlg.h"
#include "ui/key_names.h"
#include "ui/menu_shortcuts.h"
#include "ui/user_prompts.h"

namespace vexlo {

namespace {

std::filesystem::path ToPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

}  // namespace

CKeyboardMapDlg::CKeyboardMapDlg(const KeyMapTable& active, IUserPrompts& prompts, QString folder,
                                 QWidget* parent)
    : QDialog(parent), m_working(active), m_prompts(prompts), m_folder(std::move(folder)) {
    setObjectName(QStringLiteral("keyboardMapDialog"));
    setWindowTitle(QStringLiteral("Keyboard Map"));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("keyMapList"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Function"), QStringLiteral("Keystroke")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);   // the whole row is selected
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionsMovable(false);
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { EditRow(m_list->indexOfTopLevelItem(item)); });

    auto* hint = new QLabel(QStringLiteral("Select an item and Press F2 or double-click to Edit."), this);
    hint->setObjectName(QStringLiteral("hint"));
    m_shortcutNote = new QLabel(this);
    m_shortcutNote->setObjectName(QStringLiteral("shortcutNote"));
    m_shortcutNote->setWordWrap(true);
    m_shortcutNote->hide();
    connect(m_list, &QTreeWidget::currentItemChanged, this, &CKeyboardMapDlg::UpdateShortcutNote);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* defaults = buttons->addButton(QStringLiteral("&Defaults"), QDialogButtonBox::ResetRole);
    QPushButton* import = buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::ActionRole);
    QPushButton* exportButton = buttons->addButton(QStringLiteral("&Export"), QDialogButtonBox::ActionRole);
    defaults->setObjectName(QStringLiteral("defaultsButton"));
    import->setObjectName(QStringLiteral("importButton"));
    exportButton->setObjectName(QStringLiteral("exportButton"));
    for (QPushButton* button : {defaults, import, exportButton}) button->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(defaults, &QPushButton::clicked, this, &CKeyboardMapDlg::RestoreDefaults);
    connect(import, &QPushButton::clicked, this, &CKeyboardMapDlg::ImportMap);
    connect(exportButton, &QPushButton::clicked, this, &CKeyboardMapDlg::ExportMap);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(hint);
    layout->addWidget(m_shortcutNote);
    layout->addWidget(buttons);
    resize(420, 460);

    FillList();
    m_list->setCurrentItem(m_list->topLevelItem(0));
    m_list->setFocus();
}

QString CKeyboardMapDlg::FunctionText(const KeyMapTable& table, int a) {
    // Both entries of a key show the name of the key's first entry.
    for (int i = 0; i < kKeyMapEntries; ++i)
        if (table[i].keyIndex == table[a].keyIndex) return QString::fromLatin1(kFactoryKeyMap[i].name);
    return QString::fromLatin1(kFactoryKeyMap[a].name);
}

QString CKeyboardMapDlg::KeystrokeText(const KeyMapEntry& entry) {
    return entry.flags == 0 ? QString() : KeystrokeName(entry.flags, entry.key);
}

void CKeyboardMapDlg::FillList() {
    m_list->clear();
    for (int a = 0; a < kKeyMapEntries; ++a)
        m_list->addTopLevelItem(new QTreeWidgetItem({FunctionText(m_working, a), KeystrokeText(m_working[a])}));
}

void CKeyboardMapDlg::UpdateRow(int a) {
    if (QTreeWidgetItem* item = m_list->topLevelItem(a)) item->setText(1, KeystrokeText(m_working[a]));
    UpdateShortcutNote();
}

QString CKeyboardMapDlg::ShortcutNote() const {
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || row >= kKeyMapEntries || m_working[row].flags == 0) return {};
    return MenuKeystrokeNote(m_working[row].flags, m_working[row].key);
}

void CKeyboardMapDlg::UpdateShortcutNote() {
    const QString note = ShortcutNote();
    m_shortcutNote->setText(note);
    m_shortcutNote->setVisible(!note.isEmpty());
}

void CKeyboardMapDlg::FitColumns() {
    // Each column half of the list's width, less the vertical scroll bar.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    const int half = std::max(40, (m_list->width() - 2 * m_list->frameWidth() - scrollBar) / 2);
    m_list->setColumnWidth(0, half);
    m_list->setColumnWidth(1, half);
}

void CKeyboardMapDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FitColumns();
}

void CKeyboardMapDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FitColumns();
}

bool CKeyboardMapDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (QTreeWidgetItem* item = m_list->currentItem()) EditRow(m_list->indexOfTopLevelItem(item));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CKeyboardMapDlg::EditRow(int a) {
    if (a < 0 || a >= kKeyMapEntries) return;
    CEditKeyDlg edit(KeystrokeText(m_working[a]), this);
    const int result = edit.exec();
    if (result == QDialog::Accepted && edit.CapturedKey() != 0) {
        const uint8_t flags = KeystrokeFlags(edit.Ctrl(), edit.Shift(), edit.Alt());
        // A keystroke another key had goes there in exchange for this row's.
        const int other = AssignKeystroke(m_working, a, flags, static_cast<uint16_t>(edit.CapturedKey()));
        UpdateRow(a);
        if (other >= 0) UpdateRow(other);
    } else if (result == CEditKeyDlg::kRemoved) {
        RemoveKeystroke(m_working, a);
        UpdateRow(a);
    }
    m_list->setFocus();
}

void CKeyboardMapDlg::RefillKeepingRow() {
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    FillList();
    m_list->setCurrentItem(m_list->topLevelItem(std::max(row, 0)));
    UpdateShortcutNote();
}

void CKeyboardMapDlg::RestoreDefaults() {
    if (!m_prompts.Question(this, QStringLiteral("Restore all factory key assignments?"))) return;
    m_working = FactoryKeyMap();
    RefillKeepingRow();
}

QString CKeyboardMapDlg::AskForFile(bool save) {
    const FileDialogRequest request{save ? QStringLiteral("Export Key Map") : QStringLiteral("Import Key Map"),
                                    m_folder, {QStringLiteral("Vexlo KeyCmd (*.kbc)")}, 0, QStringLiteral("kbc")};
    const FileDialogAnswer answer = save ? m_prompts.SaveFile(this, request) : m_prompts.OpenFile(this, request);
    if (!answer.path.isEmpty()) m_folder = QFileInfo(answer.path).absolutePath();
    return answer.path;
}

bool CKeyboardMapDlg::Reported(const StorageResult& result, const QString& fallback) {
    if (result) return false;
    m_prompts.Warning(this, result.message.empty() ? fallback : QString::fromStdString(result.message));
    return true;
}

void CKeyboardMapDlg::ExportMap() {
    const QString path = AskForFile(true);
    if (path.isEmpty()) return;
    Reported(ExportKeyMapFile(m_working, ToPath(path)),
             QStringLiteral("The key map could not be written to %1.").arg(path));
}

void CKeyboardMapDlg::ImportMap() {
    const QString path = AskForFile(false);
    if (path.isEmpty()) return;
    if (Reported(ImportKeyMapFile(m_working, ToPath(path)),
                 QStringLiteral("The key map could not be read from %1.").arg(path)))
        return;
    RefillKeepingRow();
}

}  // namespace vexlo

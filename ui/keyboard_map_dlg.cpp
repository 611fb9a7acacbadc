/*
 * Shows every key-map entry as a row of a two-column list (function name, keystroke) and edits a
 * working copy of the map that the caller reads back through WorkingMap(). F2 or a double click
 * opens CEditKeyDlg for the current row; its result either assigns a keystroke, swapping with the
 * row that held it, or removes it, and only the changed rows are re-rendered. Defaults and Import
 * replace the whole working copy and rebuild the list, keeping the selected row. File dialogs
 * start in m_folder, which follows each chosen file, and every change of row or keystroke
 * refreshes the note about menu shortcuts.
 */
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

#include <array>

#include "ui/core_text.h"
#include "ui/edit_key_dlg.h"
#include "ui/key_names.h"
#include "ui/menu_shortcuts.h"
#include "ui/user_prompts.h"

namespace vexlo {

namespace {

// The QString goes through its 8-bit conversion before it becomes a filesystem path.
std::filesystem::path ToPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

// The functions whose names are words; the others are named by the key's
// legend, which stays as printed.
constexpr std::array<const char*, 8> kFunctionWords = {{
    QT_TRANSLATE_NOOP("vexlo::CKeyboardMapDlg", "Divide"),
    QT_TRANSLATE_NOOP("vexlo::CKeyboardMapDlg", "Multiply"),
    QT_TRANSLATE_NOOP("vexlo::CKeyboardMapDlg", "Subtract"),
    QT_TRANSLATE_NOOP("vexlo::CKeyboardMapDlg", "Add"),
    //: the decimal point key
    QT_TRANSLATE_NOOP("vexlo::CKeyboardMapDlg", "Dot"),
    //: the ENTER key of the calculator
    QT_TRANSLATE_NOOP("vexlo::CKeyboardMapDlg", "Enter"),
    //: the f prefix key (gold functions)
    QT_TRANSLATE_NOOP("vexlo::CKeyboardMapDlg", "F Function"),
    //: the g prefix key (blue functions)
    QT_TRANSLATE_NOOP("vexlo::CKeyboardMapDlg", "G Function"),
}};

// A constexpr string equality, so the table can be checked at compile time: it advances while both
// strings agree and a has not ended, then equal ends mean equal strings.
constexpr bool SameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

// Each word is the name of a function of the key map.
constexpr bool WordsAreFunctionNames() {
    for (const char* word : kFunctionWords) {
        bool found = false;
        for (const FactoryKeyEntry& entry : kFactoryKeyMap) found = found || SameText(entry.name, word);
        if (!found) return false;
    }
    return true;
}
// Renaming a factory entry without updating kFunctionWords stops the build instead of leaving that
// name untranslated.
static_assert(WordsAreFunctionNames(), "a translated function name is not in the key map");

}  // namespace

CKeyboardMapDlg::CKeyboardMapDlg(const KeyMapTable& active, IUserPrompts& prompts, QString folder,
                                 QWidget* parent)
    : QDialog(parent), m_working(active), m_prompts(prompts), m_folder(std::move(folder)) {
    setObjectName(QStringLiteral("keyboardMapDialog"));
    setWindowTitle(tr("Keyboard Map"));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("keyMapList"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({tr("Function"), tr("Keystroke")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);   // the whole row is selected
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionsMovable(false);
    // The filter catches F2 before the tree widget can use it.
    m_list->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { EditRow(m_list->indexOfTopLevelItem(item)); });

    auto* hint = new QLabel(tr("Select an item and Press F2 or double-click to Edit."), this);
    hint->setWordWrap(true);
    hint->setObjectName(QStringLiteral("hint"));
    m_shortcutNote = new QLabel(this);
    m_shortcutNote->setObjectName(QStringLiteral("shortcutNote"));
    m_shortcutNote->setWordWrap(true);
    m_shortcutNote->hide();
    // Connected before FillList and setCurrentItem below, so selecting the first row already sets
    // the note.
    connect(m_list, &QTreeWidget::currentItemChanged, this, &CKeyboardMapDlg::UpdateShortcutNote);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* defaults = buttons->addButton(tr("&Defaults"), QDialogButtonBox::ResetRole);
    QPushButton* import = buttons->addButton(tr("&Import"), QDialogButtonBox::ActionRole);
    QPushButton* exportButton = buttons->addButton(tr("&Export"), QDialogButtonBox::ActionRole);
    defaults->setObjectName(QStringLiteral("defaultsButton"));
    import->setObjectName(QStringLiteral("importButton"));
    exportButton->setObjectName(QStringLiteral("exportButton"));
    // With auto-default off, Enter pressed while one of these has focus does not fire it.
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
    // Row 0 starts selected, so F2 works without a click.
    m_list->setCurrentItem(m_list->topLevelItem(0));
    m_list->setFocus();
}

// Scans from the first entry for one bound to the same calculator key; since entry a matches
// itself, the name comes from the earliest entry of that key, so both rows of a key read the same.
QString CKeyboardMapDlg::FunctionText(const KeyMapTable& table, int a) {
    // Both entries of a key show the name of the key's first entry.
    for (int i = 0; i < kKeyMapEntries; ++i)
        if (table[i].keyIndex == table[a].keyIndex) return FunctionName(kFactoryKeyMap[i].name);
    return FunctionName(kFactoryKeyMap[a].name);
}

// "Add *" becomes "Add", is translated if it is one of kFunctionWords, and gets " *" back; a
// legend such as "x" is left as printed.
QString CKeyboardMapDlg::FunctionName(const char* name) {
    // A key's second entry is its first entry's name and " *".
    QString base = QString::fromLatin1(name);
    const bool alternate = base.endsWith(QLatin1String(" *"));
    if (alternate) base.chop(2);
    for (const char* word : kFunctionWords)
        if (base == QLatin1String(word)) base = tr(word);
    return alternate ? base + QLatin1String(" *") : base;
}

// Flags of 0 mark an entry with no keystroke, shown as an empty cell.
QString CKeyboardMapDlg::KeystrokeText(const KeyMapEntry& entry) {
    return entry.flags == 0 ? QString() : KeystrokeName(entry.flags, entry.key);
}

void CKeyboardMapDlg::FillList() {
    m_list->clear();
    for (int a = 0; a < kKeyMapEntries; ++a)
        m_list->addTopLevelItem(new QTreeWidgetItem({FunctionText(m_working, a), KeystrokeText(m_working[a])}));
}

// Only the keystroke column changes; function names never do after FillList.
void CKeyboardMapDlg::UpdateRow(int a) {
    if (QTreeWidgetItem* item = m_list->topLevelItem(a)) item->setText(1, KeystrokeText(m_working[a]));
    UpdateShortcutNote();
}

// Empty when no row is current, the row is out of range, or its entry has no keystroke.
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
    // With a list 420 wide, a frame of 1 and a scroll bar of 16, each column gets (420 - 2 - 16) /
    // 2 = 201; a very narrow list still keeps 40 per column.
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

// F2 is consumed even when no row is current, so it never reaches the list.
bool CKeyboardMapDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        if (QTreeWidgetItem* item = m_list->currentItem()) EditRow(m_list->indexOfTopLevelItem(item));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Out-of-range rows, such as -1 from an item not in the list, are ignored.
void CKeyboardMapDlg::EditRow(int a) {
    if (a < 0 || a >= kKeyMapEntries) return;
    CEditKeyDlg edit(KeystrokeText(m_working[a]), this);
    const int result = edit.exec();
    // An accepted dialog that captured no key changes nothing.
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

// When no row was current, index -1 becomes row 0.
void CKeyboardMapDlg::RefillKeepingRow() {
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    FillList();
    m_list->setCurrentItem(m_list->topLevelItem(std::max(row, 0)));
    UpdateShortcutNote();
}

void CKeyboardMapDlg::RestoreDefaults() {
    if (!m_prompts.Question(this, tr("Restore all factory key assignments?"))) return;
    m_working = FactoryKeyMap();
    RefillKeepingRow();
}

// The filter offers only .kbc files and "kbc" is the default suffix handed to the prompts.
QString CKeyboardMapDlg::AskForFile(bool save) {
    const FileDialogRequest request{save ? tr("Export Key Map") : tr("Import Key Map"), m_folder,
                                    {tr("Vexlo KeyCmd (*.kbc)")}, 0, QStringLiteral("kbc")};
    const FileDialogAnswer answer = save ? m_prompts.SaveFile(this, request) : m_prompts.OpenFile(this, request);
    // A cancelled dialog returns an empty path and leaves the start folder as it was.
    if (!answer.path.isEmpty()) m_folder = QFileInfo(answer.path).absolutePath();
    return answer.path;
}

// A successful result returns false at once; a failure shows its own message, translated, or the
// fallback when it has none.
bool CKeyboardMapDlg::Reported(const StorageResult& result, const QString& fallback) {
    if (result) return false;
    m_prompts.Warning(this, result.message.empty() ? fallback : TranslateCoreText(result.message));
    return true;
}

void CKeyboardMapDlg::ExportMap() {
    const QString path = AskForFile(true);
    if (path.isEmpty()) return;
    Reported(ExportKeyMapFile(m_working, ToPath(path)),
             tr("The key map could not be written to %1.").arg(path));
}

// Import writes straight into the working copy; Cancel of the whole dialog still discards it.
void CKeyboardMapDlg::ImportMap() {
    const QString path = AskForFile(false);
    if (path.isEmpty()) return;
    // On failure the list is not rebuilt.
    if (Reported(ImportKeyMapFile(m_working, ToPath(path)),
                 tr("The key map could not be read from %1.").arg(path)))
        return;
    RefillKeepingRow();
}

}  // namespace vexlo

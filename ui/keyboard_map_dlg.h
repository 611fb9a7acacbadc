// CKeyboardMapDlg: the Keyboard Map dialog. It lists the 78 assignments of
// PC keystrokes to calculator keys (two per key, both under the key's
// name), lets the user capture a new keystroke for a row (F2 or a double
// click, CEditKeyDlg), restores the factory map, and exports and imports
// ".kbc" files. Under the list it says when the selected row's keystroke is
// also a menu's key, and which of the two gets it. It works on a copy: the caller puts the copy in force when
// the dialog ends with OK.
#pragma once

#include <QDialog>
#include <QString>

#include "storage/key_map.h"

class QLabel;
class QTreeWidget;

namespace vexlo {

class IUserPrompts;

class CKeyboardMapDlg : public QDialog {
    Q_OBJECT
public:
    // active: the map in force. folder: where the file dialogs start.
    CKeyboardMapDlg(const KeyMapTable& active, IUserPrompts& prompts, QString folder, QWidget* parent);

    const KeyMapTable& WorkingMap() const { return m_working; }
    // The folder of the last file imported or exported.
    const QString& Folder() const { return m_folder; }
    QTreeWidget* List() const { return m_list; }
    // What the selected row's keystroke also does in the menus ("Ctrl+Q is
    // also the shortcut of File > Exit; ..."), empty when nothing.
    QString ShortcutNote() const;

    // Captures a new keystroke for row a (the rows are the map's entries).
    void EditRow(int a);
    // "&Defaults", "&Import", "&Export".
    void RestoreDefaults();
    void ImportMap();
    void ExportMap();

    // The texts of a row: the key's name and the keystroke's.
    static QString FunctionText(const KeyMapTable& table, int a);
    // A function's name from the key map as the list shows it: the words
    // among them in the user's language.
    static QString FunctionName(const char* name);
    static QString KeystrokeText(const KeyMapEntry& entry);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FillList();
    void RefillKeepingRow();
    void UpdateRow(int a);
    void FitColumns();
    void UpdateShortcutNote();
    // The file dialog of Export (save) or Import; the chosen path, or empty.
    QString AskForFile(bool save);
    // Shows a failed result in a warning; true when it failed.
    bool Reported(const StorageResult& result, const QString& fallback);

    KeyMapTable m_working;
    IUserPrompts& m_prompts;
    QString m_folder;
    QTreeWidget* m_list;
    QLabel* m_shortcutNote;
};

}  // namespace vexlo

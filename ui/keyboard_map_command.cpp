// The Keyboard Map command: the dialog on a copy of the map in force; OK
// puts the copy in force at once, saves it with the settings and renews
// the keys' tooltips and the menus' shortcuts.
#include <QDir>
#include <QFileInfo>

#include "storage/settings_store.h"
#include "ui/keyboard_map_dlg.h"
#include "ui/keypad.h"
#include "ui/menu_shortcuts.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

void CVexloDlg::KeyboardMapCommand() {
    // Keys held now would come up in the dialog.
    ReleaseAllKeys();
    if (m_keyMapFolder.isEmpty()) {
        // The folder above the programs folder (the Vexlo documents folder),
        // or the nearest one above it that exists.
        const QString programs = QString::fromStdString(m_windowSettings.programsFolder);
        QString path = programs.isEmpty() ? QString() : QFileInfo(programs).absolutePath();
        while (!path.isEmpty() && !QFileInfo(path).isDir()) {
            const QString up = QFileInfo(path).absolutePath();
            path = up == path ? QString() : up;
        }
        m_keyMapFolder = path.isEmpty() ? QDir::homePath() : path;
    }
    CKeyboardMapDlg dialog(m_keyMap, Prompts(), m_keyMapFolder, this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    m_keyMapFolder = dialog.Folder();
    if (ok) SetKeyMap(dialog.WorkingMap());
}

void CVexloDlg::SetKeyMap(const KeyMapTable& map) {
    ReleaseAllKeys();
    m_keyMap = map;
    if (m_store) SaveKeyMap(m_keyMap, *m_store);
    m_keypad->UpdateTooltips(m_keyMap);
    UpdatePowerHint();   // it names the PC key of ON
    // A menu shortcut a calculator key has taken leaves its menu item.
    ShowMenuShortcuts(m_keyMap, *m_commands);
}

}  // namespace vexlo

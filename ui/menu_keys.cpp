// Every command within reach of the keyboard, whatever is hidden: F10 opens
// the main menu (as a popup of its six menus while the menu bar is hidden,
// with or without the title bar), Shift+F10 opens the menu over the display
// as the context-menu key does. A calculator key assigned to F10 or
// Shift+F10 in the key map keeps it.
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "storage/key_map.h"
#include "ui/face_widget.h"
#include "ui/face_zoom.h"
#include "ui/key_translation.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

bool CVexloDlg::MenuKey(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() != Qt::Key_F10 || (mods != Qt::NoModifier && mods != Qt::ShiftModifier)) return false;
    const bool shift = mods == Qt::ShiftModifier;
    if (LookupKey(m_keyMap, VirtualKeyFromQt(Qt::Key_F10, false), false, shift, false) >= 0) return false;
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat()) return true;
    const int inset = ZoomedLength(5, m_zoom->Percent());
    const QPoint corner = m_face->mapToGlobal(QPoint(inset, inset));
    if (shift) {
        ShowContextMenu(corner);
    } else if (!menuBar()->isHidden()) {
        menuBar()->setFocus(Qt::MenuBarFocusReason);
        menuBar()->setActiveAction(menuBar()->actions().value(0));
    } else {
        m_commands->UpdateStates();
        MainMenuPopup()->popup(corner);
    }
    return true;
}

QMenu* CVexloDlg::MainMenuPopup() {
    if (!m_mainMenuPopup) {
        // The menu bar's own menus, one level down.
        m_mainMenuPopup = new QMenu(this);
        m_mainMenuPopup->setObjectName(QStringLiteral("mainMenuPopup"));
        for (QAction* menu : menuBar()->actions()) m_mainMenuPopup->addAction(menu);
    }
    return m_mainMenuPopup;
}

}  // namespace vexlo

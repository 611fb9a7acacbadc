// The main window's frame: placement on the screens, the title bar and menu
// states, the drag band of a window without title bar, keep on top, the
// menus with their enabled states, the context menu over the display and
// the About box.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QWindow>

#include "ui/about_dlg.h"
#include "ui/face_widget.h"
#include "ui/help_commands.h"
#include "ui/key_layout.h"
#include "ui/key_translation.h"
#include "ui/vexlo_dlg.h"
#include "ui/window_placement.h"

namespace vexlo {

namespace {

QList<QRect> WorkAreas() {
    QList<QRect> areas;
    for (QScreen* screen : QGuiApplication::screens()) areas.append(screen->availableGeometry());
    return areas;
}

}  // namespace

// ------------------------------------------------------------- placement

void CVexloDlg::FitToFace(bool menuShown) {
    const int menuHeight = menuShown ? menuBar()->sizeHint().height() : 0;
    setFixedSize(kFaceWidth, kFaceHeight + menuHeight);
}

void CVexloDlg::PlaceWindow() {
    // The frame the window system adds is known only once the window is
    // shown; before that the style's caption height stands in for it.
    const QSize client = size();
    const QMargins frame = isVisible() ? QMargins(geometry().left() - frameGeometry().left(),
                                                  geometry().top() - frameGeometry().top(),
                                                  frameGeometry().right() - geometry().right(),
                                                  frameGeometry().bottom() - geometry().bottom())
                                       : QMargins();
    const int captionHeight = std::max(frame.top(), style()->pixelMetric(QStyle::PM_TitleBarHeight));
    const QSize outer(client.width() + frame.left() + frame.right(),
                      client.height() + frame.top() + frame.bottom());
    QRect target(m_windowRect.topLeft(), outer);
    if (!IsCaptionOnScreen(target, frame.left(), captionHeight, WorkAreas())) {
        if (QScreen* primary = QGuiApplication::primaryScreen())
            target.moveTopLeft(CentredOrigin(primary->geometry(), m_face->size()));
    }
    move(target.topLeft());
    show();
    m_windowRect = QRect(target.topLeft(), outer);
}

void CVexloDlg::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (isVisible() && !isMinimized()) m_windowRect = frameGeometry();
}

void CVexloDlg::ApplyMenu(bool hidden) {
    menuBar()->setVisible(!hidden);
    FitToFace(!hidden);
    PlaceWindow();
}

void CVexloDlg::ApplyTitleBar(bool show) {
    if (show) {
        setWindowFlag(Qt::FramelessWindowHint, false);
        ApplyMenu(m_state.m_hideMenu);
    } else {
        setWindowFlag(Qt::FramelessWindowHint, true);
        ApplyMenu(true);
    }
    m_face->setFocus();
}

bool CVexloDlg::IsInDragBand(const QPoint& globalPoint) const {
    return vexlo::IsInDragBand(frameGeometry(), globalPoint);
}

void CVexloDlg::SetWindowFlagAndShow(Qt::WindowType flag, bool on) {
    // Changing a window flag hides the window; bring it back where it was.
    const QPoint where = pos();
    setWindowFlag(flag, on);
    move(where);
    show();
}

void CVexloDlg::SetKeepOnTop(bool on) {
    m_state.m_keepOnTop = on;
    SetWindowFlagAndShow(Qt::WindowStaysOnTopHint, on);
    m_face->setFocus();
}

// ------------------------------------------------------------------ menus

void CVexloDlg::BuildMenus() {
    auto add = [this](QMenu* menu, int command, const QString& text, bool checkable = false) {
        QAction* action = m_actions.count(command) ? m_actions[command] : nullptr;
        if (!action) {
            action = new QAction(text, this);
            action->setCheckable(checkable);
            action->setData(command);
            connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
            m_actions[command] = action;
        }
        menu->addAction(action);
        return action;
    };

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, kCmdLoadProgram, QStringLiteral("&Load Program..."));
    add(file, kCmdSaveProgram, QStringLiteral("&Save Program..."));
    file->addSeparator();
    add(file, kCmdImportState, QStringLiteral("&Import Vexlo State..."));
    add(file, kCmdExportState, QStringLiteral("&Export Vexlo State..."));
    file->addSeparator();
    add(file, kCmdExit, QStringLiteral("E&xit"));

    // The window options live in the system menu of other desktops; here
    // they have a menu of their own.
    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    add(window, kCmdKeepOnTop, QStringLiteral("&Keep On Top"), true);
    add(window, kCmdHideMenu, QStringLiteral("&Hide Main Menu"), true);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    add(help, kCmdHelpContents, QStringLiteral("&Help Contents..."));
    add(help, kCmdManual, QStringLiteral("Vexlo &Manual..."));
    add(help, kCmdWebSite, QStringLiteral("Vexlo &Web Site..."));
    help->addSeparator();
    add(help, kCmdAbout, QStringLiteral("&About Vexlo..."));

    for (QMenu* menu : {file, window, help})
        connect(menu, &QMenu::aboutToShow, this, &CVexloDlg::UpdateMenuStates);

    // The context menu over the display.
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("displayMenu"));
    add(m_contextMenu, kCmdLoadProgram, {});
    add(m_contextMenu, kCmdSaveProgram, {});
    m_contextMenu->addSeparator();
    add(m_contextMenu, kCmdImportState, {});
    add(m_contextMenu, kCmdExportState, {});
    m_contextMenu->addSeparator();
    add(m_contextMenu, kCmdKeepOnTop, {});
    add(m_contextMenu, kCmdHideMenu, {});
    m_contextMenu->addSeparator();
    add(m_contextMenu, kCmdAbout, {});
    m_contextMenu->addSeparator();
    add(m_contextMenu, kCmdExit, {});
}

QAction* CVexloDlg::Action(int command) const {
    auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

void CVexloDlg::UpdateMenuStates() {
    const bool operable = IsOperable();
    for (int command : {kCmdLoadProgram, kCmdSaveProgram, kCmdImportState, kCmdExportState})
        m_actions[command]->setEnabled(operable);
    m_actions[kCmdHelpContents]->setEnabled(IsReadableDocument(m_docs.helpFile));
    m_actions[kCmdManual]->setEnabled(IsReadableDocument(m_docs.manualFile));
    m_actions[kCmdKeepOnTop]->setChecked(m_state.m_keepOnTop);
    // Without a title bar the menu is hidden anyway.
    m_actions[kCmdHideMenu]->setEnabled(!m_state.m_noCaption);
    m_actions[kCmdHideMenu]->setChecked(m_state.m_hideMenu);
}

void CVexloDlg::RunCommand(int command) {
    switch (command) {
        case kCmdExit: close(); break;
        case kCmdLoadProgram: LoadProgramCommand(); break;
        case kCmdSaveProgram: SaveProgramCommand(); break;
        case kCmdImportState: ImportStateCommand(); break;
        case kCmdExportState: ExportStateCommand(); break;
        case kCmdAbout: ShowAbout(); break;
        case kCmdHelpContents: OpenDocument(m_docs.helpFile); break;
        case kCmdManual: OpenDocument(m_docs.manualFile); break;
        case kCmdWebSite: OpenWebSite(); break;
        case kCmdKeepOnTop: SetKeepOnTop(!m_state.m_keepOnTop); break;
        case kCmdHideMenu:
            if (m_state.m_noCaption) break;
            m_state.m_hideMenu = !m_state.m_hideMenu;
            ApplyMenu(m_state.m_hideMenu);
            break;
        default: break;
    }
    UpdateMenuStates();
}

void CVexloDlg::OpenDocument(const QString& path) {
    if (!IsReadableDocument(path)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    QApplication::restoreOverrideCursor();
}

void CVexloDlg::ShowAbout() {
    CAboutDlg about(WebSite(), this);
    about.exec();
}

void CVexloDlg::ShowContextMenu(const QPoint& globalPos) {
    UpdateMenuStates();
    m_contextMenu->popup(globalPos);
}

// ------------------------------------------------------------ face events

bool CVexloDlg::FaceEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) return false;
            // Without a title bar the display area and the border move the
            // window.
            if (m_state.m_noCaption && IsInDragBand(e->globalPosition().toPoint())) {
                if (QWindow* w = windowHandle()) w->startSystemMove();
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton || !IsInDragBand(e->globalPosition().toPoint())) return false;
            // A double click there hides the title bar, or brings it back.
            m_state.m_noCaption = !m_state.m_noCaption;
            ApplyTitleBar(!m_state.m_noCaption);
            return true;
        }
        case QEvent::ContextMenu: {
            auto* e = static_cast<QContextMenuEvent*>(event);
            QPoint local = e->pos();
            if (e->reason() == QContextMenuEvent::Keyboard) local = QPoint(5, 5);
            else if (local.y() >= kDisplayAreaHeight) return true;   // none over the keypad
            ShowContextMenu(m_face->mapToGlobal(local));
            return true;
        }
        default: return false;
    }
}

bool CVexloDlg::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return KeyEvent(static_cast<QKeyEvent*>(event));
        case QEvent::ContextMenu:
            // A right click on a key opens nothing.
            if (watched != m_face) return true;
            return FaceEvent(event);
        default:
            break;
    }
    if (watched == m_face) return FaceEvent(event);
    return QMainWindow::eventFilter(watched, event);
}

void CVexloDlg::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // A key held with the PC keyboard or the mouse comes up when the window
    // loses the input: its release would go elsewhere.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) ReleaseAllKeys();
}

}  // namespace vexlo

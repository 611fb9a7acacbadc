// The main window's frame: placement on the screens, the title bar and menu
// states, the drag band of a window without title bar, keep on top, the
// menus and the rules of their enabled and checked states, the context menu
// over the display, the About box, and the routing of the window's events.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

#include "session/calc_session.h"
#include "ui/about_dlg.h"
#include "ui/aux_views.h"
#include "ui/clipboard_commands.h"
#include "ui/desktop_opener.h"
#include "ui/face_widget.h"
#include "ui/face_zoom.h"
#include "ui/help_commands.h"
#include "ui/key_layout.h"
#include "ui/key_translation.h"
#include "ui/keyboard_router.h"
#include "ui/menu_shortcuts.h"
#include "ui/vexlo_dlg.h"
#include "ui/viewport.h"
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
    setFixedSize(m_face->width(), m_face->height() + menuHeight);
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
    // Wholly on its screen: a place remembered on a larger screen, or at
    // another scale, would hang over the edge. The title bar counts before
    // the window system has added it.
    const int titleEstimate = frame.isNull() && !m_windowSettings.noCaption ? captionHeight : 0;
    target.moveTopLeft(FitOnScreens(target.adjusted(0, 0, 0, titleEstimate), WorkAreas()).topLeft());
    move(target.topLeft());
    const bool wasShown = isVisible();
    show();
    m_windowRect = QRect(target.topLeft(), outer);
    if (!wasShown) KeepOnScreenOnceFramed(*this);
}

void CVexloDlg::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!isVisible() || isMinimized()) return;
    // "Move auxiliary views with main window": the views follow by the
    // distance the window moved since its rectangle was last taken.
    const QPoint before = m_windowRect.topLeft();
    m_windowRect = frameGeometry();
    if (m_windowSettings.glueViews && m_views) m_views->MoveBy(m_windowRect.topLeft() - before);
}

void CVexloDlg::ApplyMenu(bool hidden) {
    menuBar()->setVisible(!hidden);
    FitToFace(!hidden);
    PlaceWindow();
    // With the title bar or the menu back, a zoom may no longer fit.
    m_zoom->Refresh();
}

void CVexloDlg::ApplyTitleBar(bool show) {
    if (show) {
        setWindowFlag(Qt::FramelessWindowHint, false);
        ApplyMenu(m_windowSettings.hideMenu);
    } else {
        setWindowFlag(Qt::FramelessWindowHint, true);
        ApplyMenu(true);
    }
    m_face->setFocus();
}

bool CVexloDlg::IsInDragBand(const QPoint& globalPoint) const {
    return vexlo::IsInDragBand(frameGeometry(), globalPoint, m_zoom->Percent());
}

void CVexloDlg::SetWindowFlagAndShow(Qt::WindowType flag, bool on) {
    // Changing a window flag hides the window; bring it back where it was.
    const QPoint where = pos();
    setWindowFlag(flag, on);
    move(where);
    show();
}

void CVexloDlg::SetKeepOnTop(bool on) {
    m_windowSettings.keepOnTop = on;
    SetWindowFlagAndShow(Qt::WindowStaysOnTopHint, on);
    m_face->setFocus();
}

// ------------------------------------------------------------------ menus

void CVexloDlg::BuildMenus() {
    // One action per command (the command table), shared by the main menu
    // and the context menu.
    auto afterHide = [this] { GiveKeysBackAfterMenu(); };
    for (const MenuInfo& info : kMainMenus)
        m_commands->Fill(*menuBar()->addMenu(QCoreApplication::translate("Menu", std::string(info.title).c_str())),
                         info.items, afterHide);

    // The context menu over the display.
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("displayMenu"));
    m_commands->Fill(*m_contextMenu, kContextMenu, afterHide);
    // A shortcut a calculator key has taken shows in no menu.
    ShowMenuShortcuts(m_keyMap, *m_commands);
}

void CVexloDlg::InstallWindowCommands() {
    CCommandTable& commands = *m_commands;
    commands.SetHandler(kCmdExit, [this] { close(); });
    commands.SetHandler(kCmdAbout, [this] { ShowAbout(); });
    commands.SetHandler(kCmdHelpContents, [this] { OpenDocument(m_docs.helpFile); });
    commands.SetHandler(kCmdManual, [this] { OpenDocument(m_docs.manualFile); });
    commands.SetHandler(kCmdWebSite, [this] { OpenWebSite(); });
    commands.SetHandler(kCmdKeepOnTop, [this] { SetKeepOnTop(!m_windowSettings.keepOnTop); });
    commands.SetHandler(kCmdHideMenu, [this] {
        if (m_windowSettings.noCaption) return;
        m_windowSettings.hideMenu = !m_windowSettings.hideMenu;
        ApplyMenu(m_windowSettings.hideMenu);
    });
    commands.SetHandler(kCmdFastExecution, [this] {
        m_windowSettings.fastExecution = !m_windowSettings.fastExecution;
        m_session.SetRunSpeed(RunSpeed{m_windowSettings.fastExecution, true});
    });
    commands.SetHandler(kCmdKeyboardMap, [this] { KeyboardMapCommand(); });
    commands.SetHandler(kCmdToggleSeparators, [this] {
        if (!IsCommandEnabled(EnableRule::OperableNoEntry)) return;
        m_session.Post([](CCalcSession& turn) { turn.ToggleSeparators(); });
    });
}

bool CVexloDlg::IsCommandEnabled(EnableRule rule) const {
    auto operable = [this] { return IsOperable(); };
    switch (rule) {
        case EnableRule::Always: return true;
        case EnableRule::Operable: return operable();
        case EnableRule::OperableWithClipboardText: {
            if (!operable()) return false;
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            return data && data->hasText();
        }
        case EnableRule::OperableNoEntry:
            return m_session.Read([](const CalcState& s) { return s.m_on && !s.m_program.m_running && s.m_entryDone; });
        case EnableRule::CalculatorOn: return m_session.Read([](const CalcState& s) { return s.m_on; });
        case EnableRule::AnyViewOpen: return OpenViews() != 0;
        case EnableRule::StackViewClosed: return !(OpenViews() & kViewStack);
        case EnableRule::RegisterViewClosed: return !(OpenViews() & kViewRegisters);
        case EnableRule::ProgramViewClosed: return !(OpenViews() & kViewProgram);
        case EnableRule::StackViewOpen: return (OpenViews() & kViewStack) != 0;
        case EnableRule::RegisterViewOpen: return (OpenViews() & kViewRegisters) != 0;
        case EnableRule::ProgramViewOpen: return (OpenViews() & kViewProgram) != 0;
        case EnableRule::HelpFileFound: return IsReadableDocument(m_docs.helpFile);
        case EnableRule::ManualFileFound: return IsReadableDocument(m_docs.manualFile);
        case EnableRule::CaptionShown: return !m_windowSettings.noCaption;
        case EnableRule::CanZoomIn: return m_zoom->Percent() < m_zoom->MaxPercent();
        case EnableRule::CanZoomOut:
        case EnableRule::Zoomed: return m_zoom->Percent() > kZoomMinPercent;
    }
    return false;
}

bool CVexloDlg::IsCommandChecked(CheckRule rule) const {
    switch (rule) {
        case CheckRule::None: return false;
        case CheckRule::FastExecution: return m_windowSettings.fastExecution;
        case CheckRule::KeepOnTop: return m_windowSettings.keepOnTop;
        case CheckRule::HideMenu: return m_windowSettings.hideMenu;
    }
    return false;
}

void CVexloDlg::BeforeCommand(int command) {
    // A command (it may open a dialog) stops a paste that is still typing;
    // Copy leaves it alone.
    if (command != kCmdCopy && m_clipboard) m_clipboard->StopPaste();
}

void CVexloDlg::OpenDocument(const QString& path) {
    if (!IsReadableDocument(path)) return;
    // When no program opens it, the user learns where the file is.
    const QUrl url = QUrl::fromLocalFile(path);
    OpenWithDesktop(url, this, [this, url] { ShowOpenFailure(url, this); });
}

void CVexloDlg::ShowAbout() {
    CAboutDlg about(WebSite(), this);
    about.exec();
}

void CVexloDlg::ShowContextMenu(const QPoint& globalPos) {
    m_commands->UpdateStates();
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
            if (m_windowSettings.noCaption && IsInDragBand(e->globalPosition().toPoint())) {
                if (QWindow* w = windowHandle()) w->startSystemMove();
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton || !IsInDragBand(e->globalPosition().toPoint())) return false;
            // A double click there hides the title bar, or brings it back.
            m_windowSettings.noCaption = !m_windowSettings.noCaption;
            ApplyTitleBar(!m_windowSettings.noCaption);
            return true;
        }
        case QEvent::ContextMenu: {
            auto* e = static_cast<QContextMenuEvent*>(event);
            QPoint local = e->pos();
            if (e->reason() == QContextMenuEvent::Keyboard)
                local = QPoint(ZoomedLength(5, m_zoom->Percent()), ZoomedLength(5, m_zoom->Percent()));
            else if (local.y() >= ZoomedLength(kDisplayAreaHeight, m_zoom->Percent()))
                return true;   // none over the keypad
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
            // A calculator key given a zoom key in the key map keeps it.
            if ((!KeyMapHasKey(m_keyMap, *static_cast<QKeyEvent*>(event)) &&
                 m_zoom->HandleKey(*static_cast<QKeyEvent*>(event))) ||
                MenuKey(static_cast<QKeyEvent*>(event)))
                return true;
            // Keys with Alt come here only when no menu mnemonic took them.
            return m_keyboard->Handle(PcKeyFromEvent(*static_cast<QKeyEvent*>(event)));
        case QEvent::Wheel:
            return m_zoom->HandleWheel(*static_cast<QWheelEvent*>(event));
        case QEvent::ContextMenu:
            // Over the LCD: as over the face around it.
            if (watched == m_viewport) {
                auto* e = static_cast<QContextMenuEvent*>(event);
                QContextMenuEvent onFace(e->reason(), m_viewport->mapTo(m_face, e->pos()), e->globalPos(),
                                         e->modifiers());
                return FaceEvent(&onFace);
            }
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
    // The desktop's palette says whether it wants high contrast.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) m_zoom->Refresh();
}

void CVexloDlg::GiveKeysBackAfterMenu() {
    // A menu closed with Escape leaves the menu bar holding the keyboard
    // (its titles then answer letters). Once no menu is open any more, the
    // keys are the calculator's again.
    if (QApplication::activePopupWidget()) return;
    if (m_face && focusWidget() == menuBar()) m_face->setFocus(Qt::OtherFocusReason);
}

}  // namespace vexlo

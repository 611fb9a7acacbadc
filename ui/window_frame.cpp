// The main window's frame: placement on the screens, the title bar and menu
// states, the drag band of a window without title bar, keep on top, the
// menus with their enabled states, the context menu over the display and
// the About box.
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

#include "ui/about_dlg.h"
#include "ui/aux_views.h"
#include "ui/desktop_opener.h"
#include "ui/face_widget.h"
#include "ui/face_zoom.h"
#include "ui/help_commands.h"
#include "ui/key_layout.h"
#include "ui/key_translation.h"
#include "ui/menu_shortcuts.h"
#include "ui/paste_typer.h"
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
    const int titleEstimate = frame.isNull() && !m_state.m_noCaption ? captionHeight : 0;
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
    if (m_state.m_glueViews && m_views) m_views->MoveBy(m_windowRect.topLeft() - before);
}

void CVexloDlg::ApplyMenu(bool hidden) {
    menuBar()->setVisible(!hidden);
    FitToFace(!hidden);
    PlaceWindow();
    // With the title bar or the menu back, a zoom may no longer fit.
    RefreshLook();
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
    return vexlo::IsInDragBand(frameGeometry(), globalPoint, ZoomPercent());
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
    // One action per command, shared by the main menu and the context menu.
    for (const CommandInfo& info : kCommands) {
        QString text = QString::fromUtf8(info.text.data(), static_cast<qsizetype>(info.text.size()));
        auto* action = new QAction(text, this);
        action->setObjectName(QStringLiteral("command%1").arg(info.id));
        action->setData(info.id);
        action->setCheckable(info.check != CheckRule::None);
        if (!info.shortcut.empty()) {
            // Shown in the menu only, while no calculator key has it: the
            // keys themselves reach the keyboard handler first, which runs
            // the command.
            action->setShortcut(QKeySequence(ShownShortcut(m_keyMap, info.id)));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        action->setVisible(false);   // until the command has a handler
        const int command = info.id;
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
        m_actions[command] = action;
    }

    auto fill = [this](QMenu* menu, std::span<const int> items) {
        for (int id : items) {
            if (id == kSeparator) menu->addSeparator();
            else menu->addAction(m_actions.at(id));
        }
        connect(menu, &QMenu::aboutToShow, this, &CVexloDlg::UpdateMenuStates);
        // Escape hands the keyboard to the menu bar only after the menu has
        // gone: look once it has.
        connect(menu, &QMenu::aboutToHide, this, &CVexloDlg::GiveKeysBackAfterMenu, Qt::QueuedConnection);
    };
    for (const MenuInfo& info : kMainMenus)
        fill(menuBar()->addMenu(QString::fromUtf8(info.title.data(), static_cast<qsizetype>(info.title.size()))),
             info.items);

    // The context menu over the display.
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("displayMenu"));
    fill(m_contextMenu, kContextMenu);

    InstallWindowCommands();
    InstallViewCommands();
    InstallZoomCommands();
}

void CVexloDlg::InstallWindowCommands() {
    SetCommandHandler(kCmdExit, [this] { close(); });
    SetCommandHandler(kCmdLoadProgram, [this] { LoadProgramCommand(); });
    SetCommandHandler(kCmdSaveProgram, [this] { SaveProgramCommand(); });
    SetCommandHandler(kCmdImportState, [this] { ImportStateCommand(); });
    SetCommandHandler(kCmdExportState, [this] { ExportStateCommand(); });
    SetCommandHandler(kCmdAbout, [this] { ShowAbout(); });
    SetCommandHandler(kCmdHelpContents, [this] { OpenDocument(m_docs.helpFile); });
    SetCommandHandler(kCmdManual, [this] { OpenDocument(m_docs.manualFile); });
    SetCommandHandler(kCmdWebSite, [this] { OpenWebSite(); });
    SetCommandHandler(kCmdKeepOnTop, [this] { SetKeepOnTop(!m_state.m_keepOnTop); });
    SetCommandHandler(kCmdHideMenu, [this] {
        if (m_state.m_noCaption) return;
        m_state.m_hideMenu = !m_state.m_hideMenu;
        ApplyMenu(m_state.m_hideMenu);
    });
    SetCommandHandler(kCmdFastExecution, [this] {
        std::lock_guard lock(m_state.m_lock);
        m_state.m_fastExecution = !m_state.m_fastExecution;
    });
    SetCommandHandler(kCmdKeyboardMap, [this] { KeyboardMapCommand(); });
    SetCommandHandler(kCmdToggleSeparators, [this] {
        if (!IsCommandEnabled(EnableRule::OperableNoEntry)) return;
        std::lock_guard lock(m_state.m_lock);
        m_lcd.ToggleSeparators();
    });
}

void CVexloDlg::SetCommandHandler(int command, std::function<void()> handler) {
    const bool installed = static_cast<bool>(handler);
    if (installed) m_handlers[command] = std::move(handler);
    else m_handlers.erase(command);
    if (QAction* action = Action(command)) action->setVisible(installed);
}

QAction* CVexloDlg::Action(int command) const {
    auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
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
        case EnableRule::OperableNoEntry: {
            std::lock_guard lock(m_state.m_lock);
            return m_state.m_on && !m_state.m_program.m_running && m_state.m_entryDone;
        }
        case EnableRule::CalculatorOn: {
            std::lock_guard lock(m_state.m_lock);
            return m_state.m_on;
        }
        case EnableRule::AnyViewOpen: return OpenViews() != 0;
        case EnableRule::StackViewClosed: return !(OpenViews() & kViewStack);
        case EnableRule::RegisterViewClosed: return !(OpenViews() & kViewRegisters);
        case EnableRule::ProgramViewClosed: return !(OpenViews() & kViewProgram);
        case EnableRule::StackViewOpen: return (OpenViews() & kViewStack) != 0;
        case EnableRule::RegisterViewOpen: return (OpenViews() & kViewRegisters) != 0;
        case EnableRule::ProgramViewOpen: return (OpenViews() & kViewProgram) != 0;
        case EnableRule::HelpFileFound: return IsReadableDocument(m_docs.helpFile);
        case EnableRule::ManualFileFound: return IsReadableDocument(m_docs.manualFile);
        case EnableRule::CaptionShown: return !m_state.m_noCaption;
        case EnableRule::CanZoomIn: return ZoomPercent() < MaxZoomPercent();
        case EnableRule::CanZoomOut:
        case EnableRule::Zoomed: return ZoomPercent() > kZoomMinPercent;
    }
    return false;
}

bool CVexloDlg::IsCommandChecked(CheckRule rule) const {
    switch (rule) {
        case CheckRule::None: return false;
        case CheckRule::FastExecution: return m_state.m_fastExecution;
        case CheckRule::KeepOnTop: return m_state.m_keepOnTop;
        case CheckRule::HideMenu: return m_state.m_hideMenu;
    }
    return false;
}

void CVexloDlg::UpdateMenuStates() {
    for (const CommandInfo& info : kCommands) {
        QAction* action = m_actions.at(info.id);
        action->setEnabled(IsCommandEnabled(info.enable));
        if (info.check != CheckRule::None) action->setChecked(IsCommandChecked(info.check));
    }
}

void CVexloDlg::RunCommand(int command) {
    // A command (it may open a dialog) stops a paste that is still typing;
    // Copy leaves it alone.
    if (command != kCmdCopy && IsPasting()) m_pasteTyper->Stop();
    auto it = m_handlers.find(command);
    if (it != m_handlers.end()) {
        // A copy: the handler may replace itself.
        const std::function<void()> handler = it->second;
        handler();
    }
    UpdateMenuStates();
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
            if (e->reason() == QContextMenuEvent::Keyboard)
                local = QPoint(ZoomedLength(5, ZoomPercent()), ZoomedLength(5, ZoomPercent()));
            else if (local.y() >= ZoomedLength(kDisplayAreaHeight, ZoomPercent()))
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
            if (ZoomKey(static_cast<QKeyEvent*>(event)) || MenuKey(static_cast<QKeyEvent*>(event))) return true;
            return KeyEvent(static_cast<QKeyEvent*>(event));
        case QEvent::Wheel:
            return ZoomWheel(static_cast<QWheelEvent*>(event));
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
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) RefreshLook();
}

}  // namespace vexlo

// The main window: its parts, the start-up in the calculator's order, and
// the close sequence.
#include "ui/vexlo_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <cstdio>

#include "session/calc_session.h"
#include "session/lifecycle.h"
#include "storage/settings_store.h"
#include "storage/state_file.h"
#include "ui/accessibility.h"
#include "ui/aux_views.h"
#include "ui/click_player.h"
#include "ui/clipboard_commands.h"
#include "ui/core_text.h"
#include "ui/face_painter.h"
#include "ui/face_widget.h"
#include "ui/file_commands.h"
#include "ui/first_start_hint.h"
#include "ui/key_layout.h"
#include "ui/keyboard_router.h"
#include "ui/keypad.h"
#include "ui/option_commands.h"
#include "ui/session_watch.h"
#include "ui/viewport.h"
#include "ui/window_placement.h"

namespace vexlo {

CVexloDlg::CVexloDlg(CCalcSession& session, CSettingsStore* store, DocumentPaths docs, QString startFile,
                     QWidget* parent)
    : QMainWindow(parent),
      m_session(session),
      m_store(store),
      m_docs(std::move(docs)),
      m_startFile(std::move(startFile)),
      m_keyMap(FactoryKeyMap()) {
    InstallAccessibleInterfaces();

    // 1. Title and icons.
    setWindowTitle(QStringLiteral("Vexlo"));
    setWindowIcon(MakeAppIcon());
    setObjectName(QStringLiteral("vexloMain"));

    // 2. The face; the window starts centred on the primary screen.
    m_face = new CFaceWidget(this);
    setCentralWidget(m_face);
    setFocusProxy(m_face);
    m_face->installEventFilter(this);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_windowRect = QRect(CentredOrigin(screen->geometry(), m_face->size()), m_face->size());

    // 3. The LCD over the display glass, drawn from the session's LCD.
    m_viewport = new CViewport(m_face);
    m_viewport->move(kLcdLeft, kLcdTop);
    m_viewport->SetPointCharSource([this] { return m_session.Read([](const CalcState& s) { return s.m_pointChar; }); });
    m_viewport->Attach(&m_session.Lcd());
    // The LCD holds the keyboard focus for the face: keys typed there are
    // the calculator's, and a screen reader reads the display.
    m_face->setFocusProxy(m_viewport);
    m_viewport->installEventFilter(this);
    // Every change of the display may be the calculator switching on or off.
    m_viewport->SetRepaintHook([this] { UpdatePowerHint(); });
    m_watch = new CSessionWatch(m_session, [viewport = m_viewport] { viewport->RequestRepaint(); }, this);

    // 4. Program memory starts empty (a fresh state is all zero).
    // 5. The keypad, the commands, the zoom and the PC keyboard, and the
    //    hint that shows a new user the way on.
    m_commands = new CCommandTable(*this, *this);
    m_keypad = new CKeypad(*m_face, m_session, [this] { m_click.Click(); },
                           [this] { return m_clipboard && m_clipboard->InterruptPaste(); });
    for (int k = 0; k < kKeyCount; ++k) Button(k)->installEventFilter(this);
    m_zoom = new CWindowZoom(*this, *m_commands, this);
    m_keyboard = new CKeyboardRouter(m_keyMap, *m_keypad, m_session, [this](int command) { m_commands->Run(command); },
                                     this);
    m_firstStartHint = new CFirstStartHint(m_face);

    // 6. The default folders of the file dialogs.
    SetDefaultFolders(m_windowSettings);
    m_windowSettings.webSite = VEXLO_HOMEPAGE_URL;

    // 7. Settings and continuous memory, the memory division, the key map,
    //    the word mask; the tooltips and the click.
    StartCalculatorHere();
    m_keypad->UpdateTooltips(m_keyMap);
    m_click.SetBackend(MakeSystemClickBackend());
    SetKeyClick(m_windowSettings.keyClick);

    // 8. Menus and the commands' handlers.
    m_fileCommands = new CFileCommands(*this);
    m_clipboard = new CClipboardCommands(*this);
    m_options = new COptionCommands(*this);
    m_views = std::make_unique<CAuxViews>(*this, m_store);
    m_views->InstallCommands(*m_commands);
    connect(m_watch, &CSessionWatch::stateChanged, m_views.get(), &CAuxViews::RequestRefresh);
    InstallWindowCommands();
    BuildMenus();

    // 9, 10. Title bar and menu, which also place and show the window at
    // the zoom remembered (as far as the screen allows).
    if (m_windowSettings.noCaption) setWindowFlag(Qt::FramelessWindowHint, true);
    if (m_windowSettings.keepOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const bool menuHidden = m_windowSettings.hideMenu || m_windowSettings.noCaption;
    menuBar()->setVisible(!menuHidden);
    m_zoom->Choose(m_windowSettings.zoomPercent);
    // The face is drawn while the window is made and shown.
    m_face->DrawAhead();
    ApplyMenu(menuHidden);
    // On a smaller screen the zoom may fit no longer. (It does not grow
    // back by itself on a larger one: a window that changed size whenever
    // its middle crossed a screen's edge would fight the hand moving it.)
    if (QWindow* native = windowHandle())
        connect(native, &QWindow::screenChanged, this, [this] {
            if (m_zoom->Percent() > m_zoom->MaxPercent()) m_zoom->Refresh();
        });

    // 11. A file named on the command line.
    m_fileCommands->OpenStartFile(m_startFile);

    // 12. "Always On" switches the calculator on.
    m_session.Post([](CCalcSession& turn) { SwitchOnAtStart(turn.State(), false); });

    UpdatePowerHint();

    // 13. To the front; the views that were open at the last exit come
    // back once the window has finished starting.
    raise();
    activateWindow();
    m_face->setFocus();
    if (m_windowSettings.restoreWindows) m_views->RestoreAtStart(m_windowSettings.viewsOpen);

    // A settings file the user made read-only is kept as it is: say so once.
    if (m_store && m_store->IsWriteProtected()) {
        const StorageResult problem = m_store->WriteProblem();
        QTimer::singleShot(0, this, [this, problem] {
            Prompts().Warning(this, TranslateCoreText(problem) + QLatin1Char('\n') +
                                        QCoreApplication::translate(
                                            "Vexlo", "Vexlo will not save its settings and memory there."));
        });
    }
}

CVexloDlg::~CVexloDlg() {
    m_closing = true;
    // The calculator stops first (a run ends, the session's thread and the
    // timers stop): nothing reaches the window's parts after this.
    if (!m_closed) m_session.Close();
    delete m_watch;
    m_watch = nullptr;
    // The views close, each saving its placement while the face they are
    // placed against exists.
    m_views.reset();
    // The face, the LCD and the keys go.
    delete takeCentralWidget();
    m_face = nullptr;
    m_viewport = nullptr;
}

void CVexloDlg::StartCalculatorHere() {
    // The calculator's own start-up, as vexlo-cli has it too; the key map
    // and the window's place are the window's.
    m_session.Post([this](CCalcSession& turn) { StartCalculator(turn.State(), m_store, m_windowSettings); });
    m_session.SetRunSpeed(RunSpeed{m_windowSettings.fastExecution, true});
    if (m_store) m_keyMap = LoadKeyMap(*m_store);
    if (m_store && m_windowSettings.placement) {
        const vexlo::WindowRect& r = *m_windowSettings.placement;
        m_windowRect = QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    }
}

CBmpBtn* CVexloDlg::Button(int keyIndex) const { return m_keypad ? m_keypad->Button(keyIndex) : nullptr; }

void CVexloDlg::UpdatePowerHint() {
    const bool on = m_session.Read([](const CalcState& s) { return s.m_on; });
    m_viewport->ShowSwitchedOff(!on);
    // Once on, the first start's hint is gone for good.
    if (on) m_windowSettings.switchedOnBefore = true;
    const bool firstStart = !on && !m_windowSettings.switchedOnBefore;
    if (firstStart) m_firstStartHint->SetText(FirstStartText(m_keyMap));
    m_firstStartHint->setVisible(firstStart);
}

bool CVexloDlg::IsOperable() const {
    return m_session.Read([](const CalcState& s) { return s.m_on && !s.m_program.m_running; });
}

// ------------------------------------------------------------------ keys

bool CVexloDlg::HandleKeyMessage(const PcKeyMessage& key) { return m_keyboard->Handle(key); }

bool CVexloDlg::HandleKeyMessage(int virtualKey, Qt::KeyboardModifiers modifiers, bool down, bool autoRepeat) {
    return m_keyboard->Handle(PcKeyFromVirtualKey(virtualKey, modifiers, down, autoRepeat));
}

void CVexloDlg::ReleaseAllKeys() { m_keyboard->ReleaseAll(); }

bool CVexloDlg::SetKeyClick(bool on) {
    m_windowSettings.keyClick = m_click.Set(on);
    return m_windowSettings.keyClick;
}

void CVexloDlg::SetClickBackend(std::shared_ptr<IClickBackend> backend) {
    m_click.SetBackend(std::move(backend));
    m_windowSettings.keyClick = m_click.IsOn();
}

// ----------------------------------------------------------------- close

void CVexloDlg::closeEvent(QCloseEvent* event) {
    if (!m_closed) {
        SaveOnClose(/*canAsk=*/true);
        // The views go with the window, each saving its placement.
        if (m_views) m_views->CloseAll();
    }
    event->accept();
}

WindowSettings CVexloDlg::CurrentWindowSettings() {
    if (!isMinimized()) m_windowRect = frameGeometry();
    m_windowSettings.placement = vexlo::WindowRect{m_windowRect.left(), m_windowRect.top(), m_windowRect.right() + 1,
                                                   m_windowRect.bottom() + 1};
    m_windowSettings.windowEnd = m_session.WindowEnd();
    m_windowSettings.viewsOpen = ViewsOpenBits(OpenViews());
    m_windowSettings.zoomPercent = m_zoom->Choice();
    return m_windowSettings;
}

void CVexloDlg::SaveBeforeExit() {
    if (m_closed) return;
    SaveOnClose(/*canAsk=*/false);
}

void CVexloDlg::SaveOnClose(bool canAsk) {
    // The calculator closes: a run ends after the line it is on, program
    // mode is left, the session's thread and timers stop. Then the memory
    // and the window's settings go back to the store.
    m_closing = true;
    m_clipboard->StopPaste();
    m_closed = true;
    const WindowSettings settings = CurrentWindowSettings();
    m_session.Close();
    if (!m_store) return;
    // A write-protected file was told at the start and is left as it is.
    while (!CloseCalculator(m_session.State(), *m_store, settings) && !m_store->IsWriteProtected()) {
        const std::string problem = m_store->WriteProblem().UserText();
        std::fprintf(stderr, "vexlo: the calculator's memory was not saved: %s\n", problem.c_str());
        // Nobody to ask (the display has gone): the message above is all.
        if (!canAsk) return;
        // The work typed since the start is not lost without the user's word.
        const QString text =
            QCoreApplication::translate("Vexlo", "The calculator's memory could not be saved.") + QLatin1Char('\n') +
            TranslateCoreText(m_store->WriteProblem()) + QStringLiteral("\n\n") +
            QCoreApplication::translate("Vexlo",
                                        "Try again (after making room), save the calculator's state in a file "
                                        "elsewhere, or quit without saving?");
        const int choice = Prompts().Choose(this, text,
                                            {QCoreApplication::translate("Vexlo", "&Retry"),
                                             QCoreApplication::translate("Vexlo", "&Save the State Elsewhere..."),
                                             QCoreApplication::translate("Vexlo", "&Quit Without Saving")});
        if (choice == 0) continue;
        if (choice == 1 && SaveStateElsewhere()) return;
        if (choice == 1) continue;   // cancelled or failed: ask again
        return;
    }
}

bool CVexloDlg::SaveStateElsewhere() {
    FileDialogRequest request{QCoreApplication::translate("FileCommands", "Export Vexlo State"),
                              QString::fromStdString(m_windowSettings.statesFolder),
                              {QCoreApplication::translate("FileCommands", "Vexlo State (*.state)")}, 0,
                              QStringLiteral("state")};
    const FileDialogAnswer answer = Prompts().SaveFile(this, request);
    if (answer.path.isEmpty()) return false;
    const StorageResult result =
        ExportStateFile(m_session.State(), std::filesystem::path(answer.path.toStdString()), m_session.WindowEnd());
    if (!result) Prompts().Warning(this, TranslateCoreText(result));
    return static_cast<bool>(result);
}

// ------------------------------------------------------------ hand-over

void CVexloDlg::ShowFromOutside(const QString& file, std::function<void(const QString&)> done) {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    auto finish = [this, done](const QString& problem) {
        if (!problem.isEmpty()) WarnFromOutside(problem);
        if (done) done(problem);
    };
    // A file that is not there is said so, as File > Load Program says it.
    if (!file.isEmpty() && !QFileInfo(file).isFile()) {
        finish(TranslateCoreText(FileErrorText(file.toStdString(), ENOENT)));
        return;
    }
    if (m_session.IsRunning()) {
        finish({});
        return;
    }
    m_fileCommands->OpenStartFile(file, finish);
}

void CVexloDlg::WarnFromOutside(const QString& problem) {
    m_outsideProblems.append(problem);
    if (m_outsideWarningShown) return;
    // Shown once the hand-over has been answered; the box's own event loop
    // gathers whatever comes meanwhile for the next box.
    QMetaObject::invokeMethod(
        this,
        [this] {
            while (!m_outsideProblems.isEmpty() && !m_outsideWarningShown) {
                const QString text = m_outsideProblems.join(QLatin1Char('\n'));
                m_outsideProblems.clear();
                m_outsideWarningShown = true;
                Prompts().Warning(this, text);
                m_outsideWarningShown = false;
            }
        },
        Qt::QueuedConnection);
}

}  // namespace vexlo

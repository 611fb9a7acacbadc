// The main window: start-up in the calculator's order, the host seam the
// engine talks to, the keypad's commands and the close sequence.
#include "ui/vexlo_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "display/schedule_thread.h"
#include "session/lifecycle.h"
#include "storage/settings_store.h"
#include "storage/view_placement.h"
#include "ui/accessibility.h"
#include "ui/aux_views.h"
#include "ui/click_player.h"
#include "ui/face_painter.h"
#include "ui/face_widget.h"
#include "ui/first_start_hint.h"
#include "ui/key_layout.h"
#include "ui/paste_typer.h"
#include "ui/viewport.h"
#include "ui/window_placement.h"

namespace vexlo {

namespace {

// How long the close waits, in rounds of the runner's own limit, for a
// program run to end before the window's parts go away.
constexpr int kRunEndWaitMs = 3000;
constexpr int kRunEndRounds = 3;

}  // namespace

CVexloDlg::CVexloDlg(CScheduleThread* timers, CSettingsStore* store, DocumentPaths docs, QString startFile,
                     QWidget* parent)
    : QMainWindow(parent),
      m_timers(timers),
      m_store(store),
      m_docs(std::move(docs)),
      m_startFile(std::move(startFile)),
      m_trackedTimers(timers ? std::make_unique<CTrackedTimers>(*timers) : nullptr),
      m_state(this),
      m_lcd(m_state, m_trackedTimers.get(), *this),
      m_keyMap(FactoryKeyMap()) {
    for (auto& held : m_keyHeld) held = false;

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

    // 3. The LCD over the display glass.
    m_viewport = new CViewport(m_face);
    m_viewport->move(kLcdLeft, kLcdTop);
    m_viewport->SetPointCharSource([this] { return m_state.m_pointChar; });
    m_viewport->Attach(&m_lcd);
    // The LCD holds the keyboard focus for the face: keys typed there are
    // the calculator's, and a screen reader reads the display.
    m_face->setFocusProxy(m_viewport);
    m_viewport->installEventFilter(this);
    // Every change of the display may be the calculator switching on or off.
    m_viewport->SetRepaintHook([this] { UpdatePowerHint(); });

    // 4. Program memory starts empty (a fresh state is all zero).
    // 5. The keypad, and the hint that shows a new user the way on.
    BuildKeypad();
    m_firstStartHint = new CFirstStartHint(m_face);

    // 6. The default folders of the file dialogs.
    m_windowSettings.programsFolder = DefaultProgramsFolder();
    m_windowSettings.statesFolder = DefaultStatesFolder();
    m_windowSettings.webSite = VEXLO_HOMEPAGE_URL;

    // 7. Settings and continuous memory, the memory division, the key map,
    //    the word mask.
    LoadStoredSettings();
    ApplyKeyboardSettings();

    // 8. Menus.
    BuildMenus();
    InstallClipboardCommands();
    InstallOptionCommands();

    // 9, 10. Title bar and menu, which also place and show the window at
    // the zoom remembered (as far as the screen allows).
    if (m_state.m_noCaption) setWindowFlag(Qt::FramelessWindowHint, true);
    if (m_state.m_keepOnTop) setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const bool menuHidden = m_state.m_hideMenu || m_state.m_noCaption;
    menuBar()->setVisible(!menuHidden);
    m_zoomChoice = m_windowSettings.zoomPercent;
    RefreshLook();
    ApplyMenu(menuHidden);
    // On a smaller screen the zoom may fit no longer. (It does not grow
    // back by itself on a larger one: a window that changed size whenever
    // its middle crossed a screen's edge would fight the hand moving it.)
    if (QWindow* native = windowHandle())
        connect(native, &QWindow::screenChanged, this, [this] {
            if (ZoomPercent() > MaxZoomPercent()) RefreshLook();
        });

    // 11. A file named on the command line.
    OpenStartFile(m_startFile);

    // 12. "Always On" switches the calculator on.
    SwitchOnAtStart(m_state, false);

    UpdatePowerHint();

    // 13. To the front.
    raise();
    activateWindow();
    m_face->setFocus();

    // A settings file the user made read-only is kept as it is: say so once.
    if (m_store && m_store->IsWriteProtected()) {
        const StorageResult problem = m_store->WriteProblem();
        QTimer::singleShot(0, this, [this, problem] {
            Prompts().Warning(this, QString::fromStdString(problem.UserText()) +
                                        QStringLiteral("\nVexlo will not save its settings and memory there."));
        });
    }
}

CVexloDlg::~CVexloDlg() {
    m_closing = true;
    if (!m_closed) m_state.Shutdown();
    // The runner may still be on its way out (it ends after the line it is
    // on); it must be gone before the LCD model it reports to.
    for (int round = 0; round < kRunEndRounds; ++round)
        if (m_state.WaitForRunEnd(kRunEndWaitMs)) break;
    // No timer callback may reach the LCD model once it is gone.
    if (m_timers) m_timers->Stop();
    // Nothing asks the views for refreshes any more: they close, each
    // saving its placement while the face they are placed against exists.
    m_views.reset();
    // The face, the LCD and the keys go while the state they show is
    // still here.
    delete takeCentralWidget();
    m_face = nullptr;
    m_viewport = nullptr;
    m_buttons.fill(nullptr);
}

void CVexloDlg::BuildKeypad() {
    for (const KeyFace& face : kKeyFaces) {
        auto* button = new CBmpBtn(face, *this, m_face);
        button->installEventFilter(this);
        m_buttons[face.keyIndex] = button;
    }
}

void CVexloDlg::LoadStoredSettings() {
    // The calculator's own start-up, as vexlo-cli has it too; the key map
    // and the window's place are the window's.
    StartCalculator(m_state, m_store, m_windowSettings);
    if (m_store) m_keyMap = LoadKeyMap(*m_store);
    if (m_store && m_windowSettings.placement) {
        const vexlo::WindowRect& r = *m_windowSettings.placement;
        m_windowRect = QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
    }
}

int CVexloDlg::DisplayWindowEnd() const { return m_lcd.Copy().windowEnd; }

CBmpBtn* CVexloDlg::Button(int keyIndex) const {
    return keyIndex >= 0 && keyIndex < kKeyCount ? m_buttons[keyIndex] : nullptr;
}

void CVexloDlg::SetPrompts(IUserPrompts* prompts) { m_prompts = prompts; }

void CVexloDlg::UpdatePowerHint() {
    bool on = false;
    {
        std::lock_guard lock(m_state.m_lock);
        on = m_state.m_on;
    }
    m_viewport->ShowSwitchedOff(!on);
    // Once on, the first start's hint is gone for good.
    if (on) m_windowSettings.switchedOnBefore = true;
    const bool firstStart = !on && !m_windowSettings.switchedOnBefore;
    if (firstStart) m_firstStartHint->SetText(FirstStartText(m_keyMap));
    m_firstStartHint->setVisible(firstStart);
}

bool CVexloDlg::IsOperable() const {
    std::lock_guard lock(m_state.m_lock);
    return m_state.m_on && !m_state.m_program.m_running;
}

// ------------------------------------------------------------------ host

void CVexloDlg::Update(DisplayUpdate kind) { m_lcd.Update(kind); }
void CVexloDlg::SetWindow(int n) { m_lcd.SetWindow(n); }
void CVexloDlg::ScrollWindow(int delta) { m_lcd.ScrollWindow(delta); }
void CVexloDlg::StartBlanking() { m_lcd.StartBlanking(); }
void CVexloDlg::Schedule(int timerId, int periodMs) { m_lcd.Schedule(timerId, periodMs); }

bool CVexloDlg::IsKeyDown(int keyIndex) {
    return keyIndex >= 0 && keyIndex < kKeyCount && m_keyHeld[keyIndex].load();
}

void CVexloDlg::RefreshViews(unsigned views, int selectRegister, int selectLine) {
    emit viewsRefreshRequested(views, selectRegister, selectLine);
}

void CVexloDlg::Repaint() { m_viewport->RequestRepaint(); }

// The runner performs the lines itself; a closing window ends the run.
bool CVexloDlg::RunLineExecuted(int, int) { return !m_closing; }

void CVexloDlg::PostCommand(int command) {
    QMetaObject::invokeMethod(
        this,
        [this, command] {
            std::lock_guard lock(m_state.m_lock);
            m_state.OwnerCommand(command);
        },
        Qt::QueuedConnection);
}

void CVexloDlg::RunStateChanged(bool running) { m_runInterrupt = running; }

// ---------------------------------------------------------------- keypad

void CVexloDlg::KeyActivated(int controlId) {
    const KeyFace* face = KeyFaceOfId(controlId);
    if (!face) return;
    bool on = false;
    {
        std::lock_guard lock(m_state.m_lock);
        m_state.PerformKey(face->keyIndex);
        on = m_state.m_on;
    }
    // Switched on for the first time: the first start's hint goes at once,
    // not only with the next repaint.
    if (on && !m_windowSettings.switchedOnBefore) UpdatePowerHint();
}

bool CVexloDlg::InterruptRun() {
    // A key pressed while a long paste is being typed only stops the paste.
    if (IsPasting() && !m_pasteTyper->IsPressing()) {
        m_pasteTyper->Stop();
        return true;
    }
    if (!m_runInterrupt) return false;
    m_state.RequestStop();
    return true;
}

void CVexloDlg::KeyHeldChanged(int keyIndex, bool held) {
    if (keyIndex >= 0 && keyIndex < kKeyCount) m_keyHeld[keyIndex] = held;
}

void CVexloDlg::ReleaseAllKeys() {
    m_pendingReleases.clear();
    for (const auto& [physicalKey, held] : m_keyboardKeys)
        if (CBmpBtn* b = held.pressedButton ? Button(held.keyIndex) : nullptr) b->KeyboardPress(false);
    m_keyboardKeys.clear();
    for (CBmpBtn* b : m_buttons) b->CancelMode();
}

// ----------------------------------------------------------------- close

void CVexloDlg::closeEvent(QCloseEvent* event) {
    if (!m_closed) {
        SaveOnClose();
        // The views go with the window, each saving its placement.
        if (m_views) m_views->CloseAll();
    }
    event->accept();
}

void CVexloDlg::FillWindowSettings() {
    if (!isMinimized()) m_windowRect = frameGeometry();
    m_windowSettings.placement = vexlo::WindowRect{m_windowRect.left(), m_windowRect.top(), m_windowRect.right() + 1,
                                            m_windowRect.bottom() + 1};
    m_windowSettings.windowEnd = DisplayWindowEnd();
    m_windowSettings.viewsOpen = ViewsOpenBits(OpenViews());
    m_windowSettings.zoomPercent = m_zoomChoice;
}

StorageResult CVexloDlg::SaveMemoryNow() {
    if (!m_store) return StorageResult::Success();
    FillWindowSettings();
    if (SaveSettings(m_state, *m_store, m_windowSettings)) return StorageResult::Success();
    return m_store->WriteProblem();
}

void CVexloDlg::SaveBeforeExit() {
    if (m_closed) return;
    SaveOnClose();
}

void CVexloDlg::SaveOnClose() {
    // The runner ends after the line it is on; the close itself (stop the
    // run, leave program mode, save) is the calculator's.
    m_closing = true;
    if (m_pasteTyper) m_pasteTyper->Stop();
    m_closed = true;
    FillWindowSettings();
    if (!m_store) {
        m_state.Shutdown();
        return;
    }
    // A failed save is no reason to keep the window; it is told on
    // standard error (a write-protected file was told at the start).
    if (!CloseCalculator(m_state, *m_store, m_windowSettings) && !m_store->IsWriteProtected())
        qWarning("vexlo: the calculator's memory was not saved: %s", m_store->WriteProblem().UserText().c_str());
}

// ------------------------------------------------------------ live link

void CVexloDlg::TapKey(int keyIndex) {
    CBmpBtn* button = Button(keyIndex);
    if (!button) return;
    // A key the user holds down is pressed once more, as a click would.
    if (button->IsPressed()) {
        KeyActivated(button->ControlId());
        return;
    }
    button->KeyboardPress(true);
    button->KeyboardPress(false);
}

bool CVexloDlg::TimersIdle(bool withTimedDisplays) const {
    if (!m_trackedTimers) return true;
    constexpr std::chrono::milliseconds kNoWait{0};
    if (withTimedDisplays)
        return m_trackedTimers->WaitUntilIdle({kTimerTimedDisplay, kTimerBackStepHeld, kTimerStepHeld}, kNoWait);
    return m_trackedTimers->WaitUntilIdle({kTimerBackStepHeld, kTimerStepHeld}, kNoWait);
}

void CVexloDlg::ShowFromOutside(const QString& file) {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    bool running = false;
    {
        std::lock_guard lock(m_state.m_lock);
        running = m_state.m_program.m_running || m_state.m_program.m_eventExists;
    }
    if (!running) OpenStartFile(file);
}

}  // namespace vexlo

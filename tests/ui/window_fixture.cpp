#include "window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include "engine/key_tokens.h"
#include "ui/face_widget.h"

namespace vexlo::testing {

// Records the request and pushes false into saves, so requests and saves stay index-aligned. With
// no queued answer it returns a value-initialised FileDialogAnswer.
FileDialogAnswer CFakePrompts::OpenFile(QWidget*, const FileDialogRequest& request) {
    requests.push_back(request);
    saves.push_back(false);
    if (answers.empty()) return {};
    FileDialogAnswer a = answers.front();
    answers.pop_front();
    return a;
}

// Same as OpenFile but marks the entry as a save. Both share one answers queue, so a test queues
// answers in the order the dialogs are asked for.
FileDialogAnswer CFakePrompts::SaveFile(QWidget*, const FileDialogRequest& request) {
    requests.push_back(request);
    saves.push_back(true);
    if (answers.empty()) return {};
    FileDialogAnswer a = answers.front();
    answers.pop_front();
    return a;
}

namespace {

// Each voice "plays" for a set time, on the player thread's event loop.
class CFakeClickOutput final : public IClickOutput {
public:
    CFakeClickOutput(std::shared_ptr<FakeSoundLog> log, int clickMs, bool failPlay, std::function<void(int)> finished)
        : m_log(std::move(log)), m_clickMs(clickMs), m_failPlay(failPlay), m_finished(std::move(finished)) {}
    // Takes this output's still-running voices off the shared playing count, so the log stays
    // right when the output is destroyed before its timers fire. Those timers are bound to
    // m_context, which dies with the output, so their callbacks then never run.
    ~CFakeClickOutput() override {
        m_log->playing -= m_playing;
        ++m_log->closed;
    }
    bool Play(int voice) override {
        // A failing device starts nothing and logs nothing, not even a start.
        if (m_failPlay) return false;
        const int now = ++m_log->playing;
        ++m_playing;
        int most = m_log->mostPlaying;
        // Lock-free maximum: on failure compare_exchange_weak reloads most, so the loop ends once
        // mostPlaying is at least now. With mostPlaying 2 and now 3 it stores 3; with now 2 the
        // loop never runs.
        while (now > most && !m_log->mostPlaying.compare_exchange_weak(most, now)) {
        }
        // Snapshots finished at the third start, so a test can tell whether the first clicks had
        // ended before the third began; 0 means none had.
        if (++m_log->started == 3) m_log->finishedWhenThirdStarted = m_log->finished.load();
        // The call runs on the thread m_context belongs to, which is the thread that created this
        // output. It is dropped if the output is destroyed first.
        QTimer::singleShot(m_clickMs, Qt::PreciseTimer, &m_context, [this, voice] {
            --m_log->playing;
            --m_playing;
            ++m_log->finished;
            // Tells the player this voice has ended, through the callback given to Open.
            m_finished(voice);
        });
        return true;
    }

private:
    std::shared_ptr<FakeSoundLog> m_log;
    int m_clickMs;
    bool m_failPlay;
    std::function<void(int)> m_finished;
    int m_playing = 0;
    QObject m_context;   // the voices' timers go with the device
};

}  // namespace

// Every output made here shares the backend's one log, so the counts add up across devices opened
// again.
std::unique_ptr<IClickOutput> CFakeClickBackend::Open(const WaveSound& sound, std::function<void(int)> finished) {
    ++log->opened;
    log->soundMs = sound.DurationMs();
    return std::make_unique<CFakeClickOutput>(log, m_clickMs, m_failPlay, std::move(finished));
}

// Answers are used in the order queued. With none left, the test fails but goes on as if the
// answer were No.
bool CFakePrompts::Question(QWidget*, const QString& text) {
    questions.push_back(text);
    if (questionAnswers.empty()) {
        ADD_FAILURE() << "unexpected question: \"" << text.toStdString() << "\"";
        return false;
    }
    const bool yes = questionAnswers.front();
    questionAnswers.pop_front();
    return yes;
}

// An unexpected choice falls back to the last button's index, for example 2 for three buttons; an
// empty list gives -1.
int CFakePrompts::Choose(QWidget*, const QString& text, const QStringList& buttons) {
    choices.push_back(text);
    if (choiceAnswers.empty()) {
        ADD_FAILURE() << "unexpected choice: \"" << text.toStdString() << "\"";
        return static_cast<int>(buttons.size()) - 1;
    }
    const int chosen = choiceAnswers.front();
    choiceAnswers.pop_front();
    return chosen;
}

// Polls every 50 ms. Timer events still fire inside the nested event loop a modal exec runs, so
// the check also reaches dialogs that block.
CModalWatchdog::CModalWatchdog() {
    m_timer.setInterval(50);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Check(); });
    m_timer.start();
}

// Expectations are matched first in, first out, one per modal dialog.
void CModalWatchdog::Expect(const char* className, std::function<void(QDialog&)> answer) {
    m_expected.push_back(Expected{className, std::move(answer)});
}

void CModalWatchdog::Check() {
    QWidget* modal = QApplication::activeModalWidget();
    // Skips the dialog whose answer is queued or running, so a dialog is answered once and is not
    // failed while it is being answered.
    if (!modal || modal == m_answering) return;
    auto* expectedDialog = qobject_cast<QDialog*>(modal);
    // Only the front expectation is tried: if an expected dialog of another class arrives first,
    // it fails the test.
    if (expectedDialog && !m_expected.empty() &&
        m_expected.front().className == modal->metaObject()->className()) {
        // The expectation is moved into a shared_ptr so that the queued lambda, which has to be
        // copyable, can own the answer function.
        auto expected = std::make_shared<Expected>(std::move(m_expected.front()));
        m_expected.pop_front();
        // The answer runs after this check, from the event loop of the
        // dialog: it may run event loops of its own (a click, a wait, a
        // dialog it opens, which this watchdog then watches in turn).
        QWidget* const outer = m_answering;
        // Marked before returning so the next ticks skip it. outer holds the dialog answered
        // before this one and is restored when this answer ends, so nested dialogs unwind in
        // order.
        m_answering = expectedDialog;
        // The QPointer becomes null if the dialog is deleted before the queued call runs, and the
        // answer is then skipped.
        QPointer<QDialog> dialog = expectedDialog;
        QMetaObject::invokeMethod(
            this,
            [this, expected, dialog, outer] {
                if (dialog) expected->answer(*dialog);
                m_answering = outer;
                // An answer that left the dialog open closes it as Cancel would.
                if (dialog && dialog->isVisible()) {
                    ADD_FAILURE() << "the answer left \"" << dialog->windowTitle().toStdString() << "\" open";
                    dialog->reject();
                }
            },
            Qt::QueuedConnection);
        return;
    }
    // Anything else fails the test and is closed so its nested loop returns: a modal that is not a
    // dialog, a dialog nobody expected, or one that came out of order.
    ADD_FAILURE() << "unexpected modal dialog: \"" << modal->windowTitle().toStdString() << "\" ("
                  << modal->metaObject()->className() << ")";
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

// If the temporary directory could not be made, the test stops here, before any settings path is
// used.
void WindowTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    m_watchdog = std::make_unique<CModalWatchdog>();
}

void WindowTest::TearDown() {
    // Destroys the objects in the reverse of Open's order: the window before the session it was
    // given, and the session before the timer service its config points to.
    m_window.reset();
    m_session.reset();
    m_store.reset();
    m_timers.reset();
    // A last check catches a dialog still showing at teardown, before the pending expectations are
    // counted.
    m_watchdog->Check();
    EXPECT_EQ(m_watchdog->Pending(), 0) << "an expected dialog never showed";
    EXPECT_TRUE(m_prompts.questionAnswers.empty()) << "an answered question was never asked";
    m_watchdog.reset();
}

CVexloDlg& WindowTest::Open(const QString& startFile) {
    // The timer service comes first because the session config keeps a raw pointer to it. The
    // store must outlive the window, which is given its address.
    m_timers = std::make_unique<CScheduleThread>();
    m_timers->Start();
    m_store = std::make_unique<CSettingsStore>(SettingsPath().toStdString());
    SessionConfig config;
    config.timers = m_timers.get();
    m_session = std::make_unique<CCalcSession>(config);
    m_window = std::make_unique<CVexloDlg>(*m_session, m_store.get(), m_docs, startFile);
    m_window->SetPrompts(&m_prompts);
    m_window->SetClickBackend(m_clickDevice);
    return *m_window;
}

// Uses a store of its own on the same file and flushes it. Tests call this before Open, so the
// window reads the values when it starts.
void WindowTest::WriteOptions(const std::function<void(CSettingsKey&)>& write) {
    CSettingsStore store(SettingsPath().toStdString());
    CSettingsKey key(store);
    key.Open(kSettingsRoot, SettingsAccess::kReadWrite);
    key.Enter("Options");
    write(key);
    EXPECT_TRUE(store.Flush());
}

void WindowTest::StorePlacement(const QRect& r) {
    CSettingsStore store(SettingsPath().toStdString());
    CSettingsKey key(store);
    key.Open(kSettingsRoot, SettingsAccess::kReadWrite);
    key.Enter("View");
    // Stored as left, top, right, bottom, with right and bottom exclusive. QRect's right() is left
    // + width - 1, so QRect(40, 30, 565, 420) is written as {40, 30, 605, 450}.
    const int32_t rect[4] = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    key.WriteBytes("Placement", reinterpret_cast<const uint8_t*>(rect), sizeof rect);
}

void WindowTest::Settle() {
    // Waits for the session's work first, then runs the event loop twice so that events posted
    // while the first round is handled are handled too.
    ASSERT_TRUE(m_session->WaitIdle());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void WindowTest::CloseWindow() {
    ASSERT_TRUE(m_window);
    m_window->close();
}

CVexloDlg& WindowTest::Reopen() {
    // Closing a visible window runs its close sequence before everything is destroyed and built
    // again on the same settings file.
    if (m_window && m_window->isVisible()) m_window->close();
    m_window.reset();
    m_session.reset();
    m_store.reset();
    m_timers.reset();
    return Open();
}

void WindowTest::SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                           Qt::MouseButtons buttons) {
    // The global position is mapped from the widget's own position, so a handler that reads either
    // one gets the same point.
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void WindowTest::Click(int keyIndex) {
    CBmpBtn* key = Key(keyIndex);
    ASSERT_NE(key, nullptr);
    // Press and release both land on the key's own centre, in the key's coordinates.
    const QPoint centre = key->rect().center();
    SendMouse(key, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    SendMouse(key, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

void WindowTest::ClickKeys(std::string_view tokens) {
    std::vector<int> keys;
    KeyTokenError error;
    // A bad token fails the test before any key is clicked and reports that token.
    ASSERT_TRUE(ParseKeyTokens(tokens, keys, &error)) << "bad key token " << error.token;
    for (int k : keys) Click(k);
}

void WindowTest::SendKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    QKeyEvent event(type, qtKey, modifiers, QString(), autoRepeat);
    // Sent straight to the face widget, with no focus lookup and no shortcut handling;
    // SendSystemKey takes the window system's route instead.
    QApplication::sendEvent(m_window->Face(), &event);
}

void WindowTest::Change(const std::function<void(CalcState&)>& change) {
    // The change runs as a posted session job under the state lock, then Settle waits for it and
    // for the observers.
    m_session->Post([change](CCalcSession& turn) { turn.Locked(change); });
    Settle();
}

void WindowTest::TypeKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    SendKey(QEvent::KeyPress, qtKey, modifiers);
    SendKey(QEvent::KeyRelease, qtKey, modifiers);
}

void WindowTest::SendSystemKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text,
                               quint32 scanCode, unsigned long timestamp, bool autoRepeat) {
    QWidget* target = nullptr;
    // An open popup, such as a menu, gets the key before the focused widget does.
    if (QWidget* popup = QApplication::activePopupWidget())
        target = popup->focusWidget() ? popup->focusWidget() : popup;
    else
        target = QApplication::focusWidget();
    // Off screen the window may not be active: its own focus widget then.
    if (!target) target = m_window->focusWidget() ? m_window->focusWidget() : m_window.get();
    // Only presses go through the shortcut override first. If a shortcut takes the key, delivery
    // ends and the widget never sees it.
    if (type == QEvent::KeyPress &&
        qt_sendShortcutOverrideEvent(target, timestamp, qtKey, modifiers, text, autoRepeat))
        return;
    QKeyEvent event(type, qtKey, modifiers, scanCode, 0, 0, text, autoRepeat);
    event.setTimestamp(timestamp);
    // Marked spontaneous so that receivers treat it as coming from the window system rather than
    // from the application.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(target, &event);
}

void WindowTest::Activate() {
    m_window->activateWindow();
    // Both asks for activation and forces it, then waits until Qt reports the window active and
    // gives the face the focus.
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    m_window->Face()->setFocus();
}

bool WindowTest::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

}  // namespace vexlo::testing

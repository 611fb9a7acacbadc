#include "window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include "engine/key_tokens.h"
#include "ui/face_widget.h"

namespace vexlo::testing {

FileDialogAnswer CFakePrompts::OpenFile(QWidget*, const FileDialogRequest& request) {
    requests.push_back(request);
    saves.push_back(false);
    if (answers.empty()) return {};
    FileDialogAnswer a = answers.front();
    answers.pop_front();
    return a;
}

FileDialogAnswer CFakePrompts::SaveFile(QWidget*, const FileDialogRequest& request) {
    requests.push_back(request);
    saves.push_back(true);
    if (answers.empty()) return {};
    FileDialogAnswer a = answers.front();
    answers.pop_front();
    return a;
}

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

CModalWatchdog::CModalWatchdog() {
    m_timer.setInterval(50);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Check(); });
    m_timer.start();
}

void CModalWatchdog::Expect(const char* className, std::function<void(QDialog&)> answer) {
    m_expected.push_back(Expected{className, std::move(answer)});
}

void CModalWatchdog::Check() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || m_answering) return;
    auto* expectedDialog = qobject_cast<QDialog*>(modal);
    if (expectedDialog && !m_expected.empty() &&
        m_expected.front().className == modal->metaObject()->className()) {
        const Expected expected = std::move(m_expected.front());
        m_expected.pop_front();
        // The answer may run an event loop of its own (a click, a wait).
        m_answering = true;
        expected.answer(*expectedDialog);
        m_answering = false;
        // An answer that left the dialog open closes it as Cancel would.
        if (expectedDialog->isVisible()) {
            ADD_FAILURE() << "the answer left \"" << modal->windowTitle().toStdString() << "\" open";
            expectedDialog->reject();
        }
        return;
    }
    ADD_FAILURE() << "unexpected modal dialog: \"" << modal->windowTitle().toStdString() << "\" ("
                  << modal->metaObject()->className() << ")";
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

void WindowTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    m_watchdog = std::make_unique<CModalWatchdog>();
}

void WindowTest::TearDown() {
    m_window.reset();
    m_store.reset();
    m_timers.reset();
    m_watchdog->Check();
    EXPECT_EQ(m_watchdog->Pending(), 0) << "an expected dialog never showed";
    EXPECT_TRUE(m_prompts.questionAnswers.empty()) << "an answered question was never asked";
    m_watchdog.reset();
}

CVexloDlg& WindowTest::Open(const QString& startFile) {
    m_timers = std::make_unique<CScheduleThread>();
    m_timers->Start();
    m_store = std::make_unique<CSettingsStore>(SettingsPath().toStdString());
    m_window = std::make_unique<CVexloDlg>(m_timers.get(), m_store.get(), m_docs, startFile);
    m_window->SetPrompts(&m_prompts);
    return *m_window;
}

void WindowTest::WriteOptions(const std::function<void(CSettingsKey&)>& write) {
    CSettingsStore store(SettingsPath().toStdString());
    CSettingsKey key(store);
    key.Open(kSettingsRoot, SettingsAccess::kReadWrite);
    key.Enter("Options");
    write(key);
    EXPECT_TRUE(store.Flush());
}

void WindowTest::CloseWindow() {
    ASSERT_TRUE(m_window);
    m_window->close();
}

CVexloDlg& WindowTest::Reopen() {
    if (m_window && m_window->isVisible()) m_window->close();
    m_window.reset();
    m_store.reset();
    m_timers.reset();
    return Open();
}

void WindowTest::SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                           Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void WindowTest::Click(int keyIndex) {
    CBmpBtn* key = Key(keyIndex);
    ASSERT_NE(key, nullptr);
    const QPoint centre = key->rect().center();
    SendMouse(key, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    SendMouse(key, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

void WindowTest::ClickKeys(std::string_view tokens) {
    std::vector<int> keys;
    KeyTokenError error;
    ASSERT_TRUE(ParseKeyTokens(tokens, keys, &error)) << "bad key token " << error.token;
    for (int k : keys) Click(k);
}

void WindowTest::SendKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, bool autoRepeat) {
    QKeyEvent event(type, qtKey, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(m_window->Face(), &event);
}

void WindowTest::TypeKey(int qtKey, Qt::KeyboardModifiers modifiers) {
    SendKey(QEvent::KeyPress, qtKey, modifiers);
    SendKey(QEvent::KeyRelease, qtKey, modifiers);
}

bool WindowTest::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

}  // namespace vexlo::testing

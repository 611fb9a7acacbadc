// The fixture of the widget tests: a main window on a settings file of its
// own, with its own timer service, prompts answered by the test instead of
// a person, and a watchdog that fails the test when a modal dialog appears.
#pragma once

#include <gtest/gtest.h>

#include <QEvent>
#include <QPoint>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "display/schedule_thread.h"
#include "storage/settings_store.h"
#include "ui/user_prompts.h"
#include "ui/vexlo_dlg.h"

namespace vexlo::testing {

// File dialogs answered from a queue (an empty queue cancels), warnings
// written down instead of shown, questions answered from a queue (a
// question nobody expected fails the test and is answered No).
class CFakePrompts final : public IUserPrompts {
public:
    FileDialogAnswer OpenFile(QWidget*, const FileDialogRequest& request) override;
    FileDialogAnswer SaveFile(QWidget*, const FileDialogRequest& request) override;
    void Warning(QWidget*, const QString& text) override { warnings.push_back(text); }
    bool Question(QWidget*, const QString& text) override;

    std::deque<FileDialogAnswer> answers;
    std::deque<bool> questionAnswers;
    std::vector<QString> questions;
    std::vector<FileDialogRequest> requests;
    std::vector<bool> saves;          // per request: a save dialog
    std::vector<QString> warnings;
};

// Fails the current test when a modal window shows, and closes it so the
// test goes on instead of hanging. A test that opens a dialog on purpose
// says so first with Expect: the next modal dialog of that class is handed
// to the test's function (which answers it) instead of failing the test.
class CModalWatchdog : public QObject {
public:
    CModalWatchdog();
    void Check();
    void Expect(const char* className, std::function<void(QDialog&)> answer);
    // Expected dialogs that never showed.
    int Pending() const { return static_cast<int>(m_expected.size()); }

private:
    struct Expected {
        std::string className;
        std::function<void(QDialog&)> answer;
    };
    QTimer m_timer;
    std::deque<Expected> m_expected;
    bool m_answering = false;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the main window on the test's settings file.
    CVexloDlg& Open(const QString& startFile = {});
    // Closes the window as the user does (the close sequence saves).
    void CloseWindow();
    // Closes, destroys and opens again: a restart of the program.
    CVexloDlg& Reopen();

    CVexloDlg& Win() { return *m_window; }
    CalcState& State() { return m_window->State(); }
    CBmpBtn* Key(int keyIndex) { return m_window->Button(keyIndex); }
    std::string Lcd() const { return m_window->Lcd().Read().text; }

    // Mouse on keys.
    void Click(int keyIndex);
    void ClickKeys(std::string_view tokens);   // "ON DEC 1 2 ENTER"
    void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                   Qt::MouseButtons buttons);
    // PC keys, delivered as the keyboard does to the focused face.
    void SendKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 bool autoRepeat = false);
    void TypeKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Processes events until the condition holds (true) or the time is up.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

    // Writes values of the "Options" key into the test's settings file, as an
    // earlier run or the user would have.
    void WriteOptions(const std::function<void(CSettingsKey&)>& write);

    QString TempPath(const QString& name) const { return m_dir.filePath(name); }
    QString SettingsPath() const { return TempPath(QStringLiteral("settings.ini")); }

    QTemporaryDir m_dir;
    std::unique_ptr<CScheduleThread> m_timers;
    std::unique_ptr<CSettingsStore> m_store;
    std::unique_ptr<CVexloDlg> m_window;
    CFakePrompts m_prompts;
    DocumentPaths m_docs;   // the guide and the manual the window is given
    std::unique_ptr<CModalWatchdog> m_watchdog;
};

}  // namespace vexlo::testing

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

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "display/schedule_thread.h"
#include "session/calc_session.h"
#include "storage/settings_store.h"
#include "ui/aux_views.h"
#include "ui/bmp_btn.h"
#include "ui/clipboard_commands.h"
#include "ui/file_commands.h"
#include "ui/keyboard_router.h"
#include "ui/keypad.h"
#include "ui/option_commands.h"
#include "ui/session_watch.h"
#include "ui/click_player.h"
#include "ui/command_table.h"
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
    int Choose(QWidget*, const QString& text, const QStringList& buttons) override;

    std::deque<FileDialogAnswer> answers;
    std::deque<int> choiceAnswers;   // the buttons chosen (indexes)
    std::vector<QString> choices;    // the texts that offered a choice
    std::deque<bool> questionAnswers;
    std::vector<QString> questions;
    std::vector<FileDialogRequest> requests;
    std::vector<bool> saves;          // per request: a save dialog
    std::vector<QString> warnings;
};

// What the stand-in sound device of the key click saw; any thread.
struct FakeSoundLog {
    std::atomic<int> opened{0};
    std::atomic<int> closed{0};
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    std::atomic<int> playing{0};
    std::atomic<int> mostPlaying{0};
    std::atomic<int> finishedWhenThirdStarted{-1};
    std::atomic<int> soundMs{0};
};

// A stand-in sound device: each click "plays" for clickMs on the player
// thread, silently. Without a device the click cannot be switched on; with
// failPlay every click fails as a broken device does.
class CFakeClickBackend final : public IClickBackend {
public:
    CFakeClickBackend(bool device, int clickMs, bool failPlay = false)
        : m_device(device), m_clickMs(clickMs), m_failPlay(failPlay) {}
    bool HasDevice() override { return m_device; }
    std::unique_ptr<IClickOutput> Open(const WaveSound& sound, std::function<void(int)> finished) override;
    std::shared_ptr<FakeSoundLog> log = std::make_shared<FakeSoundLog>();

private:
    bool m_device;
    int m_clickMs;
    bool m_failPlay;
};

// Fails the current test when a modal window shows, and closes it so the
// test goes on instead of hanging. A test that opens a dialog on purpose
// says so first with Expect: the next modal dialog of that class is handed
// to the test's function (which answers it) instead of failing the test.
// A dialog that the answer itself opens is watched the same way.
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
    QWidget* m_answering = nullptr;   // the dialog being answered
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
    CCalcSession& Session() { return *m_session; }
    CalcState& State() { return m_session->State(); }
    // The program line, read under the state's lock (a run or a held key
    // moves it on another thread).
    int ProgramLine() const {
        return m_session->Read([](const CalcState& s) { return s.m_program.m_line; });
    }
    // Changes the state as a job of the session does, so that the views and
    // the LCD are told; returns once the observers have been told.
    void Change(const std::function<void(CalcState&)>& change);
    CBmpBtn* Key(int keyIndex) { return m_window->Button(keyIndex); }
    std::string Lcd() const { return m_session->Display().text; }
    // Runs a menu command as the menus do.
    void Run(int command) { m_window->Commands().Run(command); }
    // Until the session has done what it was given and its observers have
    // been told on the GUI thread.
    void Settle();

    // Mouse on keys.
    void Click(int keyIndex);
    void ClickKeys(std::string_view tokens);   // "ON DEC 1 2 ENTER"
    void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                   Qt::MouseButtons buttons);
    // PC keys, delivered as the keyboard does to the focused face.
    void SendKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 bool autoRepeat = false);
    void TypeKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // A key event as the window system delivers it: the shortcuts (menu
    // mnemonics) have their say first, then the open menu or the focused
    // widget gets it, with the scan code and time stamp an X11 server gives.
    void SendSystemKey(QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text,
                       quint32 scanCode, unsigned long timestamp, bool autoRepeat = false);
    // Makes the main window the active window, as a click on it would.
    void Activate();

    // Processes events until the condition holds (true) or the time is up.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000);

    // Writes values of the "Options" key into the test's settings file, as an
    // earlier run or the user would have.
    void WriteOptions(const std::function<void(CSettingsKey&)>& write);
    // Writes the main window's place (its outer rectangle) as an earlier
    // run would have left it.
    void StorePlacement(const QRect& r);

    QString TempPath(const QString& name) const { return m_dir.filePath(name); }
    QString SettingsPath() const {
        return m_settingsPath.isEmpty() ? TempPath(QStringLiteral("settings.ini")) : m_settingsPath;
    }
    QString m_settingsPath;   // another settings file than the usual one

    QTemporaryDir m_dir;
    std::unique_ptr<CScheduleThread> m_timers;
    std::unique_ptr<CSettingsStore> m_store;
    std::unique_ptr<CCalcSession> m_session;
    std::unique_ptr<CVexloDlg> m_window;
    CFakePrompts m_prompts;
    DocumentPaths m_docs;   // the guide and the manual the window is given
    // The windows' sound device: there is one, and it plays nothing.
    std::shared_ptr<CFakeClickBackend> m_clickDevice = std::make_shared<CFakeClickBackend>(true, 20);
    std::unique_ptr<CModalWatchdog> m_watchdog;
};

}  // namespace vexlo::testing

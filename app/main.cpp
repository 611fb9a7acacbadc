// vexlo: the desktop calculator. Becomes the one owner of the continuous
// memory (or hands its file to the Vexlo already running), starts the timer
// service, opens the settings store, shows the main window and listens for
// vexlo-cli on the live link; a ".state" file named on the command line is
// imported and a ".vxl" program loaded. SIGTERM, SIGHUP, SIGINT and the loss
// of the X server save the memory before the app ends.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "display/schedule_thread.h"
#include "session/calc_session.h"
#include "session/live_link_server.h"
#include "session/live_socket.h"
#include "session/owner_lock.h"
#include "session/signal_watch.h"
#include "storage/settings_store.h"
#include "ui/app_style.h"
#include "ui/face_cache.h"
#include "ui/face_widget.h"
#include "ui/hand_over.h"
#include "ui/help_commands.h"
#include "ui/translations.h"
#include "ui/vexlo_dlg.h"

namespace {

const char kUsage[] =
    "Usage: vexlo [OPTION]... [FILE]\n"
    "Show Vexlo, a programmable RPN calculator for programmers, on the desktop.\n"
    "\n"
    "FILE is imported at start when it is a Vexlo state file (.state) and\n"
    "loaded into program memory when it is a Vexlo program (.vxl). When Vexlo\n"
    "is running already, its window comes to the front and opens FILE.\n"
    "\n"
    "  -h, --help     display this help and exit\n"
    "      --version  output version information and exit\n"
    "\n"
    "The standard Qt options (-platform, -style, ...) are accepted as well.\n"
    "Settings and the calculator's continuous memory are kept in\n"
    "$XDG_CONFIG_HOME/vexlo/settings.ini (~/.config/vexlo/settings.ini).\n"
    "The user guide: Help > Help Contents..., or 'man vexlo'.\n";

const char kVersion[] = "vexlo (Vexlo) " VEXLO_VERSION "\n";

int UsageError(const char* what, const QString& arg) {
    std::fprintf(stderr, "vexlo: %s '%s'\nTry 'vexlo --help' for more information.\n", what,
                 arg.toLocal8Bit().constData());
    return 2;
}

// How long a start waits for a vexlo-cli run to give the memory back.
constexpr std::chrono::seconds kOwnerWait{10};
constexpr std::chrono::milliseconds kOwnerPoll{100};
// How long the running app is given to take the hand-over: a start never
// hangs on a window that does not answer (stopped, or hung).
constexpr std::chrono::seconds kHandOverWait{5};
// The longest a save on a signal may take before the process ends anyway.
constexpr unsigned kSignalSaveSeconds = 10;

// The window whose memory is saved when the process ends without its event
// loop (the X server went away: the window system library calls exit).
// Process-wide because exit handlers take no argument; set while the
// window lives.
vexlo::CVexloDlg* g_windowToSave = nullptr;

void SaveAtExit() {
    if (g_windowToSave) g_windowToSave->SaveBeforeExit();
}

enum class Start {
    kOwner,         // this start owns the memory
    kHandedOver,    // the running app showed its window and took the file
    kBusy,          // a vexlo-cli run kept the memory
    kUnreachable,   // the running app did not take the hand-over: nothing was done
    kRefused,       // the running app refused it, or speaks another version: nothing was done
    kUnknown,       // the running app took it, then stopped answering
};

struct StartOutcome {
    Start start = Start::kOwner;
    std::string why;     // the problem; for a hand-over, what the running app said
    int exitCode = 0;    // a hand-over's: what the running app made of the file
};

// One calculator on the memory at a time: this start owns it, or hands its
// file to the app that owns it, or finds a vexlo-cli run that does not end,
// or an app that does not answer.
StartOutcome BecomeOwner(vexlo::COwnerLock& owner, const std::filesystem::path& socket, const QString& startFile) {
    using vexlo::live::Outcome;
    const auto deadline = std::chrono::steady_clock::now() + kOwnerWait;
    for (;;) {
        if (owner.TryAcquire() != vexlo::COwnerLock::Result::kBusy) return {Start::kOwner, {}};
        if (!socket.empty()) {
            vexlo::live::Request request;
            request.kind = vexlo::live::Request::kShow;
            if (!startFile.isEmpty()) request.showFile = QFileInfo(startFile).absoluteFilePath().toStdString();
            vexlo::live::ExchangeLimits limits;
            limits.deadline = std::chrono::steady_clock::now() + kHandOverWait;
            const Outcome outcome = vexlo::live::Ask(socket, request, limits);
            switch (outcome.kind) {
            case Outcome::kReplied:
                // What the running app could not open, it has said; so does
                // this start, and it ends as that went.
                if (outcome.reply->status == vexlo::live::Reply::kDone)
                    return {Start::kHandedOver, outcome.reply->err, outcome.reply->exitCode};
                if (outcome.reply->status == vexlo::live::Reply::kRefused) return {Start::kRefused, outcome.reply->err};
                break;   // the app is closing: the memory is about to be free
            case Outcome::kNoServer:
            case Outcome::kNotTaken:
            case Outcome::kInterrupted:
                break;
            case Outcome::kUnreachable:
                return {Start::kUnreachable, outcome.error};
            case Outcome::kFailed:
                return {Start::kRefused, outcome.error};
            case Outcome::kUnknown:
                return {Start::kUnknown, outcome.error};
            }
        }
        if (std::chrono::steady_clock::now() >= deadline) return {Start::kBusy, {}};
        std::this_thread::sleep_for(kOwnerPoll);
    }
}

// The folders where the app's translations may be, in the order searched:
// next to the executable (a build tree), beside the installed executable,
// the configured data folder.
QStringList TranslationFolders() {
    const QString exeDir = QCoreApplication::applicationDirPath();
    return {QDir(exeDir).filePath(QStringLiteral("translations")),
            QDir(exeDir).filePath(QStringLiteral(VEXLO_TRANSLATIONS_DIR_FROM_BIN)),
            QStringLiteral(VEXLO_TRANSLATIONS_DIR)};
}

// Why a start ends without a window: a line on standard error, for a
// terminal or a log, and the same in a box, for a start from a launcher.
int StartFailed(const StartOutcome& outcome, const QString& startFile) {
    std::string line;
    QString text;
    const QString notOpened = startFile.isEmpty()
                                  ? QString()
                                  : QLatin1Char(' ') + QCoreApplication::translate("Vexlo", "%1 was not opened.")
                                                           .arg(QFileInfo(startFile).fileName());
    const std::string why = outcome.why.empty() || outcome.why.back() != '\n' ? outcome.why
                                                                              : outcome.why.substr(0, outcome.why.size() - 1);
    switch (outcome.start) {
    case Start::kBusy:
        line = "the calculator's memory is in use by another Vexlo program (vexlo-cli --memory) that did not end within " +
               std::to_string(kOwnerWait.count()) + " s";
        text = QCoreApplication::translate("Vexlo", "The calculator's memory is in use by another Vexlo program "
                                                    "(vexlo-cli --memory). Start Vexlo again when it has finished.");
        break;
    case Start::kUnreachable:
        line = "the running Vexlo app cannot be reached within " + std::to_string(kHandOverWait.count()) + " s: " + why +
               " (it may be stopped or hung); nothing was done";
        text = QCoreApplication::translate("Vexlo", "Vexlo is running already, but its window does not answer (it may "
                                                    "be stopped or hung).%1 Start Vexlo again when that window "
                                                    "answers, or close it.")
                   .arg(notOpened);
        break;
    case Start::kRefused:
        line = "the running Vexlo app did not take the request: " + why + "; nothing was done";
        text = QCoreApplication::translate("Vexlo", "Vexlo is running already, but it did not take this request:\n%1\n%2")
                   .arg(QString::fromStdString(why), notOpened.trimmed());
        break;
    case Start::kUnknown:
        line = "the running Vexlo app took the request, then stopped answering (" + why +
               "); it may or may not have shown its window and opened the file";
        text = QCoreApplication::translate("Vexlo", "Vexlo is running already and took this request, but then stopped "
                                                    "answering. Its window may or may not show the file.");
        break;
    case Start::kOwner:
    case Start::kHandedOver:
        return 0;
    }
    std::fprintf(stderr, "vexlo: %s\n", line.c_str());
    QMessageBox::warning(nullptr, QStringLiteral("Vexlo"), text.trimmed());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Help and version need no display: answer them before Qt starts.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs(kVersion, stdout);
            return 0;
        }
    }

    // Before any thread starts: the stop signals go to the watch.
    vexlo::CSignalWatch stopSignals;
    QApplication app(argc, argv);   // takes its own options out of the list
    // The desktop's style, without the image files that would load every
    // image format plugin at start.
    QApplication::setStyle(new vexlo::CAppStyle);
    QApplication::setApplicationName(QStringLiteral("Vexlo"));
    QApplication::setApplicationVersion(QStringLiteral(VEXLO_VERSION));
    // Ties the window to the installed launcher (icon, name) on desktops
    // that go by the application id.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vexlo.Vexlo"));
    // The user's language, before any window or message; the command line
    // (--help, the usage errors, the lines on stderr) stays English, as
    // vexlo-cli's does.
    vexlo::CTranslations translations;
    translations.Install(vexlo::WantedLanguages(vexlo::LanguageEnvironment::FromProcess()), TranslationFolders());

    QString startFile;
    bool optionsEnded = false;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return UsageError("unrecognized option", arg);
        } else if (!startFile.isEmpty()) {
            return UsageError("extra operand", arg);
        } else {
            startFile = arg;
        }
    }

    // The user guide and the printable manual.
    const QStringList docFolders =
        vexlo::DocumentFolders(QCoreApplication::applicationDirPath(), QStringLiteral(VEXLO_DATA_DIR_FROM_BIN),
                               QStringLiteral(VEXLO_DATA_DIR));
    vexlo::DocumentPaths docs;
    docs.helpFile = vexlo::FindDocument(QStringLiteral("vexlo-guide.html"), docFolders);
    docs.manualFile = vexlo::FindDocument(QStringLiteral("vexlo-manual.html"), docFolders);

    const std::filesystem::path settings = vexlo::CSettingsStore::DefaultPath();
    vexlo::COwnerLock owner(vexlo::COwnerLock::LockPathFor(settings));
    const std::filesystem::path socket = vexlo::live::SocketPathFor(settings);
    const StartOutcome start = BecomeOwner(owner, socket, startFile);
    if (start.start == Start::kHandedOver) {
        std::fputs(start.why.c_str(), stderr);
        return start.exitCode;
    }
    if (start.start != Start::kOwner) return StartFailed(start, startFile);
    if (!owner.IsHeld() && !owner.Problem().empty())
        std::fprintf(stderr, "vexlo: the calculator's memory cannot be locked: %s\n", owner.Problem().c_str());

    vexlo::CScheduleThread timers;
    timers.Start();
    vexlo::CSettingsStore store(settings);

    // A file that does not exist is not opened.
    if (!startFile.isEmpty() && !QFileInfo(startFile).isFile()) startFile.clear();

    // The face's picture is kept for the next start.
    if (const auto pictures = vexlo::CFacePictureCache::DefaultFile(); !pictures.empty())
        vexlo::CFaceWidget::SetPictureCache(std::make_shared<const vexlo::CFacePictureCache>(pictures));

    int result = 0;
    {
        vexlo::SessionConfig config;
        config.timers = &timers;
        vexlo::CCalcSession session(config);
        vexlo::CVexloDlg window(session, &store, docs, startFile);
        // vexlo-cli's requests go to the calculator; a second start's file
        // is opened in the window.
        vexlo::CLiveLinkServer server(session, &store, socket, vexlo::HandOverTo(window));
        if (std::string why; !socket.empty() && !server.Start(why))
            std::fprintf(stderr, "vexlo: vexlo-cli cannot reach this calculator: %s\n", why.c_str());

        // A stop signal closes the window as the user would, which saves;
        // should that not end in time, the alarm ends the process.
        stopSignals.OnSignal([&window] {
            ::alarm(kSignalSaveSeconds);
            QMetaObject::invokeMethod(&window, [&window] {
                window.close();
                QCoreApplication::exit(0);
            }, Qt::QueuedConnection);
        });
        g_windowToSave = &window;
        std::atexit(SaveAtExit);

        result = QApplication::exec();
        server.Stop();
        stopSignals.OnSignal({});
        window.SaveBeforeExit();   // when the loop ended without the close
        g_windowToSave = nullptr;
    }
    if (const int signal = stopSignals.Received(); signal != 0) vexlo::CSignalWatch::DieBy(signal);
    return result;
}

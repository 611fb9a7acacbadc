// vexlo: the desktop calculator. Starts the timer service, opens the
// settings store and shows the main window; a ".state" file named on the
// command line is imported and a ".vxl" program loaded.
#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

#include "display/schedule_thread.h"
#include "storage/settings_store.h"
#include "ui/app_style.h"
#include "ui/vexlo_dlg.h"

namespace {

const char kUsage[] =
    "Usage: vexlo [OPTION]... [FILE]\n"
    "Show Vexlo, a programmable RPN calculator for programmers, on the desktop.\n"
    "\n"
    "FILE is imported at start when it is a Vexlo state file (.state) and\n"
    "loaded into program memory when it is a Vexlo program (.vxl).\n"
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

// The user guide and the printable manual: next to the executable (a build
// tree), else in the documentation folder beside the installed executable,
// else in the configured documentation folder.
QString FindDocument(const QString& name) {
    const QString exeDir = QCoreApplication::applicationDirPath();
    for (const QString& folder : {exeDir, QDir(exeDir).filePath(QStringLiteral(VEXLO_DOC_DIR_FROM_BIN)),
                                  QStringLiteral(VEXLO_DOC_DIR)}) {
        const QFileInfo file(QDir(folder), name);
        if (file.isFile() && file.isReadable()) return file.absoluteFilePath();
    }
    return {};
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

    QApplication app(argc, argv);   // takes its own options out of the list
    // The desktop's style, without the image files that would load every
    // image format plugin at start.
    QApplication::setStyle(new vexlo::CAppStyle);
    QApplication::setApplicationName(QStringLiteral("Vexlo"));
    QApplication::setApplicationVersion(QStringLiteral(VEXLO_VERSION));
    // Ties the window to the installed launcher (icon, name) on desktops
    // that go by the application id.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.vexlo.Vexlo"));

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
    // A file that does not exist is not opened.
    if (!startFile.isEmpty() && !QFileInfo(startFile).isFile()) startFile.clear();

    vexlo::DocumentPaths docs;
    docs.helpFile = FindDocument(QStringLiteral("vexlo-guide.html"));
    docs.manualFile = FindDocument(QStringLiteral("vexlo-manual.html"));

    vexlo::CScheduleThread timers;
    timers.Start();
    vexlo::CSettingsStore store(vexlo::CSettingsStore::DefaultPath());

    int result = 0;
    {
        vexlo::CVexloDlg window(&timers, &store, docs, startFile);
        result = QApplication::exec();
    }
    return result;
}

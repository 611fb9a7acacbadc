/*
 * Opens a URL or a file with the desktop's means and reports a failure through a callback queued
 * on a context object. OpenWithDesktop uses RunOpener when XdgOpener finds xdg-open applicable;
 * otherwise it asks QDesktopServices and queues the callback when that refuses. RunOpener's
 * QProcess deletes itself once it fails to start or finishes. The failure-box functions build a
 * warning that shows the path or address, with a button that copies it.
 */
#include "ui/desktop_opener.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <memory>

namespace vexlo {

namespace {

// The desktop's opener is xdg-open: X11 or Wayland, outside a sandbox, with
// xdg-open installed. Otherwise the empty string.
QString XdgOpener() {
    const QString platform = QGuiApplication::platformName();
    // Any platform name other than "xcb" or one starting with "wayland" leaves the opening to
    // QDesktopServices.
    if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) return {};
    // A Flatpak sandbox is recognised by its info file at the root, a Snap by the SNAP variable.
    if (QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP")) return {};
    // Empty when xdg-open is not found on PATH, which sends the caller to QDesktopServices.
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

}  // namespace

void RunOpener(const QString& program, const QStringList& arguments, QObject* context, std::function<void()> failed) {
    // Without a parent: a browser that xdg-open runs in the foreground
    // lives on when the window closes.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    // The opener's output goes to this program's own stdout and stderr, and its input is the null
    // device, so it cannot wait for terminal input.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // Shared with the finished handler, so elapsed time counts from the start() call.
    auto since = std::make_shared<QElapsedTimer>();
    // failed is queued with the guarded context as receiver, so it never runs inside a process
    // signal and is skipped once the context is gone.
    auto report = [guard = QPointer<QObject>(context), failed = std::move(failed)] {
        if (guard) QMetaObject::invokeMethod(guard, failed, Qt::QueuedConnection);
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [process, report](QProcess::ProcessError error) {
        // Only FailedToStart reports and deletes here; after other errors, such as a crash, the
        // finished handler still runs and decides.
        if (error != QProcess::FailedToStart) return;
        report();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, report, since](int code, QProcess::ExitStatus status) {
                         // E.g. xdg-open exiting with code 3 after 200 ms reports; the same exit
                         // after 12 s, or exit code 0, does not.
                         if ((status != QProcess::NormalExit || code != 0) && since->elapsed() < kOpenerWatchMs)
                             report();
                         process->deleteLater();
                     });
    since->start();
    process->start();
}

void OpenWithDesktop(const QUrl& url, QObject* context, std::function<void()> failed) {
    // The wait cursor covers only the synchronous part: finding the opener and starting it or
    // handing on the URL.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString opener = XdgOpener();
    if (!opener.isEmpty()) {
        // A local file goes as a plain path, any other URL in fully encoded form.
        RunOpener(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)}, context,
                  std::move(failed));
    } else if (!QDesktopServices::openUrl(url)) {
        // Queued although openUrl has already answered, so failed runs after this call returns, as
        // on the xdg-open path.
        QPointer<QObject> guard(context);
        QMetaObject::invokeMethod(context, [guard, failed = std::move(failed)] { if (guard) failed(); },
                                  Qt::QueuedConnection);
    }
    QApplication::restoreOverrideCursor();
}

QMessageBox* MakeOpenFailureBox(const QUrl& url, QWidget* parent) {
    const bool file = url.isLocalFile();
    // The path uses the platform's separators; this same string is what the copy button puts on
    // the clipboard.
    const QString where = file ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Vexlo"), QString(), QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("openFailure"));
    if (file) {
        box->setText(QCoreApplication::translate(
                         "OpenFailure",
                         "The document %1 could not be opened: no program to show it was found, or it did not start.")
                         .arg(QFileInfo(where).fileName()));
        box->setInformativeText(QCoreApplication::translate("OpenFailure", "It is on disk at:\n%1").arg(where));
    } else {
        box->setText(QCoreApplication::translate(
            "OpenFailure", "The web site could not be opened: no web browser was found, or it did not start."));
        box->setInformativeText(QCoreApplication::translate("OpenFailure", "Its address is:\n%1").arg(where));
    }
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* copy = box->addButton(file ? QCoreApplication::translate("OpenFailure", "&Copy Path")
                                            : QCoreApplication::translate("OpenFailure", "&Copy Address"),
                                       QMessageBox::ActionRole);
    copy->setObjectName(QStringLiteral("copyLocation"));
    QObject::connect(copy, &QPushButton::clicked, box, [where] {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(where);
        if (clipboard->supportsSelection()) clipboard->setText(where, QClipboard::Selection);
    });
    box->setDefaultButton(QMessageBox::Ok);
    return box;
}

void ShowOpenFailure(const QUrl& url, QWidget* parent) {
    // The box is deleted as soon as exec returns, instead of living on as a child of parent.
    const std::unique_ptr<QMessageBox> box(MakeOpenFailureBox(url, parent));
    box->exec();
}

}  // namespace vexlo

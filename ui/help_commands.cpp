/*
 * Finds the Help menu's documents in a list of folders, checks that a document is still readable
 * before it is opened, and picks the web address from the settings or the built-in one before
 * handing it to the desktop.
 */
#include "ui/help_commands.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include "ui/vexlo_dlg.h"

namespace vexlo {

QStringList DocumentFolders(const QString& exeDir, const QString& dataDirFromBin, const QString& dataDir) {
    // The middle folder is dataDirFromBin resolved against exeDir: "/opt/x/bin" with
    // "../share/doc" cleans to "/opt/x/share/doc".
    return {exeDir, QDir::cleanPath(QDir(exeDir).filePath(dataDirFromBin)), dataDir};
}

QString FindDocument(const QString& name, const QStringList& folders) {
    for (const QString& folder : folders) {
        // Skipped because an empty QDir path would mean the current directory.
        if (folder.isEmpty()) continue;
        const QFileInfo file(QDir(folder), name);
        if (file.isFile() && file.isReadable()) return file.absoluteFilePath();
    }
    return {};
}

bool IsReadableDocument(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo file(path);
    return file.isFile() && file.isReadable();
}

QUrl ChooseWebSite(const QString& text, const QString& builtIn) {
    // StrictMode rejects malformed text rather than repairing it, so a mangled address falls back
    // to builtIn.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) &&
        !url.host().isEmpty())
        return url;
    return QUrl(builtIn);
}

QUrl CVexloDlg::WebSite() const {
    return ChooseWebSite(QString::fromStdString(m_windowSettings.webSite), QStringLiteral(VEXLO_HOMEPAGE_URL));
}

void CVexloDlg::OpenWebSite() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDesktopServices::openUrl(WebSite());
    QApplication::restoreOverrideCursor();
}

}  // namespace vexlo

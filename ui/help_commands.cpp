#include "ui/help_commands.h"

#include <QFileInfo>

#include "ui/desktop_opener.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

bool IsReadableDocument(const QString& path) {
    if (path.isEmpty()) return false;
    const QFileInfo file(path);
    return file.isFile() && file.isReadable();
}

QUrl ChooseWebSite(const QString& text, const QString& builtIn) {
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
    const QUrl url = WebSite();
    OpenWithDesktop(url, this, [this, url] { ShowOpenFailure(url, this); });
}

}  // namespace vexlo

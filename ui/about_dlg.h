// The About box: the program's name, its version and the product web site.
#pragma once

#include <QDialog>
#include <QUrl>

namespace vexlo {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    // webSite: the project's address, shown as a link that the desktop's
    // browser opens.
    explicit CAboutDlg(const QUrl& webSite, QWidget* parent = nullptr);
    // "Vexlo Version %s" with the version the program was built as.
    static QString VersionText();
};

}  // namespace vexlo

// The About box: the program's name, its version and the product web site.
#pragma once

#include <QDialog>

namespace vexlo {

// The product web site shown and opened by the About box.
inline constexpr const char* kProductWebSite = "https://vexlo.example.org";

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // "Vexlo Version %s" with the version the program was built as.
    static QString VersionText();
};

}  // namespace vexlo

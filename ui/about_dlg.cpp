/*
 * Builds the About dialog: a bold version line, a short description, the web site and the licence
 * as clickable rich-text links, and an OK button, with the icon to the left of the text column.
 * The constructor creates every label and layout as a child of the dialog, so Qt deletes them
 * along with it. VersionText puts the version macro into a translatable template.
 */
#include "ui/about_dlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/face_painter.h"

namespace vexlo {

QString CAboutDlg::VersionText() {
    // tr lets a translation move the text around %1; the version itself is a compile-time macro.
    return tr("Vexlo Version %1").arg(QStringLiteral(VEXLO_VERSION));
}

CAboutDlg::CAboutDlg(const QUrl& webSite, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About Vexlo"));
    setObjectName(QStringLiteral("aboutVexlo"));

    auto* icon = new QLabel(this);
    icon->setPixmap(MakeAppIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);

    auto* version = new QLabel(VersionText(), this);
    version->setObjectName(QStringLiteral("version"));
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);

    auto* blurb = new QLabel(
        tr("A programmable RPN calculator for programmers:\n"
           "integers of 1 to 64 bits in four bases, floating point,\n"
           "keystroke programs and continuous memory."),
        this);

    // The web site as a link: blue, underlined, opened by the desktop's
    // browser with a hand cursor over it.
    const QString site = webSite.toString(QUrl::FullyEncoded).toHtmlEscaped();
    // The address is fully encoded and then HTML-escaped before it goes into both the href and the
    // shown text, so quotes or ampersands in it cannot end the attribute early.
    auto* link = new QLabel(
        QStringLiteral("<a href=\"%1\" style=\"color:#0000ff; text-decoration:underline\">%1</a>").arg(site), this);
    link->setObjectName(QStringLiteral("webSite"));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // Without this the label would only emit linkActivated, and a click would open nothing.
    link->setOpenExternalLinks(true);

    // The licence, with a link to its text.
    auto* licence = new QLabel(
        QStringLiteral("Free software under the <a href=\"https://www.gnu.org/licenses/gpl-3.0.html\" "
                       "style=\"color:#0000ff; text-decoration:underline\">GNU General Public License</a>,<br>"
                       "version 3 or (at your option) any later version.<br>There is no warranty."),
        this);
    licence->setObjectName(QStringLiteral("licence"));
    licence->setTextFormat(Qt::RichText);
    licence->setTextInteractionFlags(Qt::TextBrowserInteraction);
    licence->setOpenExternalLinks(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // OK emits accepted, which closes the dialog through accept, so exec returns Accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(version);
    text->addWidget(blurb);
    text->addWidget(link);
    text->addWidget(licence);
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    // Stretch factor 1 gives the text column all the spare width, so the icon keeps its own size.
    row->addLayout(text, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(row);
    main->addWidget(buttons);
    setLayout(main);
}

}  // namespace vexlo

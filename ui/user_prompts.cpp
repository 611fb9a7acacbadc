/*
 * Serves the prompts interface with Qt's modal file dialogs and message boxes, plus the helpers
 * that set up a file dialog from a request. RunDialog builds a QFileDialog, lets
 * ConfigureFileDialog set its folder, filters and suffix, runs it, and turns the result into a
 * FileDialogAnswer; OpenFile and SaveFile differ only in the save flag. ExistingFolderFor and
 * SuffixOfFilter are the pure pieces the configuration relies on.
 */
#include "ui/user_prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace vexlo {

namespace {

FileDialogAnswer RunDialog(QWidget* parent, const FileDialogRequest& request, bool save) {
    QFileDialog dialog(parent, request.caption);
    ConfigureFileDialog(dialog, request, save);
    FileDialogAnswer answer;
    // When the dialog is cancelled or nothing is selected, path stays empty and filterIndex stays
    // 0.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.path = dialog.selectedFiles().constFirst();
    // indexOf gives -1 for a filter that is not in the request's list, and that is clamped to 0.
    answer.filterIndex = std::max<qsizetype>(0, request.filters.indexOf(dialog.selectedNameFilter()));
    return answer;
}

}  // namespace

QString SuffixOfFilter(const QString& filter) {
    // Only the first "*.ext" counts: "Text (*.txt *.log)" gives "txt", and "All (*)" gives empty.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    const QRegularExpressionMatch match = pattern.match(filter);
    return match.hasMatch() ? match.captured(1) : QString();
}

QString ExistingFolderFor(const QString& folder) {
    // An empty folder starts from home; a relative one is resolved against the current directory.
    QString path = QDir::cleanPath(QDir(folder.isEmpty() ? QDir::homePath() : folder).absolutePath());
    while (!path.isEmpty()) {
        if (QFileInfo(path).isDir()) return path;
        // From a missing "/home/u/Vexlo/States" this climbs to "/home/u/Vexlo" and then "/home/u".
        // At the root, path() returns the path itself, which ends the loop.
        const QString parent = QFileInfo(path).path();
        if (parent == path) break;
        path = parent;
    }
    return QDir::homePath();
}

void ConfigureFileDialog(QFileDialog& dialog, const FileDialogRequest& request, bool save) {
    dialog.setDirectory(ExistingFolderFor(request.folder));
    dialog.selectFile(QString());
    dialog.setNameFilters(request.filters);
    QString suffix = request.defaultSuffix;
    // An out-of-range index keeps the dialog's own first filter and the request's default suffix.
    if (request.filterIndex >= 0 && request.filterIndex < request.filters.size()) {
        dialog.selectNameFilter(request.filters[request.filterIndex]);
        if (const QString own = SuffixOfFilter(request.filters[request.filterIndex]); !own.isEmpty()) suffix = own;
    }
    dialog.setDefaultSuffix(suffix);
    // The suffix follows the filter the user picks.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, fallback = request.defaultSuffix](const QString& filter) {
        const QString own = SuffixOfFilter(filter);
        dialog.setDefaultSuffix(own.isEmpty() ? fallback : own);
    });
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
}

FileDialogAnswer CQtPrompts::OpenFile(QWidget* parent, const FileDialogRequest& request) {
    return RunDialog(parent, request, false);
}

FileDialogAnswer CQtPrompts::SaveFile(QWidget* parent, const FileDialogRequest& request) {
    return RunDialog(parent, request, true);
}

void CQtPrompts::Warning(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QStringLiteral("Vexlo"), text, QMessageBox::Ok);
}

int CQtPrompts::Choose(QWidget* parent, const QString& text, const QStringList& buttons) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Vexlo"), text, QMessageBox::NoButton, parent);
    QList<QAbstractButton*> added;
    // Every button has the same role, so a button's place in added is what identifies it.
    for (const QString& caption : buttons) added.append(box.addButton(caption, QMessageBox::AcceptRole));
    // With no buttons the box is never shown, and -1 comes back.
    if (added.isEmpty()) return -1;
    box.setDefaultButton(qobject_cast<QPushButton*>(added.front()));
    box.setEscapeButton(added.back());
    box.exec();
    // If the box is closed without a click, clickedButton is not in the list, so indexOf gives -1
    // and the answer is the last index: 2 for three buttons.
    const int chosen = static_cast<int>(added.indexOf(box.clickedButton()));
    return chosen >= 0 ? chosen : static_cast<int>(added.size()) - 1;
}

bool CQtPrompts::Question(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QStringLiteral("Vexlo"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

}  // namespace vexlo

#include "ui/user_prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace vexlo {

namespace {

FileDialogAnswer RunDialog(QWidget* parent, const FileDialogRequest& request, bool save) {
    QFileDialog dialog(parent, request.caption, request.folder);
    dialog.setNameFilters(request.filters);
    if (request.filterIndex >= 0 && request.filterIndex < request.filters.size())
        dialog.selectNameFilter(request.filters[request.filterIndex]);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    FileDialogAnswer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
    answer.path = dialog.selectedFiles().constFirst();
    answer.filterIndex = std::max<qsizetype>(0, request.filters.indexOf(dialog.selectedNameFilter()));
    return answer;
}

}  // namespace

FileDialogAnswer CQtPrompts::OpenFile(QWidget* parent, const FileDialogRequest& request) {
    return RunDialog(parent, request, false);
}

FileDialogAnswer CQtPrompts::SaveFile(QWidget* parent, const FileDialogRequest& request) {
    return RunDialog(parent, request, true);
}

void CQtPrompts::Warning(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QStringLiteral("Vexlo"), text, QMessageBox::Ok);
}

bool CQtPrompts::Question(QWidget* parent, const QString& text) {
    return QMessageBox::question(parent, QStringLiteral("Vexlo"), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

}  // namespace vexlo

// The file commands: Load Program..., Save Program..., Import Vexlo
// State... and Export Vexlo State.... Each asks for a file, remembers the
// chosen folder (and, for programs, the chosen format until the program
// ends), and reports a failure in a warning box; cancelling changes nothing.
#include <QApplication>
#include <QFileInfo>

#include "session/lifecycle.h"
#include "storage/state_file.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

namespace {

// The two program formats, in the order the dialogs offer them: the
// chosen filter decides the format, not the file's extension.
constexpr int kBinaryFilter = 0;
constexpr int kListingFilter = 1;

QStringList ProgramFilters() {
    return {QStringLiteral("Vexlo Program (*.vxl)"), QStringLiteral("Vexlo Program Text (*.txt)")};
}

QStringList StateFilters() { return {QStringLiteral("Vexlo State (*.state)")}; }

std::filesystem::path ToPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

std::string FolderOf(const QString& path) { return QFileInfo(path).absolutePath().toStdString(); }

// The message of a failed state import or export: the reader's own when it
// has one, else the command's text naming the file; the reason below it.
QString FailureText(StorageResult result, const char* format, const QString& path) {
    if (result.message.empty()) result.message = FormatText(format, path.toStdString());
    return QString::fromStdString(result.UserText());
}

class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

}  // namespace

void CVexloDlg::LoadProgramCommand() { ProgramFileCommand(false); }

void CVexloDlg::SaveProgramCommand() { ProgramFileCommand(true); }

// Load or save the program: the binary form or a listing, by the chosen filter.
void CVexloDlg::ProgramFileCommand(bool save) {
    if (!IsOperable()) return;
    FileDialogRequest request{save ? QStringLiteral("Save Program") : QStringLiteral("Load Program"),
                              QString::fromStdString(m_windowSettings.programsFolder), ProgramFilters(),
                              m_programFilter, QStringLiteral("vxl")};
    const FileDialogAnswer answer = save ? Prompts().SaveFile(this, request) : Prompts().OpenFile(this, request);
    if (answer.path.isEmpty()) return;
    repaint();
    m_programFilter = answer.filterIndex == kListingFilter ? kListingFilter : kBinaryFilter;
    const ProgramFormat format = m_programFilter == kListingFilter ? ProgramFormat::kListing : ProgramFormat::kBinary;
    const std::filesystem::path path = ToPath(answer.path);
    StorageResult result;
    {
        CWaitCursor wait;
        result = save ? SaveProgram(m_state, path, format) : LoadProgram(m_state, path, format);
    }
    // A folder where nothing could be saved is not offered again.
    if (result || !save) m_windowSettings.programsFolder = FolderOf(answer.path);
    if (!result.ok && !result.message.empty()) Prompts().Warning(this, QString::fromStdString(result.UserText()));
}

void CVexloDlg::ImportStateCommand() {
    if (!IsOperable()) return;
    FileDialogRequest request{QStringLiteral("Import Vexlo State"),
                              QString::fromStdString(m_windowSettings.statesFolder), StateFilters(), 0,
                              QStringLiteral("state")};
    const FileDialogAnswer answer = Prompts().OpenFile(this, request);
    if (answer.path.isEmpty()) return;
    repaint();
    m_windowSettings.statesFolder = FolderOf(answer.path);
    StorageResult result;
    {
        CWaitCursor wait;
        int windowEnd = DisplayWindowEnd();
        result = ImportState(m_state, ToPath(answer.path), windowEnd);
    }
    if (!result) Prompts().Warning(this, FailureText(result, kImportStateFailed, answer.path));
}

void CVexloDlg::ExportStateCommand() {
    if (!IsOperable()) return;
    FileDialogRequest request{QStringLiteral("Export Vexlo State"),
                              QString::fromStdString(m_windowSettings.statesFolder), StateFilters(), 0,
                              QStringLiteral("state")};
    const FileDialogAnswer answer = Prompts().SaveFile(this, request);
    if (answer.path.isEmpty()) return;
    repaint();
    StorageResult result;
    {
        CWaitCursor wait;
        result = ExportStateFile(m_state, ToPath(answer.path), DisplayWindowEnd());
    }
    // A folder where nothing could be saved is not offered again.
    if (result) m_windowSettings.statesFolder = FolderOf(answer.path);
    if (!result) Prompts().Warning(this, FailureText(result, kExportStateFailed, answer.path));
}

void CVexloDlg::OpenStartFile(const QString& file) {
    if (file.isEmpty()) return;
    // By extension, without regard to case; other files are ignored. A file
    // opened from the file manager that cannot be read gets the message the
    // same file gets from the File menu, so a double click never fails in
    // silence.
    const QString suffix = QFileInfo(file).suffix().toLower();
    const std::filesystem::path path = ToPath(file);
    QString warning;
    if (suffix == QLatin1String("state")) {
        int windowEnd = DisplayWindowEnd();
        const StorageResult result = ImportState(m_state, path, windowEnd);
        if (!result) warning = FailureText(result, kImportStateFailed, file);
    } else if (suffix == QLatin1String("vxl")) {
        const StorageResult result = LoadProgram(m_state, path, ProgramFormat::kBinary);
        if (!result.ok && !result.message.empty()) warning = QString::fromStdString(result.UserText());
    }
    // Said once the window is up and running: the start-up is not held
    // inside a message box.
    if (!warning.isEmpty())
        QMetaObject::invokeMethod(this, [this, warning] { Prompts().Warning(this, warning); }, Qt::QueuedConnection);
}

}  // namespace vexlo

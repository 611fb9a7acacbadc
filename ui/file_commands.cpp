// The file commands: Load Program..., Save Program..., Import Vexlo
// State... and Export Vexlo State.... Each asks for a file, remembers the
// chosen folder (and, for programs, the chosen format until the program
// ends), and reports a failure in a warning box; cancelling changes nothing.
#include <QApplication>
#include <QFileInfo>

#include "storage/program_file.h"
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
// has one, else the command's text naming the file.
QString FailureText(const StorageResult& result, const char* format, const QString& path) {
    return QString::fromStdString(result.message.empty() ? FormatText(format, path.toStdString()) : result.message);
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
    m_windowSettings.programsFolder = FolderOf(answer.path);
    m_programFilter = answer.filterIndex == kListingFilter ? kListingFilter : kBinaryFilter;
    const bool listing = m_programFilter == kListingFilter;
    const std::filesystem::path path = ToPath(answer.path);
    StorageResult result;
    {
        CWaitCursor wait;
        std::lock_guard lock(m_state.m_lock);
        if (save)
            result = listing ? WriteProgramListing(m_state, path, FileTitle(path)) : WriteProgramBinary(m_state, path);
        else
            result = listing ? ReadProgramListing(m_state, path) : ReadProgramBinary(m_state, path);
    }
    if (!result.ok && !result.message.empty()) Prompts().Warning(this, QString::fromStdString(result.message));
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
        std::lock_guard lock(m_state.m_lock);
        int windowEnd = DisplayWindowEnd();
        result = ImportStateFile(m_state, ToPath(answer.path), windowEnd);
        if (result) {
            SetDisplayWindowEnd(windowEnd);
            if (m_state.m_on) m_state.Refresh();
        }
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
    m_windowSettings.statesFolder = FolderOf(answer.path);
    StorageResult result;
    {
        CWaitCursor wait;
        std::lock_guard lock(m_state.m_lock);
        result = ExportStateFile(m_state, ToPath(answer.path), DisplayWindowEnd());
    }
    if (!result) Prompts().Warning(this, FailureText(result, kExportStateFailed, answer.path));
}

void CVexloDlg::OpenStartFile() {
    if (m_startFile.isEmpty()) return;
    // By extension, without regard to case; other files are ignored. A file
    // opened from the file manager that cannot be read gets the message the
    // same file gets from the File menu, so a double click never fails in
    // silence.
    const QString suffix = QFileInfo(m_startFile).suffix().toLower();
    const std::filesystem::path path = ToPath(m_startFile);
    QString warning;
    {
        std::lock_guard lock(m_state.m_lock);
        if (suffix == QLatin1String("state")) {
            int windowEnd = DisplayWindowEnd();
            const StorageResult result = ImportStateFile(m_state, path, windowEnd);
            if (result) SetDisplayWindowEnd(windowEnd);
            else warning = FailureText(result, kImportStateFailed, m_startFile);
        } else if (suffix == QLatin1String("vxl")) {
            const StorageResult result = ReadProgramBinary(m_state, path);
            if (!result.ok && !result.message.empty()) warning = QString::fromStdString(result.message);
        }
    }
    // Said once the window is up and running: the start-up is not held
    // inside a message box.
    if (!warning.isEmpty())
        QMetaObject::invokeMethod(this, [this, warning] { Prompts().Warning(this, warning); }, Qt::QueuedConnection);
}

}  // namespace vexlo

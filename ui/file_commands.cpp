#include "ui/file_commands.h"

#include <QApplication>
#include <QFileInfo>

#include "session/calc_session.h"
#include "session/lifecycle.h"
#include "storage/state_file.h"
#include "ui/core_text.h"
#include "ui/session_jobs.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

namespace {

// The two program formats, in the order the dialogs offer them: the
// chosen filter decides the format, not the file's extension.
constexpr int kBinaryFilter = 0;
constexpr int kListingFilter = 1;

QStringList ProgramFilters() {
    return {QCoreApplication::translate("FileCommands", "Vexlo Program (*.vxl)"),
            QCoreApplication::translate("FileCommands", "Vexlo Program Text (*.txt)")};
}

QStringList StateFilters() { return {QCoreApplication::translate("FileCommands", "Vexlo State (*.state)")}; }

std::filesystem::path ToPath(const QString& path) { return std::filesystem::path(path.toStdString()); }

std::string FolderOf(const QString& path) { return QFileInfo(path).absolutePath().toStdString(); }

// The message of a failed state import or export: the reader's own when it
// has one, else the command's text naming the file; the reason below it.
// In the user's language.
QString FailureText(StorageResult result, const char* format, const QString& path) {
    if (result.message.empty()) result.message = FormatText(format, path.toStdString());
    return TranslateCoreText(result);
}

class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

}  // namespace

CFileCommands::CFileCommands(CVexloDlg& window) : QObject(&window), m_window(window) {
    CCommandTable& commands = window.Commands();
    commands.SetHandler(kCmdLoadProgram, [this] { LoadProgramCommand(); });
    commands.SetHandler(kCmdSaveProgram, [this] { SaveProgramCommand(); });
    commands.SetHandler(kCmdImportState, [this] { ImportStateCommand(); });
    commands.SetHandler(kCmdExportState, [this] { ExportStateCommand(); });
}

// Load or save the program: the binary form or a listing, by the chosen filter.
void CFileCommands::ProgramFileCommand(bool save) {
    if (!m_window.IsOperable()) return;
    FileDialogRequest request{save ? QCoreApplication::translate("FileCommands", "Save Program")
                                   : QCoreApplication::translate("FileCommands", "Load Program"),
                              QString::fromStdString(m_window.Settings().programsFolder), ProgramFilters(),
                              m_programFilter, QStringLiteral("vxl")};
    IUserPrompts& prompts = m_window.Prompts();
    const FileDialogAnswer answer = save ? prompts.SaveFile(&m_window, request) : prompts.OpenFile(&m_window, request);
    if (answer.path.isEmpty()) return;
    m_window.repaint();
    m_programFilter = answer.filterIndex == kListingFilter ? kListingFilter : kBinaryFilter;
    const ProgramFormat format = m_programFilter == kListingFilter ? ProgramFormat::kListing : ProgramFormat::kBinary;
    const std::filesystem::path path = ToPath(answer.path);
    CWaitCursor wait;
    RunForResult<StorageResult>(
        m_window.Session(), *this,
        [save, path, format](CCalcSession& session) {
            return save ? SaveProgram(session.State(), path, format) : LoadProgram(session.State(), path, format);
        },
        [this, save, answer](StorageResult result) {
            // A folder where nothing could be saved is not offered again.
            if (result || !save) m_window.Settings().programsFolder = FolderOf(answer.path);
            if (!result.ok && !result.message.empty()) m_window.Prompts().Warning(&m_window, TranslateCoreText(result));
        });
}

void CFileCommands::ImportStateCommand() {
    if (!m_window.IsOperable()) return;
    FileDialogRequest request{QCoreApplication::translate("FileCommands", "Import Vexlo State"),
                              QString::fromStdString(m_window.Settings().statesFolder), StateFilters(), 0,
                              QStringLiteral("state")};
    const FileDialogAnswer answer = m_window.Prompts().OpenFile(&m_window, request);
    if (answer.path.isEmpty()) return;
    m_window.repaint();
    m_window.Settings().statesFolder = FolderOf(answer.path);
    CWaitCursor wait;
    RunForResult<StorageResult>(
        m_window.Session(), *this,
        [path = ToPath(answer.path)](CCalcSession& session) {
            int windowEnd = session.WindowEnd();
            return ImportState(session.State(), path, windowEnd);
        },
        [this, answer](StorageResult result) {
            if (!result) m_window.Prompts().Warning(&m_window, FailureText(result, kImportStateFailed, answer.path));
        });
}

void CFileCommands::ExportStateCommand() {
    if (!m_window.IsOperable()) return;
    FileDialogRequest request{QCoreApplication::translate("FileCommands", "Export Vexlo State"),
                              QString::fromStdString(m_window.Settings().statesFolder), StateFilters(), 0,
                              QStringLiteral("state")};
    const FileDialogAnswer answer = m_window.Prompts().SaveFile(&m_window, request);
    if (answer.path.isEmpty()) return;
    m_window.repaint();
    CWaitCursor wait;
    RunForResult<StorageResult>(
        m_window.Session(), *this,
        [path = ToPath(answer.path)](CCalcSession& session) {
            return ExportStateFile(session.State(), path, session.WindowEnd());
        },
        [this, answer](StorageResult result) {
            // A folder where nothing could be saved is not offered again.
            if (result) m_window.Settings().statesFolder = FolderOf(answer.path);
            if (!result) m_window.Prompts().Warning(&m_window, FailureText(result, kExportStateFailed, answer.path));
        });
}

void CFileCommands::OpenStartFile(const QString& file, std::function<void(const QString&)> reported) {
    if (file.isEmpty()) {
        if (reported) reported({});
        return;
    }
    // By extension, without regard to case; other files are ignored. A file
    // opened from the file manager that cannot be read gets the message the
    // same file gets from the File menu, so a double click never fails in
    // silence.
    const QString suffix = QFileInfo(file).suffix().toLower();
    const bool state = suffix == QLatin1String("state");
    if (!state && suffix != QLatin1String("vxl")) {
        if (reported) reported({});
        return;
    }
    RunForResult<QString>(
        m_window.Session(), *this,
        [state, file, path = ToPath(file)](CCalcSession& session) {
            if (state) {
                int windowEnd = session.WindowEnd();
                const StorageResult result = ImportState(session.State(), path, windowEnd);
                return result ? QString() : FailureText(result, kImportStateFailed, file);
            }
            const StorageResult result = LoadProgram(session.State(), path, ProgramFormat::kBinary);
            return !result.ok && !result.message.empty() ? TranslateCoreText(result) : QString();
        },
        [this, reported](QString warning) {
            if (reported) {
                reported(warning);
                return;
            }
            // Said once the window is up and running: the start-up is not
            // held inside a message box.
            if (!warning.isEmpty())
                QMetaObject::invokeMethod(
                    this, [this, warning] { m_window.Prompts().Warning(&m_window, warning); }, Qt::QueuedConnection);
        });
}

}  // namespace vexlo

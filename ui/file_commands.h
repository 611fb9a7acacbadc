// CFileCommands: Load Program..., Save Program..., Import Vexlo State...,
// Export Vexlo State... and the file named at start or handed over by a
// second start. Each asks for a file, remembers the chosen folder (and, for
// programs, the chosen format until the program ends), has the calculator
// session do the work in its turn, and reports a failure in a warning box;
// cancelling changes nothing. GUI thread.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace vexlo {

class CVexloDlg;

class CFileCommands final : public QObject {
    Q_OBJECT
public:
    // Installs the four commands in the window's command table.
    explicit CFileCommands(CVexloDlg& window);

    void LoadProgramCommand() { ProgramFileCommand(false); }
    void SaveProgramCommand() { ProgramFileCommand(true); }
    void ImportStateCommand();
    void ExportStateCommand();
    // A ".state" file is imported, a ".vxl" program loaded, anything else
    // ignored. A failure is told once the window is up, or, with reported,
    // handed to it instead (with an empty text when all went well).
    void OpenStartFile(const QString& file, std::function<void(const QString& problem)> reported = {});

private:
    void ProgramFileCommand(bool save);

    CVexloDlg& m_window;
    int m_programFilter = 0;   // the program dialogs' filter, for this run only
};

}  // namespace vexlo

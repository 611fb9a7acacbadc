// The main window's side of the auxiliary views: the View and Window menu
// commands and the moves of the main window that the views must not follow.
#include "ui/aux_views.h"
#include "ui/command_table.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

void CAuxViews::InstallCommands(CCommandTable& commands) {
    commands.SetHandler(kCmdViewStack, [this] { Show(kViewStack); });
    commands.SetHandler(kCmdViewRegisters, [this] { Show(kViewRegisters); });
    commands.SetHandler(kCmdViewProgram, [this] { Show(kViewProgram); });
    commands.SetHandler(kCmdTileViews, [this] { Tile(); });
    commands.SetHandler(kCmdFocusStack, [this] { Focus(kViewStack); });
    commands.SetHandler(kCmdFocusRegisters, [this] { Focus(kViewRegisters); });
    commands.SetHandler(kCmdFocusProgram, [this] { Focus(kViewProgram); });
}

unsigned CVexloDlg::OpenViews() const { return m_views ? m_views->OpenViews() : 0; }

void CVexloDlg::ShowView(unsigned view) {
    if (m_views) m_views->Show(view);
}

void CVexloDlg::MoveMainWindow(const QPoint& topLeft) {
    // The rectangle is taken before the move is reported, so the report
    // finds no distance to drag the views by.
    m_windowRect = QRect(topLeft, frameGeometry().size());
    move(topLeft);
    if (isVisible() && !isMinimized()) m_windowRect = frameGeometry();
}

}  // namespace vexlo

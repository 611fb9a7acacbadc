// The main window's side of the auxiliary views: the View and Window menu
// commands, the engine's refresh requests, "Views Open" at start, and the
// moves of the main window that the views must not follow.
#include <QTimer>

#include "ui/aux_views.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

void CVexloDlg::InstallViewCommands() {
    m_views = std::make_unique<CAuxViews>(*this, m_store);
    // The engine's requests come on any thread; the views take them on the
    // GUI thread, folded together.
    connect(
        this, &CVexloDlg::viewsRefreshRequested, this,
        [this](unsigned views, int, int selectLine) { m_views->RequestRefresh(views, selectLine >= 0); },
        Qt::DirectConnection);

    SetCommandHandler(kCmdViewStack, [this] { ShowView(kViewStack); });
    SetCommandHandler(kCmdViewRegisters, [this] { ShowView(kViewRegisters); });
    SetCommandHandler(kCmdViewProgram, [this] { ShowView(kViewProgram); });
    SetCommandHandler(kCmdTileViews, [this] { m_views->Tile(); });
    SetCommandHandler(kCmdFocusStack, [this] { m_views->Focus(kViewStack); });
    SetCommandHandler(kCmdFocusRegisters, [this] { m_views->Focus(kViewRegisters); });
    SetCommandHandler(kCmdFocusProgram, [this] { m_views->Focus(kViewProgram); });

    // The views that were open at the last exit come back once the window
    // has finished starting.
    if (m_state.m_restoreWindows) m_views->RestoreAtStart(m_windowSettings.viewsOpen);
}

unsigned CVexloDlg::OpenViews() const { return m_views ? m_views->OpenViews() : 0; }

void CVexloDlg::ShowView(unsigned view) {
    if (m_views) m_views->Show(view);
}

void CVexloDlg::RefreshAllViews(bool force) {
    if (m_views) m_views->RefreshAll(force);
}

void CVexloDlg::MoveMainWindow(const QPoint& topLeft) {
    // The rectangle is taken before the move is reported, so the report
    // finds no distance to drag the views by.
    m_windowRect = QRect(topLeft, frameGeometry().size());
    move(topLeft);
    if (isVisible() && !isMinimized()) m_windowRect = frameGeometry();
}

}  // namespace vexlo

// How the main window shows the calculator at the zoom and contrast the
// zoom (ui/window_zoom.h) chose: the face, the LCD and every key are drawn
// afresh from their vectors at the zoomed size; the window is as large as
// the zoomed face and never larger than the available area of its screen.
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include "ui/aux_views.h"
#include "ui/face_widget.h"
#include "ui/keypad.h"
#include "ui/vexlo_dlg.h"
#include "ui/viewport.h"
#include "ui/window_placement.h"

namespace vexlo {

// The screen the window is on: the one under its middle.
QScreen* CVexloDlg::ZoomScreen() const {
    QScreen* screen = QGuiApplication::screenAt((isVisible() ? frameGeometry() : m_windowRect).center());
    if (!screen && windowHandle()) screen = windowHandle()->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

QSize CVexloDlg::ZoomExtra() const {
    // What the window adds round the face: its frame and title bar (known
    // once it is shown, the style's title bar until then) and the menu.
    QSize extra(0, m_windowSettings.noCaption ? 0 : style()->pixelMetric(QStyle::PM_TitleBarHeight));
    if (isVisible()) extra = frameGeometry().size() - geometry().size();
    if (!menuBar()->isHidden()) extra.rheight() += menuBar()->sizeHint().height();
    return extra;
}

void CVexloDlg::ShowLook(const FaceLook& look, int zoomBefore) {
    const QPoint clientBefore = m_face->mapToGlobal(QPoint(0, 0));
    m_face->SetLook(look);
    m_viewport->SetLook(look);
    m_keypad->SetLook(look);
    if (look.zoomPercent == zoomBefore) return;
    FitToFace(!menuBar()->isHidden());
    if (!isVisible()) return;
    KeepOnScreen();
    // Views that move with the main window keep their places beside it.
    if (m_views && m_windowSettings.glueViews) m_views->FollowZoom(zoomBefore, clientBefore);
}

void CVexloDlg::KeepOnScreen() {
    // A larger window stays inside the available area of its screen: it
    // moves left and up as far as it has to. A smaller one goes back as far
    // towards where it stood before as the screen allows, unless it was
    // moved by hand since.
    QScreen* screen = ZoomScreen();
    if (!screen) return;
    const QRect frame = frameGeometry();
    QPoint wanted = frame.topLeft();
    if (m_zoomDisplaced && m_zoomDisplaced->placedAt == wanted) wanted = m_zoomDisplaced->wanted;
    const QRect target = MovedInto(QRect(wanted, frame.size()), screen->availableGeometry());
    // Taken as the window's place before it moves, so that the views do not
    // follow this move as well.
    m_windowRect = target;
    if (target.topLeft() != frame.topLeft()) move(target.topLeft());
    if (target.topLeft() != wanted) m_zoomDisplaced = ZoomDisplaced{wanted, frameGeometry().topLeft()};
    else m_zoomDisplaced.reset();
}

}  // namespace vexlo

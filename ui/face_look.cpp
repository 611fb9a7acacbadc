// How the main window shows the calculator: its zoom (View menu, Ctrl+plus,
// Ctrl+minus, Ctrl+0, Ctrl+wheel over the face) and its contrast. The face,
// the LCD and every key are drawn afresh from their vectors at the zoomed
// size; the window is as large as the zoomed face and never larger than the
// available area of its screen.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QWheelEvent>
#include <QWindow>

#include "ui/aux_views.h"
#include "ui/face_widget.h"
#include "ui/face_zoom.h"
#include "ui/key_layout.h"
#include "ui/vexlo_dlg.h"
#include "ui/viewport.h"
#include "ui/window_placement.h"

namespace vexlo {

namespace {

// One notch of a mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;

}  // namespace

// The screen the window is on: the one under its middle.
QScreen* CVexloDlg::WindowScreen() const {
    QScreen* screen = QGuiApplication::screenAt((isVisible() ? frameGeometry() : m_windowRect).center());
    if (!screen && windowHandle()) screen = windowHandle()->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

int CVexloDlg::MaxZoomPercent() const {
    QScreen* screen = WindowScreen();
    if (!screen) return kZoomMinPercent;
    // What the window adds round the face: its frame and title bar (known
    // once it is shown, the style's title bar until then) and the menu.
    QSize extra(0, m_state.m_noCaption ? 0 : style()->pixelMetric(QStyle::PM_TitleBarHeight));
    if (isVisible()) extra = frameGeometry().size() - geometry().size();
    if (!menuBar()->isHidden()) extra.rheight() += menuBar()->sizeHint().height();
    const QRect area = screen->availableGeometry();
    return LargestZoomWithin(kFaceWidth, kFaceHeight, extra.width(), extra.height(), area.width(), area.height());
}

void CVexloDlg::SetZoom(int percent) {
    m_zoomChoice = std::clamp(percent / kZoomStepPercent * kZoomStepPercent, kZoomMinPercent, kZoomMaxPercent);
    RefreshLook();
}

void CVexloDlg::RefreshLook() {
    FaceLook look;
    look.zoomPercent = std::min(m_zoomChoice, MaxZoomPercent());
    look.highContrast = IsHighContrastPalette(QGuiApplication::palette());
    ApplyLook(look);
}

void CVexloDlg::ApplyLook(const FaceLook& look) {
    if (look == m_look) return;
    const int zoomBefore = m_look.zoomPercent;
    const QPoint clientBefore = m_face->mapToGlobal(QPoint(0, 0));
    m_look = look;
    m_face->SetLook(look);
    m_viewport->SetLook(look);
    for (CBmpBtn* b : m_buttons) b->SetLook(look);
    if (look.zoomPercent == zoomBefore) return;
    FitToFace(!menuBar()->isHidden());
    if (!isVisible()) return;
    KeepOnScreen();
    // Views that move with the main window keep their places beside it.
    if (m_views && m_state.m_glueViews) m_views->FollowZoom(zoomBefore, clientBefore);
}

void CVexloDlg::KeepOnScreen() {
    // A larger window stays inside the available area of its screen: it
    // moves left and up as far as it has to. A smaller one goes back as far
    // towards where it stood before as the screen allows, unless it was
    // moved by hand since.
    QScreen* screen = WindowScreen();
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

void CVexloDlg::InstallZoomCommands() {
    SetCommandHandler(kCmdZoomIn, [this] {
        if (ZoomPercent() < MaxZoomPercent()) SetZoom(ZoomStepUp(ZoomPercent()));
    });
    SetCommandHandler(kCmdZoomOut, [this] { SetZoom(ZoomStepDown(ZoomPercent())); });
    SetCommandHandler(kCmdActualSize, [this] { SetZoom(kZoomMinPercent); });
}

bool CVexloDlg::ZoomKey(QKeyEvent* event) {
    if (!event->modifiers().testFlag(Qt::ControlModifier) || event->modifiers().testFlag(Qt::AltModifier))
        return false;
    // A calculator key given the keystroke in the key map has it.
    const PcKeyMessage pc = PcKeyFromEvent(*event);
    if (LookupKey(m_keyMap, pc.virtualKey, true, pc.modifiers.testFlag(Qt::ShiftModifier), false) >= 0) return false;
    int command = 0;
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: command = kCmdZoomIn; break;   // "+" is Shift+= on many keyboards
        case Qt::Key_Minus: command = kCmdZoomOut; break;
        case Qt::Key_0: command = kCmdActualSize; break;
        default: return false;
    }
    // Both the press and the release are the zoom's; a held key repeats.
    if (event->type() == QEvent::KeyPress) RunCommand(command);
    return true;
}

bool CVexloDlg::ZoomWheel(QWheelEvent* event) {
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        m_wheelAngle = 0;
        return false;
    }
    // Fine-grained wheels and touchpads send small turns: a step for each
    // whole notch.
    m_wheelAngle += event->angleDelta().y();
    while (m_wheelAngle >= kWheelNotch) {
        m_wheelAngle -= kWheelNotch;
        RunCommand(kCmdZoomIn);
    }
    while (m_wheelAngle <= -kWheelNotch) {
        m_wheelAngle += kWheelNotch;
        RunCommand(kCmdZoomOut);
    }
    event->accept();
    return true;
}

}  // namespace vexlo

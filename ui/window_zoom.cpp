/*
 * Turns the zoom commands, Ctrl keys and Ctrl+wheel into zoom steps. Refresh derives the shown
 * look from the choice, capped by the screen, and from the palette's contrast. It calls the
 * target's ShowLook only when the look changes. Keys and wheel go through m_commands.Run, so they
 * take the same handlers as the menu.
 */
#include "ui/window_zoom.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>

#include "storage/settings.h"
#include "ui/command_table.h"
#include "ui/face_zoom.h"
#include "ui/key_layout.h"

namespace vexlo {

namespace {

// One notch of a mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;

}  // namespace

CWindowZoom::CWindowZoom(IZoomTarget& target, CCommandTable& commands, QObject* parent)
    : QObject(parent), m_target(target), m_commands(commands) {
    m_commands.SetHandler(kCmdZoomIn, [this] {
        // Both steps start from the shown zoom, not the choice. With the choice above what the
        // screen allows, zoom in does nothing.
        if (Percent() < MaxPercent()) Choose(ZoomStepUp(Percent()));
    });
    m_commands.SetHandler(kCmdZoomOut, [this] { Choose(ZoomStepDown(Percent())); });
    m_commands.SetHandler(kCmdActualSize, [this] { Choose(kZoomMinPercent); });
}

int CWindowZoom::MaxPercent() const {
    QScreen* screen = m_target.ZoomScreen();
    if (!screen) return kZoomMinPercent;
    const QSize extra = m_target.ZoomExtra();
    const QRect area = screen->availableGeometry();
    return LargestZoomWithin(kFaceWidth, kFaceHeight, extra.width(), extra.height(), area.width(), area.height());
}

void CWindowZoom::Choose(int percent) {
    // Rounds down to a whole step, then clamps. With 25 % steps, 137 becomes 125 and 20 becomes
    // kZoomMinPercent.
    m_choice = std::clamp(percent / kZoomStepPercent * kZoomStepPercent, kZoomMinPercent, kZoomMaxPercent);
    Refresh();
}

void CWindowZoom::Refresh() {
    FaceLook look;
    // Only the shown zoom is capped; m_choice stays, so a larger screen shows the chosen zoom
    // again.
    look.zoomPercent = std::min(m_choice, MaxPercent());
    look.highContrast = IsHighContrastPalette(QGuiApplication::palette());
    if (look == m_look) return;
    const int zoomBefore = m_look.zoomPercent;
    m_look = look;
    m_target.ShowLook(look, zoomBefore);
}

bool CWindowZoom::HandleKey(QKeyEvent& event) {
    // Only Ctrl without Alt counts; Ctrl+Alt combinations are left to the calculator keys.
    if (!event.modifiers().testFlag(Qt::ControlModifier) || event.modifiers().testFlag(Qt::AltModifier))
        return false;
    int command = 0;
    switch (event.key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: command = kCmdZoomIn; break;   // "+" is Shift+= on many keyboards
        case Qt::Key_Minus: command = kCmdZoomOut; break;
        case Qt::Key_0: command = kCmdActualSize; break;
        default: return false;
    }
    // Both the press and the release are the zoom's; a held key repeats.
    if (event.type() == QEvent::KeyPress) m_commands.Run(command);
    return true;
}

bool CWindowZoom::HandleWheel(QWheelEvent& event) {
    if (!event.modifiers().testFlag(Qt::ControlModifier)) {
        // Letting go of Ctrl drops any part-turn gathered so far.
        m_wheelAngle = 0;
        return false;
    }
    // Fine-grained wheels and touchpads send small turns: a step for each
    // whole notch.
    m_wheelAngle += event.angleDelta().y();
    // Example: three turns of 40 reach 120 and make one zoom in. A turn of -200 makes one zoom out
    // and keeps -80.
    while (m_wheelAngle >= kWheelNotch) {
        m_wheelAngle -= kWheelNotch;
        m_commands.Run(kCmdZoomIn);
    }
    while (m_wheelAngle <= -kWheelNotch) {
        m_wheelAngle += kWheelNotch;
        m_commands.Run(kCmdZoomOut);
    }
    event.accept();
    return true;
}

}  // namespace vexlo

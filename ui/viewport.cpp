#include "ui/viewport.h"

#include <QPainter>

#include "ui/key_layout.h"
#include "ui/lcd_painter.h"

namespace vexlo {

CViewport::CViewport(QWidget* parent) : QWidget(parent) {
    setFixedSize(kLcdWidth, kLcdHeight);
    // Every paint covers the whole glass: no background erase, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setFocusPolicy(Qt::NoFocus);
}

void CViewport::RequestRepaint() {
    if (m_repaintQueued.exchange(true)) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_repaintQueued = false;
            if (m_repaintHook) m_repaintHook();
            update();
        },
        Qt::QueuedConnection);
}

QString CViewport::SwitchedOffHint() { return QStringLiteral("Off \u2014 press ON (F2) to switch on"); }

void CViewport::ShowSwitchedOff(bool off) {
    const QString hint = off ? SwitchedOffHint() : QString();
    if (toolTip() == hint) return;
    setToolTip(hint);
    setAccessibleDescription(hint);
}

void CViewport::paintEvent(QPaintEvent*) {
    QPainter p(this);
    CLcdModel::Snapshot snap;
    if (m_model) {
        snap = m_model->Read();
    } else {
        snap.visible = false;
    }
    PaintLcd(p, snap);
}

}  // namespace vexlo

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
            update();
        },
        Qt::QueuedConnection);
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

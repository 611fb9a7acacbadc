#include "ui/face_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "ui/face_zoom.h"
#include "ui/key_layout.h"

namespace vexlo {

CFaceWidget::CFaceWidget(QWidget* parent) : QWidget(parent) {
    setFixedSize(kFaceWidth, kFaceHeight);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("face"));
}

void CFaceWidget::SetLook(const FaceLook& look) {
    if (look == m_look) return;
    m_look = look;
    setFixedSize(ZoomedLength(kFaceWidth, look.zoomPercent), ZoomedLength(kFaceHeight, look.zoomPercent));
    update();
}

void CFaceWidget::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    if (m_cache.isNull() || m_cache.devicePixelRatio() != ratio || m_cacheLook != m_look) {
        m_cache = QPixmap(size() * ratio);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::black);
        QPainter cp(&m_cache);
        cp.scale(m_look.Scale(), m_look.Scale());
        PaintFace(cp, m_look.highContrast);
        PaintKeyCaps(cp, m_look.zoomPercent, m_look.highContrast);
        m_cacheLook = m_look;
    }
    QPainter p(this);
    p.drawPixmap(event->rect(), m_cache, QRectF(QPointF(event->rect().topLeft()) * ratio,
                                                QSizeF(event->rect().size()) * ratio));
}

}  // namespace vexlo

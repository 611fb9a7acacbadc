#include "ui/face_widget.h"

#include <QPaintEvent>
#include <QPainter>

#include "ui/face_painter.h"
#include "ui/key_layout.h"

namespace vexlo {

CFaceWidget::CFaceWidget(QWidget* parent) : QWidget(parent) {
    setFixedSize(kFaceWidth, kFaceHeight);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("face"));
}

void CFaceWidget::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    if (m_cache.isNull() || m_cache.devicePixelRatio() != ratio) {
        m_cache = QPixmap(QSize(kFaceWidth, kFaceHeight) * ratio);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::black);
        QPainter cp(&m_cache);
        PaintFace(cp);
    }
    QPainter p(this);
    p.drawPixmap(event->rect(), m_cache, QRectF(QPointF(event->rect().topLeft()) * ratio,
                                                QSizeF(event->rect().size()) * ratio));
}

}  // namespace vexlo

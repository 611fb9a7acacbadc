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

QImage CFaceWidget::Draw(const FaceLook& look, qreal ratio, QSize size) {
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter cp(&image);
    cp.scale(look.Scale(), look.Scale());
    PaintFace(cp, look.highContrast);
    PaintKeyCaps(cp, look.zoomPercent, look.highContrast);
    return image;
}

void CFaceWidget::DrawAhead() {
    if (m_ahead && m_ahead->look == m_look) return;
    Ahead ahead{m_look, devicePixelRatioF(), size(), {}};
    ahead.image = std::async(std::launch::async, &CFaceWidget::Draw, ahead.look, ahead.ratio, ahead.size);
    m_ahead = std::move(ahead);   // one drawn before for another look is waited for and dropped
}

void CFaceWidget::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    if (m_cache.isNull() || m_cache.devicePixelRatio() != ratio || m_cacheLook != m_look) {
        QImage image;
        if (m_ahead) {
            QImage drawn = m_ahead->image.get();
            if (m_ahead->look == m_look && m_ahead->ratio == ratio && m_ahead->size == size()) image = std::move(drawn);
            m_ahead.reset();
        }
        if (image.isNull()) image = Draw(m_look, ratio, size());
        m_cache = QPixmap::fromImage(std::move(image));
        m_cacheLook = m_look;
    }
    QPainter p(this);
    p.drawPixmap(event->rect(), m_cache, QRectF(QPointF(event->rect().topLeft()) * ratio,
                                                QSizeF(event->rect().size()) * ratio));
}

}  // namespace vexlo

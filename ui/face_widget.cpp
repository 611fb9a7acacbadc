/*
 * Paints the calculator's face from one pixmap, built once per look and device pixel ratio by
 * drawing the face and all released keys with the vector painter. DrawAhead can start that
 * drawing, or a load from the shared picture cache, on a thread of its own. The next paint that
 * needs a new pixmap waits for that result and uses it only if look, ratio and size still match. A
 * freshly drawn picture is then stored into the cache on another thread, and the destructor waits
 * for both threads.
 */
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
    // The widget takes the zoomed size, e.g. at 125 % 563 x 371 becomes 704 x 464.
    setFixedSize(ZoomedLength(kFaceWidth, look.zoomPercent), ZoomedLength(kFaceHeight, look.zoomPercent));
    update();
}

QImage CFaceWidget::Draw(const FaceLook& look, qreal ratio, QSize size) {
    // The image is in device pixels (563 x 371 at ratio 2 gives 1126 x 742), while the ratio lets
    // the painter keep working in logical pixels.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter cp(&image);
    cp.scale(look.Scale(), look.Scale());
    PaintFace(cp, look.highContrast);
    PaintKeyCaps(cp, look.zoomPercent, look.highContrast);
    return image;
}

namespace {

std::shared_ptr<const CFacePictureCache>& PictureCache() {
    static std::shared_ptr<const CFacePictureCache> cache;
    return cache;
}

}  // namespace

void CFaceWidget::SetPictureCache(std::shared_ptr<const CFacePictureCache> cache) { PictureCache() = std::move(cache); }

CFaceWidget::Drawn CFaceWidget::DrawOrLoad(const CFacePictureCache* cache, const FaceLook& look, qreal ratio,
                                           QSize size) {
    if (cache) {
        QImage image = cache->Load(CFacePictureCache::KeyOf(look, ratio, size));
        // A stored picture of another pixel size is not used; the face is drawn again and marked
        // for storing.
        if (!image.isNull() && image.size() == size * ratio) return {std::move(image), false};
    }
    return {Draw(look, ratio, size), cache != nullptr};
}

void CFaceWidget::DrawAhead() {
    // A drawing already running for this look is kept rather than started again.
    if (m_ahead && m_ahead->look == m_look) return;
    Ahead ahead{m_look, devicePixelRatioF(), size(), PictureCache(), {}};
    ahead.image = std::async(std::launch::async, &CFaceWidget::DrawOrLoad, ahead.cache.get(), ahead.look, ahead.ratio,
                             ahead.size);
    m_ahead = std::move(ahead);   // one drawn before for another look is waited for and dropped
}

CFaceWidget::~CFaceWidget() {
    // A picture still being drawn or stored is waited for.
    if (m_ahead && m_ahead->image.valid()) m_ahead->image.wait();
    if (m_storing.valid()) m_storing.wait();
}

void CFaceWidget::paintEvent(QPaintEvent* event) {
    const qreal ratio = devicePixelRatioF();
    if (m_cache.isNull() || m_cache.devicePixelRatio() != ratio || m_cacheLook != m_look) {
        QImage image;
        if (m_ahead) {
            // Blocks until the thread has finished, and takes its result.
            Drawn drawn = m_ahead->image.get();
            // A store is only started while no earlier store is held.
            if (drawn.toStore && m_ahead->cache && !m_storing.valid()) {
                // Kept for the next start, off the GUI thread.
                m_storing = std::async(std::launch::async, [cache = m_ahead->cache, look = m_ahead->look,
                                                            ratio = m_ahead->ratio, size = m_ahead->size,
                                                            picture = drawn.image] {
                    cache->Store(CFacePictureCache::KeyOf(look, ratio, size), picture);
                });
            }
            // A picture for another look, ratio or size is dropped and the face is drawn here
            // instead.
            if (m_ahead->look == m_look && m_ahead->ratio == ratio && m_ahead->size == size()) image = std::move(drawn.image);
            m_ahead.reset();
        }
        if (image.isNull()) image = Draw(m_look, ratio, size());
        m_cache = QPixmap::fromImage(std::move(image));
        m_cacheLook = m_look;
    }
    QPainter p(this);
    // The source rectangle is the event's rectangle in device pixels, so only the exposed part is
    // copied.
    p.drawPixmap(event->rect(), m_cache, QRectF(QPointF(event->rect().topLeft()) * ratio,
                                                QSizeF(event->rect().size()) * ratio));
}

}  // namespace vexlo

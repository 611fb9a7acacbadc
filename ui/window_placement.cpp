#include "ui/window_placement.h"

#include "ui/face_zoom.h"

namespace vexlo {

bool IsCaptionOnScreen(const QRect& windowRect, int frameWidth, int captionHeight,
                       const QList<QRect>& workAreas) {
    const QRect caption(QPoint(windowRect.left() + frameWidth, windowRect.top()),
                        QPoint(windowRect.right() - frameWidth, windowRect.top() + captionHeight - 1));
    if (caption.isEmpty()) return false;
    for (const QRect& area : workAreas)
        if (area.intersects(caption)) return true;
    return false;
}

QPoint CentredOrigin(const QRect& screen, const QSize& face) {
    return QPoint(screen.left() + screen.width() / 2 - face.width() / 2,
                  screen.top() + screen.height() / 2 - face.height() / 2);
}

bool IsInDragBand(const QRect& windowRect, const QPoint& point, int zoomPercent) {
    const int border = ZoomedLength(20, zoomPercent);
    const QRect inner = windowRect.adjusted(border, ZoomedLength(120, zoomPercent), -border, -border);
    return !inner.contains(point);
}

}  // namespace vexlo

#include "ui/window_placement.h"

#include <vector>

#include "ui/face_zoom.h"

namespace vexlo {

bool IsCaptionOnScreen(const QRect& windowRect, int frameWidth, int captionHeight,
                       const QList<QRect>& workAreas) {
    std::vector<PlaceRect> areas;
    areas.reserve(static_cast<std::size_t>(workAreas.size()));
    for (const QRect& area : workAreas) areas.push_back(ToPlaceRect(area));
    return IsCaptionOnScreen(ToPlaceRect(windowRect), frameWidth, captionHeight, areas);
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

// The zoom of the calculator's face. Every length of the face's layout (the
// face itself, the keys, the LCD, the drag band, the display area of the
// context menu) is a length of the 100 % layout times the zoom, so the whole
// picture grows evenly and is drawn afresh from its vectors at each step.
//
// Pure arithmetic, so the rules can be tested without a screen.
#pragma once

#include <algorithm>

#include "storage/settings.h"

namespace vexlo {

// A length of the 100 % layout at a zoom, rounded to whole pixels (halves
// away from zero). Edges are zoomed one by one, so neighbouring rectangles
// stay neighbours.
constexpr int ZoomedLength(int length, int percent) {
    const long long scaled = static_cast<long long>(length) * percent;
    return static_cast<int>(scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 50) / 100));
}

// The zoom steps: 100, 125, ... 300.
constexpr int ZoomStepUp(int percent) {
    return std::min(kZoomMaxPercent, (std::max(percent, kZoomMinPercent) / kZoomStepPercent + 1) * kZoomStepPercent);
}
constexpr int ZoomStepDown(int percent) {
    const int p = std::min(percent, kZoomMaxPercent);
    return std::max(kZoomMinPercent, ((p + kZoomStepPercent - 1) / kZoomStepPercent - 1) * kZoomStepPercent);
}

// The largest step at which a face of faceWidth x faceHeight (at 100 %)
// plus what the window adds around it (frame, title bar, menu: extraWidth x
// extraHeight) fits into an available area. Never below 100 %: a screen
// smaller than the calculator still shows it at its own size.
constexpr int LargestZoomWithin(int faceWidth, int faceHeight, int extraWidth, int extraHeight, int availableWidth,
                                int availableHeight) {
    int best = kZoomMinPercent;
    for (int p = kZoomMinPercent; p <= kZoomMaxPercent; p += kZoomStepPercent)
        if (ZoomedLength(faceWidth, p) + extraWidth <= availableWidth &&
            ZoomedLength(faceHeight, p) + extraHeight <= availableHeight)
            best = p;
    return best;
}

// A place beside the calculator kept across zooms, along one axis: an
// offset from the corner of the client area, with the face's length along
// that axis at 100 %. Stored places are offsets at 100 %: before the face
// an offset keeps its distance from the near edge, beyond the face its
// distance from the far edge, and over the face it moves with the face. So
// a view 10 pixels right of the calculator stays 10 pixels right of it at
// every zoom; at 100 % nothing changes.
constexpr int OffsetAt100(int offset, int length100, int percent) {
    const int zoomed = ZoomedLength(length100, percent);
    if (offset < 0) return offset;
    if (offset >= zoomed) return length100 + (offset - zoomed);
    return static_cast<int>((static_cast<long long>(offset) * 100 + percent / 2) / percent);
}
constexpr int OffsetAtZoom(int offset100, int length100, int percent) {
    if (offset100 < 0) return offset100;
    if (offset100 >= length100) return ZoomedLength(length100, percent) + (offset100 - length100);
    return ZoomedLength(offset100, percent);
}

static_assert(ZoomedLength(563, 100) == 563 && ZoomedLength(563, 125) == 704 && ZoomedLength(371, 300) == 1113);
static_assert(ZoomedLength(-10, 150) == -15 && ZoomedLength(-3, 150) == -5);
static_assert(ZoomStepUp(100) == 125 && ZoomStepUp(300) == 300 && ZoomStepUp(110) == 125);
static_assert(ZoomStepDown(125) == 100 && ZoomStepDown(100) == 100 && ZoomStepDown(110) == 100 &&
              ZoomStepDown(400) == 275);
static_assert(LargestZoomWithin(563, 371, 0, 0, 1920, 1080) == 275);
static_assert(LargestZoomWithin(563, 371, 0, 0, 100, 100) == 100);
static_assert(OffsetAt100(-310, 563, 200) == -310 && OffsetAt100(1136, 563, 200) == 573 &&
              OffsetAt100(563, 563, 200) == 282 && OffsetAt100(1126, 563, 200) == 563);
static_assert(OffsetAtZoom(573, 563, 200) == 1136 && OffsetAtZoom(282, 563, 200) == 564 &&
              OffsetAtZoom(-310, 563, 300) == -310);
static_assert(OffsetAt100(573, 563, 100) == 573 && OffsetAtZoom(100, 563, 100) == 100);

}  // namespace vexlo

/*
 * Turns a view's stored placement numbers into a rectangle whose caption a user can reach, packs a
 * rectangle back into those numbers, and reads and writes them under the view's settings key. A
 * view opens with ReadViewPlacement, using DefaultRelativePos and DefaultDimensions as defaults,
 * then ResolveViewPlacement. When it closes, RelativePosOf and DimensionsOf feed
 * WriteViewPlacement. Column widths go through ResolveColumnWidths. ViewsOpenBits and
 * ViewMaskOfViewsOpen translate view sets through one shared table.
 */
#include "storage/view_placement.h"

#include <algorithm>
#include <string>

#include "engine/host.h"
#include "storage/settings.h"

namespace vexlo {

namespace {

constexpr std::string_view kRelativePosValue = "Relative Pos";
constexpr std::string_view kDimensionsValue = "Dimensions";
constexpr std::string_view kColumnWidthsValue = "Col Widths";

// Each view's ViewMask bit and its bit in "Views Open".
struct ViewsOpenBit {
    unsigned view;
    uint32_t bit;
};
// One table serves both directions of the conversion. A bit that has no row here is dropped either
// way.
constexpr ViewsOpenBit kViewsOpenOfView[] = {
    {kViewStack, kViewsOpenStack},
    {kViewProgram, kViewsOpenProgram},
    {kViewRegisters, kViewsOpenRegisters},
};

// Rectangles are half-open, so two rectangles that only share an edge do not intersect.
bool Intersects(const PlaceRect& a, const PlaceRect& b) {
    return a.left < b.Right() && b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
}

// The smallest rectangle holding every work area.
PlaceRect Bounds(std::span<const PlaceRect> areas) {
    // With no work areas the bounds are empty. The size limits in ResolveViewPlacement then fall
    // back to the default size.
    if (areas.empty()) return {};
    // Seeding from the first area keeps an origin at (0,0) out of the minimum when no screen
    // reaches it.
    int32_t left = areas[0].left, top = areas[0].top, right = areas[0].Right(), bottom = areas[0].Bottom();
    for (const PlaceRect& a : areas) {
        left = std::min(left, a.left);
        top = std::min(top, a.top);
        right = std::max(right, a.Right());
        bottom = std::max(bottom, a.Bottom());
    }
    return {left, top, right - left, bottom - top};
}

}  // namespace

bool IsCaptionOnScreen(const PlaceRect& window, int frameWidth, int captionHeight,
                       std::span<const PlaceRect> workAreas) {
    // The strip lies inside the side frames. For left 100, width 300, frame 4 and caption 20 it is
    // x 104 to 396, y top to top + 20.
    const PlaceRect caption{window.left + frameWidth, window.top, window.width - 2 * frameWidth, captionHeight};
    // A window no wider than its two frames has no strip, so it counts as unreachable.
    if (caption.width <= 0 || caption.height <= 0) return false;
    return std::any_of(workAreas.begin(), workAreas.end(),
                       [&](const PlaceRect& area) { return Intersects(area, caption); });
}

uint32_t DefaultRelativePos(const ViewPlacementContext& c) {
    // Stored relative to the client area. A default left of 500 with clientLeft 300 packs x as
    // 200.
    return PackPair(c.defaultPlace.left - c.clientLeft, c.defaultPlace.top - c.clientTop);
}

uint32_t DefaultDimensions(const ViewPlacementContext& c) {
    return PackPair(c.defaultPlace.width, c.defaultPlace.height);
}

PlaceRect ResolveViewPlacement(uint32_t relativePos, uint32_t dimensions, const ViewPlacementContext& c) {
    // Sizes are read unsigned, so a stored value up to 65535 comes back as that many pixels rather
    // than going negative.
    int32_t width = LowUnsigned(dimensions);
    int32_t height = HighUnsigned(dimensions);
    const PlaceRect screens = Bounds(c.workAreas);
    // The larger of the screens' bounds and the default size, so the default size itself is never
    // over the limit.
    const int32_t maxWidth = std::max(screens.width, c.defaultPlace.width);
    const int32_t maxHeight = std::max(screens.height, c.defaultPlace.height);
    // Width and height are replaced together, even when only one of them is out of range.
    if (width < c.minWidth || height < c.minHeight || width > maxWidth || height > maxHeight) {
        width = c.defaultPlace.width;
        height = c.defaultPlace.height;
    }

    auto reachable = [&](const PlaceRect& r) {
        return IsCaptionOnScreen(r, c.frameWidth, c.captionHeight, c.workAreas);
    };
    // Offsets are signed, so a view may sit left of or above the client area.
    const PlaceRect stored{c.clientLeft + LowSigned(relativePos), c.clientTop + HighSigned(relativePos), width,
                           height};
    if (reachable(stored)) return stored;
    const PlaceRect fallback{c.defaultPlace.left, c.defaultPlace.top, width, height};
    if (reachable(fallback)) return fallback;
    // With no work areas the last resort is (0,0).
    const PlaceRect primary = c.workAreas.empty() ? PlaceRect{} : c.workAreas.front();
    return {primary.left, primary.top, width, height};
}

uint32_t RelativePosOf(const PlaceRect& outer, int32_t clientLeft, int32_t clientTop) {
    return PackPair(outer.left - clientLeft, outer.top - clientTop);
}

uint32_t DimensionsOf(const PlaceRect& outer) { return PackPair(outer.width, outer.height); }

ColumnWidths ResolveColumnWidths(uint32_t stored, ColumnWidths defaults, int32_t minWidth, int32_t maxWidth) {
    // Both limits are inclusive.
    auto usable = [&](int32_t w) { return w >= minWidth && w <= maxWidth; };
    const int32_t first = LowUnsigned(stored);
    const int32_t second = HighUnsigned(stored);
    return {usable(first) ? first : defaults.first, usable(second) ? second : defaults.second};
}

StoredViewPlacement ReadViewPlacement(CSettingsStore& store, std::string_view keyName,
                                      const StoredViewPlacement& defaults) {
    CSettingsKey key(store);
    // The key path is the settings root, a backslash, then the view's key name.
    key.Open(std::string(kSettingsRoot) + "\\" + std::string(keyName), SettingsAccess::kRead);
    return {key.ReadNumber(kRelativePosValue, defaults.relativePos),
            key.ReadNumber(kDimensionsValue, defaults.dimensions),
            key.ReadNumber(kColumnWidthsValue, defaults.columnWidths)};
}

void WriteViewPlacement(CSettingsStore& store, std::string_view keyName, const StoredViewPlacement& values,
                        bool withColumns) {
    CSettingsKey key(store);
    key.Open(std::string(kSettingsRoot) + "\\" + std::string(keyName), SettingsAccess::kReadWrite);
    key.WriteNumber(kRelativePosValue, values.relativePos);
    key.WriteNumber(kDimensionsValue, values.dimensions);
    // Only list views pass withColumns; for the others "Col Widths" is left as it is in the store.
    if (withColumns) key.WriteNumber(kColumnWidthsValue, values.columnWidths);
}

uint32_t ViewsOpenBits(unsigned viewMask) {
    uint32_t bits = 0;
    for (const auto& [view, bit] : kViewsOpenOfView)
        if (viewMask & view) bits |= bit;
    return bits;
}

unsigned ViewMaskOfViewsOpen(uint32_t viewsOpen) {
    unsigned mask = 0;
    for (const auto& [view, bit] : kViewsOpenOfView)
        if (viewsOpen & bit) mask |= view;
    return mask;
}

}  // namespace vexlo

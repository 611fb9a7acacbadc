// Where the auxiliary views (stack, registers, program) go: the values each
// view keeps in the settings store, their 16-bit packing, and the rules that
// turn stored values into a place and size a user can reach.
//
// Each view has a key directly below the root ("Stack View", "Program
// View", "Register View") with three numbers:
//   "Relative Pos"  low 16 bits x, high 16 bits y (both signed): the view's
//                   outer top-left corner relative to the main window's
//                   client area, so a view keeps its place beside the
//                   calculator wherever the calculator is;
//   "Dimensions"    low 16 bits width, high 16 bits height (unsigned): the
//                   view's outer size in pixels;
//   "Col Widths"    low 16 bits column 0, high 16 bits column 1 (list views
//                   only), in pixels.
// Coordinates beyond 16 bits are cut; screens beyond 32767 pixels are not
// provided for.
//
// Everything here is plain geometry in screen pixels, without a window
// system: the window code hands in the screens' work areas and the frame
// sizes it knows. The views read their values when they open and write them
// when they close, on the GUI thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "storage/settings_store.h"

namespace vexlo {

// The view keys below the settings root.
inline constexpr std::string_view kStackViewKey = "Stack View";
inline constexpr std::string_view kProgramViewKey = "Program View";
inline constexpr std::string_view kRegisterViewKey = "Register View";

// ------------------------------------------------------------- packing

// Two numbers in one 32-bit value, low first; each is cut to 16 bits.
constexpr uint32_t PackPair(int32_t low, int32_t high) {
    return (static_cast<uint32_t>(low) & 0xFFFFu) | ((static_cast<uint32_t>(high) & 0xFFFFu) << 16);
}
// The two halves read as signed 16-bit numbers (positions).
constexpr int32_t LowSigned(uint32_t packed) { return static_cast<int16_t>(packed & 0xFFFFu); }
constexpr int32_t HighSigned(uint32_t packed) { return static_cast<int16_t>(packed >> 16); }
// The two halves read as unsigned 16-bit numbers (sizes, widths).
constexpr int32_t LowUnsigned(uint32_t packed) { return static_cast<int32_t>(packed & 0xFFFFu); }
constexpr int32_t HighUnsigned(uint32_t packed) { return static_cast<int32_t>(packed >> 16); }

// ------------------------------------------------------------ geometry

struct PlaceRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t Right() const { return left + width; }    // one past the last column
    int32_t Bottom() const { return top + height; }   // one past the last row
    bool operator==(const PlaceRect&) const = default;
};

// The caption strip of an outer window rectangle runs from (left +
// frameWidth, top) to (right - frameWidth, top + captionHeight). A window
// can be reached when that strip meets the work area (the screen less its
// panels) of at least one screen.
bool IsCaptionOnScreen(const PlaceRect& window, int frameWidth, int captionHeight,
                       std::span<const PlaceRect> workAreas);

// What the window code knows when a view opens.
struct ViewPlacementContext {
    int32_t clientLeft = 0;      // the main window's client area, screen pixels
    int32_t clientTop = 0;
    PlaceRect defaultPlace;      // the view's default place and outer size, screen pixels
    int frameWidth = 0;          // the view's frame, for the caption strip
    int captionHeight = 0;
    int32_t minWidth = 1;        // the smallest outer size the view can take
    int32_t minHeight = 1;
    // The screens' work areas; the first is the primary screen's.
    std::span<const PlaceRect> workAreas;
};

// The defaults a view's key is read with: its default place relative to the
// client area and its default size, packed.
uint32_t DefaultRelativePos(const ViewPlacementContext& context);
uint32_t DefaultDimensions(const ViewPlacementContext& context);

// The place and outer size for the stored "Relative Pos" and "Dimensions"
// (the defaults above when none are stored):
// 1. A stored size smaller than the view can be, or larger than all screens
//    together, is not a size anybody chose: the default size replaces it.
// 2. The stored place, when the caption is reachable there; otherwise the
//    default place with that size; otherwise the primary screen's top-left
//    corner (of its work area).
PlaceRect ResolveViewPlacement(uint32_t relativePos, uint32_t dimensions, const ViewPlacementContext& context);

// "Relative Pos" and "Dimensions" of a view's outer rectangle.
uint32_t RelativePosOf(const PlaceRect& outer, int32_t clientLeft, int32_t clientTop);
uint32_t DimensionsOf(const PlaceRect& outer);

struct ColumnWidths {
    int32_t first = 0;
    int32_t second = 0;
    bool operator==(const ColumnWidths&) const = default;
};

// The column widths for a stored "Col Widths": a column narrower than
// minWidth or wider than maxWidth (0 and 65535 among them) takes its
// default width.
ColumnWidths ResolveColumnWidths(uint32_t stored, ColumnWidths defaults, int32_t minWidth, int32_t maxWidth);

// ------------------------------------------------------------- the store

struct StoredViewPlacement {
    uint32_t relativePos = 0;
    uint32_t dimensions = 0;
    uint32_t columnWidths = 0;
};

// Reads a view's key (keyName below the root), each value with its default.
StoredViewPlacement ReadViewPlacement(CSettingsStore& store, std::string_view keyName,
                                      const StoredViewPlacement& defaults);
// Writes a view's key; "Col Widths" only when withColumns.
void WriteViewPlacement(CSettingsStore& store, std::string_view keyName, const StoredViewPlacement& values,
                        bool withColumns);

// ------------------------------------------------------------ Views Open

// "Views Open" numbers the views its own way: bit 0 the stack view, bit 1
// the program view, bit 2 the register view. These convert from and to the
// ViewMask bits of the host seam.
uint32_t ViewsOpenBits(unsigned viewMask);
unsigned ViewMaskOfViewsOpen(uint32_t viewsOpen);

}  // namespace vexlo

// Where the auxiliary views go: the 16-bit packing of their stored values,
// the fallbacks for stored places and sizes nobody can use, the column
// widths, the "Views Open" bits and the round trip through the store.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/host.h"
#include "storage/settings.h"
#include "storage/temp_folder.h"
#include "storage/view_placement.h"

namespace vexlo::testing {
namespace {

TEST(ViewPlacement, PairsPackIntoSixteenBitsEach) {
    EXPECT_EQ(PackPair(10, 20), 0x0014000Au);
    EXPECT_EQ(PackPair(-1, -2), 0xFFFEFFFFu);
    // Positions read back signed, sizes unsigned.
    EXPECT_EQ(LowSigned(PackPair(-600, 300)), -600);
    EXPECT_EQ(HighSigned(PackPair(-600, -300)), -300);
    EXPECT_EQ(LowUnsigned(0xFFFEFFFFu), 65535);
    EXPECT_EQ(HighUnsigned(0xFFFEFFFFu), 65534);
    // Beyond 16 bits a coordinate is cut.
    EXPECT_EQ(LowSigned(PackPair(70000, 0)), 70000 - 65536);
}

TEST(ViewPlacement, CaptionMustMeetAWorkArea) {
    const std::vector<PlaceRect> areas = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
    EXPECT_TRUE(IsCaptionOnScreen({100, 100, 300, 400}, 4, 30, areas));
    EXPECT_TRUE(IsCaptionOnScreen({1800, 10, 300, 400}, 4, 30, areas));     // across both screens
    EXPECT_FALSE(IsCaptionOnScreen({100, -30, 300, 400}, 4, 30, areas));    // caption above the top
    EXPECT_FALSE(IsCaptionOnScreen({100, 1040, 300, 400}, 4, 30, areas));   // behind the panel
    EXPECT_FALSE(IsCaptionOnScreen({-296, 100, 300, 400}, 4, 30, areas));   // only the frame on screen
    EXPECT_FALSE(IsCaptionOnScreen({100, 100, 8, 400}, 4, 30, areas));      // no caption left at all
    EXPECT_FALSE(IsCaptionOnScreen({100, 100, 300, 400}, 4, 30, {}));
}

class ResolvePlacement : public ::testing::Test {
protected:
    // One 1280 x 1024 screen with a 24-pixel panel at the top; the main
    // window's client area at (500, 300); the view's default place right of
    // the main window.
    std::vector<PlaceRect> areas = {{0, 24, 1280, 1000}};
    ViewPlacementContext context = [this] {
        ViewPlacementContext c;
        c.clientLeft = 500;
        c.clientTop = 300;
        c.defaultPlace = {1075, 270, 300, 420};
        c.frameWidth = 4;
        c.captionHeight = 26;
        c.minWidth = 120;
        c.minHeight = 100;
        c.workAreas = areas;
        return c;
    }();

    PlaceRect Resolve(uint32_t pos, uint32_t dims) { return ResolveViewPlacement(pos, dims, context); }
};

TEST_F(ResolvePlacement, NothingStoredGivesTheDefaultPlaceAndSize) {
    // The defaults the key is read with lead back to the default place.
    EXPECT_EQ(DefaultRelativePos(context), PackPair(575, -30));
    EXPECT_EQ(DefaultDimensions(context), PackPair(300, 420));
    // The default place is partly off the right edge, but its caption can
    // be reached.
    EXPECT_EQ(Resolve(DefaultRelativePos(context), DefaultDimensions(context)), context.defaultPlace);
}

TEST_F(ResolvePlacement, AStoredPlaceIsRelativeToTheClientArea) {
    // 270 left and 200 above the client area, 250 x 300: the caption is on
    // the screen there.
    EXPECT_EQ(Resolve(PackPair(-270, -200), PackPair(250, 300)), (PlaceRect{230, 100, 250, 300}));
    // 340 above: the caption would sit behind the panel; the default place
    // takes over, with the stored size.
    EXPECT_EQ(Resolve(PackPair(-270, -340), PackPair(250, 300)), (PlaceRect{1075, 270, 250, 300}));
}

TEST_F(ResolvePlacement, APlaceOnAMissingScreenFallsBackToTheDefaultPlace) {
    // Stored while a second screen stood left of this one.
    EXPECT_EQ(Resolve(PackPair(-1500, 0), PackPair(250, 300)), (PlaceRect{1075, 270, 250, 300}));
    // When the default place is off the screens too: the primary screen's
    // top-left corner, below the panel.
    context.defaultPlace = {3000, 270, 300, 420};
    EXPECT_EQ(Resolve(PackPair(-1500, 0), PackPair(250, 300)), (PlaceRect{0, 24, 250, 300}));
}

TEST_F(ResolvePlacement, AbsurdSizesGiveTheDefaultSize) {
    struct Case {
        uint32_t dimensions;
        const char* what;
    };
    const Case cases[] = {
        {PackPair(0, 0), "zero"},
        {PackPair(65535, 300), "width 65535"},
        {PackPair(250, 65535), "height 65535"},
        {PackPair(-20, 300), "a negative width, read unsigned"},
        {PackPair(119, 300), "narrower than the view can be"},
        {PackPair(250, 99), "lower than the view can be"},
        {PackPair(1281, 300), "wider than every screen"},
    };
    for (const Case& c : cases) {
        const PlaceRect r = Resolve(PackPair(-270, -200), c.dimensions);
        EXPECT_EQ(r, (PlaceRect{230, 100, 300, 420})) << c.what;
    }
    // The smallest and largest sizes a view can have stay.
    EXPECT_EQ(Resolve(PackPair(-270, -200), PackPair(120, 100)), (PlaceRect{230, 100, 120, 100}));
    EXPECT_EQ(Resolve(PackPair(-270, -200), PackPair(1280, 1000)), (PlaceRect{230, 100, 1280, 1000}));
}

TEST(ViewPlacement, AViewsOuterRectangleIsStoredRelativeToTheClientArea) {
    const PlaceRect outer{230, 100, 250, 300};
    EXPECT_EQ(RelativePosOf(outer, 500, 300), PackPair(-270, -200));
    EXPECT_EQ(DimensionsOf(outer), PackPair(250, 300));
}

TEST(ViewPlacement, ColumnWidthsOutOfReasonTakeTheirDefaults) {
    const ColumnWidths defaults{40, 240};
    EXPECT_EQ(ResolveColumnWidths(PackPair(60, 200), defaults, 20, 1920), (ColumnWidths{60, 200}));
    EXPECT_EQ(ResolveColumnWidths(PackPair(0, 200), defaults, 20, 1920), (ColumnWidths{40, 200}));
    EXPECT_EQ(ResolveColumnWidths(PackPair(60, 65535), defaults, 20, 1920), (ColumnWidths{60, 240}));
    EXPECT_EQ(ResolveColumnWidths(0, defaults, 20, 1920), defaults);
    EXPECT_EQ(ResolveColumnWidths(PackPair(19, 1921), defaults, 20, 1920), defaults);
}

TEST(ViewPlacement, ViewsOpenNumbersTheViewsItsOwnWay) {
    // Bit 0 stack, bit 1 program, bit 2 registers.
    EXPECT_EQ(ViewsOpenBits(kViewStack), 1u);
    EXPECT_EQ(ViewsOpenBits(kViewProgram), 2u);
    EXPECT_EQ(ViewsOpenBits(kViewRegisters), 4u);
    EXPECT_EQ(ViewsOpenBits(kViewStack | kViewRegisters | kViewProgram), 7u);
    for (unsigned mask = 0; mask < 8; ++mask) EXPECT_EQ(ViewMaskOfViewsOpen(ViewsOpenBits(mask)), mask);
    // Bits beyond the three views mean nothing.
    EXPECT_EQ(ViewMaskOfViewsOpen(0xFFFFFFF8u), 0u);
}

TEST(ViewPlacement, ValuesRoundTripThroughTheStore) {
    CTempFolder folder;
    const auto file = folder / "settings.ini";
    const StoredViewPlacement defaults{PackPair(1, 2), PackPair(3, 4), PackPair(5, 6)};
    {
        CSettingsStore store(file);
        // Nothing stored: the defaults.
        const StoredViewPlacement read = ReadViewPlacement(store, kRegisterViewKey, defaults);
        EXPECT_EQ(read.relativePos, defaults.relativePos);
        EXPECT_EQ(read.dimensions, defaults.dimensions);
        EXPECT_EQ(read.columnWidths, defaults.columnWidths);
        WriteViewPlacement(store, kRegisterViewKey, {PackPair(-20, -30), PackPair(250, 400), PackPair(40, 200)}, true);
        WriteViewPlacement(store, kStackViewKey, {PackPair(7, 8), PackPair(500, 200), PackPair(9, 9)}, false);
    }
    CSettingsStore store(file);
    const StoredViewPlacement registers = ReadViewPlacement(store, kRegisterViewKey, defaults);
    EXPECT_EQ(registers.relativePos, PackPair(-20, -30));
    EXPECT_EQ(registers.dimensions, PackPair(250, 400));
    EXPECT_EQ(registers.columnWidths, PackPair(40, 200));
    const StoredViewPlacement stack = ReadViewPlacement(store, kStackViewKey, defaults);
    EXPECT_EQ(stack.dimensions, PackPair(500, 200));
    EXPECT_EQ(stack.columnWidths, defaults.columnWidths);   // the stack view has no columns
    // The values sit in the view's own key below the root.
    const auto value = store.Get(std::string(kSettingsRoot) + "\\Register View", "Relative Pos");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->type, SettingsValue::kNumber);
}

}  // namespace
}  // namespace vexlo::testing

// The LCD's character cells: where the ten seven-segment cells, the minus
// sign and the nine annunciators sit on the glass, and which segments each
// character lights.
//
// Segment indices: 0 top bar, 1 upper right, 2 middle bar, 3 lower right,
// 4 bottom bar, 5 lower left, 6 upper left, 7 decimal point, 8 comma (a
// point with a tail). Characters from "," to "r" are looked up; any other
// character, and any character of that range without a row, lights nothing.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "display/display_text.h"

namespace vexlo {

struct LcdBox {
    int left, top, right, bottom;   // LCD pixels
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
};

// The glass: the LCD window's size.
constexpr int kLcdGlassWidth = 271;
constexpr int kLcdGlassHeight = 44;

constexpr int kSegmentCount = 9;
constexpr int kSegPoint = 7;
constexpr int kSegComma = 8;

// Cells: tops 2, bottoms 31, 23 wide. The fourth cell starts 26 pixels after
// the third, every other one 25 after its neighbour.
constexpr int kCellTop = 2;
constexpr int kCellBottom = 31;
constexpr int kCellWidth = 23;
constexpr int kCellHeight = kCellBottom - kCellTop;
inline constexpr std::array<int, kDisplayCells> kCellLefts = {19, 44, 69, 95, 120, 145, 170, 195, 220, 245};

constexpr LcdBox kMinusBox = {2, 2, 14, 16};

// In drawing order: USER, f, g, BEGIN, G, C, RAD, D.MY, PRGM.
inline constexpr std::array<LcdBox, kAnnunciatorCount> kAnnunciatorBoxes = {{
    {29, 31, 55, 42},    // USER
    {70, 31, 76, 42},    // f
    {86, 31, 92, 42},    // g
    {102, 31, 131, 42},  // BEGIN
    {150, 31, 157, 42},  // G
    {220, 31, 227, 42},  // C
    {158, 31, 179, 42},  // RAD
    {183, 31, 207, 42},  // D.MY
    {238, 31, 267, 42},  // PRGM
}};

constexpr uint16_t Segments(std::initializer_list<int> list) {
    uint16_t mask = 0;
    for (int s : list) mask = static_cast<uint16_t>(mask | (1u << s));
    return mask;
}

struct Glyph {
    char ch;
    uint16_t segments;
};

// The glyph table, in character order.
inline constexpr std::array<Glyph, 32> kGlyphs = {{
    {',', Segments({8})},
    {'-', Segments({2})},
    {'.', Segments({7})},
    {'0', Segments({0, 1, 3, 4, 5, 6})},
    {'1', Segments({1, 3})},
    {'2', Segments({0, 1, 2, 4, 5})},
    {'3', Segments({0, 1, 2, 3, 4})},
    {'4', Segments({1, 2, 3, 6})},
    {'5', Segments({0, 2, 3, 4, 6})},
    {'6', Segments({0, 2, 3, 4, 5, 6})},
    {'7', Segments({0, 1, 3})},
    {'8', Segments({0, 1, 2, 3, 4, 5, 6})},
    {'9', Segments({0, 1, 2, 3, 4, 6})},
    {'A', Segments({0, 1, 2, 3, 5, 6})},
    {'B', Segments({2, 3, 4, 5, 6})},       // shown as b
    {'C', Segments({0, 4, 5, 6})},
    {'D', Segments({1, 2, 3, 4, 5})},       // shown as d
    {'E', Segments({0, 2, 4, 5, 6})},
    {'F', Segments({0, 2, 5, 6})},
    {'G', Segments({0, 1, 2, 3, 4, 6})},    // like 9
    {'H', Segments({2, 3, 5, 6})},          // shown as h
    {'I', Segments({1})},
    {'N', Segments({0, 1, 6})},             // an upper cup
    {'O', Segments({2, 3, 4, 5})},          // shown as o
    {'P', Segments({0, 1, 2, 5, 6})},
    {'R', Segments({0, 6})},
    {'U', Segments({1, 2, 6})},             // an upper cup
    {'b', Segments({2, 3, 4, 5, 6})},
    {'d', Segments({1, 2, 3, 4, 5})},
    {'h', Segments({2, 3, 5, 6})},
    {'o', Segments({2, 3, 4, 5})},
    {'r', Segments({2, 5})},
}};

constexpr char kFirstGlyphChar = ',';
constexpr char kLastGlyphChar = 'r';

// The segments a character lights (0 for none).
constexpr uint16_t GlyphSegments(char c) {
    if (c < kFirstGlyphChar || c > kLastGlyphChar) return 0;
    for (const Glyph& g : kGlyphs)
        if (g.ch == c) return g.segments;
    return 0;
}

// The segments a cell's piece (one character, or a character followed by
// "." or ",") lights.
constexpr uint16_t PieceSegments(std::string_view piece) {
    uint16_t mask = 0;
    for (char c : piece) mask = static_cast<uint16_t>(mask | GlyphSegments(c));
    return mask;
}

namespace lcd_glyph_checks {

constexpr bool StrictlyOrderedInRange() {
    for (std::size_t i = 0; i < kGlyphs.size(); ++i) {
        if (kGlyphs[i].ch < kFirstGlyphChar || kGlyphs[i].ch > kLastGlyphChar) return false;
        if (i > 0 && kGlyphs[i - 1].ch >= kGlyphs[i].ch) return false;
        if (kGlyphs[i].segments == 0 || kGlyphs[i].segments >= (1u << kSegmentCount)) return false;
    }
    return true;
}

constexpr bool CellsInsideGlass() {
    for (std::size_t i = 0; i < kCellLefts.size(); ++i) {
        if (kCellLefts[i] + kCellWidth > kLcdGlassWidth) return false;
        if (i > 0 && kCellLefts[i] - kCellLefts[i - 1] != (i == 3 ? 26 : 25)) return false;
    }
    return true;
}

}  // namespace lcd_glyph_checks

static_assert(lcd_glyph_checks::StrictlyOrderedInRange());
static_assert(lcd_glyph_checks::CellsInsideGlass());
static_assert(GlyphSegments('8') == 0x7F && GlyphSegments('G') == GlyphSegments('9'));
static_assert(GlyphSegments('a') == 0 && GlyphSegments(' ') == 0 && GlyphSegments('s') == 0);
static_assert(GlyphSegments('B') == GlyphSegments('b') && GlyphSegments('D') == GlyphSegments('d'));
static_assert(PieceSegments(".5") == (GlyphSegments('5') | (1u << kSegPoint)));
static_assert(kAnnunciatorBoxes[kAnnPrgm].right == 267 && kAnnunciatorBoxes[kAnnUser].Width() == 26);

}  // namespace vexlo

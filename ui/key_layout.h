// The keypad as it appears on the calculator's face: for each of the 39 keys
// its control id, key index, rectangle in the main window's client area and
// the three legends (the key's own, the f-shifted one printed on the face
// above it, and the g-shifted one in blue on the key's lower front).
//
// The order is the order in which the keys are created and kept by the main
// window. Legends are UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "engine/keys.h"
#include "ui/lcd_glyphs.h"

namespace vexlo {

// The client area of the main window, without its menu bar.
constexpr int kFaceWidth = 563;
constexpr int kFaceHeight = 371;

// The LCD window sits on the face at (96, 38), 271 x 44.
constexpr int kLcdLeft = 96;
constexpr int kLcdTop = 38;
constexpr int kLcdWidth = kLcdGlassWidth;
constexpr int kLcdHeight = kLcdGlassHeight;

// The top of the face above this line is the display area: the context menu
// opens only there.
constexpr int kDisplayAreaHeight = 106;

// Control ids: 1001..1039, one per key.
constexpr int kFirstKeyId = 1001;
constexpr int kLastKeyId = 1039;

struct KeyFace {
    int controlId;
    int keyIndex;
    int left, top, right, bottom;   // client pixels
    std::string_view label;         // main legend
    std::string_view fLegend;       // printed above the key ("" for none)
    std::string_view gLegend;       // on the key's lower front ("" for none)
    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
};

inline constexpr std::array<KeyFace, kKeyCount> kKeyFaces = {{
    {1001, kKeyOn,         21, 313,  59, 345, "ON",    "",       ""},
    {1002, kKeyPrefixF,    73, 313, 111, 345, "f",     "",       ""},
    {1003, kKeyPrefixG,   126, 313, 164, 345, "g",     "",       ""},
    {1020, kKeySto,       181, 313, 219, 345, "STO",   "WSIZE",  "\u25C0"},
    {1021, kKeyRcl,       235, 313, 273, 345, "RCL",   "FLOAT",  "\u25B6"},
    {1022, kKeyEnter,     288, 253, 326, 345, "ENTER", "WINDOW", "LSTx"},
    {1008, kKeyDot,       395, 313, 433, 345, ".",     "STATUS", "x\u22600"},
    {1015, kKeyChs,       448, 313, 486, 345, "CHS",   "EEX",    "x=y"},
    {1004, kKey0,         342, 313, 380, 345, "0",     "MEM",    "x\u2260y"},
    {1005, kKey1,         342, 253, 380, 285, "1",     "1's",    "x\u2264y"},
    {1006, kKey2,         395, 253, 433, 285, "2",     "2's",    "x<0"},
    {1007, kKey3,         448, 253, 486, 285, "3",     "UNSGN",  "x>y"},
    {1009, kKey4,         342, 193, 380, 225, "4",     "SB",     "SF"},
    {1010, kKey5,         395, 193, 433, 225, "5",     "CB",     "CF"},
    {1011, kKey6,         448, 193, 486, 225, "6",     "B?",     "F?"},
    {1012, kKey7,         342, 133, 380, 165, "7",     "MASKL",  "#B"},
    {1013, kKey8,         395, 133, 433, 165, "8",     "MASKR",  "ABS"},
    {1014, kKey9,         448, 133, 486, 165, "9",     "RMD",    "DBLR"},
    {1023, kKeyA,          20, 133,  58, 165, "A",     "SL",     "LJ"},
    {1024, kKeyB,          74, 133, 112, 165, "B",     "SR",     "ASR"},
    {1025, kKeyC,         127, 133, 165, 165, "C",     "RL",     "RLC"},
    {1026, kKeyD,         181, 133, 219, 165, "D",     "RR",     "RRC"},
    {1027, kKeyE,         235, 133, 273, 165, "E",     "RLn",    "RLCn"},
    {1028, kKeyF,         288, 133, 326, 165, "F",     "RRn",    "RRCn"},
    {1018, kKeyDivide,    502, 133, 540, 165, "\u00F7", "XOR",   "DBL\u00F7"},
    {1017, kKeyMultiply,  502, 193, 540, 225, "\u00D7", "AND",   "DBL\u00D7"},
    {1016, kKeySubtract,  502, 253, 540, 285, "\u2212", "NOT",   "x>0"},
    {1019, kKeyAdd,       502, 313, 540, 345, "+",     "OR",     "x=0"},
    {1029, kKeyGsb,        20, 193,  58, 225, "GSB",   "x\u21C4(i)", "RTN"},
    {1030, kKeyGto,        74, 193, 112, 225, "GTO",   "x\u21C4I", "LBL"},
    {1031, kKeyHex,       127, 193, 165, 225, "HEX",   "HEX",    "DSZ"},
    {1032, kKeyDec,       181, 193, 219, 225, "DEC",   "DEC",    "ISZ"},
    {1033, kKeyOct,       235, 193, 273, 225, "OCT",   "OCT",    "\u221Ax"},
    {1034, kKeyBin,       288, 193, 326, 225, "BIN",   "BIN",    "1/x"},
    {1035, kKeyRunStop,    20, 253,  58, 285, "R/S",   "(i)",    "P/R"},
    {1036, kKeySst,        74, 253, 112, 285, "SST",   "I",      "BST"},
    {1037, kKeyRollDown,  127, 253, 165, 285, "R\u2193", "PRGM", "R\u2191"},
    {1038, kKeySwap,      181, 253, 219, 285, "x\u21C4y", "REG", "PSE"},
    {1039, kKeyBackspace, 235, 253, 273, 285, "BSP",   "PREFIX", "CLx"},
}};

// Words printed over a group of keys with a bracket line, above their
// f-shifted legends: the keys from firstId to lastId (same row).
struct KeyGroupLabel {
    std::string_view text;
    int firstId;
    int lastId;
};

inline constexpr std::array<KeyGroupLabel, 3> kKeyGroupLabels = {{
    {"SHOW", 1031, 1034},        // HEX DEC OCT BIN
    {"SET COMPL", 1005, 1007},   // 1 2 3
    {"CLEAR", 1037, 1039},       // R-down x<>y BSP
}};

// The index of a control id's row in the table, or -1. The checks below
// go by index: a pointer compared with null is no constant expression for
// every compiler once the undefined-behaviour sanitizer instruments it.
constexpr int KeyRowOfId(int controlId) {
    for (std::size_t i = 0; i < kKeyFaces.size(); ++i)
        if (kKeyFaces[i].controlId == controlId) return static_cast<int>(i);
    return -1;
}

// The table row of a control id, or nullptr.
constexpr const KeyFace* KeyFaceOfId(int controlId) {
    const int row = KeyRowOfId(controlId);
    return row < 0 ? nullptr : &kKeyFaces[static_cast<std::size_t>(row)];
}

// The table row of a key index, or nullptr.
constexpr const KeyFace* KeyFaceOfIndex(int keyIndex) {
    for (const KeyFace& k : kKeyFaces)
        if (k.keyIndex == keyIndex) return &k;
    return nullptr;
}

namespace key_layout_checks {

constexpr bool EveryIndexAndIdOnce() {
    for (int i = 0; i < kKeyCount; ++i) {
        int byIndex = 0;
        int byId = 0;
        for (const KeyFace& k : kKeyFaces) {
            if (k.keyIndex == i) ++byIndex;
            if (k.controlId == kFirstKeyId + i) ++byId;
        }
        if (byIndex != 1 || byId != 1) return false;
    }
    return true;
}

// Every key is 38 x 32 except ENTER, which spans two rows (38 x 92), and
// every key lies inside the face.
constexpr bool SizesAndBounds() {
    for (const KeyFace& k : kKeyFaces) {
        const int wantHeight = k.keyIndex == kKeyEnter ? 92 : 32;
        if (k.Width() != 38 || k.Height() != wantHeight) return false;
        if (k.left < 0 || k.top < kDisplayAreaHeight || k.right > kFaceWidth || k.bottom > kFaceHeight)
            return false;
    }
    return true;
}

constexpr bool GroupsOnOneRow() {
    for (const KeyGroupLabel& g : kKeyGroupLabels) {
        const int a = KeyRowOfId(g.firstId);
        const int b = KeyRowOfId(g.lastId);
        if (a < 0 || b < 0) return false;
        const KeyFace& first = kKeyFaces[static_cast<std::size_t>(a)];
        const KeyFace& last = kKeyFaces[static_cast<std::size_t>(b)];
        if (first.top != last.top || first.left >= last.left) return false;
    }
    return true;
}

}  // namespace key_layout_checks

static_assert(kKeyFaces.size() == 39);
static_assert(key_layout_checks::EveryIndexAndIdOnce());
static_assert(key_layout_checks::SizesAndBounds());
static_assert(key_layout_checks::GroupsOnOneRow());
// The control id of the first keys of the table, as the dialog template had them.
static_assert(kKeyFaces[0].controlId == 1001 && kKeyFaces[0].keyIndex == kKeyOn);
static_assert(KeyRowOfId(1019) >= 0 && kKeyFaces[static_cast<std::size_t>(KeyRowOfId(1019))].keyIndex == kKeyAdd);
static_assert(kLcdLeft + kLcdWidth == 367 && kLcdTop + kLcdHeight == 82);

}  // namespace vexlo

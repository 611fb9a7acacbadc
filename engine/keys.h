// Key indices and key codes.
//
// The engine numbers the 39 keys 0..38 (the key index). The calculator itself
// names a key by its two-digit key code: keypad row (1..4) then column (1..9,
// 0 for the tenth). ENTER spans rows 3 and 4 and carries the single code 36,
// so code 46 is not assigned.
#pragma once

#include <array>

namespace vexlo {

enum KeyIndex : int {
    kKey0 = 0, kKey1, kKey2, kKey3, kKey4, kKey5, kKey6, kKey7, kKey8, kKey9,
    kKeyA, kKeyB, kKeyC, kKeyD, kKeyE, kKeyF,
    kKeyDivide = 16,
    kKeyMultiply = 17,
    kKeySubtract = 18,
    kKeyAdd = 19,
    kKeyChs = 20,
    kKeyDot = 21,
    kKeyGsb = 22,
    kKeyGto = 23,
    kKeyHex = 24,
    kKeyDec = 25,
    kKeyOct = 26,
    kKeyBin = 27,
    kKeyRunStop = 28,
    kKeySst = 29,
    kKeyRollDown = 30,
    kKeySwap = 31,
    kKeyBackspace = 32,
    kKeyEnter = 33,
    kKeyOn = 34,
    kKeyPrefixF = 35,
    kKeyPrefixG = 36,
    kKeySto = 37,
    kKeyRcl = 38,
};

constexpr int kKeyCount = 39;

// Executor codes: an f- or g-shifted key.
constexpr int kShiftF = 0x1000;
constexpr int kShiftG = 0x2000;

// Pending commands of the keystroke sequencer.
constexpr int kPendingWindow = kShiftF | kKeyEnter;   // 4129
constexpr int kPendingFloat = kShiftF | kKeyRcl;      // 4134
constexpr int kPendingSetFlag = kShiftG | kKey4;      // 8196
constexpr int kPendingClearFlag = kShiftG | kKey5;    // 8197
constexpr int kPendingTestFlag = kShiftG | kKey6;     // 8198
constexpr int kPendingLabel = kShiftG | kKeyGto;      // 8215

// Key code of each key index.
constexpr std::array<int, kKeyCount> kKeyCodes = {
    47, 37, 38, 39, 27, 28, 29, 17, 18, 19,  // 0..9
    11, 12, 13, 14, 15, 16,                  // A..F
    10, 20, 30, 40,                          // / x - +
    49, 48,                                  // CHS .
    21, 22,                                  // GSB GTO
    23, 24, 25, 26,                          // HEX DEC OCT BIN
    31, 32, 33, 34, 35, 36,                  // R/S SST RDn X<>Y BSP ENTER
    41, 42, 43,                              // ON f g
    44, 45,                                  // STO RCL
};

constexpr int KeyCode(int keyIndex) {
    return keyIndex >= 0 && keyIndex < kKeyCount ? kKeyCodes[keyIndex] : 0;
}

// Inverse of KeyCode; -1 for a code that names no key (46 among them).
constexpr int KeyIndexOf(int code) {
    for (int i = 0; i < kKeyCount; ++i)
        if (kKeyCodes[i] == code) return i;
    return -1;
}

static_assert(KeyCode(kKey0) == 47 && KeyCode(kKeySst) == 32);
static_assert(KeyIndexOf(46) == -1 && KeyIndexOf(10) == kKeyDivide && KeyIndexOf(36) == kKeyEnter);

}  // namespace vexlo

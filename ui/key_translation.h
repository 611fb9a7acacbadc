// PC keys as the key map names them: Qt's key codes translated to the
// virtual-key codes of the Windows keyboard, in which the stored key maps
// and the ".kbc" files are written. Keys of the numeric pad have codes of
// their own (numeric pad 3 is not the 3 above the letters), and a shifted
// symbol is named by the key that carries it on a US keyboard (Shift+8 is
// the 8 key with Shift, as the factory map's Multiply expects).
#pragma once

#include <QString>
#include <Qt>

#include <cstdint>

class QKeyEvent;

namespace vexlo {

namespace vkey {
constexpr int kBack = 0x08;
constexpr int kTab = 0x09;
constexpr int kClear = 0x0C;
constexpr int kReturn = 0x0D;
constexpr int kShift = 0x10;
constexpr int kControl = 0x11;
constexpr int kMenu = 0x12;          // Alt
constexpr int kPause = 0x13;
constexpr int kCapital = 0x14;
constexpr int kEscape = 0x1B;
constexpr int kSpace = 0x20;
constexpr int kPrior = 0x21;         // Page Up
constexpr int kNext = 0x22;          // Page Down
constexpr int kEnd = 0x23;
constexpr int kHome = 0x24;
constexpr int kLeft = 0x25;
constexpr int kUp = 0x26;
constexpr int kRight = 0x27;
constexpr int kDown = 0x28;
constexpr int kSnapshot = 0x2C;
constexpr int kInsert = 0x2D;
constexpr int kDelete = 0x2E;
constexpr int k0 = 0x30;             // '0'..'9' are 0x30..0x39
constexpr int kA = 0x41;             // 'A'..'Z' are 0x41..0x5A
constexpr int kLeftWin = 0x5B;
constexpr int kApps = 0x5D;
constexpr int kNumpad0 = 0x60;       // numeric pad 0..9 are 0x60..0x69
constexpr int kMultiply = 0x6A;
constexpr int kAdd = 0x6B;
constexpr int kSeparator = 0x6C;     // the numeric pad's Enter
constexpr int kSubtract = 0x6D;
constexpr int kDecimal = 0x6E;
constexpr int kDivide = 0x6F;
constexpr int kF1 = 0x70;            // F1..F24 are 0x70..0x87
constexpr int kNumLock = 0x90;
constexpr int kScroll = 0x91;
constexpr int kOem1 = 0xBA;          // ; :
constexpr int kOemPlus = 0xBB;       // = +
constexpr int kOemComma = 0xBC;      // , <
constexpr int kOemMinus = 0xBD;      // - _
constexpr int kOemPeriod = 0xBE;     // . >
constexpr int kOem2 = 0xBF;          // / ?
constexpr int kOem3 = 0xC0;          // ` ~
constexpr int kOem4 = 0xDB;          // [ {
constexpr int kOem5 = 0xDC;          // \ |
constexpr int kOem6 = 0xDD;          // ] }
constexpr int kOem7 = 0xDE;          // ' "
}  // namespace vkey

// The virtual-key code of a Qt key (Qt::Key) pressed on the main keyboard
// or, with keypad set, on the numeric pad; 0 for a key without one.
int VirtualKeyFromQt(int qtKey, bool keypad);

// The Qt key that carries a virtual key on a US keyboard (the unshifted
// legend: Qt::Key_Equal for the = + key); Qt::Key_unknown for none. Keys of
// the numeric pad give their main-keyboard twin.
int QtKeyFromVirtualKey(int virtualKey);

// One PC key message as the keyboard handler sees it.
struct PcKeyMessage {
    int virtualKey = 0;
    Qt::KeyboardModifiers modifiers;
    bool down = false;
    bool autoRepeat = false;   // the window system says so
    // The key on the keyboard, whatever character it made this time: its
    // scan code when the window system gives one, else the virtual key.
    // Shift+7 and the 7 that comes up after Shift was let go are one key.
    uint64_t physicalKey = 0;
    bool hasScanCode = false;
    unsigned long timestamp = 0;   // window-system time in ms; 0 unknown
    QString text;                  // the characters a key-down produced
};

PcKeyMessage PcKeyFromEvent(const QKeyEvent& event);
// A message without scan code, time or text (a key by its virtual key).
PcKeyMessage PcKeyFromVirtualKey(int virtualKey, Qt::KeyboardModifiers modifiers, bool down, bool autoRepeat);

// The calculator key of a character that keyboard layouts put on keys of
// their own choosing: "/" "*" "-" "+" "." and, from the numeric pad, ","
// (the pad's decimal key on layouts with a decimal comma); -1 for any
// other text.
int CharacterKey(const QString& text, bool keypad);

}  // namespace vexlo

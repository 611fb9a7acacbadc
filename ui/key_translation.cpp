/*
 * Translates between Qt key codes and the virtual-key codes the key map stores, and builds the
 * PcKeyMessage for a key event. Digits, letters, function keys and modifiers map by range or
 * switch in both directions. Everything else goes through kKeyRows, where the pad flag lets the
 * numeric pad's operators, point and Enter take their own codes. CharacterKey maps a typed
 * operator or point straight to a calculator key.
 */
#include "ui/key_translation.h"

#include <QKeyEvent>
#include <Qt>
#include <array>

#include "engine/keys.h"

namespace vexlo {

namespace {

// Several Qt keys may share one vk, as the two symbols of a punctuation key do, and one Qt key may
// have a row with the pad flag and another without it.
struct KeyRow {
    int qtKey;
    bool keypad;   // this row is for the numeric pad only
    int vk;
};

// Keys whose code does not follow from a range. A key of the numeric pad
// without a row of its own (Home, End and the arrows with Num Lock off)
// takes the main keyboard's code.
constexpr std::array<KeyRow, 63> kKeyRows = {{
    // Shifted digits of a US keyboard: the digit key with Shift.
    {Qt::Key_Exclam, false, 0x31},
    {Qt::Key_At, false, 0x32},
    {Qt::Key_NumberSign, false, 0x33},
    {Qt::Key_Dollar, false, 0x34},
    {Qt::Key_Percent, false, 0x35},
    {Qt::Key_AsciiCircum, false, 0x36},
    {Qt::Key_Ampersand, false, 0x37},
    {Qt::Key_Asterisk, false, 0x38},
    {Qt::Key_ParenLeft, false, 0x39},
    {Qt::Key_ParenRight, false, 0x30},
    // Punctuation keys, either symbol.
    {Qt::Key_Minus, false, vkey::kOemMinus},
    {Qt::Key_Underscore, false, vkey::kOemMinus},
    {Qt::Key_Equal, false, vkey::kOemPlus},
    {Qt::Key_Plus, false, vkey::kOemPlus},
    {Qt::Key_Period, false, vkey::kOemPeriod},
    {Qt::Key_Greater, false, vkey::kOemPeriod},
    {Qt::Key_Comma, false, vkey::kOemComma},
    {Qt::Key_Less, false, vkey::kOemComma},
    {Qt::Key_Slash, false, vkey::kOem2},
    {Qt::Key_Question, false, vkey::kOem2},
    {Qt::Key_Semicolon, false, vkey::kOem1},
    {Qt::Key_Colon, false, vkey::kOem1},
    {Qt::Key_Apostrophe, false, vkey::kOem7},
    {Qt::Key_QuoteDbl, false, vkey::kOem7},
    {Qt::Key_BracketLeft, false, vkey::kOem4},
    {Qt::Key_BraceLeft, false, vkey::kOem4},
    {Qt::Key_BracketRight, false, vkey::kOem6},
    {Qt::Key_BraceRight, false, vkey::kOem6},
    {Qt::Key_Backslash, false, vkey::kOem5},
    {Qt::Key_Bar, false, vkey::kOem5},
    {Qt::Key_QuoteLeft, false, vkey::kOem3},
    {Qt::Key_AsciiTilde, false, vkey::kOem3},
    // The numeric pad's operators, point and Enter.
    {Qt::Key_Asterisk, true, vkey::kMultiply},
    {Qt::Key_Plus, true, vkey::kAdd},
    {Qt::Key_Minus, true, vkey::kSubtract},
    {Qt::Key_Slash, true, vkey::kDivide},
    {Qt::Key_Period, true, vkey::kDecimal},
    {Qt::Key_Comma, true, vkey::kDecimal},
    {Qt::Key_Enter, true, vkey::kSeparator},
    {Qt::Key_Enter, false, vkey::kSeparator},
    // Editing and movement keys.
    {Qt::Key_Backspace, false, vkey::kBack},
    {Qt::Key_Tab, false, vkey::kTab},
    {Qt::Key_Backtab, false, vkey::kTab},
    {Qt::Key_Clear, false, vkey::kClear},
    {Qt::Key_Return, false, vkey::kReturn},
    {Qt::Key_Escape, false, vkey::kEscape},
    {Qt::Key_Space, false, vkey::kSpace},
    {Qt::Key_PageUp, false, vkey::kPrior},
    {Qt::Key_PageDown, false, vkey::kNext},
    {Qt::Key_End, false, vkey::kEnd},
    {Qt::Key_Home, false, vkey::kHome},
    {Qt::Key_Left, false, vkey::kLeft},
    {Qt::Key_Up, false, vkey::kUp},
    {Qt::Key_Right, false, vkey::kRight},
    {Qt::Key_Down, false, vkey::kDown},
    {Qt::Key_Insert, false, vkey::kInsert},
    {Qt::Key_Delete, false, vkey::kDelete},
    {Qt::Key_Pause, false, vkey::kPause},
    {Qt::Key_Print, false, vkey::kSnapshot},
    {Qt::Key_CapsLock, false, vkey::kCapital},
    {Qt::Key_NumLock, false, vkey::kNumLock},
    {Qt::Key_ScrollLock, false, vkey::kScroll},
    {Qt::Key_Menu, false, vkey::kApps},
}};

// Returns the vk of the first row matching both the Qt key and the pad flag, or 0 when none does;
// callers read 0 as no virtual key.
int FromTable(int qtKey, bool keypad) {
    for (const KeyRow& row : kKeyRows)
        if (row.qtKey == qtKey && row.keypad == keypad) return row.vk;
    return 0;
}

}  // namespace

int VirtualKeyFromQt(int qtKey, bool keypad) {
    // Pad digits get the pad codes: Qt::Key_7 gives kNumpad0 + 7 with keypad set and k0 + 7
    // without it.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? vkey::kNumpad0 : vkey::k0) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return vkey::kA + (qtKey - Qt::Key_A);
    // F1 to F24 map to consecutive codes, so F5 gives kF1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vkey::kF1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Shift: return vkey::kShift;
        case Qt::Key_Control: return vkey::kControl;
        case Qt::Key_Alt: return vkey::kMenu;
        case Qt::Key_Meta: return vkey::kLeftWin;
        default: break;
    }
    // A pad key first tries a pad-only row. When it has none, as with Home or the arrows, it falls
    // back to the main keyboard's row, so a pad Key_Home gives kHome.
    if (keypad) {
        if (int vk = FromTable(qtKey, true)) return vk;
    }
    return FromTable(qtKey, false);
}

int QtKeyFromVirtualKey(int virtualKey) {
    // Both digit ranges give Qt::Key_0 to Key_9, so the pad flag does not survive the way back.
    if (virtualKey >= vkey::k0 && virtualKey <= vkey::k0 + 9) return Qt::Key_0 + (virtualKey - vkey::k0);
    if (virtualKey >= vkey::kNumpad0 && virtualKey <= vkey::kNumpad0 + 9)
        return Qt::Key_0 + (virtualKey - vkey::kNumpad0);
    if (virtualKey >= vkey::kA && virtualKey <= vkey::kA + 25) return Qt::Key_A + (virtualKey - vkey::kA);
    if (virtualKey >= vkey::kF1 && virtualKey < vkey::kF1 + 24) return Qt::Key_F1 + (virtualKey - vkey::kF1);
    switch (virtualKey) {
        case vkey::kShift: return Qt::Key_Shift;
        case vkey::kControl: return Qt::Key_Control;
        case vkey::kMenu: return Qt::Key_Alt;
        case vkey::kLeftWin: return Qt::Key_Meta;
        default: break;
    }
    // The first row of a key is its unshifted legend.
    for (const KeyRow& row : kKeyRows)
        if (row.vk == virtualKey && row.qtKey != Qt::Key_Backtab) return row.qtKey;
    // Reached only when no row holds the code; the loop above returns the first matching row, so
    // kOem2 gives Key_Slash rather than Key_Question.
    return Qt::Key_unknown;
}

PcKeyMessage PcKeyFromVirtualKey(int virtualKey, Qt::KeyboardModifiers modifiers, bool down, bool autoRepeat) {
    PcKeyMessage key;
    key.virtualKey = virtualKey;
    key.modifiers = modifiers;
    key.down = down;
    key.autoRepeat = autoRepeat;
    // Without a scan code, the virtual key stands as the physical key, in the low 32 bits with bit
    // 32 clear.
    key.physicalKey = static_cast<uint64_t>(virtualKey);
    return key;
}

PcKeyMessage PcKeyFromEvent(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // The pad flag comes from Qt's KeypadModifier; only a KeyPress event counts as down, and every
    // other event type counts as a release.
    PcKeyMessage key = PcKeyFromVirtualKey(VirtualKeyFromQt(event.key(), modifiers.testFlag(Qt::KeypadModifier)),
                                           modifiers, event.type() == QEvent::KeyPress, event.isAutoRepeat());
    // A native scan code replaces it with bit 32 set, so the two kinds of physical key cannot
    // collide: scan code 30 gives 0x10000001E.
    if (event.nativeScanCode() != 0) {
        key.hasScanCode = true;
        key.physicalKey = (uint64_t{1} << 32) | event.nativeScanCode();
    }
    key.timestamp = event.timestamp();
    key.text = event.text();
    return key;
}

int CharacterKey(const QString& text, bool keypad) {
    // Only text of a single character maps; empty or longer text gives -1.
    if (text.size() != 1) return -1;
    switch (text.front().unicode()) {
        case '/': return kKeyDivide;
        case '*': return kKeyMultiply;
        case '-': return kKeySubtract;
        case '+': return kKeyAdd;
        case '.': return kKeyDot;
        // A comma counts as the point only on the numeric pad; on the main keyboard it presses no
        // calculator key.
        case ',': return keypad ? kKeyDot : -1;
        default: return -1;
    }
}

}  // namespace vexlo

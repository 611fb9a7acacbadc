/*
 * Names virtual keys and stored keystrokes for display. A fixed table of translatable names comes
 * first, then the numeric pad's digits, then the desktop's native name through the Qt key, and
 * last a hex code; KeystrokeName puts the modifier words before the key name.
 */
#include "ui/key_names.h"

#include <QCoreApplication>
#include <QKeySequence>

#include <array>

#include "storage/key_map.h"
#include "ui/key_translation.h"

namespace vexlo {

namespace {

// The name is only marked for translation in the table; Tr translates it in context "KeyNames"
// when it is looked up.
struct FixedName {
    uint16_t key;
    const char* name;
};

// The calculator's names, and the numeric pad's keys that the desktop would
// name like their twins on the main keyboard.
constexpr std::array<FixedName, 22> kFixedNames = {{
    {vkey::kPause, QT_TRANSLATE_NOOP("KeyNames", "Pause")},
    {vkey::kPrior, QT_TRANSLATE_NOOP("KeyNames", "PgUp")},
    {vkey::kNext, QT_TRANSLATE_NOOP("KeyNames", "PgDn")},
    {vkey::kEnd, QT_TRANSLATE_NOOP("KeyNames", "End")},
    {vkey::kHome, QT_TRANSLATE_NOOP("KeyNames", "Home")},
    {vkey::kLeft, QT_TRANSLATE_NOOP("KeyNames", "Left")},
    {vkey::kUp, QT_TRANSLATE_NOOP("KeyNames", "Up")},
    {vkey::kRight, QT_TRANSLATE_NOOP("KeyNames", "Right")},
    {vkey::kDown, QT_TRANSLATE_NOOP("KeyNames", "Down")},
    {vkey::kInsert, QT_TRANSLATE_NOOP("KeyNames", "Insert")},
    {vkey::kDelete, QT_TRANSLATE_NOOP("KeyNames", "Delete")},
    {vkey::kSeparator, QT_TRANSLATE_NOOP("KeyNames", "Num Enter")},
    {vkey::kDecimal, QT_TRANSLATE_NOOP("KeyNames", "Num .")},
    {vkey::kDivide, QT_TRANSLATE_NOOP("KeyNames", "Num /")},
    {vkey::kNumLock, QT_TRANSLATE_NOOP("KeyNames", "Num Lock")},
    {vkey::kMultiply, QT_TRANSLATE_NOOP("KeyNames", "Num *")},
    {vkey::kAdd, QT_TRANSLATE_NOOP("KeyNames", "Num +")},
    {vkey::kSubtract, QT_TRANSLATE_NOOP("KeyNames", "Num -")},
    {vkey::kEscape, QT_TRANSLATE_NOOP("KeyNames", "Esc")},
    {vkey::kShift, QT_TRANSLATE_NOOP("KeyNames", "Shift")},
    {vkey::kControl, QT_TRANSLATE_NOOP("KeyNames", "Ctrl")},
    {vkey::kMenu, QT_TRANSLATE_NOOP("KeyNames", "Alt")},
}};

QString Tr(const char* text) { return QCoreApplication::translate("KeyNames", text); }

}  // namespace

QString KeyName(uint16_t virtualKey) {
    // The table is searched first, so its names win over the desktop's; kDecimal always reads "Num
    // .".
    for (const FixedName& fixed : kFixedNames)
        if (fixed.key == virtualKey) return Tr(fixed.name);
    // Pad digits are named by their offset from kNumpad0: kNumpad0 + 5 gives "Num 5".
    if (virtualKey >= vkey::kNumpad0 && virtualKey <= vkey::kNumpad0 + 9)
        //: a digit key of the numeric pad
        return QCoreApplication::translate("KeyNames", "Num %1").arg(virtualKey - vkey::kNumpad0);
    // When Qt has no key for the code, or no name for that key, the result is "Key" and the code
    // in upper-case hex, padded to two digits: 0xBA gives "Key BA", 7 gives "Key 07".
    const int qtKey = QtKeyFromVirtualKey(virtualKey);
    if (qtKey != Qt::Key_unknown) {
        const QString name = QKeySequence(qtKey).toString(QKeySequence::NativeText);
        if (!name.isEmpty()) return name;
    }
    //: a key without a name, by its code
    return QCoreApplication::translate("KeyNames", "Key %1")
        .arg(QString::number(virtualKey, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

// Modifiers always come in the order Ctrl, Alt, Shift, each with a "+".
QString KeystrokeName(uint8_t flags, uint16_t key) {
    QString text;
    const QLatin1Char plus('+');
    if (flags & kKeyFlagCtrl) text += Tr("Ctrl") + plus;
    if (flags & kKeyFlagAlt) text += Tr("Alt") + plus;
    if (flags & kKeyFlagShift) text += Tr("Shift") + plus;
    // Without kKeyFlagVirtual, the low byte of key is shown as the character itself; flags 0 gives
    // that character alone.
    if (flags & kKeyFlagVirtual) text += KeyName(key);
    else text += QChar(static_cast<char16_t>(key & 0xFF));
    return text;
}

}  // namespace vexlo

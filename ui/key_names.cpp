#include "ui/key_names.h"

#include <QKeySequence>

#include <array>

#include "storage/key_map.h"
#include "ui/key_translation.h"

namespace vexlo {

namespace {

struct FixedName {
    uint16_t key;
    const char* name;
};

// The calculator's names, and the numeric pad's keys that the desktop would
// name like their twins on the main keyboard.
constexpr std::array<FixedName, 22> kFixedNames = {{
    {vkey::kPause, "Pause"},       {vkey::kPrior, "PgUp"},      {vkey::kNext, "PgDn"},
    {vkey::kEnd, "End"},           {vkey::kHome, "Home"},       {vkey::kLeft, "Left"},
    {vkey::kUp, "Up"},             {vkey::kRight, "Right"},     {vkey::kDown, "Down"},
    {vkey::kInsert, "Insert"},     {vkey::kDelete, "Delete"},   {vkey::kSeparator, "Num Enter"},
    {vkey::kDecimal, "Num ."},     {vkey::kDivide, "Num /"},    {vkey::kNumLock, "Num Lock"},
    {vkey::kMultiply, "Num *"},    {vkey::kAdd, "Num +"},       {vkey::kSubtract, "Num -"},
    {vkey::kEscape, "Esc"},        {vkey::kShift, "Shift"},     {vkey::kControl, "Ctrl"},
    {vkey::kMenu, "Alt"},
}};

}  // namespace

QString KeyName(uint16_t virtualKey) {
    for (const FixedName& fixed : kFixedNames)
        if (fixed.key == virtualKey) return QString::fromLatin1(fixed.name);
    if (virtualKey >= vkey::kNumpad0 && virtualKey <= vkey::kNumpad0 + 9)
        return QStringLiteral("Num %1").arg(virtualKey - vkey::kNumpad0);
    const int qtKey = QtKeyFromVirtualKey(virtualKey);
    if (qtKey != Qt::Key_unknown) {
        const QString name = QKeySequence(qtKey).toString(QKeySequence::NativeText);
        if (!name.isEmpty()) return name;
    }
    return QStringLiteral("Key %1").arg(QString::number(virtualKey, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

QString KeystrokeName(uint8_t flags, uint16_t key) {
    QString text;
    if (flags & kKeyFlagCtrl) text += QLatin1String("Ctrl+");
    if (flags & kKeyFlagAlt) text += QLatin1String("Alt+");
    if (flags & kKeyFlagShift) text += QLatin1String("Shift+");
    if (flags & kKeyFlagVirtual) text += KeyName(key);
    else text += QChar(static_cast<char16_t>(key & 0xFF));
    return text;
}

}  // namespace vexlo

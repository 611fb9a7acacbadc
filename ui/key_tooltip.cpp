#include "ui/key_tooltip.h"

#include <QCoreApplication>
#include <QStringList>

#include "ui/key_names.h"

namespace vexlo {

namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The f-shifted function, with the word printed over its group of keys
// ("SHOW HEX", "SET COMPL 1's", "CLEAR PRGM").
QString FFunction(const KeyFace& face) {
    QString text = Text(face.fLegend);
    for (const KeyGroupLabel& group : kKeyGroupLabels) {
        const KeyFace* first = KeyFaceOfId(group.firstId);
        const KeyFace* last = KeyFaceOfId(group.lastId);
        if (first && last && face.top == first->top && face.left >= first->left && face.left <= last->left)
            return Text(group.text) + QLatin1Char(' ') + text;
    }
    return text;
}

}  // namespace

QString KeyTooltip(const KeyFace& face, const KeyMapTable& map) {
    QStringList parts{Text(face.label)};
    QStringList shifted;
    if (!face.fLegend.empty()) shifted << QStringLiteral("f: ") + FFunction(face);
    if (!face.gLegend.empty()) shifted << QStringLiteral("g: ") + Text(face.gLegend);
    if (!shifted.isEmpty()) parts << shifted.join(QStringLiteral(", "));

    QStringList keys;
    for (const KeyMapEntry& entry : map)
        if (entry.keyIndex == face.keyIndex && entry.flags != 0) keys << KeystrokeName(entry.flags, entry.key);
    const QString list = keys.join(QStringLiteral(", "));
    if (keys.isEmpty()) parts << QCoreApplication::translate("KeyTooltip", "no PC key");
    //: %1 is the one PC key that presses this calculator key
    else if (keys.size() == 1) parts << QCoreApplication::translate("KeyTooltip", "key %1").arg(list);
    //: %1 lists the PC keys that press this calculator key
    else parts << QCoreApplication::translate("KeyTooltip", "keys %1").arg(list);
    return parts.join(QStringLiteral(" \u2014 "));
}

}  // namespace vexlo

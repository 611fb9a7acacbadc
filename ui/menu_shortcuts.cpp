#include "ui/menu_shortcuts.h"

#include "ui/key_names.h"

namespace vexlo {

namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

bool MapHas(const KeyMapTable& map, const MenuKeystroke& stroke) {
    return LookupKey(map, stroke.key, (stroke.flags & kKeyFlagCtrl) != 0, (stroke.flags & kKeyFlagShift) != 0,
                     (stroke.flags & kKeyFlagAlt) != 0) >= 0;
}

}  // namespace

const MenuKeystroke* FindMenuKeystroke(uint8_t flags, uint16_t key) {
    for (const MenuKeystroke& stroke : kMenuKeystrokes)
        if (stroke.flags == flags && stroke.key == key) return &stroke;
    return nullptr;
}

int MenuShortcutCommand(const KeyMapTable& map, int virtualKey, bool ctrl, bool shift, bool alt) {
    const MenuKeystroke* stroke =
        FindMenuKeystroke(KeystrokeFlags(ctrl, shift, alt), static_cast<uint16_t>(virtualKey));
    if (!stroke || stroke->fixed || MapHas(map, *stroke)) return 0;
    return stroke->command;
}

QString ShownShortcut(const KeyMapTable& map, int command) {
    const CommandInfo* info = FindCommand(command);
    if (!info || info->shortcut.empty()) return {};
    for (const MenuKeystroke& stroke : kMenuKeystrokes)
        if (stroke.command == command) return !stroke.fixed && MapHas(map, stroke) ? QString() : Text(info->shortcut);
    return Text(info->shortcut);
}

QString MenuKeystrokeNote(uint8_t flags, uint16_t key) {
    const MenuKeystroke* stroke = FindMenuKeystroke(flags, key);
    if (!stroke) return {};
    const QString name = KeystrokeName(flags, key);
    if (stroke->fixed)
        return QStringLiteral("%1 always %2: it never presses a calculator key.")
            .arg(name, stroke->command == 0 ? Text(stroke->what) : QStringLiteral("runs ") + Text(stroke->what));
    if (stroke->command == 0)
        return QStringLiteral("%1 also %2; while a calculator key has it, it presses that key instead.")
            .arg(name, Text(stroke->what));
    return QStringLiteral("%1 is also the shortcut of %2; while a calculator key has it, it presses that key "
                          "instead.")
        .arg(name, Text(stroke->what));
}

}  // namespace vexlo

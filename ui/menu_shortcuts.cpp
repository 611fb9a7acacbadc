/*
 * Looks up PC keystrokes in the menu keystroke table and weighs each one against the user's key
 * map. A row marked fixed always stays with its menu. Any other row goes to its menu only while
 * LookupKey finds no calculator key for it. MenuShortcutCommand answers a key-down, ShownShortcut
 * and ShowMenuShortcuts set what each menu item displays, and MenuKeystrokeNote puts the same rule
 * into words for the Keyboard Map dialog.
 */
#include "ui/menu_shortcuts.h"

#include <QAction>
#include <QKeySequence>

#include "ui/command_table.h"
#include "ui/key_names.h"

namespace vexlo {

namespace {

QString Text(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
QString What(const MenuKeystroke& stroke) { return QCoreApplication::translate("MenuKeys", stroke.what); }

// Splits the accelerator flags into the three modifier booleans that LookupKey takes; a
// non-negative result means some calculator key holds this keystroke.
bool MapHas(const KeyMapTable& map, const MenuKeystroke& stroke) {
    return LookupKey(map, stroke.key, (stroke.flags & kKeyFlagCtrl) != 0, (stroke.flags & kKeyFlagShift) != 0,
                     (stroke.flags & kKeyFlagAlt) != 0) >= 0;
}

}  // namespace

// Linear search that needs both the flags and the key to match exactly, so Ctrl+Shift+= and Ctrl+=
// are separate rows; the first matching row is returned.
const MenuKeystroke* FindMenuKeystroke(uint8_t flags, uint16_t key) {
    for (const MenuKeystroke& stroke : kMenuKeystrokes)
        if (stroke.flags == flags && stroke.key == key) return &stroke;
    return nullptr;
}

int MenuShortcutCommand(const KeyMapTable& map, int virtualKey, bool ctrl, bool shift, bool alt) {
    const MenuKeystroke* stroke =
        FindMenuKeystroke(KeystrokeFlags(ctrl, shift, alt), static_cast<uint16_t>(virtualKey));
    // Fixed combinations give 0 here because the keyboard handler takes them before the map; a
    // free one, such as Ctrl+Q with no calculator key on it, returns kCmdExit.
    if (!stroke || stroke->fixed || MapHas(map, *stroke)) return 0;
    return stroke->command;
}

QString ShownShortcut(const KeyMapTable& map, int command) {
    const CommandInfo* info = FindCommand(command);
    if (!info || info->shortcut.empty()) return {};
    // Only the command's first row counts, the one its menu item shows. If only Ctrl+= is mapped,
    // Zoom In still shows its shortcut, because its first row is Ctrl+Shift+= and that one is
    // free.
    for (const MenuKeystroke& stroke : kMenuKeystrokes)
        if (stroke.command == command) return !stroke.fixed && MapHas(map, stroke) ? QString() : Text(info->shortcut);
    return Text(info->shortcut);
}

// Runs the same test as MapHas, but on a Qt key event that PcKeyFromEvent has turned into a
// virtual key and modifiers.
bool KeyMapHasKey(const KeyMapTable& map, const QKeyEvent& event) {
    const PcKeyMessage key = PcKeyFromEvent(event);
    return LookupKey(map, key.virtualKey, key.modifiers.testFlag(Qt::ControlModifier),
                     key.modifiers.testFlag(Qt::ShiftModifier), key.modifiers.testFlag(Qt::AltModifier)) >= 0;
}

// Commands with no shortcut are skipped; an empty ShownShortcut becomes an empty QKeySequence,
// which clears the action's shortcut until the next call.
void ShowMenuShortcuts(const KeyMapTable& map, const CCommandTable& commands) {
    for (const CommandInfo& info : kCommands)
        if (QAction* action = commands.Action(info.id); action && !info.shortcut.empty())
            action->setShortcut(QKeySequence(ShownShortcut(map, info.id)));
}

QString MenuKeystrokeNote(uint8_t flags, uint16_t key) {
    const MenuKeystroke* stroke = FindMenuKeystroke(flags, key);
    if (!stroke) return {};
    const QString name = KeystrokeName(flags, key);
    // Four wordings come from two facts: whether the row is fixed, and whether it runs a menu
    // command or opens a menu (command 0).
    if (stroke->fixed && stroke->command == 0)
        return QCoreApplication::translate("MenuKeys", "%1 always %2: it never presses a calculator key.")
            .arg(name, What(*stroke));
    if (stroke->fixed)
        return QCoreApplication::translate("MenuKeys", "%1 always runs %2: it never presses a calculator key.")
            .arg(name, What(*stroke));
    if (stroke->command == 0)
        return QCoreApplication::translate(
                   "MenuKeys", "%1 also %2; while a calculator key has it, it presses that key instead.")
            .arg(name, What(*stroke));
    return QCoreApplication::translate(
               "MenuKeys", "%1 is also the shortcut of %2; while a calculator key has it, it presses that key instead.")
        .arg(name, What(*stroke));
}

}  // namespace vexlo

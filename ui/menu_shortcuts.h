// The PC keys of the menus beside the key map: which keystrokes run a menu
// command, and which of them a calculator key can take over.
//
// The fixed combinations (Escape, Ctrl+C and Ctrl+Insert, Ctrl+V and
// Shift+Insert) come before the key map: a calculator key given one of
// them never gets it. Every other menu key (Exit's Ctrl+Q, the zoom's
// Ctrl+plus, Ctrl+minus and Ctrl+0, and F10 and Shift+F10, which open the
// menus) does its menu's work only while no calculator key has it: the
// user's key map wins, and the menu shows the shortcut only while it works.
//
// Keystrokes are written as the key map writes them: accelerator flags
// (3 plain, + 4 Shift, + 8 Ctrl, + 0x10 Alt) and a Windows virtual-key code.
// Pure data and lookups; the window and the Keyboard Map dialog use them.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

#include "storage/key_map.h"
#include "ui/key_translation.h"
#include "ui/menu_commands.h"

class QKeyEvent;

namespace vexlo {

class CCommandTable;

struct MenuKeystroke {
    uint8_t flags;
    uint16_t key;
    int command;              // the menu command, or 0 for the keys that open menus
    bool fixed;               // before the key map: no calculator key gets it
    const char* what;         // what it does, for the Keyboard Map dialog (translated in "MenuKeys")
};

namespace menu_keys {
constexpr uint8_t kPlain = kKeyFlagsPlain;
constexpr uint8_t kShift = kKeyFlagsPlain | kKeyFlagShift;
constexpr uint8_t kCtrl = kKeyFlagsPlain | kKeyFlagCtrl;
constexpr uint8_t kCtrlShift = kKeyFlagsPlain | kKeyFlagCtrl | kKeyFlagShift;
constexpr uint16_t Key(int virtualKey) { return static_cast<uint16_t>(virtualKey); }
}  // namespace menu_keys

// What each menu key does, as the Keyboard Map dialog names it.
namespace menu_keys {
inline constexpr const char* kDoesNothing = QT_TRANSLATE_NOOP("MenuKeys", "does nothing in the calculator window");
inline constexpr const char* kCopy = QT_TRANSLATE_NOOP("MenuKeys", "Edit ▸ Copy");
inline constexpr const char* kPaste = QT_TRANSLATE_NOOP("MenuKeys", "Edit ▸ Paste");
inline constexpr const char* kExit = QT_TRANSLATE_NOOP("MenuKeys", "File ▸ Exit");
inline constexpr const char* kZoomIn = QT_TRANSLATE_NOOP("MenuKeys", "View ▸ Zoom In");
inline constexpr const char* kZoomOut = QT_TRANSLATE_NOOP("MenuKeys", "View ▸ Zoom Out");
inline constexpr const char* kActualSize = QT_TRANSLATE_NOOP("MenuKeys", "View ▸ Actual Size");
inline constexpr const char* kMainMenu = QT_TRANSLATE_NOOP("MenuKeys", "opens the main menu");
inline constexpr const char* kDisplayMenu = QT_TRANSLATE_NOOP("MenuKeys", "opens the display's menu");
}  // namespace menu_keys

// The first row of a command is the keystroke its menu item shows.
inline constexpr std::array kMenuKeystrokes = {
    MenuKeystroke{menu_keys::kPlain, menu_keys::Key(vkey::kEscape), 0, true, menu_keys::kDoesNothing},
    MenuKeystroke{menu_keys::kCtrl, menu_keys::Key('C'), kCmdCopy, true, menu_keys::kCopy},
    MenuKeystroke{menu_keys::kCtrl, menu_keys::Key(vkey::kInsert), kCmdCopy, true, menu_keys::kCopy},
    MenuKeystroke{menu_keys::kCtrl, menu_keys::Key('V'), kCmdPaste, true, menu_keys::kPaste},
    MenuKeystroke{menu_keys::kShift, menu_keys::Key(vkey::kInsert), kCmdPaste, true, menu_keys::kPaste},
    MenuKeystroke{menu_keys::kCtrl, menu_keys::Key('Q'), kCmdExit, false, menu_keys::kExit},
    // "Ctrl++" is Ctrl with Shift and the = + key on most keyboards.
    MenuKeystroke{menu_keys::kCtrlShift, menu_keys::Key(vkey::kOemPlus), kCmdZoomIn, false, menu_keys::kZoomIn},
    MenuKeystroke{menu_keys::kCtrl, menu_keys::Key(vkey::kOemPlus), kCmdZoomIn, false, menu_keys::kZoomIn},
    MenuKeystroke{menu_keys::kCtrl, menu_keys::Key(vkey::kAdd), kCmdZoomIn, false, menu_keys::kZoomIn},
    MenuKeystroke{menu_keys::kCtrl, menu_keys::Key(vkey::kOemMinus), kCmdZoomOut, false, menu_keys::kZoomOut},
    MenuKeystroke{menu_keys::kCtrl, menu_keys::Key(vkey::kSubtract), kCmdZoomOut, false, menu_keys::kZoomOut},
    MenuKeystroke{menu_keys::kCtrl, menu_keys::Key(vkey::k0), kCmdActualSize, false, menu_keys::kActualSize},
    MenuKeystroke{menu_keys::kCtrl, menu_keys::Key(vkey::kNumpad0), kCmdActualSize, false, menu_keys::kActualSize},
    MenuKeystroke{menu_keys::kPlain, menu_keys::Key(vkey::kF1 + 9), 0, false, menu_keys::kMainMenu},
    MenuKeystroke{menu_keys::kShift, menu_keys::Key(vkey::kF1 + 9), 0, false, menu_keys::kDisplayMenu},
};

namespace detail {
constexpr bool EveryShortcutHasAKeystroke() {
    for (const CommandInfo& info : kCommands) {
        if (info.shortcut.empty()) continue;
        bool found = false;
        for (const MenuKeystroke& stroke : kMenuKeystrokes) found = found || stroke.command == info.id;
        if (!found) return false;
    }
    return true;
}
}  // namespace detail
static_assert(detail::EveryShortcutHasAKeystroke(), "a shortcut shown in a menu is a keystroke of this table");

// The menu key of a keystroke, or nullptr.
const MenuKeystroke* FindMenuKeystroke(uint8_t flags, uint16_t key);

// The menu command a key-down runs when the key map leaves it free: 0 when
// the keystroke is no menu shortcut, is a fixed combination (the keyboard
// handler takes those before the map), or a calculator key has it.
int MenuShortcutCommand(const KeyMapTable& map, int virtualKey, bool ctrl, bool shift, bool alt);

// The shortcut a command's menu item shows: its own (as the command table
// writes it, "Ctrl+Q") unless a calculator key has taken it; empty then.
QString ShownShortcut(const KeyMapTable& map, int command);

// Whether the key map gives a calculator key the keystroke of a key event
// (so that the zoom and the menus let it go).
bool KeyMapHasKey(const KeyMapTable& map, const QKeyEvent& event);

// Every command's menu item shows its shortcut as ShownShortcut says.
void ShowMenuShortcuts(const KeyMapTable& map, const CCommandTable& commands);

// What the Keyboard Map dialog says of a keystroke chosen for a calculator
// key when it is also a menu key; empty when it is none.
QString MenuKeystrokeNote(uint8_t flags, uint16_t key);

}  // namespace vexlo

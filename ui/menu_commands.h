// The menus as data: every command of the main window with its id, its menu
// text, the rule that enables it, and the items of each menu in order.
//
// The command ids are the window's own numbers; the key map, the LCD's timer
// commands and the tests use them, so they never change. A command appears in
// the menus only once a handler for it is installed (see
// CVexloDlg::SetCommandHandler); its enabled and checked states come from its
// rule each time a menu opens.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include <QtGlobal>

namespace vexlo {

// Command ids of the menus.
enum MenuCommand : int {
    kCmdExit = 32771,
    kCmdCopy = 32772,
    kCmdPaste = 32773,
    kCmdClearAll = 32774,
    kCmdClearRegisters = 32775,
    kCmdClearPrograms = 32776,
    kCmdToggleSeparators = 32777,
    kCmdLoadProgram = 32781,
    kCmdSaveProgram = 32782,
    kCmdFactorySettings = 32783,
    kCmdViewStack = 32785,
    kCmdAbout = 32787,
    kCmdFastExecution = 32790,
    kCmdKeyboardMap = 32791,
    kCmdViewProgram = 32792,
    kCmdHelpContents = 32796,
    kCmdViewRegisters = 32797,
    kCmdWebSite = 32800,
    kCmdOptions = 32801,
    kCmdExportState = 32807,
    kCmdImportState = 32808,
    kCmdPasteSpecial = 32809,
    kCmdManual = 32810,
    kCmdTileViews = 32812,
    kCmdFocusStack = 32813,
    kCmdFocusRegisters = 32814,
    kCmdFocusProgram = 32815,
    // The zoom of the calculator picture.
    kCmdZoomIn = 32830,
    kCmdZoomOut = 32831,
    kCmdActualSize = 32832,
    kCmdKeepOnTop = 53280,
    kCmdHideMenu = 53296,
};

// When a command is enabled. "Operable" means the calculator is on and no
// program runs.
enum class EnableRule {
    Always,
    Operable,
    OperableWithClipboardText,   // operable and the clipboard holds text
    OperableNoEntry,             // operable and no number is being keyed
    CalculatorOn,
    AnyViewOpen,
    StackViewClosed,
    RegisterViewClosed,
    ProgramViewClosed,
    StackViewOpen,
    RegisterViewOpen,
    ProgramViewOpen,
    HelpFileFound,
    ManualFileFound,
    CaptionShown,                // the menu is hidden with the caption anyway
    CanZoomIn,                   // a larger step fits on the screen
    CanZoomOut,                  // larger than 100 %
    Zoomed,                      // not at 100 %
};

// Which state a check mark shows.
enum class CheckRule {
    None,
    FastExecution,
    KeepOnTop,
    HideMenu,
};

struct CommandInfo {
    int id;
    std::string_view text;       // English, with its mnemonic; translated in context "Menu"
    std::string_view shortcut;   // shown in the menu; the keys themselves are the keyboard handler's
    EnableRule enable;
    CheckRule check;
};

inline constexpr std::array kCommands = {
    CommandInfo{kCmdLoadProgram, QT_TRANSLATE_NOOP("Menu", "&Load Program..."), "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdSaveProgram, QT_TRANSLATE_NOOP("Menu", "&Save Program..."), "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdImportState, QT_TRANSLATE_NOOP("Menu", "&Import Vexlo State..."), "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdExportState, QT_TRANSLATE_NOOP("Menu", "&Export Vexlo State..."), "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdExit, QT_TRANSLATE_NOOP("Menu", "E&xit"), "Ctrl+Q", EnableRule::Always, CheckRule::None},
    CommandInfo{kCmdCopy, QT_TRANSLATE_NOOP("Menu", "&Copy"), "Ctrl+C", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdPaste, QT_TRANSLATE_NOOP("Menu", "&Paste"), "Ctrl+V", EnableRule::OperableWithClipboardText, CheckRule::None},
    CommandInfo{kCmdPasteSpecial, QT_TRANSLATE_NOOP("Menu", "Paste &Special..."), "", EnableRule::OperableWithClipboardText, CheckRule::None},
    CommandInfo{kCmdViewStack, QT_TRANSLATE_NOOP("Menu", "View &Stack..."), "", EnableRule::StackViewClosed, CheckRule::None},
    CommandInfo{kCmdViewRegisters, QT_TRANSLATE_NOOP("Menu", "View &Registers..."), "", EnableRule::RegisterViewClosed, CheckRule::None},
    CommandInfo{kCmdViewProgram, QT_TRANSLATE_NOOP("Menu", "View &Program..."), "", EnableRule::ProgramViewClosed, CheckRule::None},
    CommandInfo{kCmdZoomIn, QT_TRANSLATE_NOOP("Menu", "Zoom &In"), "Ctrl++", EnableRule::CanZoomIn, CheckRule::None},
    CommandInfo{kCmdZoomOut, QT_TRANSLATE_NOOP("Menu", "Zoom &Out"), "Ctrl+-", EnableRule::CanZoomOut, CheckRule::None},
    CommandInfo{kCmdActualSize, QT_TRANSLATE_NOOP("Menu", "&Actual Size"), "Ctrl+0", EnableRule::Zoomed, CheckRule::None},
    CommandInfo{kCmdOptions, QT_TRANSLATE_NOOP("Menu", "&General Options..."), "", EnableRule::Always, CheckRule::None},
    CommandInfo{kCmdKeyboardMap, QT_TRANSLATE_NOOP("Menu", "&Keyboard Map..."), "", EnableRule::Always, CheckRule::None},
    CommandInfo{kCmdFastExecution, QT_TRANSLATE_NOOP("Menu", "Execute Programs at &Maximum Speed"), "", EnableRule::Always,
                CheckRule::FastExecution},
    CommandInfo{kCmdToggleSeparators, QT_TRANSLATE_NOOP("Menu", "&Toggle Separators"), "", EnableRule::OperableNoEntry, CheckRule::None},
    CommandInfo{kCmdClearAll, QT_TRANSLATE_NOOP("Menu", "Clear &All Memory..."), "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdClearRegisters, QT_TRANSLATE_NOOP("Menu", "Clear &Registers..."), "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdClearPrograms, QT_TRANSLATE_NOOP("Menu", "Clear &Programs..."), "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdFactorySettings, QT_TRANSLATE_NOOP("Menu", "&Factory Settings..."), "", EnableRule::CalculatorOn, CheckRule::None},
    CommandInfo{kCmdKeepOnTop, QT_TRANSLATE_NOOP("Menu", "&Keep On Top"), "", EnableRule::Always, CheckRule::KeepOnTop},
    CommandInfo{kCmdHideMenu, QT_TRANSLATE_NOOP("Menu", "&Hide Main Menu"), "", EnableRule::CaptionShown, CheckRule::HideMenu},
    CommandInfo{kCmdTileViews, QT_TRANSLATE_NOOP("Menu", "&Tile Views"), "", EnableRule::AnyViewOpen, CheckRule::None},
    CommandInfo{kCmdFocusStack, QT_TRANSLATE_NOOP("Menu", "Focus on &Stack"), "", EnableRule::StackViewOpen, CheckRule::None},
    CommandInfo{kCmdFocusRegisters, QT_TRANSLATE_NOOP("Menu", "Focus on &Registers"), "", EnableRule::RegisterViewOpen, CheckRule::None},
    CommandInfo{kCmdFocusProgram, QT_TRANSLATE_NOOP("Menu", "Focus on &Program"), "", EnableRule::ProgramViewOpen, CheckRule::None},
    CommandInfo{kCmdHelpContents, QT_TRANSLATE_NOOP("Menu", "&Help Contents..."), "", EnableRule::HelpFileFound, CheckRule::None},
    CommandInfo{kCmdManual, QT_TRANSLATE_NOOP("Menu", "Vexlo &Manual..."), "", EnableRule::ManualFileFound, CheckRule::None},
    CommandInfo{kCmdWebSite, QT_TRANSLATE_NOOP("Menu", "Vexlo &Web Site..."), "", EnableRule::Always, CheckRule::None},
    CommandInfo{kCmdAbout, QT_TRANSLATE_NOOP("Menu", "&About Vexlo..."), "", EnableRule::Always, CheckRule::None},
};

// The index of a command id's row in the table, or -1. The checks go by
// index: a pointer compared with null is no constant expression for every
// compiler once the undefined-behaviour sanitizer instruments it.
constexpr int CommandRowOf(int id) {
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        if (kCommands[i].id == id) return static_cast<int>(i);
    return -1;
}

// The row of a command id, or nullptr.
constexpr const CommandInfo* FindCommand(int id) {
    const int row = CommandRowOf(id);
    return row < 0 ? nullptr : &kCommands[static_cast<std::size_t>(row)];
}

// A menu item: a command id, or a separator.
inline constexpr int kSeparator = 0;

struct MenuInfo {
    std::string_view title;   // English, translated in context "Menu"
    std::span<const int> items;
};

inline constexpr auto kFileMenu = std::to_array<int>({kCmdLoadProgram, kCmdSaveProgram, kSeparator, kCmdImportState,
                                         kCmdExportState, kSeparator, kCmdExit});
inline constexpr auto kEditMenu = std::to_array<int>({kCmdCopy, kCmdPaste, kCmdPasteSpecial});
inline constexpr auto kViewMenu = std::to_array<int>({kCmdViewStack, kCmdViewRegisters, kCmdViewProgram, kSeparator,
                                                     kCmdZoomIn, kCmdZoomOut, kCmdActualSize});
inline constexpr auto kOptionsMenu = std::to_array<int>({kCmdOptions, kCmdKeyboardMap, kSeparator, kCmdFastExecution,
                                            kCmdToggleSeparators, kSeparator, kCmdClearAll, kCmdClearRegisters,
                                            kCmdClearPrograms, kSeparator, kCmdFactorySettings});
// The window options live in the system menu of other desktops; here they
// head the Window menu.
inline constexpr auto kWindowMenu = std::to_array<int>({kCmdKeepOnTop, kCmdHideMenu, kSeparator, kCmdTileViews,
                                           kCmdFocusStack, kCmdFocusRegisters, kCmdFocusProgram});
inline constexpr auto kHelpMenu = std::to_array<int>({kCmdHelpContents, kCmdManual, kCmdWebSite, kSeparator, kCmdAbout});

// The main menu bar, in its order: File, Edit, View, Options, Window, Help.
inline constexpr std::array kMainMenus = {
    MenuInfo{QT_TRANSLATE_NOOP("Menu", "&File"), kFileMenu},
    MenuInfo{QT_TRANSLATE_NOOP("Menu", "&Edit"), kEditMenu},
    MenuInfo{QT_TRANSLATE_NOOP("Menu", "&View"), kViewMenu},
    MenuInfo{QT_TRANSLATE_NOOP("Menu", "&Options"), kOptionsMenu},
    MenuInfo{QT_TRANSLATE_NOOP("Menu", "&Window"), kWindowMenu},
    MenuInfo{QT_TRANSLATE_NOOP("Menu", "&Help"), kHelpMenu},
};

// The context menu over the display.
inline constexpr auto kContextMenu = std::to_array<int>({
    kCmdCopy,        kCmdPaste,         kCmdPasteSpecial, kSeparator,        kCmdViewStack,   kCmdViewRegisters,
    kCmdViewProgram, kSeparator,        kCmdLoadProgram,  kCmdSaveProgram,   kSeparator,      kCmdImportState,
    kCmdExportState, kSeparator,        kCmdFastExecution, kCmdKeepOnTop,    kCmdHideMenu,    kSeparator,
    kCmdAbout,       kSeparator,        kCmdExit,
});

namespace detail {

constexpr bool AllKnown(std::span<const int> items) {
    for (int id : items)
        if (id != kSeparator && CommandRowOf(id) < 0) return false;
    return true;
}

constexpr bool IdsUnique() {
    for (std::size_t i = 0; i < kCommands.size(); ++i)
        for (std::size_t j = i + 1; j < kCommands.size(); ++j)
            if (kCommands[i].id == kCommands[j].id) return false;
    return true;
}

// Every command stands in the main menu exactly once.
constexpr bool EachCommandInOneMainMenu() {
    for (const CommandInfo& info : kCommands) {
        int count = 0;
        for (const MenuInfo& menu : kMainMenus)
            for (int id : menu.items) count += id == info.id;
        if (count != 1) return false;
    }
    return true;
}

}  // namespace detail

static_assert(detail::IdsUnique(), "a command id is listed twice");
static_assert(detail::AllKnown(kFileMenu) && detail::AllKnown(kEditMenu) && detail::AllKnown(kViewMenu) &&
                  detail::AllKnown(kOptionsMenu) && detail::AllKnown(kWindowMenu) && detail::AllKnown(kHelpMenu) &&
                  detail::AllKnown(kContextMenu),
              "a menu names a command that is not in the command table");
static_assert(detail::EachCommandInOneMainMenu(), "every command has one place in the main menu");
static_assert(kMainMenus.size() == 6, "File, Edit, View, Options, Window, Help");

}  // namespace vexlo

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
    std::string_view text;       // with its mnemonic
    std::string_view shortcut;   // shown in the menu; the keys themselves are the keyboard handler's
    EnableRule enable;
    CheckRule check;
};

inline constexpr std::array kCommands = {
    CommandInfo{kCmdLoadProgram, "&Load Program...", "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdSaveProgram, "&Save Program...", "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdImportState, "&Import Vexlo State...", "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdExportState, "&Export Vexlo State...", "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdExit, "E&xit", "Ctrl+Q", EnableRule::Always, CheckRule::None},
    CommandInfo{kCmdCopy, "&Copy", "Ctrl+C", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdPaste, "&Paste", "Ctrl+V", EnableRule::OperableWithClipboardText, CheckRule::None},
    CommandInfo{kCmdPasteSpecial, "Paste &Special...", "", EnableRule::OperableWithClipboardText, CheckRule::None},
    CommandInfo{kCmdViewStack, "View &Stack...", "", EnableRule::StackViewClosed, CheckRule::None},
    CommandInfo{kCmdViewRegisters, "View &Registers...", "", EnableRule::RegisterViewClosed, CheckRule::None},
    CommandInfo{kCmdViewProgram, "View &Program...", "", EnableRule::ProgramViewClosed, CheckRule::None},
    CommandInfo{kCmdZoomIn, "Zoom &In", "Ctrl++", EnableRule::CanZoomIn, CheckRule::None},
    CommandInfo{kCmdZoomOut, "Zoom &Out", "Ctrl+-", EnableRule::CanZoomOut, CheckRule::None},
    CommandInfo{kCmdActualSize, "&Actual Size", "Ctrl+0", EnableRule::Zoomed, CheckRule::None},
    CommandInfo{kCmdOptions, "&General Options...", "", EnableRule::Always, CheckRule::None},
    CommandInfo{kCmdKeyboardMap, "&Keyboard Map...", "", EnableRule::Always, CheckRule::None},
    CommandInfo{kCmdFastExecution, "Execute Programs at &Maximum Speed", "", EnableRule::Always,
                CheckRule::FastExecution},
    CommandInfo{kCmdToggleSeparators, "&Toggle Separators", "", EnableRule::OperableNoEntry, CheckRule::None},
    CommandInfo{kCmdClearAll, "Clear &All Memory...", "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdClearRegisters, "Clear &Registers...", "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdClearPrograms, "Clear &Programs...", "", EnableRule::Operable, CheckRule::None},
    CommandInfo{kCmdFactorySettings, "&Factory Settings...", "", EnableRule::CalculatorOn, CheckRule::None},
    CommandInfo{kCmdKeepOnTop, "&Keep On Top", "", EnableRule::Always, CheckRule::KeepOnTop},
    CommandInfo{kCmdHideMenu, "&Hide Main Menu", "", EnableRule::CaptionShown, CheckRule::HideMenu},
    CommandInfo{kCmdTileViews, "&Tile Views", "", EnableRule::AnyViewOpen, CheckRule::None},
    CommandInfo{kCmdFocusStack, "Focus on &Stack", "", EnableRule::StackViewOpen, CheckRule::None},
    CommandInfo{kCmdFocusRegisters, "Focus on &Registers", "", EnableRule::RegisterViewOpen, CheckRule::None},
    CommandInfo{kCmdFocusProgram, "Focus on &Program", "", EnableRule::ProgramViewOpen, CheckRule::None},
    CommandInfo{kCmdHelpContents, "&Help Contents...", "", EnableRule::HelpFileFound, CheckRule::None},
    CommandInfo{kCmdManual, "Vexlo &Manual...", "", EnableRule::ManualFileFound, CheckRule::None},
    CommandInfo{kCmdWebSite, "Vexlo &Web Site...", "", EnableRule::Always, CheckRule::None},
    CommandInfo{kCmdAbout, "&About Vexlo...", "", EnableRule::Always, CheckRule::None},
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
    std::string_view title;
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
    MenuInfo{"&File", kFileMenu},       MenuInfo{"&Edit", kEditMenu},     MenuInfo{"&View", kViewMenu},
    MenuInfo{"&Options", kOptionsMenu}, MenuInfo{"&Window", kWindowMenu}, MenuInfo{"&Help", kHelpMenu},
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

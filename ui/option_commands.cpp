// General Options... and the memory commands (Clear All Memory..., Clear
// Registers..., Clear Programs..., Factory Settings...).
#include <QCoreApplication>

#include <array>

#include "ui/face_widget.h"
#include "ui/vexlo_dlg.h"

namespace vexlo {

namespace {

// The memory commands with the question each asks before it acts.
struct MemoryCommandInfo {
    int command;
    const char* prompt;   // the question without its "?"; English, translated in context "MemoryCommands"
};

constexpr std::array<MemoryCommandInfo, 4> kMemoryCommands = {{
    {kCmdClearAll, QT_TRANSLATE_NOOP("MemoryCommands", "Clear all registers, programs and stack")},
    {kCmdClearRegisters, QT_TRANSLATE_NOOP("MemoryCommands", "Clear all memory registers")},
    {kCmdClearPrograms, QT_TRANSLATE_NOOP("MemoryCommands", "Erase program")},
    {kCmdFactorySettings, QT_TRANSLATE_NOOP("MemoryCommands", "Reset to factory settings and clear everything")},
}};

const MemoryCommandInfo* FindMemoryCommand(int command) {
    for (const MemoryCommandInfo& info : kMemoryCommands)
        if (info.command == command) return &info;
    return nullptr;
}

}  // namespace

void CVexloDlg::InstallOptionCommands() {
    SetCommandHandler(kCmdOptions, [this] { OptionsCommand(); });
    for (const MemoryCommandInfo& info : kMemoryCommands) {
        const int command = info.command;
        SetCommandHandler(command, [this, command] { MemoryCommand(command); });
    }
}

// --------------------------------------------------------------- options

OptionValues CVexloDlg::CurrentOptions() const {
    std::lock_guard lock(m_state.m_lock);
    OptionValues v;
    v.keepOnTop = m_state.m_keepOnTop;
    v.alwaysOn = m_state.m_alwaysOn;
    v.noCaption = m_state.m_noCaption;
    v.keyClick = KeyClickEnabled();
    v.hideMenu = m_state.m_hideMenu;
    v.fastExecution = m_state.m_fastExecution;
    v.restoreWindows = m_state.m_restoreWindows;
    v.glueViews = m_state.m_glueViews;
    v.customFloatDisplay = m_state.m_customFloatDisplay;
    v.memoryModel = m_state.m_memoryModel;
    return v;
}

void CVexloDlg::OptionsCommand() {
    const OptionValues before = CurrentOptions();
    COptionsDlg dialog(before, KeyClickEnabled() || KeyClickAvailable(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    ApplyOptions(before, dialog.Values());
}

void CVexloDlg::ApplyOptions(const OptionValues& before, const OptionValues& after) {
    // 1. Keep on top: the z-order changes, the window stays where it is.
    if (after.keepOnTop != before.keepOnTop) SetKeepOnTop(after.keepOnTop);
    // 2. Always on: switching it on switches the calculator on.
    if (after.alwaysOn != before.alwaysOn) {
        std::lock_guard lock(m_state.m_lock);
        m_state.m_alwaysOn = after.alwaysOn;
        if (after.alwaysOn && !m_state.m_on) m_state.PressOn();
    }
    // 3. The title bar (with it the menu goes or comes back).
    if (after.noCaption != before.noCaption) {
        m_state.m_noCaption = after.noCaption;
        ApplyTitleBar(!m_state.m_noCaption);
    }
    // 4. The menu.
    if (after.hideMenu != before.hideMenu) {
        m_state.m_hideMenu = after.hideMenu;
        ApplyMenu(m_state.m_hideMenu || m_state.m_noCaption);
    }
    // 5. The click is on only when the sound device opened.
    if (after.keyClick != before.keyClick) SetKeyClick(after.keyClick);
    {
        std::lock_guard lock(m_state.m_lock);
        // 6. Speed and the views: they act where they are used.
        m_state.m_fastExecution = after.fastExecution;
        m_state.m_restoreWindows = after.restoreWindows;
        m_state.m_glueViews = after.glueViews;
        // 7. The views' float texts change form: the register values and,
        //    forced, the stack view.
        if (after.customFloatDisplay != before.customFloatDisplay) {
            m_state.m_customFloatDisplay = after.customFloatDisplay;
            if (m_state.m_mode == kModeFloat) m_state.RefreshViews(kViewStack | kViewRegisters);
        }
        // 8. The memory is divided anew at once: registers beyond the new
        //    count are cleared, the register and program views follow, and
        //    the stack view's memory figures with them.
        if (after.memoryModel != before.memoryModel) {
            m_state.m_memoryModel = after.memoryModel;
            m_state.RecomputeMemory();
            m_state.RefreshViews(kViewStack);
        }
    }
    m_face->setFocus();
}

// ---------------------------------------------------------------- memory

void CVexloDlg::MemoryCommand(int command) {
    const MemoryCommandInfo* info = FindMemoryCommand(command);
    if (!info) return;
    // Factory Settings works whenever the calculator is on; the clears
    // need it idle too.
    const bool factory = command == kCmdFactorySettings;
    auto allowed = [this, factory] {
        if (!factory) return IsOperable();
        std::lock_guard lock(m_state.m_lock);
        return m_state.m_on;
    };
    if (!allowed()) return;
    const QString question = QCoreApplication::translate("MemoryCommands", info->prompt) + QLatin1Char('?');
    if (!Prompts().Question(this, question) || !allowed()) return;

    std::lock_guard lock(m_state.m_lock);
    switch (command) {
        case kCmdClearAll:
            m_state.ClearAll();
            m_state.RefreshViews(kViewStack);
            break;
        case kCmdClearRegisters:
            // The storage registers and I.
            m_state.ClearRegisters();
            m_state.RefreshViews(kViewStack);
            break;
        case kCmdClearPrograms:
            m_state.ClearProgram();
            break;
        case kCmdFactorySettings:
            // Contents and modes; the window options stay as they are.
            m_state.MemoryLost();
            m_state.RefreshViews(kViewStack);
            break;
        default:
            break;
    }
}

}  // namespace vexlo

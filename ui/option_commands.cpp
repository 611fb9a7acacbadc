#include "ui/option_commands.h"

#include <QCoreApplication>

#include <array>

#include "session/calc_session.h"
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

COptionCommands::COptionCommands(CVexloDlg& window) : QObject(&window), m_window(window) {
    CCommandTable& commands = window.Commands();
    commands.SetHandler(kCmdOptions, [this] { OptionsCommand(); });
    for (const MemoryCommandInfo& info : kMemoryCommands) {
        const int command = info.command;
        commands.SetHandler(command, [this, command] { MemoryCommand(command); });
    }
}

// --------------------------------------------------------------- options

OptionValues COptionCommands::Current() const {
    const WindowSettings& window = m_window.Settings();
    OptionValues v;
    v.keepOnTop = window.keepOnTop;
    v.noCaption = window.noCaption;
    v.keyClick = m_window.KeyClickEnabled();
    v.hideMenu = window.hideMenu;
    v.fastExecution = window.fastExecution;
    v.restoreWindows = window.restoreWindows;
    v.glueViews = window.glueViews;
    m_window.Session().Read([&v](const CalcState& s) {
        v.alwaysOn = s.m_alwaysOn;
        v.customFloatDisplay = s.m_customFloatDisplay;
        v.memoryModel = s.m_memoryModel;
    });
    return v;
}

void COptionCommands::OptionsCommand() {
    const OptionValues before = Current();
    COptionsDlg dialog(before, m_window.KeyClickEnabled() || m_window.KeyClickAvailable(), &m_window);
    if (dialog.exec() != QDialog::Accepted) return;
    Apply(before, dialog.Values());
}

void COptionCommands::Apply(const OptionValues& before, const OptionValues& after) {
    WindowSettings& window = m_window.Settings();
    CCalcSession& session = m_window.Session();
    // 1. Keep on top: the z-order changes, the window stays where it is.
    if (after.keepOnTop != before.keepOnTop) m_window.SetKeepOnTop(after.keepOnTop);
    // 2. Always on: switching it on switches the calculator on.
    if (after.alwaysOn != before.alwaysOn) {
        session.Post([on = after.alwaysOn](CCalcSession& turn) {
            turn.Locked([on](CalcState& s) { s.SetAlwaysOn(on); });
        });
    }
    // 3. The title bar (with it the menu goes or comes back).
    if (after.noCaption != before.noCaption) {
        window.noCaption = after.noCaption;
        m_window.ApplyTitleBar(!window.noCaption);
    }
    // 4. The menu.
    if (after.hideMenu != before.hideMenu) {
        window.hideMenu = after.hideMenu;
        m_window.ApplyMenu(window.hideMenu || window.noCaption);
    }
    // 5. The click is on only when the sound device opened.
    if (after.keyClick != before.keyClick) m_window.SetKeyClick(after.keyClick);
    // 6. Speed and the views: they act where they are used.
    window.fastExecution = after.fastExecution;
    window.restoreWindows = after.restoreWindows;
    window.glueViews = after.glueViews;
    session.SetRunSpeed(RunSpeed{window.fastExecution, true});
    // 7. The views' float texts change form: the register values and,
    //    forced, the stack view. 8. The memory is divided anew at once:
    //    registers beyond the new count are cleared, the register and
    //    program views follow, and the stack view's memory figures with
    //    them.
    if (after.customFloatDisplay != before.customFloatDisplay || after.memoryModel != before.memoryModel) {
        session.Post([after, before](CCalcSession& turn) {
            turn.Locked([&](CalcState& s) {
                if (after.customFloatDisplay != before.customFloatDisplay)
                    s.SetCustomFloatDisplay(after.customFloatDisplay);
                if (after.memoryModel != before.memoryModel) s.SetMemoryModel(after.memoryModel);
            });
        });
    }
    if (QWidget* face = m_window.Face()) face->setFocus();
}

// ---------------------------------------------------------------- memory

void COptionCommands::MemoryCommand(int command) {
    const MemoryCommandInfo* info = FindMemoryCommand(command);
    if (!info) return;
    // Factory Settings works whenever the calculator is on; the clears
    // need it idle too.
    const bool factory = command == kCmdFactorySettings;
    auto allowed = [this, factory] {
        if (!factory) return m_window.IsOperable();
        return m_window.Session().Read([](const CalcState& s) { return s.m_on; });
    };
    if (!allowed()) return;
    const QString question = QCoreApplication::translate("MemoryCommands", info->prompt) + QLatin1Char('?');
    if (!m_window.Prompts().Question(&m_window, question) || !allowed()) return;

    m_window.Session().Post([command](CCalcSession& turn) {
        turn.Locked([command](CalcState& s) {
            switch (command) {
                case kCmdClearAll:
                    s.ClearAll();
                    s.RefreshViews(kViewStack);
                    break;
                case kCmdClearRegisters:
                    // The storage registers and I.
                    s.ClearRegisters();
                    s.RefreshViews(kViewStack);
                    break;
                case kCmdClearPrograms:
                    s.ClearProgram();
                    break;
                case kCmdFactorySettings:
                    // Contents and modes; the window options stay as they are.
                    s.MemoryLost();
                    s.RefreshViews(kViewStack);
                    break;
                default:
                    break;
            }
        });
    });
}

}  // namespace vexlo

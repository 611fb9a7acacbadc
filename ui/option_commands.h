// COptionCommands: General Options... and the memory commands (Clear All
// Memory..., Clear Registers..., Clear Programs..., Factory Settings...).
// What the options change in the calculator and what the memory commands
// do is done by the session in its turn; the window's own options (title
// bar, menu, keep on top, views, speed) are the window's. GUI thread.
#pragma once

#include <QObject>

#include "ui/options_dlg.h"

namespace vexlo {

class CVexloDlg;

class COptionCommands final : public QObject {
    Q_OBJECT
public:
    // Installs the commands in the window's command table.
    explicit COptionCommands(CVexloDlg& window);

    void OptionsCommand();
    // The options as they stand.
    OptionValues Current() const;
    // Applies what changed from before to after, in the calculator's order:
    // keep on top, always on, title bar, menu, click, speed and views, float
    // display, memory model.
    void Apply(const OptionValues& before, const OptionValues& after);
    // Clear All Memory, Clear Registers, Clear Programs, Factory Settings:
    // each asks first.
    void MemoryCommand(int command);

private:
    CVexloDlg& m_window;
};

}  // namespace vexlo

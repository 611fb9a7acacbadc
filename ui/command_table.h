// CCommandTable: the window's commands as QActions, one per row of the menu
// table (ui/menu_commands.h), shared by the main menu, the context menu and
// the keyboard. A command shows in the menus once a handler is installed for
// it; its enabled and checked states come from its rules each time a menu
// opens (ICommandRules answers them), and running a command runs its
// handler. GUI thread.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <span>

#include "ui/menu_commands.h"

class QAction;
class QMenu;
class QWidget;

namespace vexlo {

// What the table asks of the window about its commands.
class ICommandRules {
public:
    virtual ~ICommandRules() = default;
    virtual bool IsCommandEnabled(EnableRule rule) const = 0;
    virtual bool IsCommandChecked(CheckRule rule) const = 0;
    // Before a command runs (a Paste still typing stops, for one).
    virtual void BeforeCommand(int command) { (void)command; }
};

class CCommandTable final : public QObject {
    Q_OBJECT
public:
    // The actions belong to owner (their shortcuts show in its menus).
    CCommandTable(QWidget& owner, ICommandRules& rules);

    QAction* Action(int command) const;
    // Installing a handler again replaces the old one; an empty handler
    // takes the command out of the menus.
    void SetHandler(int command, std::function<void()> handler);
    bool HasHandler(int command) const { return m_handlers.count(command) != 0; }
    // Runs the command's handler (nothing without one), then renews the
    // states.
    void Run(int command);
    // The enabled and checked states of every command, as the menus show
    // them when they open.
    void UpdateStates();
    // Adds the items (command ids and separators) to menu; the menu renews
    // the states when it opens and calls afterHide once it has gone.
    void Fill(QMenu& menu, std::span<const int> items, std::function<void()> afterHide = {});

private:
    ICommandRules& m_rules;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;
};

}  // namespace vexlo

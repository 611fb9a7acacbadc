/*
 * Builds one hidden QAction per row of kCommands and keeps them by command id, next to a separate
 * map of handlers installed later. Triggering an action, or calling Run directly, calls the rules'
 * BeforeCommand, runs the handler if one is set, then recomputes every action's enabled and
 * checked state from the rules. Menus filled from the table share those same actions and refresh
 * the states each time they are about to show.
 */
#include "ui/command_table.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include <string>

namespace vexlo {

namespace {

QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

CCommandTable::CCommandTable(QWidget& owner, ICommandRules& rules) : QObject(&owner), m_rules(rules) {
    for (const CommandInfo& info : kCommands) {
        // info.text is copied into a std::string so translate gets a zero-terminated string; the
        // English text is the key in the "Menu" context.
        auto* action = new QAction(QCoreApplication::translate("Menu", std::string(info.text).c_str()), &owner);
        action->setObjectName(QStringLiteral("command%1").arg(info.id));
        action->setData(info.id);
        action->setCheckable(info.check != CheckRule::None);
        if (!info.shortcut.empty()) {
            // Shown in the menu only: the keys themselves reach the keyboard
            // router first, which runs the command.
            action->setShortcut(QKeySequence(FromView(info.shortcut)));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        action->setVisible(false);   // until the command has a handler
        const int command = info.id;
        // The id is captured by value; a duplicate id in kCommands would replace the earlier
        // action in m_actions, while both actions would still run the same command.
        connect(action, &QAction::triggered, this, [this, command] { Run(command); });
        m_actions[command] = action;
    }
}

QAction* CCommandTable::Action(int command) const {
    auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

void CCommandTable::SetHandler(int command, std::function<void()> handler) {
    // An empty std::function both removes the handler and hides the action; an id with no action
    // only changes the handler map.
    const bool installed = static_cast<bool>(handler);
    if (installed) m_handlers[command] = std::move(handler);
    else m_handlers.erase(command);
    if (QAction* action = Action(command)) action->setVisible(installed);
}

void CCommandTable::Run(int command) {
    // BeforeCommand runs even when no handler is installed, and the states are renewed afterwards
    // either way.
    m_rules.BeforeCommand(command);
    auto it = m_handlers.find(command);
    if (it != m_handlers.end()) {
        // A copy: the handler may replace itself.
        const std::function<void()> handler = it->second;
        handler();
    }
    UpdateStates();
}

void CCommandTable::UpdateStates() {
    for (const CommandInfo& info : kCommands) {
        // at() finds every row here, because the constructor made one action per row of the same
        // table.
        QAction* action = m_actions.at(info.id);
        action->setEnabled(m_rules.IsCommandEnabled(info.enable));
        if (info.check != CheckRule::None) action->setChecked(m_rules.IsCommandChecked(info.check));
    }
}

void CCommandTable::Fill(QMenu& menu, std::span<const int> items, std::function<void()> afterHide) {
    for (int id : items) {
        if (id == kSeparator) menu.addSeparator();
        else menu.addAction(m_actions.at(id));
    }
    // Each Fill adds another aboutToShow connection, so filling the same menu twice renews the
    // states twice per opening.
    connect(&menu, &QMenu::aboutToShow, this, &CCommandTable::UpdateStates);
    // Escape hands the keyboard to the menu bar only after the menu has
    // gone: look once it has.
    if (afterHide) connect(&menu, &QMenu::aboutToHide, this, std::move(afterHide), Qt::QueuedConnection);
}

}  // namespace vexlo

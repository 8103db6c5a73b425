#pragma once

#include "app/window/appcommands.h"

#include <QObject>
#include <QUrl>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QWidget;

namespace orvella {

class LinkOpener;
class ListViewState;
class Store;

// The program's menus in the main window's menu bar. File: Refresh, Open
// Orvella, Settings… and Quit; View: the list's view choices, the side panes
// and Clear filters; Help: the service's web site and the connections. Every
// check mark follows the choices and the store, whichever control changed
// them; the commands keep no state.
class AppMenus : public QObject
{
    Q_OBJECT

public:
    AppMenus(QMenuBar &bar, Store &store, ListViewState &listView, LinkOpener &links, QUrl webSite,
             AppCommands commands, QObject *parent = nullptr);

    void setCommands(AppCommands commands) { m_commands = std::move(commands); }

    QMenu *fileMenu() const { return m_file; }
    QMenu *viewMenu() const { return m_view; }
    QMenu *helpMenu() const { return m_help; }
    // The first action of the menus with this text (submenus included).
    QAction *action(const QString &text) const;

private:
    void buildFile(QMenuBar &bar);
    void buildView(QMenuBar &bar);
    void buildHelp(QMenuBar &bar);
    static void lendShortcuts(const QMenu &menu, QWidget &window);
    QActionGroup *addPicker(QMenu &menu, const QString &title);
    QAction *addChoice(QActionGroup &group, const QString &text, std::function<void()> choose);
    void run(const std::function<void()> AppCommands::*command) const;
    // Puts the chosen values and the store's into the check marks and the enabled state.
    void follow();

    Store &m_store;
    ListViewState &m_listView;
    LinkOpener &m_links;
    QUrl m_webSite;
    AppCommands m_commands;
    QMenu *m_file = nullptr;
    QMenu *m_view = nullptr;
    QMenu *m_help = nullptr;
    QAction *m_hideDone = nullptr;
    QAction *m_clearFilters = nullptr;
    QList<std::pair<QAction *, std::function<bool()>>> m_checks;
};

} // namespace orvella

/*
 * Builds the File, View and Help menus and keeps their marks in step with the view choices and the
 * store. A click writes to the state or runs a command; follow() then reads the state back into
 * the actions, so the state decides what is checked. Each checkable choice is kept in m_checks
 * with a test that tells whether it is the chosen one. The menus have to be built before shortcuts
 * are lent or follow() runs, since both use the actions made there.
 */
#include "app/window/appmenus.h"

#include "kit/pills/labels.h"
#include "platform/linkopener.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace orvella {

AppMenus::AppMenus(QMenuBar &bar, Store &store, ListViewState &listView, LinkOpener &links, QUrl webSite,
                   AppCommands commands, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_listView(listView)
    , m_links(links)
    , m_webSite(std::move(webSite))
    , m_commands(std::move(commands))
{
    buildFile(bar);
    buildView(bar);
    buildHelp(bar);
    // The commands stand for the whole run, also while the menu bar is hidden
    // (a menu's shortcuts work only while its bar shows): the window holds them.
    if (QWidget *window = bar.parentWidget()) {
        for (QMenu *menu : {m_file, m_view, m_help})
            lendShortcuts(*menu, *window);
    }
    // "Hide done" lives in the store and the other choices in the list view state, so both are
    // listened to. Any of these signals refreshes all the marks.
    connect(&store, &Store::documentChanged, this, &AppMenus::follow);
    for (auto changed : {&ListViewState::showAllChanged, &ListViewState::sectionFilterChanged,
                         &ListViewState::sortFieldChanged, &ListViewState::sortAscendingChanged,
                         &ListViewState::searchChanged, &ListViewState::channelFilterChanged,
                         &ListViewState::priorityFilterChanged, &ListViewState::flaggedFilterChanged})
        connect(&listView, changed, this, &AppMenus::follow);
    // The signals tell only of later changes; this call sets the marks for the state at the start.
    follow();
}

// Walks down through submenus and adds the entries that have a shortcut. The window and the menu
// then share the same action, so disabling it stops the shortcut in both.
void AppMenus::lendShortcuts(const QMenu &menu, QWidget &window)
{
    const QList<QAction *> actions = menu.actions();
    for (QAction *entry : actions) {
        if (QMenu *inner = entry->menu())
            lendShortcuts(*inner, window);
        else if (!entry->shortcut().isEmpty())
            window.addAction(entry);
    }
}

// The text has to match in full, with any ellipsis or ampersand. Menus are searched in the order
// File, View, Help, and null comes back when nothing matches.
QAction *AppMenus::action(const QString &text) const
{
    for (QMenu *menu : {m_file, m_view, m_help}) {
        const QList<QAction *> found = menu->findChildren<QAction *>();
        for (QAction *candidate : found) {
            if (candidate->text() == text)
                return candidate;
        }
        const QList<QAction *> own = menu->actions();
        for (QAction *candidate : own) {
            if (candidate->text() == text)
                return candidate;
        }
    }
    return nullptr;
}

// The command is looked up at the moment of the click, so routes handed in later through
// setCommands reach menus already built.
void AppMenus::run(const std::function<void()> AppCommands::*command) const
{
    if (const std::function<void()> &callback = m_commands.*command)
        callback();
}

void AppMenus::buildFile(QMenuBar &bar)
{
    m_file = bar.addMenu(u"&File"_s);
    QAction *refresh = m_file->addAction(u"Refresh"_s, this, [this] {
        // A refresh asked for by hand never announces changes made elsewhere.
        spawn(this, m_store.refresh(false));
    });
    refresh->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_file->addSeparator();
    QAction *open = m_file->addAction(u"Open Orvella"_s, this, [this] { run(&AppCommands::openMainWindow); });
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    // Linux has no application menu to hold these.
    m_file->addSeparator();
    QAction *settings = m_file->addAction(u"Settings…"_s, this, [this] { run(&AppCommands::openSettings); });
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // The roles let macOS move Settings and Quit into its application menu.
    settings->setMenuRole(QAction::PreferencesRole);
    QAction *quit = m_file->addAction(u"Quit"_s, this, [this] { run(&AppCommands::quit); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setMenuRole(QAction::QuitRole);
}

QActionGroup *AppMenus::addPicker(QMenu &menu, const QString &title)
{
    QMenu *submenu = menu.addMenu(title);
    // The group is a child of its submenu, which is how addChoice finds the menu to add to; a
    // group with another parent would not work there.
    auto *group = new QActionGroup(submenu);
    group->setExclusive(true);
    return group;
}

QAction *AppMenus::addChoice(QActionGroup &group, const QString &text, std::function<void()> choose)
{
    auto *menu = qobject_cast<QMenu *>(group.parent());
    QAction *choice = menu->addAction(text);
    choice->setCheckable(true);
    group.addAction(choice);
    // Listens to triggered, which setChecked() does not emit, so follow() can set marks without
    // choosing anything again.
    connect(choice, &QAction::triggered, this, [this, choose = std::move(choose)] {
        choose();
        // Reads the marks back even if the choice changed nothing and so no signal came.
        follow();
    });
    return choice;
}

void AppMenus::buildView(QMenuBar &bar)
{
    m_view = bar.addMenu(u"&View"_s);
    // The lambdas below hold the list view state itself through this reference, not a local, so
    // they stay good after this method returns. The state has to outlive the menus.
    ListViewState &choices = m_listView;

    QActionGroup *show = addPicker(*m_view, u"Show"_s);
    m_checks.append(
        {addChoice(*show, u"Today only"_s, [&choices] { choices.setShowAll(false); }), [&choices] {
             return !choices.showAll();
         }});
    m_checks.append({addChoice(*show, u"Everything"_s, [&choices] { choices.setShowAll(true); }), [&choices] {
                         return choices.showAll();
                     }});

    // The store takes the new value at once and puts the old one back if the
    // service refuses; the check mark always shows the store's.
    m_hideDone = m_view->addAction(u"Hide done"_s);
    m_hideDone->setCheckable(true);
    connect(m_hideDone, &QAction::triggered, this, [this] {
        // Negates the store's value rather than reading the action's mark, which the click has
        // already flipped.
        spawn(this, m_store.setHideDone(!m_store.hideDone()));
        follow();
    });
    m_view->addSeparator();

    QActionGroup *section = addPicker(*m_view, u"Section"_s);
    m_checks.append(
        {addChoice(*section, u"All sections"_s, [&choices] { choices.setSectionFilter(std::nullopt); }),
         [&choices] {
             return !choices.sectionFilter();
         }});
    // An empty filter equals none of these values, so no section is checked together with "All
    // sections".
    for (Section value : {Section::Action, Section::Waiting, Section::Note}) {
        m_checks.append({addChoice(*section, sectionPlural(value),
                                   [&choices, value] { choices.setSectionFilter(value); }),
                         [&choices, value] {
                             return choices.sectionFilter() == value;
                         }});
    }
    m_view->addSeparator();

    QActionGroup *sort = addPicker(*m_view, u"Sort by"_s);
    // The field is captured by value, as the loop variable is gone by the time an entry is
    // clicked.
    for (SortField field : allSortFields) {
        m_checks.append(
            {addChoice(*sort, sortFieldLabel(field), [&choices, field] { choices.setSortField(field); }),
             [&choices, field] {
                 return choices.sortField() == field;
             }});
    }
    QActionGroup *order = addPicker(*m_view, u"Order"_s);
    m_checks.append(
        {addChoice(*order, u"Ascending"_s, [&choices] { choices.setSortAscending(true); }), [&choices] {
             return choices.sortAscending();
         }});
    m_checks.append(
        {addChoice(*order, u"Descending"_s, [&choices] { choices.setSortAscending(false); }), [&choices] {
             return !choices.sortAscending();
         }});
    m_view->addSeparator();

    QAction *ai = m_view->addAction(u"AI Assistant…"_s, this, [this] { run(&AppCommands::openAI); });
    ai->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    QAction *rules = m_view->addAction(u"Rules…"_s, this, [this] { run(&AppCommands::openRules); });
    rules->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
    QAction *connections =
        m_view->addAction(u"Connections…"_s, this, [this] { run(&AppCommands::openConnections); });
    connections->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    m_view->addSeparator();

    // follow() enables this only while the list is filtered; while it is disabled its shortcut
    // does nothing either.
    m_clearFilters = m_view->addAction(u"Clear filters"_s, this, [this] { m_listView.clearFilters(); });
    m_clearFilters->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_K));
    // Reads the state once more as the menu opens, so the marks shown are current even after a
    // change that sent no signal.
    connect(m_view, &QMenu::aboutToShow, this, &AppMenus::follow);
}

void AppMenus::buildHelp(QMenuBar &bar)
{
    m_help = bar.addMenu(u"&Help"_s);
    m_help->addAction(u"Orvella on the web"_s, this, [this] { m_links.open(m_webSite); });
    // Takes the same route as "Connections…" in the View menu.
    m_help->addAction(u"Manage connections"_s, this, [this] { run(&AppCommands::openConnections); });
}

void AppMenus::follow()
{
    // Moving the section filter from Action to Note makes the first test false and the second
    // true, so the mark moves within its group.
    for (const auto &[check, isChosen] : std::as_const(m_checks))
        check->setChecked(isChosen());
    m_hideDone->setChecked(m_store.hideDone());
    m_clearFilters->setEnabled(m_listView.isFiltered());
}

} // namespace orvella

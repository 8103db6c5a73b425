// The File, View and Help menus: what each command calls and how the check
// marks and Clear filters follow the store.

#include "app/window/appmenus.h"
#include "testenvironment.h"
#include "toolbartesting.h"

#include <QAction>
#include <QMenu>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Tests the window's menus in both directions: triggering an entry has to reach the right command,
// store setting or pane, and a change written to the store has to move the check marks and the
// enabled state. Two helpers turn menus into something that can be compared, one listing the entry
// texts with a dash for a separator, the other finding the ticked choice in a submenu. Entries are
// looked up by their visible text, so rewording one means changing it here too. Commands are given
// to the window before anything is triggered; without them the window uses its own panes.
QStringList titles(const QMenu &menu)
{
    QStringList found;
    const QList<QAction *> actions = menu.actions();
    for (const QAction *action : actions)
        found.append(action->isSeparator() ? u"-"_s : action->text());
    return found;
}

// Looks one level down and returns the first ticked choice of the submenu with exactly this text.
// With the section filter on Waiting, "Section" gives the "Waiting on" action. The result is null
// when there is no such submenu or nothing in it is ticked.
QAction *checkedIn(const QMenu &menu, const QString &submenu)
{
    const QList<QAction *> actions = menu.actions();
    for (const QAction *action : actions) {
        if (action->text() == submenu && action->menu()) {
            const QList<QAction *> choices = action->menu()->actions();
            for (QAction *choice : choices) {
                if (choice->isChecked())
                    return choice;
            }
        }
    }
    return nullptr;
}

} // namespace

class TestToolbarMenus : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;

private Q_SLOTS:
    void init() { QVERIFY(fixture.prepare()); }
    void cleanup() { fixture.finishWindow(); }

    void layoutAndShortcuts()
    {
        fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        AppMenus &menus = *window.menus();
        // The dashes make the grouping part of the check, so a moved separator fails just as a
        // moved entry does.
        QCOMPARE(titles(*menus.fileMenu()),
                 (QStringList {u"Refresh"_s, u"-"_s, u"Open Orvella"_s, u"-"_s, u"Settings…"_s, u"Quit"_s}));
        QCOMPARE(titles(*menus.viewMenu()),
                 (QStringList {u"Show"_s, u"Hide done"_s, u"-"_s, u"Section"_s, u"-"_s, u"Sort by"_s,
                               u"Order"_s, u"-"_s, u"AI Assistant…"_s, u"Rules…"_s, u"Connections…"_s, u"-"_s,
                               u"Clear filters"_s}));
        QCOMPARE(titles(*menus.helpMenu()), (QStringList {u"Orvella on the web"_s, u"Manage connections"_s}));
        const std::pair<const char16_t *, const char16_t *> shortcuts[] = {
            {u"Refresh", u"Ctrl+R"},
            {u"Open Orvella", u"Ctrl+0"},
            {u"AI Assistant…", u"Ctrl+Shift+A"},
            {u"Rules…", u"Ctrl+Shift+R"},
            {u"Connections…", u"Ctrl+Shift+C"},
            {u"Clear filters", u"Ctrl+Shift+K"},
            {u"Settings…", u"Ctrl+,"},
            {u"Quit", u"Ctrl+Q"}};
        // The shortcut is turned into Qt's portable text, which is the default here, so the
        // expected keys do not depend on the system's language.
        for (const auto &[text, keys] : shortcuts)
            QCOMPARE(menus.action(QString::fromUtf16(text))->shortcut().toString(), QString::fromUtf16(keys));
        // These are display names and need not match the enum: "Name" is the entry for the Title
        // sort field, as the next test shows.
        QCOMPARE(titles(*menus.action(u"Sort by"_s)->menu()),
                 (QStringList {u"Date"_s, u"Priority"_s, u"Name"_s, u"Who"_s, u"Added"_s}));
        QCOMPARE(titles(*menus.action(u"Section"_s)->menu()),
                 (QStringList {u"All sections"_s, u"Actions"_s, u"Waiting on"_s, u"Notes"_s}));
    }

    void clearFiltersFollowsTheStore()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        AppMenus &menus = *window.menus();
        QAction *clear = menus.action(u"Clear filters"_s);
        QVERIFY(!clear->isEnabled());
        // A search of nothing but spaces does not count as a filter, so there is nothing to clear
        // yet.
        store.listView().setSearch(u"   "_s);
        QVERIFY(!clear->isEnabled());
        store.listView().setSearch(u"a"_s);
        QVERIFY(clear->isEnabled());
        // The search is emptied first, so that the flagged filter alone has to enable the action.
        store.listView().setSearch(QString());
        store.listView().setFlaggedFilter(true);
        QVERIFY(clear->isEnabled());

        store.listView().setSectionFilter(Section::Waiting); // as the filter bar writes it
        QCOMPARE(checkedIn(*menus.viewMenu(), u"Section"_s)->text(), u"Waiting on"_s);
        // What is shown, the sort field and the order are not filters. They are moved to known
        // values here so that the checks at the end can tell that clearing left them alone.
        store.listView().setShowAll(false);
        store.listView().setSortField(SortField::Title);
        menus.action(u"Descending"_s)->trigger();
        QVERIFY(!store.listView().sortAscending());
        // Both the flagged and the section filter are set at this point. The flagged one has no
        // check of its own, but the action going back to disabled shows that it was cleared too.
        clear->trigger();
        QVERIFY(!clear->isEnabled());
        QCOMPARE(checkedIn(*menus.viewMenu(), u"Section"_s)->text(), u"All sections"_s);
        QCOMPARE(store.listView().search(), QString());
        QVERIFY(!store.listView().showAll());
        QCOMPARE(store.listView().sortField(), SortField::Title);
        QCOMPARE(checkedIn(*menus.viewMenu(), u"Show"_s)->text(), u"Today only"_s);
        QCOMPARE(checkedIn(*menus.viewMenu(), u"Sort by"_s)->text(), u"Name"_s);
        QCOMPARE(checkedIn(*menus.viewMenu(), u"Order"_s)->text(), u"Descending"_s);
    }

    // Refresh asks without announcing; the pane commands take the program's routes.
    void commandsCallTheirRoutes()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        // Each command adds its own name, so a single comparison covers which command ran, in what
        // order and how many times.
        QStringList called;
        AppCommands commands;
        commands.openMainWindow = [&called] {
            called.append(u"main"_s);
        };
        commands.openAI = [&called] {
            called.append(u"ai"_s);
        };
        commands.openRules = [&called] {
            called.append(u"rules"_s);
        };
        commands.openConnections = [&called] {
            called.append(u"connections"_s);
        };
        commands.openSettings = [&called] {
            called.append(u"settings"_s);
        };
        commands.quit = [&called] {
            called.append(u"quit"_s);
        };
        window.setCommands(commands);
        AppMenus &menus = *window.menus();
        // Seven entries are triggered and seven names expected. "connections" comes twice because
        // the View and Help entries share one command.
        for (const char16_t *text : {u"Open Orvella", u"AI Assistant…", u"Rules…", u"Connections…",
                                     u"Manage connections", u"Settings…", u"Quit"})
            menus.action(QString::fromUtf16(text))->trigger();
        QCOMPARE(called,
                 (QStringList {u"main"_s, u"ai"_s, u"rules"_s, u"connections"_s, u"connections"_s,
                               u"settings"_s, u"quit"_s}));

        menus.action(u"Orvella on the web"_s)->trigger();
        QCOMPARE(fixture.links.launched, (QList<QUrl> {fixture.service->baseURL()}));

        // The item is put into the service and not the store, so it shows up in the store only
        // once it has been fetched.
        fixture.service->list().seedItem({{u"title"_s, u"From the phone"_s}});
        fixture.service->list().bump();
        menus.action(u"Refresh"_s)->trigger();
        QTRY_VERIFY(itemNamed(store, u"From the phone"_s));
        // The list did change elsewhere, so this is a case where a refresh could have announced
        // something, and it must not.
        QVERIFY(!store.flash());
    }

    // Without the program's routes the window opens its own panes.
    void ownRoutesWithoutTheProgram()
    {
        fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        // No commands were set on this window, so the entry has to fall back to the window's own
        // router.
        window.menus()->action(u"Rules…"_s)->trigger();
        QCOMPARE(fixture.router->screen(), std::optional(PaneScreen::Rules));
    }

    // The check mark is the store's: set at once, put back when the service refuses.
    void hideDoneFollowsTheStore()
    {
        Store &store = fixture.signedInStore();
        MainWindow &window = fixture.openFullWindow();
        QAction *hideDone = window.menus()->action(u"Hide done"_s);
        QCOMPARE(hideDone->isChecked(), store.hideDone());
        // The starting value is read, not assumed, so the test holds whichever way the setting
        // begins.
        const bool before = store.hideDone();
        // The refusal is scripted before the trigger and held back for 200 ms. That leaves time to
        // see the new value before it is undone.
        fixture.service->scriptProcedure(
            u"updateSettings"_s, StandInScript::respond(StandInReply::error(400, u"no"_s)).after(200ms));
        hideDone->trigger();
        // Compared without waiting, because the mark must change before the service has answered.
        // If the setting began as false, it reads true here and false again after the refusal.
        QCOMPARE(hideDone->isChecked(), !before);
        QTRY_COMPARE(store.hideDone(), before);
        // Also compared without waiting: once the store has put its value back, the menu has to
        // agree with it at once.
        QCOMPARE(hideDone->isChecked(), before);
    }
};

ORVELLA_TEST_MAIN(TestToolbarMenus)
#include "tst_toolbarmenus.moc"

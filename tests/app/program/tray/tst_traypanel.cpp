// The tray's panel and menu over a store loaded from the stand-in service:
// what they list signed in and signed out, the header's number, spinner and
// offline mark, ticking, the quiet refresh on opening, the commands, where
// the panel goes, and how it looks in both colour sets.

#include "app/program/tray/compactrowdelegate.h"
#include "app/program/tray/compactrowmodel.h"
#include "app/program/tray/tray.h"
#include "app/program/tray/traymenu.h"
#include "app/program/tray/traypanel.h"
#include "app/program/tray/traysymbol.h"
#include "app/context/preferredappearance.h"
#include "kit/theme/theme.h"
#include "kit/theme/themebinder.h"
#include "model/wiredate.h"
#include "platform/spawn.h"
#include "layoutfaults.h"
#include "renders.h"
#include "servicereach.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "shownmainwindow.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(orvella::ColorScheme)

// Every width a widget is given while it is watched: a layout that narrows
// it for a moment and widens it again later shows here, even where the
// moment passes before anyone looks.
class WidthsGiven : public QObject
{
public:
    explicit WidthsGiven(QWidget &watched)
    {
        // The filter sees an event before the widget does, so a width is noted even if the widget
        // is resized again while it handles this one.
        watched.installEventFilter(this);
    }

    // In order of arrival, with repeats kept. It starts empty, so the width the widget already had
    // when the watching began is not in it.
    QList<int> widths;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            widths << static_cast<QResizeEvent *>(event)->size().width();
        // False passes the event on; true would swallow the resize and change the very layout
        // being watched.
        return false;
    }
};

// One object serves the whole run, so whatever a test leaves in the members would reach the next
// one; init() and cleanup() put them back.
class TestTrayPanel : public QObject
{
    Q_OBJECT

    WindowFixture fixture;
    // Declared after the fixture, whose store it is built over, so that it is also destroyed
    // before it.
    std::unique_ptr<TrayPanel> panel;
    // Names of the commands that ran, in the order they ran.
    QStringList ran;
    // Read when actions() is called, not when a command runs: to change it, set it first and then
    // build a new panel or menu.
    bool withSettings = true;

    // The day by the fixture's clock, which the panel is given too, so that "due today" means the
    // same to the test and to the panel.
    QDate today() const { return WireDate::dayOf(fixture.clock.now()); }

    // Puts one item into the service, not into the store: it reaches the panel only with the next
    // load. dueOffset counts days from today(), so -1 is overdue, 0 is due today and 3 lies three
    // days ahead. Without an offset or a source the field is left out altogether.
    void seed(const QString &id, const QString &title, std::optional<int> dueOffset, bool done = false,
              const QString &source = {})
    {
        QJsonObject fields {{u"id"_s, id}, {u"title"_s, title}, {u"status"_s, done ? u"done"_s : u"open"_s}};
        if (dueOffset)
            fields.insert(u"due"_s, today().addDays(*dueOffset).toString(Qt::ISODate));
        if (!source.isEmpty())
            fields.insert(u"source"_s, source);
        fixture.service->list().seedItem(fields);
    }

    // Makes a fresh set of commands on each call. They capture this and write to ran, so they may
    // be used only while the test object lives.
    TrayActions actions()
    {
        TrayActions made;
        made.openMainWindow = [this] {
            ran.append(u"open"_s);
        };
        made.openAI = [this] {
            ran.append(u"ai"_s);
        };
        made.openRules = [this] {
            ran.append(u"rules"_s);
        };
        // Otherwise openSettings stays as TrayActions made it, with nothing assigned;
        // commandsRunTheirActions() relies on that.
        if (withSettings)
            made.openSettings = [this] {
                ran.append(u"settings"_s);
            };
        made.quit = [this] {
            ran.append(u"quit"_s);
        };
        return made;
    }

    // Loads the store (signed in unless told otherwise) and builds the panel.
    void open(bool signedIn = true)
    {
        // An optional that holds a string makes a signed-in store, an empty one a store without a
        // token. In the second case nothing is loaded below, whatever was seeded.
        fixture.makeStore(signedIn ? std::optional(QString()) : std::nullopt);
        if (signedIn)
            QVERIFY(finish(fixture.store->refresh()).succeeded());
        // Drops the requests of the first load, so that later counts hold only what came after it.
        fixture.service->clearRequests();
        panel = std::make_unique<TrayPanel>(*fixture.store, fixture.clock, actions());
    }

    // Five items around the edges of "due": a is due today, b was due yesterday, c is due today
    // but done, d has no date and e comes in three days. The panel lists a, b and c, and counts
    // two, since c is done. Other tests build on these numbers, so a change here moves their row
    // counts as well.
    void seedMixedDay()
    {
        seed(u"a"_s, u"R&D review"_s, 0, false, u"Ana"_s);
        seed(u"b"_s, u"Call the bank about the overdue card"_s, -1);
        seed(u"c"_s, u"Water the plants"_s, 0, true);
        seed(u"d"_s, u"Someday"_s, std::nullopt);
        seed(u"e"_s, u"Next week"_s, 3);
    }

    QStringList rowIds() const
    {
        QStringList ids;
        for (const Item &item : panel->rows()->items())
            ids.append(item.id());
        return ids;
    }

    // Labels in the order the buttons are given, so a comparison checks the order of the commands
    // too.
    static QStringList texts(const QList<QPushButton *> &buttons)
    {
        QStringList all;
        for (const QPushButton *button : buttons)
            all.append(button->text());
        return all;
    }

    // Separators come out as "---", which lets one list comparison check the grouping along with
    // the words.
    static QStringList texts(const QMenu &menu)
    {
        QStringList all;
        for (const QAction *action : menu.actions())
            all.append(action->isSeparator() ? u"---"_s : action->text());
        return all;
    }

    // Counts edits of either kind since the requests were last cleared. Each comparison adds one
    // or nothing, so a tick counts as one whichever of the two procedures carries it, and a tick
    // sent twice shows up as two.
    int toggles() const
    {
        int count = 0;
        for (const RecordedRequest &request : fixture.service->requests())
            count += request.procedure() == u"setItemStatus"_s || request.procedure() == u"updateItem"_s;
        return count;
    }

    // Lets edits still talking to the stand-in end before the store goes.
    void drain()
    {
        // Requests come first, then loading: an answered edit is followed by a reload, so the
        // store may still be busy when the edit itself is over.
        QVERIFY(requestsSettled(fixture));
        QTRY_VERIFY(!fixture.store->isLoading());
    }

    // Where to click to tick a row, in the coordinates of the list's viewport. The geometry is
    // asked of the same code that lays out a compact row, so the point follows a change of layout.
    // It is given the row's top but not its left edge, which is why only the left is added
    // afterwards.
    QPoint checkCentre(int row) const
    {
        const QRect rect = panel->list()->visualRect(panel->rows()->index(row));
        const CompactRowGeometry g =
            CompactRowGeometry::of(panel->rows()->items().at(row), rect.top(), rect.width());
        return (g.check.center() + QPointF(rect.left(), 0)).toPoint();
    }

    void showPanel()
    {
        panel->show();
        // Clicks and measurements need a window that is really up, and show() alone does not wait
        // for that.
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.startWindow());
        ran.clear();
        withSettings = true;
    }

    void cleanup()
    {
        // Tests such as header() and panelPosition() never call open(), so there may be no store
        // to wait for.
        if (fixture.store)
            drain();
        // The panel goes before the window and the rest of the fixture it was built over are taken
        // down.
        panel.reset();
        fixture.stopWindow();
    }

    void signedInListsWhatIsDueTodayOrEarlier()
    {
        seedMixedDay();
        open();
        QVERIFY(panel->showsSignedIn());
        QCOMPARE(panel->view().symbol(), TraySymbol::SomethingDue);
        QStringList ids = rowIds();
        // Sorted because this test is about which items are listed; the order of the rows is not
        // checked here.
        ids.sort();
        // Done ones stay listed; undated and later ones never show.
        QCOMPARE(ids, (QStringList {u"a"_s, u"b"_s, u"c"_s}));
        // Two, not three: the finished item is listed but not counted.
        QCOMPARE(panel->countText()->text(), u"2"_s);
        QVERIFY(!panel->countText()->isHidden());
        QVERIFY(panel->offlineMark()->isHidden());
        QVERIFY(panel->emptyText()->isHidden());
        QCOMPARE(texts(panel->buttons()),
                 (QStringList {u"Open"_s, u"Briefing"_s, u"Rules"_s, u"Settings…"_s, u"Quit"_s}));

        QMenu menu;
        fillTrayMenu(menu, panel->view(), actions(), {});
        const QStringList entries = texts(menu);
        QCOMPARE(entries.first(), u"Due Now — 2"_s);
        // An "&" in a title is shown, not taken for a keyboard mnemonic.
        QVERIFY(entries.contains(u"R&&D review"_s));
        // The last seven entries are the fixed commands with their separators; the rows before
        // them depend on the items.
        QCOMPARE(entries.mid(entries.size() - 7),
                 (QStringList {u"---"_s, u"Open"_s, u"Briefing"_s, u"Rules"_s, u"---"_s, u"Settings…"_s,
                               u"Quit"_s}));
        for (const QAction *action : menu.actions()) {
            if (action->text() == u"Water the plants"_s)
                QVERIFY(action->isCheckable() && action->isChecked());
            if (action->text() == u"R&&D review"_s)
                QVERIFY(action->isCheckable() && !action->isChecked());
        }
    }

    void signedOutShowsOnlyTheWayIn()
    {
        seedMixedDay();
        // The items are in the service all the same, so an empty panel here comes from being
        // signed out and not from an empty list.
        open(false);
        QVERIFY(!panel->showsSignedIn());
        QCOMPARE(panel->view().symbol(), TraySymbol::NotConnected);
        QCOMPARE(texts(panel->buttons()), (QStringList {u"Set up…"_s, u"Quit"_s}));
        QMenu menu;
        fillTrayMenu(menu, panel->view(), actions(), {});
        QCOMPARE(texts(menu), (QStringList {u"Not connected"_s, u"Set up…"_s, u"---"_s, u"Quit"_s}));
        QVERIFY(!menu.actions().first()->isEnabled());

        // Opening still runs the refresh, which asks nothing without a token.
        showPanel();
        // There is no event to wait for when nothing is meant to happen, so a request gets 100 ms
        // to turn up before none are counted.
        QTest::qWait(100);
        QCOMPARE(fixture.service->requests().size(), 0);
        panel->buttons().first()->click();
        // The set-up button runs the command that opens the main window, so the name it leaves is
        // "open".
        QCOMPARE(ran, QStringList {u"open"_s});
    }

    // The number is empty both while loading and when nothing is due, yet the icon follows the due
    // count alone: with four due and a load underway the header shows no number and the symbol
    // still says something is due.
    void header_data()
    {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("due");
        QTest::addColumn<std::optional<int>>("count");
        QTest::addColumn<TraySymbol>("symbol");
        QTest::newRow("all done") << false << false << 0 << std::optional<int>() << TraySymbol::NothingDue;
        QTest::newRow("one overdue") << false << false << 1 << std::optional(1) << TraySymbol::SomethingDue;
        QTest::newRow("loading hides the number")
            << true << false << 4 << std::optional<int>() << TraySymbol::SomethingDue;
        QTest::newRow("offline keeps the number")
            << false << true << 2 << std::optional(2) << TraySymbol::SomethingDue;
    }

    void header()
    {
        QFETCH(bool, loading);
        QFETCH(bool, offline);
        QFETCH(int, due);
        QFETCH(std::optional<int>, count);
        QFETCH(TraySymbol, symbol);
        // A view filled in by hand, with no store or panel behind it, so each mix of flags can be
        // tested without bringing the store into that state.
        TrayView view;
        view.signedIn = true;
        view.loading = loading;
        view.offline = offline;
        view.dueCount = due;
        QCOMPARE(view.headerCount(), count);
        QCOMPARE(view.symbol(), symbol);
        QMenu menu;
        fillTrayMenu(menu, view, {}, {});
        QCOMPARE(texts(menu).contains(u"Offline"_s), offline);
    }

    void allDoneThenReopenedTurnsTheIconBack()
    {
        seed(u"c"_s, u"Water the plants"_s, 0, true);
        open();
        QCOMPARE(panel->view().symbol(), TraySymbol::NothingDue);
        QVERIFY(panel->countText()->isHidden());
        QCOMPARE(rowIds(), QStringList {u"c"_s});
        showPanel();
        // Showing the panel starts a refresh; the click waits for it, so that the row does not
        // change between finding its place and pressing it.
        QTRY_VERIFY(!fixture.store->isLoading());
        QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, checkCentre(0));
        QTRY_COMPARE(panel->view().symbol(), TraySymbol::SomethingDue);
        QCOMPARE(panel->countText()->text(), u"1"_s);
    }

    void openingRefreshesQuietly()
    {
        seedMixedDay();
        open();
        showPanel();
        // Showing the panel asks the service for its version once each time, so the count is one
        // here and two after hiding and showing again. open() cleared the earlier requests, which
        // makes the first number exact.
        QTRY_COMPARE(fixture.service->requestsTo(u"api/store/version"_s).size(), 1);
        panel->hide();
        showPanel();
        QTRY_COMPARE(fixture.service->requestsTo(u"api/store/version"_s).size(), 2);
        QCOMPARE(fixture.store->flash(), std::nullopt);
    }

    void tickingFromThePanelCallsTheStoreOnce()
    {
        seedMixedDay();
        open();
        showPanel();
        QTRY_VERIFY(!fixture.store->isLoading());
        // The refresh that showing started is over by now; from here on the record holds only what
        // the clicks cause.
        fixture.service->clearRequests();
        const int row = int(panel->rows()->items().indexOf(*fixture.store->item(u"a"_s)));
        QVERIFY(row >= 0);
        // The title is no button.
        const QRect rect = panel->list()->visualRect(panel->rows()->index(row));
        QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, rect.center() + QPoint(40, 0));
        // Time for a wrongly sent edit to arrive; without it the zero below would hold simply
        // because nothing had been sent yet.
        QTest::qWait(50);
        QCOMPARE(toggles(), 0);

        QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, checkCentre(row));
        QTRY_COMPARE(toggles(), 1);
        QTRY_VERIFY(fixture.store->item(u"a"_s)->isDone());
        drain();
        // Counted again once all has settled, since a second edit could have followed after the
        // first comparison passed.
        QCOMPARE(toggles(), 1);
        // The row stays, ticked.
        QVERIFY(rowIds().contains(u"a"_s));
    }

    void tickingFromTheMenuCallsTheStoreOnce()
    {
        seedMixedDay();
        open();
        QMenu menu;
        int calls = 0;
        // The last argument is called with the item whose entry was triggered, and the edit is
        // started here. Counting the calls apart from the requests tells a doubled signal from a
        // doubled edit.
        fillTrayMenu(menu, panel->view(), actions(), [&](const Item &item) {
            ++calls;
            spawn(fixture.store.get(), fixture.store->toggle(item));
        });
        QAction *row = nullptr;
        for (QAction *action : menu.actions()) {
            if (action->text() == u"R&&D review"_s)
                row = action;
        }
        // Stays null if no entry carries the escaped title, which must stop the test before the
        // trigger.
        QVERIFY(row);
        row->trigger();
        QCOMPARE(calls, 1);
        QTRY_COMPARE(toggles(), 1);
        QTRY_VERIFY(fixture.store->item(u"a"_s)->isDone());
    }

    // The refresh that opening the menu starts changes the list while the
    // menu is open: its entries stay as they are, and it catches up once closed.
    void anOpenMenuIsNotRebuilt()
    {
        seedMixedDay();
        open();
        Tray tray(*fixture.store, fixture.clock, actions());
        QMenu &menu = tray.menu();
        QVERIFY(!texts(menu).contains(u"Pay the rent"_s));
        seed(u"f"_s, u"Pay the rent"_s, 0);
        // Bumped after seeding and before the menu opens, so that the refresh started by opening
        // finds a changed list.
        fixture.service->list().bump();
        menu.popup(QPoint(40, 40));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        // A QPointer turns null when its action is deleted. Comparing texts alone would miss a
        // menu that was cleared and filled again with the same words.
        QList<QPointer<QAction>> shown;
        for (QAction *action : menu.actions())
            shown.append(action);
        const QStringList before = texts(menu);
        QTRY_VERIFY(fixture.store->item(u"f"_s));
        QTRY_VERIFY(!fixture.store->isLoading());
        // The store already has the new item; this leaves the menu time to react to it, if it were
        // going to.
        QTest::qWait(50);
        QVERIFY(std::all_of(shown.cbegin(), shown.cend(), [](const QPointer<QAction> &action) { return action; }));
        QCOMPARE(menu.actions().size(), shown.size());
        QCOMPARE(texts(menu), before);

        menu.hide();
        // Waits, because the entries may be filled in again a little after the menu has closed.
        QTRY_VERIFY(texts(menu).contains(u"Pay the rent"_s));
        QVERIFY(!texts(menu).contains(u"Someday"_s));
    }

    // The list takes its rows' natural height after a tick, and again on
    // reopening; a list longer than the limit stops there and scrolls.
    void theListKeepsItsNaturalHeight()
    {
        seedMixedDay();
        open();
        showPanel();
        QTRY_VERIFY(!fixture.store->isLoading());
        // The sum of the heights the view gives its rows, worked out anew on each call, so that it
        // follows a rebuilt list.
        const auto natural = [this] {
            int rows = 0;
            for (int row = 0; row < panel->rows()->rowCount(); ++row)
                rows += panel->list()->visualRect(panel->rows()->index(row)).height();
            return rows;
        };
        // Showing the rows whole takes more than a tall enough list: there must be nothing to
        // scroll, the list's last pixel row must lie inside its parent, and the panel must be no
        // smaller than it asks to be.
        const auto fits = [&] {
            return panel->list()->isVisible() && panel->list()->height() >= natural() &&
                panel->list()->verticalScrollBar()->maximum() == 0 &&
                panel->list()->geometry().bottom() < panel->list()->parentWidget()->height() &&
                panel->height() >= panel->sizeHint().height();
        };
        QTRY_VERIFY(fits());
        const int before = panel->list()->height();

        QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, checkCentre(0));
        QTRY_COMPARE(toggles(), 1);
        drain();
        QTRY_VERIFY2(fits(), qPrintable(QString::number(panel->list()->height())));
        // A ticked item stays listed, so the row count and with it the height must come out as
        // before.
        QCOMPARE(panel->list()->height(), before);
        panel->hide();
        showPanel();
        drain();
        QTRY_VERIFY2(fits(), qPrintable(QString::number(panel->list()->height())));
        QCOMPARE(panel->list()->height(), before);

        // Many rows: the list stops at its limit and scrolls.
        for (int i = 0; i < 30; ++i)
            seed(u"m%1"_s.arg(i), u"Many %1"_s.arg(i), 0);
        fixture.service->list().bump();
        panel->hide();
        showPanel();
        drain();
        // The three listed rows of the mixed day and the thirty new ones.
        QTRY_COMPARE(panel->rows()->rowCount(), 33);
        QTRY_VERIFY(panel->list()->verticalScrollBar()->maximum() > 0);
        QVERIFY(panel->list()->height() <= TrayPanel::listMaxHeight);
        // The list may stop up to 8 px short of the limit, but no further, so a list that
        // collapsed to a few rows fails here even though it scrolls.
        QVERIFY(panel->list()->height() >= TrayPanel::listMaxHeight - 8);
    }

    // A tick made with the panel open rebuilds it in place: the rows keep
    // the panel's width, each row gets the height it draws, and no text is
    // drawn over another; closing and opening changes none of that.
    void aTickKeepsTheRowsWhole()
    {
        seed(u"a"_s, u"Send the quarterly numbers to Dana"_s, 0);
        seed(u"b"_s, u"Renew the parking permit"_s, -1);
        seed(u"c"_s, u"Call the bank about the overdue card"_s, 0, false, u"Ana"_s);
        open();
        // As the tray shows it on X11.
        panel->setWindowFlags(Qt::Popup);
        showPanel();
        QTRY_VERIFY(!fixture.store->isLoading());
        // Pending layout work runs first, so the picture and the widths belong to the same state.
        // Faults come back as text, which lets a failure print all of them and not just the first.
        const auto faults = [this] {
            QApplication::processEvents();
            QStringList found = layoutFaults(*panel, panel->grab().toImage());
            if (panel->list()->width() != TrayPanel::panelWidth)
                found << u"the rows are %1 px wide in a panel of %2"_s.arg(panel->list()->width()).arg(TrayPanel::panelWidth);
            return found;
        };
        QVERIFY2(faults().isEmpty(), qPrintable(faults().join(u'\n')));

        // Each rebuild the tick brings (the edit, its answer, the reload)
        // keeps the rows at the panel's width throughout: a page shrunk to
        // its own width for a moment is widened again only when something
        // else in the panel changes size, and in the program after a tick
        // nothing did, so the titles wrapped into each other until reopened.
        WidthsGiven given(*panel->list());
        QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, checkCentre(1));
        QTRY_COMPARE(toggles(), 1);
        drain();
        QVERIFY(windowSettled(fixture, *panel));
        QVERIFY2(faults().isEmpty(), qPrintable(faults().join(u'\n')));
        for (const int width : std::as_const(given.widths))
            QCOMPARE(width, TrayPanel::panelWidth);
        panel->hide();
        showPanel();
        drain();
        QVERIFY2(faults().isEmpty(), qPrintable(faults().join(u'\n')));
    }

    void commandsRunTheirActions()
    {
        open();
        for (QPushButton *button : panel->buttons())
            button->click();
        QCOMPARE(ran, (QStringList {u"open"_s, u"ai"_s, u"rules"_s, u"settings"_s, u"quit"_s}));

        // Nobody has set up a settings window: the command does nothing.
        ran.clear();
        withSettings = false;
        panel = std::make_unique<TrayPanel>(*fixture.store, fixture.clock, actions());
        // The fourth button is Settings, after Open, Briefing and Rules; without its action it is
        // still there and keeps its place.
        panel->buttons().at(3)->click();
        QVERIFY(ran.isEmpty());
        QMenu menu;
        fillTrayMenu(menu, panel->view(), actions(), {});
        for (QAction *action : menu.actions()) {
            if (action->text() == u"Settings…"_s)
                action->trigger();
        }
        QVERIFY(ran.isEmpty());
    }

    void closedWhileATickIsUnderway()
    {
        seedMixedDay();
        open();
        showPanel();
        QTRY_VERIFY(!fixture.store->isLoading());
        // Either procedure may carry the tick, so both are slowed. The 400 ms keep the answer away
        // until after the panel is gone.
        fixture.service->scriptProcedure(u"setItemStatus"_s, StandInScript::delayBy(400ms));
        fixture.service->scriptProcedure(u"updateItem"_s, StandInScript::delayBy(400ms));
        // Copied out now because the panel, and its rows with it, is destroyed before they are
        // compared. The first row may be open or done, so the test expects the opposite of what it
        // was.
        const QString ticked = panel->rows()->items().constFirst().id();
        const bool wasDone = panel->rows()->items().constFirst().isDone();
        QTest::mouseClick(panel->list()->viewport(), Qt::LeftButton, {}, checkCentre(0));
        panel.reset();
        // The store's edit runs to its end without the panel: sent, answered,
        // and confirmed by a reload.
        QTRY_COMPARE(toggles(), 1);
        QTRY_COMPARE(fixture.service->requests().constLast().procedure(), u"load"_s);
        drain();
        QCOMPARE(fixture.store->item(ticked)->isDone(), !wasDone);
        QVERIFY(!fixture.store->isLoading());
    }

    // The panel is 360 by 500 on a screen of 1920 by 1080. An icon at x 1000, 24 wide, has its
    // centre at 1011, and 1011 - 180 gives 831. Below it, y is 24 + 4 = 28; above an icon at 1056
    // it is 1056 - 4 - 500 = 552. At the right edge 1909 - 180 = 1729 would stick out, so x
    // becomes 1920 - 360 = 1560. Without an icon the pointer takes its place: 500 - 180 = 320,
    // while 2 - 180 is negative and becomes 0.
    void panelPosition_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("expected");
        const QRect none;
        QTest::newRow("under an icon at the top") << QRect(1000, 0, 24, 24) << QPoint() << QPoint(831, 28);
        QTest::newRow("over an icon at the bottom")
            << QRect(1000, 1056, 24, 24) << QPoint() << QPoint(831, 552);
        QTest::newRow("kept inside at the right edge")
            << QRect(1900, 0, 20, 24) << QPoint() << QPoint(1560, 28);
        QTest::newRow("near the pointer without the icon's place")
            << none << QPoint(500, 10) << QPoint(320, 15);
        QTest::newRow("pointer at the left edge, bottom") << none << QPoint(2, 1070) << QPoint(0, 566);
    }

    void panelPosition()
    {
        QFETCH(QRect, icon);
        QFETCH(QPoint, cursor);
        QFETCH(QPoint, expected);
        QCOMPARE(trayPanelPosition(icon, cursor, QSize(360, 500), QRect(0, 0, 1920, 1080)), expected);
    }

    void looks_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::newRow("light") << ColorScheme::Light;
        QTest::newRow("dark") << ColorScheme::Dark;
    }

    // The pictures are saved but compared with nothing; what can fail here are the checks on sizes
    // and visibility between them.
    void looks()
    {
        QFETCH(ColorScheme, scheme);
        const QString suffix = scheme == ColorScheme::Dark ? u"-dark"_s : u"-light"_s;
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        // Runs on every way out, also when a check fails and returns early, so the palette does
        // not leak into the next test.
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        seedMixedDay();
        seed(
            u"f"_s,
            u"Draft the quarterly report for the regional office, with the figures from every branch and the "
            u"notes from last week's meeting"_s,
            0, false, u"Quarterly planning meeting with the whole team"_s);
        open();
        // The rows keep their width; the edge goes round them.
        QCOMPARE(panel->panelRect().width(), TrayPanel::panelWidth + 2);
        const QImage full = panel->grab().toImage();
        QVERIFY(full.height() > 150);
        // The list takes its natural height below the limit.
        QVERIFY(panel->list()->height() < TrayPanel::listMaxHeight);
        full.save(testsupport::renderPath(u"tray-panel"_s + suffix + u".png"_s));

        // Due today and on the nineteen days before, so all twenty are listed: with a, b, c and
        // the long-titled f that makes 24 rows.
        for (int i = 0; i < 20; ++i)
            seed(u"m%1"_s.arg(i), u"Item number %1"_s.arg(i), -i);
        fixture.service->list().bump();
        QVERIFY(finish(fixture.store->refresh()).succeeded());
        QTRY_COMPARE(panel->rows()->rowCount(), 24);
        QCOMPARE(panel->list()->height(), TrayPanel::listMaxHeight - 8);
        panel->grab().save(testsupport::renderPath(u"tray-panel-long"_s + suffix + u".png"_s));

        QVERIFY(goOffline(fixture));
        QTRY_VERIFY(!panel->offlineMark()->isHidden());
        panel->grab().save(testsupport::renderPath(u"tray-panel-offline"_s + suffix + u".png"_s));

        drain();
        // The panel goes before the store it was built over; open(false) then makes a new store
        // and a new panel.
        panel.reset();
        fixture.store.reset();
        open(false);
        panel->grab().save(testsupport::renderPath(u"tray-panel-signedout"_s + suffix + u".png"_s));

        for (const TraySymbol symbol :
             {TraySymbol::SomethingDue, TraySymbol::NothingDue, TraySymbol::NotConnected}) {
            const QImage image = traySymbolImage(symbol, 64);
            QVERIFY(!image.isNull());
            // traySymbolImage() is given no scheme, so these names carry no suffix and both runs
            // write the same ones.
            image.save(testsupport::renderPath(u"tray-icon-%1.png"_s.arg(int(symbol))));
        }
    }

    // The panel stands off what lies under it: an edge at 3:1 against its
    // ground all round in both sets, and where the window system composes, a
    // shadow that is dark next to the panel, fades outwards and leaves the
    // margin's far corners clear.
    void edgeAndShadow_data()
    {
        QTest::addColumn<ColorScheme>("scheme");
        QTest::addColumn<bool>("shadow");
        for (const auto &[name, scheme] : {std::pair("light", ColorScheme::Light), std::pair("dark", ColorScheme::Dark)}) {
            QTest::addRow("edge-%s", name) << scheme << false;
            QTest::addRow("edge and shadow-%s", name) << scheme << true;
        }
    }

    void edgeAndShadow()
    {
        QFETCH(ColorScheme, scheme);
        QFETCH(bool, shadow);
        const QPalette started = QApplication::palette();
        QApplication::setPalette(qtPalette(scheme));
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        seedMixedDay();
        open();
        panel->setCastsShadow(shadow);
        QCOMPARE(panel->castsShadow(), shadow);
        const QRect inner = panel->panelRect();
        // With a shadow the widget grows a margin of shadowRoom on each side and the panel is what
        // remains inside; without one the two are the same.
        QCOMPARE(inner, shadow ? panel->rect().marginsRemoved(QMargins(TrayPanel::shadowRoom, TrayPanel::shadowRoom,
                                                                         TrayPanel::shadowRoom, TrayPanel::shadowRoom))
                               : panel->rect());
        // Points of the widget are used as pixels of the picture below, which holds at a device
        // pixel ratio of 1. The format keeps alpha, which the shadow checks read.
        const QImage grab = panel->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor ground = Palette::of(scheme).bg;
        // Five pixels below the top edge, past the line and still on bare ground.
        QCOMPARE(grab.pixel(inner.center().x(), inner.top() + 5), ground.rgb());
        const QPoint edges[] = {{inner.center().x(), inner.top()}, {inner.center().x(), inner.bottom()},
                                {inner.left(), inner.center().y()}, {inner.right(), inner.center().y()}};
        for (const QPoint &at : edges)
            QVERIFY2(orvella::contrastRatio(grab.pixelColor(at), ground) >= 3.0, qPrintable(grab.pixelColor(at).name()));
        if (!shadow)
            return;
        const int x = inner.center().x();
        // bottom() is the panel's last own row, so this is the second row of shadow, and the next
        // sample is taken one row short of the widget's outer border.
        const int near = grab.pixelColor(x, inner.bottom() + 2).alpha();
        const int far = grab.pixelColor(x, inner.bottom() + TrayPanel::shadowRoom - 1).alpha();
        QVERIFY2(near > 20 && near > far, qPrintable(u"%1 then %2"_s.arg(near).arg(far)));
        QVERIFY(grab.pixelColor(x, inner.bottom() + 2).lightness() < 80);
        QCOMPARE(grab.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(grab.pixelColor(grab.width() - 1, 0).alpha(), 0);
    }
    // The panel opens in the scheme of the moment, however long ago it was
    // built or last shown: changed in Settings or by the desktop, to dark
    // and back to light, through the binder that follows both.
    void thePanelOpensInTheSchemeOfTheMoment_data()
    {
        QTest::addColumn<bool>("bySettings");
        QTest::addColumn<bool>("openedBefore");
        QTest::newRow("in Settings, never opened") << true << false;
        QTest::newRow("in Settings, opened before") << true << true;
        QTest::newRow("by the desktop, never opened") << false << false;
        QTest::newRow("by the desktop, opened before") << false << true;
    }

    void thePanelOpensInTheSchemeOfTheMoment()
    {
        QFETCH(bool, bySettings);
        QFETCH(bool, openedBefore);
        const QPalette started = QApplication::palette();
        // Declared before the binder and the tray, so it runs after both are gone and nothing sets
        // the palette again afterwards.
        const auto restore = qScopeGuard([&started] { QApplication::setPalette(started); });
        fixture.appearance.setColorScheme(ColorScheme::Light);
        // On System the preference leaves the choice to the desktop, so the runs by desktop can
        // act through the appearance alone.
        fixture.preferences->setAppearance(Preferences::Appearance::System);
        // The binder is built on this object, so it is declared first and outlives the binder.
        PreferredAppearance preferred(fixture.appearance, *fixture.preferences);
        ThemeBinder binder(preferred);
        seedMixedDay();
        fixture.makeStore();
        QVERIFY(finish(fixture.store->refresh()).succeeded());
        Tray tray(*fixture.store, fixture.clock, actions());
        TrayPanel &shown = tray.panel();
        // A panel that has been shown once may hold on to colours from then; one never opened has
        // only those it was built with. Both are tried.
        if (openedBefore) {
            tray.openPanel();
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            shown.hide();
        }
        const auto choose = [&](ColorScheme scheme) {
            if (bySettings)
                fixture.preferences->setAppearance(scheme == ColorScheme::Dark ? Preferences::Appearance::Dark
                                                                              : Preferences::Appearance::Light);
            else
                fixture.appearance.setColorScheme(scheme);
        };
        // Dark comes first because the start is light, so each step is a real change; the way back
        // then shows that nothing dark stays behind.
        for (const ColorScheme scheme : {ColorScheme::Dark, ColorScheme::Light}) {
            choose(scheme);
            // Compared without waiting: the application's palette must have changed by the time
            // the choice returns.
            QCOMPARE(colorScheme(QApplication::palette()), scheme);
            tray.openPanel();
            QVERIFY(QTest::qWaitForWindowExposed(&shown));
            const Palette &colours = Palette::of(scheme);
            QCOMPARE(colorScheme(shown), scheme);
            const QImage grab = shown.grab().toImage();
            const QRect inner = shown.panelRect();
            QCOMPARE(grab.pixel(inner.center().x(), inner.top() + 5), colours.bg.rgb());
            // The words and the rows as well as the ground.
            QCOMPARE(shown.countText()->palette().color(QPalette::WindowText), colours.muted);
            QCOMPARE(colorScheme(*shown.list()->viewport()), scheme);
            shown.hide();
        }
    }
};

ORVELLA_TEST_MAIN(TestTrayPanel)
#include "tst_traypanel.moc"

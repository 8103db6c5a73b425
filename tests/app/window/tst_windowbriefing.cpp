// The AI pane's briefings in the window as the program builds it, over the
// stand-in: only the shown tab reads the service; past briefings scroll with
// the panel, keep their rows while they are read again or fail to be, and
// paint their records; answering a finding keeps the panel where it was.

#include "panelprobe.h"
#include "windowactivation.h"
#include "toolbartesting.h"
#include "app/ai/aipane.h"
#include "app/ai/briefingcardlist.h"
#include "app/ai/briefingcardmodel.h"
#include "app/ai/briefingpanel.h"
#include "app/ai/historyview.h"
#include "renders.h"
#include "store/findingactions.h"
#include "app/ai/tunelistview.h"
#include "app/window/detailcolumn.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindowfactory.h"
#include "app/window/mainwindowstate.h"
#include "kit/theme/helpstyle.h"
#include "kit/theme/theme.h"
#include "testenvironment.h"
#include "shownmainwindow.h"

#include <QApplication>
#include <QJsonArray>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(orvella::CardAction)

namespace {

QJsonObject finding(const QString &itemId, const QString &why)
{
    return {{u"item_id"_s, itemId}, {u"why"_s, why}};
}

// The chase and drop lists start empty. A test that needs findings there inserts its own array
// under the same key afterwards, which replaces the empty one.
QJsonObject bodyOf(const QJsonArray &critical, const QJsonArray &observations = {})
{
    return {{u"headline"_s, u"A day"_s},
            {u"critical"_s, critical},
            {u"chase"_s, QJsonArray {}},
            {u"drop"_s, QJsonArray {}},
            {u"observations"_s, observations}};
}

// The visible button under `root` that reads `text`.
QAbstractButton *linkReading(const QWidget *root, const QString &text)
{
    // Hidden buttons are passed over, so a link on a page that is not showing is never clicked by
    // mistake. The result is null when no button matches; after a change of page, wait for a
    // result before clicking.
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->isVisible() && (button->text() == text || button->accessibleName() == text))
            return button;
    }
    return nullptr;
}

} // namespace

class TestWindowBriefing : public QObject
{
    Q_OBJECT

    ToolbarFixture fixture;
    // The window is built over this snapshot, so it has to outlive the window; cleanup() resets it
    // last.
    std::unique_ptr<ListSnapshot> snapshot;
    // Turns null by itself once the window is destroyed, so it never dangles between tests.
    QPointer<MainWindow> built;

    MainWindow &build()
    {
        // Fills both the snapshot and the window pointer, which is why the pointer can be
        // dereferenced right after.
        showMainWindow(fixture, snapshot, built);
        return *built;
    }

    int latestReads() const
    {
        // The latest briefing and the history share one path and differ only in the query. A GET
        // with an empty query is the latest; requests by other methods are not counted.
        int reads = 0;
        for (const RecordedRequest &request : fixture.service->requestsTo(u"api/ai/briefing"_s))
            reads += request.method == u"GET"_s && request.query.isEmpty() ? 1 : 0;
        return reads;
    }
    int historyReads() const
    {
        // Counts only the exact query history=1, so the reads counted here and those in
        // latestReads() never overlap.
        int reads = 0;
        for (const RecordedRequest &request : fixture.service->requestsTo(u"api/ai/briefing"_s))
            reads += request.method == u"GET"_s && request.query == u"history=1"_s ? 1 : 0;
        return reads;
    }

    // The Briefings tab in the window's AI pane, its first read over.
    BriefingPanel &openBriefings()
    {
        // The tab is set before the screen, so the pane opens on Briefings straight away and no
        // other tab is shown first.
        built->state().setAiTab(AIPaneTab::Briefing);
        fixture.router->setScreen(PaneScreen::AI);
        auto *pane = built->findChild<AIPane *>();
        // The panel is checked for null on each try because it may come later than the pane. A
        // failure ends the whole program with qFatal: QVERIFY returns without a value, which a
        // method returning a reference cannot do.
        if (!pane ||
            !QTest::qWaitFor([pane] { return pane->briefingPanel() && !pane->briefingPanel()->isLoading(); },
                             patienceMs))
            qFatal("the briefing panel did not read");
        return *pane->briefingPanel();
    }

    // Takes the first scroll area found, which is unambiguous only while the panel has a single
    // one; the tests of past briefings check that it does.
    static QScrollArea &scrollOf(BriefingPanel &panel) { return *panel.findChild<QScrollArea *>(); }

    static void settle()
    {
        // Deleting a widget or laying one out can post further events of the same kinds, so one
        // pass may not be enough. Deferred deletions are sent explicitly because processEvents()
        // alone does not deliver them here.
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }

    // Every text the past briefings' rows show, in order.
    static QStringList rowDays(const BriefingHistoryView &view)
    {
        QStringList days;
        const auto *list = view.findChild<TuneListView *>();
        // A list that is missing or hidden gives no days, so comparing with rows noted earlier
        // also proves that the list is on screen.
        if (!list || !list->isVisible())
            return days;
        for (int row = 0; row < list->model()->rowCount(); ++row)
            days.append(list->model()->index(row, 0).data().toString());
        return days;
    }

    static bool says(const QWidget &root, const QString &text)
    {
        // Only a visible label whose whole text matches counts; a label that merely contains the
        // text does not.
        for (const QLabel *label : root.findChildren<QLabel *>()) {
            if (label->isVisible() && label->text() == text)
                return true;
        }
        return false;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.prepare());
        // Set before any test signs in or builds the window, so that whatever takes the fixture's
        // timings then gets the short one.
        fixture.timings.briefingCheck = std::chrono::milliseconds(40);
    }
    void cleanup()
    {
        // The window goes back to the fixture, which finishes it, and only then is the snapshot
        // freed. The other order would leave a live window over a freed snapshot.
        fixture.window = built;
        fixture.finishWindow();
        snapshot.reset();
    }

    // A briefing naming a task made since the list was loaded (its own run
    // may add it) shows that finding's card at once, not a heading over nothing.
    void findingsOfTasksNotYetInTheListHaveTheirCards()
    {
        fixture.signedInStore();
        // Seeded after the sign-in, so the service has a task that the store's loaded list lacks.
        // The other finding names a task the store already holds, so both cases stand in one
        // section.
        const QString late =
            fixture.service->list().seedItem({{u"title"_s, u"Renew the gym pass"_s}}).value(u"id"_s).toString();
        fixture.service->list().bump();
        const QString known = itemNamed(*fixture.store, u"Buy milk"_s)->id();
        QJsonObject body = bodyOf({});
        body.insert(u"drop"_s, QJsonArray {finding(late, u"You have not gone since May."_s),
                                           finding(known, u"Already in the fridge."_s)});
        fixture.service->briefings().seed({{u"body"_s, body}}, fixture.service->list().now());
        // The precondition of the test: if the store already knew the task, its card would prove
        // nothing.
        QVERIFY(!fixture.store->item(late));
        build();
        BriefingPanel &panel = openBriefings();
        QTRY_VERIFY(cardsOf(panel.page(), u"findings:drop"_s));
        BriefingCardList *cards = cardsOf(panel.page(), u"findings:drop"_s);
        QCOMPARE(cards->cards()->rowCount(), 2);
        QVERIFY(cardAbout(panel.page(), u"findings:drop"_s, late));
        QVERIFY(cardAbout(panel.page(), u"findings:drop"_s, known));
        // The card did not come from the briefing alone: by now the store holds the task too.
        QVERIFY(fixture.store->item(late));
    }

    // A finding's reason read its task as it was then. Once the task has
    // changed (an update moved its due day), the card tells the reason as
    // said before the change, on this visit and after going to another tab
    // and back; the detail row follows the task as the list has it now.
    void aCardsReasonFollowsItsTask()
    {
        Store &store = fixture.signedInStore();
        // A due day in 2020 is past and the later one in 2099 is still to come, so the overdue
        // mark must go from true to false.
        const QString late = fixture.service->list()
                                 .seedItem({{u"title"_s, u"Send the contract"_s}, {u"due"_s, u"2020-01-01"_s}})
                                 .value(u"id"_s)
                                 .toString();
        fixture.service->list().bump();
        // The store has to hold the task as it was before the briefing is read; otherwise there
        // would be no change to notice later.
        finish(store.refresh());
        const QString why = u"It is long overdue and Greer is waiting."_s;
        fixture.service->briefings().seed({{u"body"_s, bodyOf({finding(late, why)})}},
                                          fixture.service->list().now());
        build();
        BriefingPanel &panel = openBriefings();
        QTRY_VERIFY(cardAbout(panel.page(), u"findings:critical"_s, late));
        QCOMPARE(cardAbout(panel.page(), u"findings:critical"_s, late)->detail, why);
        QVERIFY(cardAbout(panel.page(), u"findings:critical"_s, late)->overdue);

        // Changes the task in the service's own list. The store sees nothing of it until the
        // refresh two lines down.
        fixture.service->list().findItem(late)->insert(u"due"_s, u"2099-01-01"_s);
        fixture.service->list().bump();
        finish(store.refresh());
        const QString told = u"Before the task changed: "_s + why;
        // The card is looked up again on each try rather than kept, since the refresh may replace
        // the cards. The null check comes first because the card may be gone for a moment.
        QTRY_VERIFY(cardAbout(panel.page(), u"findings:critical"_s, late) &&
                    cardAbout(panel.page(), u"findings:critical"_s, late)->detail == told);
        QVERIFY(!cardAbout(panel.page(), u"findings:critical"_s, late)->overdue);

        built->state().setAiTab(AIPaneTab::Credits);
        // Leaving the tab takes the panel away, so the earlier panel reference must not be used
        // from here on. The new panel has to reach the same wording without any help from the old
        // one.
        QTRY_VERIFY(!built->findChild<AIPane *>()->briefingPanel());
        BriefingPanel &again = openBriefings();
        QTRY_VERIFY(cardAbout(again.page(), u"findings:critical"_s, late));
        QCOMPARE(cardAbout(again.page(), u"findings:critical"_s, late)->detail, told);
    }

    // Only the tab on screen is built: opening the pane on another tab, or
    // at launch on a pending update, never reads the latest briefing.
    void onlyTheShownTabReadsTheBriefing_data()
    {
        QTest::addColumn<AIPaneTab>("tab");
        QTest::addColumn<bool>("pendingUpdate");
        // The reads expected before the test itself goes to Briefings: 1 where that tab is opened
        // first, 0 in the other rows.
        QTest::addColumn<int>("reads");
        QTest::addRow("Briefings") << AIPaneTab::Briefing << false << 1;
        QTest::addRow("Updates") << AIPaneTab::Updates << false << 0;
        QTest::addRow("Credits") << AIPaneTab::Credits << false << 0;
        QTest::addRow("Tune") << AIPaneTab::Tune << false << 0;
        QTest::addRow("a pending update at launch") << AIPaneTab::Updates << true << 0;
    }

    void onlyTheShownTabReadsTheBriefing()
    {
        QFETCH(AIPaneTab, tab);
        QFETCH(bool, pendingUpdate);
        QFETCH(int, reads);
        fixture.service->briefings().seed({}, fixture.service->list().now());
        fixture.signedInStore();
        // The update is offered before the window is built, as at launch. In this case the test
        // sets neither tab nor screen, so the window has to open the pane on Updates by itself.
        if (pendingUpdate)
            fixture.offerUpdate(1, u"Helper"_s);
        // After the sign-in and before the build: requests of the sign-in are left out, those the
        // window makes while opening are counted.
        fixture.service->clearRequests();
        build();
        if (!pendingUpdate) {
            built->state().setAiTab(tab);
            fixture.router->setScreen(PaneScreen::AI);
        }
        QTRY_VERIFY(built->findChild<AIPane *>());
        auto *pane = built->findChild<AIPane *>();
        QTRY_COMPARE(pane->tab(), tab);
        QTRY_VERIFY(pane->content() && pane->content()->isVisible());
        // A read that should not happen cannot be waited for, so a late one gets 300 ms to show up
        // before the count is taken.
        QTest::qWait(300);
        QCOMPARE(latestReads(), reads);
        QCOMPARE(pane->briefingPanel() != nullptr, tab == AIPaneTab::Briefing);

        // Going to the Briefings tab reads it once.
        if (tab != AIPaneTab::Briefing) {
            // For these rows the count stood at 0, so reaching 1 shows that the read was put off
            // until the tab was shown, not lost.
            built->state().setAiTab(AIPaneTab::Briefing);
            QTRY_COMPARE(latestReads(), 1);
        }
    }

    // A briefing asked for with New briefing is read once when it lands:
    // the store's read that finds it is the one the panel shows.
    void aNewBriefingIsReadOnceWhenItLands()
    {
        fixture.signedInStore();
        build();
        BriefingPanel &panel = openBriefings();
        // Nothing was seeded, so the panel starts without a briefing and the one that appears
        // later can only come from the run.
        QVERIFY(!panel.briefing());
        // The requests of opening the window must be over before the record is cleared, or a late
        // one would be counted as a read of the new briefing.
        QVERIFY(windowSettled(fixture, *built));
        fixture.service->clearRequests();

        QAbstractButton *run = buttonNamed(&panel, u"New briefing \u00B7 1 credit"_s);
        QVERIFY(run);
        run->click();
        QTRY_VERIFY(panel.briefing().has_value());
        QVERIFY(windowSettled(fixture, *built));
        // The count is taken only after this flag has dropped and the window has settled, so that
        // a second read made on landing would be in the record by then.
        QTRY_VERIFY(!fixture.store->briefingJustLanded());
        QCOMPARE(latestReads(), 1);
        QCOMPARE(panel.briefing()->createdAt, *fixture.store->latestBriefingAt());
    }

    // Many past briefings lie in the panel's one scroll area, every row at
    // full height; a later visit keeps the rows while they are read again,
    // and a failed read keeps them under the failure line.
    void pastBriefingsScrollWithThePanelAndKeepTheirRows()
    {
        constexpr int count = 40;
        const QDate first(2026, 1, 1);
        // Forty days in a row, from 1 January (i = 0) to 9 February 2026 (i = 39), so each row has
        // a day of its own.
        for (int i = 0; i < count; ++i)
            fixture.service->briefings().seed(
                {{u"id"_s, u"b%1"_s.arg(i)}, {u"local_day"_s, first.addDays(i).toString(u"yyyy-MM-dd"_s)}},
                u"2026-02-20T07:00:00Z"_s);
        fixture.signedInStore();
        build();
        BriefingPanel &panel = openBriefings();
        QAbstractButton *footer = linkReading(panel.page(), u"Past briefings"_s);
        QVERIFY(footer);
        footer->click();
        QTRY_VERIFY(panel.findChild<BriefingHistoryView *>());
        // A QPointer, because the same view is expected to live through the visits below; if it
        // were deleted, this would become null and the later comparison would fail.
        QPointer<BriefingHistoryView> view = panel.findChild<BriefingHistoryView *>();
        QTRY_COMPARE(view->history().size(), count);
        settle();
        QCOMPARE(historyReads(), 1);

        // One scroll area: the panel's. The rows' list is as tall as its rows.
        QList<QScrollArea *> areas = panel.findChildren<QScrollArea *>();
        QCOMPARE(areas.size(), 1);
        QCOMPARE(areas.first(), &scrollOf(panel));
        auto *rows = view->findChild<TuneListView *>();
        QVERIFY(rows);
        // The list is given the full height of its rows and has no scroll range of its own, which
        // leaves all scrolling to the panel. The lower bound is 40 rows of at least 40 pixels,
        // 1600 in all.
        QCOMPARE(rows->height(), rows->rowsHeight());
        QVERIFY(rows->rowsHeight() >= count * 40);
        QCOMPARE(rows->verticalScrollBar()->maximum(), 0);
        QScrollBar *bar = scrollOf(panel).verticalScrollBar();
        // The panel must be able to scroll at least by what the rows exceed its view: rows of 1600
        // pixels in a view of 600 need a range of 1000 or more.
        QVERIFY(bar->maximum() >= rows->rowsHeight() - scrollOf(panel).viewport()->height());
        bar->setValue(bar->maximum());
        settle();
        const QModelIndex last = rows->model()->index(count - 1, 0);
        // visualRect() is in the list's own coordinates, so its corner is mapped to the panel's
        // view. With the panel scrolled to its end, the last row must lie wholly inside that view.
        const QRect lastRow(rows->viewport()->mapTo(scrollOf(panel).viewport(), rows->visualRect(last).topLeft()),
                            rows->visualRect(last).size());
        QVERIFY(scrollOf(panel).viewport()->rect().contains(lastRow));
        built->grab().save(testsupport::renderPath(u"briefing/history-end.png"_s));
        const QStringList held = rowDays(*view);
        QCOMPARE(held.size(), count);

        // Back to the latest briefing, and again to the list while its read is held.
        QAbstractButton *back = linkReading(view, u"Latest briefing"_s);
        QVERIFY(back);
        back->click();
        QTRY_COMPARE(panel.mode(), BriefingPanel::Mode::Latest);
        // Both kinds of read use this path, so both are delayed. The 600 ms leave time to look at
        // the view while its second read is still unanswered.
        fixture.service->script(u"GET"_s, u"api/ai/briefing"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(600)));
        QTRY_VERIFY(linkReading(panel.page(), u"Past briefings"_s));
        linkReading(panel.page(), u"Past briefings"_s)->click();
        QTRY_COMPARE(historyReads(), 2);
        settle();
        // The very same view is shown again, not a new one filled with equal rows.
        QCOMPARE(panel.findChild<BriefingHistoryView *>(), view.data());
        QVERIFY(view->isVisible());
        QCOMPARE(rowDays(*view), held);
        QVERIFY(!says(*view, u"No briefings yet."_s));

        // A failed read: the failure line over the rows held.
        fixture.service->clearScripts();
        fixture.service->script(u"GET"_s, u"api/ai/briefing"_s,
                                StandInScript::respond(StandInReply::text(500, "boom")));
        // The rows were kept all along, so this can hold before the delayed answer has come; the
        // wait for settled requests below is what lets the delayed reads finish before the failing
        // ones start.
        QTRY_VERIFY(!view->historyFailed() && view->history().size() == count);
        // The held read of the latest briefing is answered first.
        QVERIFY(requestsSettled(fixture));
        linkReading(view, u"Latest briefing"_s)->click();
        QTRY_VERIFY(linkReading(panel.page(), u"Past briefings"_s));
        linkReading(panel.page(), u"Past briefings"_s)->click();
        QTRY_VERIFY(view->historyFailed());
        settle();
        // With rows held, the failure is told by its own line, and the line for an empty history
        // must stay away.
        QVERIFY(says(*view, u"Couldn't load. Try again."_s));
        QVERIFY(!says(*view, u"No briefings yet."_s));
        QCOMPARE(rowDays(*view), held);
    }

    // A past briefing of many findings paints its records, each title and
    // reason wrapped onto as many lines as it needs, in the panel's scroll.
    void aPastBriefingPaintsAndWrapsItsRecords()
    {
        constexpr int count = 300;
        const QString longTitle =
            u"Send the signed contract, both copies and the letter that goes with them, to Greer before the "
            u"board meets on Thursday"_s;
        const QString longWhy =
            u"It was due yesterday, Greer has asked twice, and the board cannot sign off the budget without "
            u"the contract in hand."_s;
        QJsonArray critical;
        for (int i = 0; i < count; ++i) {
            const QString id = fixture.service->list()
                                   .seedItem({{u"title"_s, longTitle + u" (%1)"_s.arg(i)}})
                                   .value(u"id"_s)
                                   .toString();
            critical.append(finding(id, longWhy));
        }
        fixture.service->briefings().seed({{u"id"_s, u"past"_s}, {u"local_day"_s, u"2026-03-10"_s},
                                           {u"body"_s, bodyOf(critical)}},
                                          u"2026-03-10T07:00:00Z"_s);
        // A newer briefing is needed, or the long one would itself be the latest and not a past
        // one.
        fixture.service->briefings().seed({{u"id"_s, u"latest"_s}}, u"2026-03-14T07:00:00Z"_s);
        fixture.signedInStore();
        build();
        BriefingPanel &panel = openBriefings();
        linkReading(panel.page(), u"Past briefings"_s)->click();
        QTRY_VERIFY(panel.findChild<BriefingHistoryView *>());
        BriefingHistoryView *view = panel.findChild<BriefingHistoryView *>();
        QTRY_COMPARE(view->history().size(), 2);
        // Found by its id, so the test does not depend on the order of the history.
        const auto past = std::find_if(view->history().cbegin(), view->history().cend(),
                                       [](const Briefing &briefing) { return briefing.id == u"past"_s; });
        QVERIFY(past != view->history().cend());
        view->openPast(*past);
        settle();

        auto *records = view->findChild<BriefingCardList *>();
        QVERIFY(records);
        QCOMPARE(records->cards()->rowCount(), count);
        // Painted, not built: a screenful of widgets however many records.
        QVERIFY2(panel.findChildren<QWidget *>().size() < 150,
                 qPrintable(QString::number(panel.findChildren<QWidget *>().size())));
        QCOMPARE(panel.findChildren<QScrollArea *>().size(), 1);
        QCOMPARE(records->verticalScrollBar()->maximum(), 0);

        const BriefingCard &first = records->cards()->card(0);
        QCOMPARE(first.title, longTitle + u" (0)"_s);
        QCOMPARE(first.why, longWhy);
        // No answer was given to this finding and its task is still in the list, and the line says
        // both.
        QCOMPARE(first.detail, u"No action · still open"_s);
        const QRect item = records->visualRect(records->cards()->index(0));
        // The row must be narrow, or the long texts might fit on one line and the checks of
        // wrapping below would say nothing.
        QVERIFY(item.width() < 500);
        // Asks the delegate for the places of the texts within the row. The checks that follow
        // want title and reason at least two lines high, the three texts one under the other
        // without overlap, and the row tall enough to hold the last.
        const CardGeometry shape = records->cardDelegate()->geometry(first, item, false);
        const int line = QFontMetrics(systemFont(13, QFont::Medium)).height();
        QVERIFY2(shape.title.height() >= 2 * line, qPrintable(QString::number(shape.title.height())));
        QVERIFY(shape.reason.height() >= 2 * QFontMetrics(textStyleFont(TextStyle::Caption)).height());
        QVERIFY(shape.title.bottom() < shape.reason.top());
        QVERIFY(shape.reason.bottom() < shape.detail.top());
        QVERIFY(item.height() >= shape.detail.bottom() - item.top());
        built->grab().save(testsupport::renderPath(u"briefing/past-long.png"_s));
    }

    // Answering a finding far down the page leaves the page where it was.
    void answeringAFindingKeepsThePlace_data()
    {
        // The kind is both the key in the briefing's body and the end of the section's name, as in
        // findings:chase.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<CardAction>("action");
        QTest::addColumn<bool>("byKeyboard");
        QTest::addRow("Flag it") << u"critical"_s << CardAction::Act << false;
        QTest::addRow("Ignore") << u"critical"_s << CardAction::Ignore << false;
        QTest::addRow("Chase") << u"chase"_s << CardAction::Act << false;
        QTest::addRow("Escalate") << u"chase"_s << CardAction::Escalate << false;
        QTest::addRow("Drop") << u"drop"_s << CardAction::Act << false;
        QTest::addRow("Flag it from the keyboard") << u"critical"_s << CardAction::Act << true;
        QTest::addRow("Chase from the keyboard") << u"chase"_s << CardAction::Act << true;
    }

    void answeringAFindingKeepsThePlace()
    {
        QFETCH(QString, kind);
        QFETCH(CardAction, action);
        QFETCH(bool, byKeyboard);
        QJsonArray critical;
        QStringList ids;
        for (int i = 0; i < 20; ++i) {
            ids.append(fixture.service->list()
                           .seedItem({{u"title"_s, u"Task %1 of the long list"_s.arg(i)}})
                           .value(u"id"_s)
                           .toString());
            critical.append(finding(ids.last(), u"Reason %1, told at some length so the card takes two lines."_s.arg(i)));
        }
        QJsonObject body = bodyOf({});
        // All twenty findings go under the one key being tested, whatever the name of the array,
        // so the page holds a single long section.
        body.insert(kind, critical);
        fixture.service->briefings().seed({{u"items_sent"_s, 23}, {u"body"_s, body}},
                                          fixture.service->list().now());
        fixture.signedInStore();
        build();
        BriefingPanel &panel = openBriefings();
        settle();
        QScrollBar *bar = scrollOf(panel).verticalScrollBar();
        // The page must be long enough that its middle is well away from both ends: a range of 900
        // gives a start at 450. Near the end, a shorter page would force the bar to move.
        QVERIFY(bar->maximum() > 600);
        bar->setValue(bar->maximum() / 2);
        settle();
        const int scrolled = bar->value();
        QVERIFY(scrolled > 300);

        // The card in the middle of the view, as the user sees it.
        const QString section = u"findings:"_s + kind;
        BriefingCardList *cards = cardsOf(panel.page(), section);
        QVERIFY(cards);
        const QPoint middle = scrollOf(panel).viewport()->rect().center();
        // The list is as tall as its rows and partly out of view, so the centre of the panel's
        // view is mapped to the window and from there into the list to find the card under it.
        const QModelIndex under =
            cards->indexAt(cards->viewport()->mapFrom(built, scrollOf(panel).viewport()->mapTo(built, middle)));
        QVERIFY(under.isValid());
        // Noted by its task before answering, since the row index means nothing once the card has
        // gone.
        const QString target = cards->cards()->card(under.row()).target;
        // Key events and focus need an active window, and it must be so before the focus is set.
        QVERIFY(becameActive(built));
        if (byKeyboard) {
            cards->setFocus(Qt::TabFocusReason);
            cards->setCurrentIndex(under);
            // Moving the focus or the current card can scroll the page to show it, so the bar is
            // put back; otherwise that move would be taken for one caused by the answer.
            bar->setValue(scrolled);
            // The card's answers are in its menu: Space and Return answer nothing.
            QString label;
            // Takes the label of the first choice with this action from the card itself, so the
            // test does not repeat the wording of the menu.
            for (const CardChoice &choice : cardChoices(cards->cards()->card(under.row())))
                if (choice.action == action && label.isEmpty())
                    label = choice.label;
            QVERIFY(!label.isEmpty());
            QTest::keyClick(cards, Qt::Key_Menu);
            QMenu *menu = cards->openMenu();
            QVERIFY(menu);
            QAction *chosen = nullptr;
            // In a menu a single ampersand marks a shortcut key, so one that should be seen is
            // doubled: "A & B" stands there as "A && B". The label is copied first because
            // replace() changes the string it is called on.
            for (QAction *entry : menu->actions())
                if (entry->text() == QString(label).replace(u'&', u"&&"_s))
                    chosen = entry;
            QVERIFY(chosen);
            chosen->trigger();
            menu->close();
        } else {
            QVERIFY(clickCard(panel.page(), section, target, action));
        }
        // The card has to be gone and the request over before the place is measured, since both
        // can still move the page.
        QTRY_VERIFY(!cardAbout(panel.page(), section, target));
        QTRY_VERIFY(!panel.actions().isActing(BriefingAction::Kind::Critical, target));
        QVERIFY(windowSettled(fixture, *built));
        // The page gets shorter by the card, so a small shift is allowed: from 450, a place of 480
        // passes and 490 does not. A jump to the top would miss by more than 300.
        QVERIFY2(std::abs(scrollOf(panel).verticalScrollBar()->value() - scrolled) < 40,
                 qPrintable(u"%1 then %2"_s.arg(scrolled).arg(scrollOf(panel).verticalScrollBar()->value())));
    }
};

ORVELLA_TEST_MAIN(TestWindowBriefing)
#include "tst_windowbriefing.moc"

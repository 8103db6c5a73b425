// The briefing history and a past briefing's page, over the stand-in: what
// each state shows, which moves read the service, and closing mid-read.

#include "app/ai/historytexts.h"
#include "app/ai/historyview.h"
#include "app/ai/tunelistview.h"
#include "model/briefingdays.h"
#include "store/store.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "tunetesting.h"

#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

QJsonObject finding(const QString &itemId, const QString &why, const QString &disposition = {})
{
    QJsonObject entry {{u"item_id"_s, itemId}, {u"why"_s, why}};
    // Without a disposition the key is left out, which is different from sending an empty one.
    if (!disposition.isEmpty())
        entry.insert(u"disposition"_s, disposition);
    return entry;
}

// Called with four empty arrays it still gives a readable body that raises nothing, not a missing
// one.
QJsonObject body(QJsonArray critical, QJsonArray chase, QJsonArray drop, QJsonArray observations)
{
    return {{u"headline"_s, u"A day"_s},
            {u"critical"_s, critical},
            {u"chase"_s, chase},
            {u"drop"_s, drop},
            {u"observations"_s, observations}};
}

// An empty optional makes a briefing whose body could not be read; the other fields stay the same,
// so the body alone decides the outcome.
Briefing briefingOf(std::optional<BriefingBody> content)
{
    Briefing briefing;
    briefing.id = u"b"_s;
    briefing.localDay = u"2026-03-14"_s;
    briefing.body = std::move(content);
    return briefing;
}

} // namespace

// Each test starts with the same two items in the store and makes its own view where it needs one.
class TestTuneHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected texts contain English day and month names, so the default locale is fixed
    // before anything is shown.
    void initTestCase() { QLocale::setDefault(QLocale(u"en_US"_s)); }

    void init()
    {
        QVERIFY(tested.start());
        // i-1 is open and i-2 is done, which gives the endings "still open" and "done since" on a
        // past page. An id that is not seeded, such as i-9, stands for a task that is gone.
        fixture.service->list().seedItem({{u"id"_s, u"i-1"_s}, {u"title"_s, u"Send the contract"_s}});
        fixture.service->list().seedItem(
            {{u"id"_s, u"i-2"_s}, {u"title"_s, u"Book the room"_s}, {u"status"_s, u"done"_s}});
        QVERIFY(finish(fixture.store->refresh()).succeeded());
        QCOMPARE(fixture.store->document().items.size(), 2);
    }

    void cleanup() { tested.stop(); }

    void summaries_data()
    {
        QTest::addColumn<int>("critical");
        QTest::addColumn<int>("chase");
        QTest::addColumn<int>("drop");
        QTest::addColumn<int>("observations");
        QTest::addColumn<QString>("expected");
        // The first three columns add up to the findings: 3, 1 and 0 give 4. One takes the
        // singular, zero and two the plural.
        QTest::newRow("one and two") << 1 << 0 << 0 << 2 << u"1 finding · 2 observations"_s;
        QTest::newRow("two and one") << 0 << 0 << 2 << 1 << u"2 findings · 1 observation"_s;
        QTest::newRow("every kind counts") << 3 << 1 << 0 << 1 << u"4 findings · 1 observation"_s;
        QTest::newRow("empty") << 0 << 0 << 0 << 0 << u"0 findings · 0 observations"_s;
    }

    void summaries()
    {
        QFETCH(int, critical);
        QFETCH(int, chase);
        QFETCH(int, drop);
        QFETCH(int, observations);
        QFETCH(QString, expected);
        BriefingBody content;
        // Resizing fills the lists with default entries, which is enough because the summary
        // depends on their number.
        content.critical.resize(critical);
        content.chase.resize(chase);
        content.drop.resize(drop);
        content.observations.resize(observations);
        QCOMPARE(HistoryTexts::summary(briefingOf(content)), expected);
        // A body that could not be read must not be summed up as "0 findings", which would look
        // like a quiet day.
        QCOMPARE(HistoryTexts::summary(briefingOf(std::nullopt)), u"Couldn't be read"_s);
    }

    void anEmptyHistory()
    {
        makeView();
        QVERIFY(finish(view->loadHistory()).succeeded());
        // One request in all, so making the view has not sent one of its own.
        QCOMPARE(fixture.service->requestsTo(u"api/ai/briefing"_s).size(), 1);
        QCOMPARE(fixture.service->requestsTo(u"api/ai/briefing"_s).first().query, u"history=1"_s);
        // The whole list is compared, so a failure line or a leftover loading text would show up
        // here.
        QCOMPARE(shown(*view),
                 (QStringList {u"Latest briefing"_s, u"PAST BRIEFINGS"_s, u"No briefings yet."_s,
                               u"The last ten are kept."_s}));
        QVERIFY(renderBothSchemes(*view, u"history-empty"_s));
    }

    void everyBriefingInTheServicesOrder()
    {
        // Fifteen is more than the ten named in the footer: the view shows what the service sends
        // and does not cut the list itself. The day is padded to two digits, so 1 gives
        // 2026-02-01.
        for (int i = 1; i <= 15; ++i)
            fixture.service->briefings().seed(
                {{u"id"_s, u"b%1"_s.arg(i)}, {u"local_day"_s, u"2026-02-%1"_s.arg(i, 2, 10, QChar(u'0'))}},
                u"2026-02-20T07:00:00Z"_s);
        makeView();
        QVERIFY(finish(view->loadHistory()).succeeded());
        QCOMPARE(view->history().size(), 15);
        const QStringList texts = shown(*view);
        // The briefings were seeded without a body and still count as readable and empty, one such
        // line for each row.
        QCOMPARE(texts.count(u"0 findings · 0 observations"_s), 15);
        QCOMPARE(texts.last(), u"The last ten are kept."_s);
        // The stand-in answers newest first; the rows keep that order.
        QCOMPARE(view->history().first().id,
                 fixture.service->briefings().briefings.constLast().value(u"id"_s).toString());
        // Compares where the two day labels stand on the page, so the order is checked as drawn
        // and not just as held.
        QVERIFY(texts.indexOf(dayOf(view->history().first())) < texts.indexOf(dayOf(view->history().last())));
    }

    void aFailureKeepsTheRowsOfTheLastRead()
    {
        fixture.service->briefings().seed({{u"id"_s, u"b1"_s}, {u"local_day"_s, u"2026-03-13"_s}},
                                          u"2026-03-13T07:00:00Z"_s);
        makeView();
        // This read must succeed first, as it supplies the row that the failure below has to leave
        // in place.
        QVERIFY(finish(view->loadHistory()).succeeded());
        fixture.service->script(u"GET"_s, u"api/ai/briefing"_s,
                                StandInScript::respond(StandInReply::text(500, "boom")));
        // The task ends well even though the service answered 500; the view reports the failure
        // through historyFailed().
        QVERIFY(finish(view->loadHistory()).succeeded());
        QVERIFY(view->historyFailed());
        const QStringList texts = shown(*view);
        // The failure line sits between the heading and the rows, so the old rows remain below it.
        QCOMPARE(texts.mid(0, 3),
                 (QStringList {u"Latest briefing"_s, u"PAST BRIEFINGS"_s, u"Couldn't load. Try again."_s}));
        QVERIFY(texts.contains(u"Yesterday"_s));
        // The empty text would be false here, since a row is still held.
        QVERIFY(!texts.contains(u"No briefings yet."_s));
        QCOMPARE(texts.last(), u"The last ten are kept."_s);
        QVERIFY(renderBothSchemes(*view, u"history-failed"_s));

        // Without a token nothing is sent, and the read fails the same way.
        fixture.service->clearScripts();
        // The failing script is already cleared, so the failure below can come only from the
        // missing account.
        finish(fixture.store->disconnectAccount());
        // The earlier reads are dropped from the record, so an empty list means that this load
        // sent nothing.
        fixture.service->clearRequests();
        QVERIFY(finish(view->loadHistory()).succeeded());
        QVERIFY(view->historyFailed());
        QVERIFY(fixture.service->requests().isEmpty());
    }

    void movingBetweenPagesReadsOnlyFromTheFooter()
    {
        fixture.service->briefings().seed({{u"id"_s, u"b1"_s}, {u"local_day"_s, u"2026-03-14"_s}},
                                          u"2026-03-14T07:00:00Z"_s);
        // Counts how often the view asks its owner to go back to the latest briefing.
        int latest = 0;
        makeView([&] { ++latest; });
        view->openHistory();
        // openHistory() starts the read without giving the test anything to wait for, so it waits
        // for the row instead.
        QTRY_COMPARE(view->history().size(), 1);
        // From here to the next openHistory() no request may arrive.
        fixture.service->clearRequests();

        // The row, as the user clicks it.
        const QModelIndex row = rowShowing(rows(), u"Today"_s);
        QVERIFY(row.isValid());
        clickRow(rows(), rows().visualRect(row).center());
        QCOMPARE(view->page(), BriefingHistoryView::Page::Past);
        // The past page begins with the link back, followed by the briefing's day.
        QCOMPARE(shown(*view).mid(0, 2), (QStringList {u"Past briefings"_s, u"Today"_s}));
        clickLink(u"Past briefings"_s);
        QCOMPARE(view->page(), BriefingHistoryView::Page::History);
        // Back on the list, the day appears once, as its row; a past page left visible would add a
        // second.
        QCOMPARE(shown(*view).count(u"Today"_s), 1);
        clickLink(u"Latest briefing"_s);
        // The link hands the move to the callback, once per click.
        QCOMPARE(latest, 1);
        // A request would arrive a little later, so the pause keeps the check below from passing
        // too early.
        QTest::qWait(50);
        QVERIFY(fixture.service->requests().isEmpty());

        // Coming in through openHistory() reads again, even though rows are already held.
        view->openHistory();
        QTRY_COMPARE(fixture.service->requests().size(), 1);
    }

    void aPastBriefingsPage_data()
    {
        QTest::addColumn<QJsonValue>("content");
        QTest::addColumn<QStringList>("expected");
        // A null value is not an object, so the test below takes it as a briefing without a body.
        QTest::newRow("no body") << QJsonValue() << QStringList {u"This briefing couldn't be read."_s};
        // An empty body is readable, so it gets the "All clear" text and not the one for a body
        // that couldn't be read.
        QTest::newRow("empty body") << QJsonValue(body({}, {}, {}, {}))
                                    << QStringList {u"All clear. This briefing raised nothing."_s};
        QTest::newRow("observations only")
            << QJsonValue(body({}, {}, {},
                               {QJsonObject {{u"slug"_s, u"s1"_s},
                                             {u"text"_s, u"Lots of meetings"_s},
                                             {u"item_ids"_s, QJsonArray {}}}}))
            << QStringList {u"OTHER OBSERVATIONS"_s, u"Lots of meetings"_s, u"No action"_s};
        // The chase list is empty, so its heading is left out. i-9 is not in the store: its title
        // is replaced, and its last line has no "still open" or "done since", as nothing is known
        // of the task.
        QTest::newRow("findings, gone and present")
            << QJsonValue(body({finding(u"i-1"_s, u"Due today"_s)}, {},
                               {finding(u"i-2"_s, u"Done already"_s), finding(u"i-9"_s, u"Stale"_s)}, {}))
            << QStringList {u"WHAT'S CRITICAL"_s,
                            u"Send the contract"_s,
                            u"Due today"_s,
                            u"No action · still open"_s,
                            u"WHAT TO DROP"_s,
                            u"Book the room"_s,
                            u"Done already"_s,
                            u"No action · done since"_s,
                            u"(this task is gone)"_s,
                            u"Stale"_s,
                            u"No action"_s};
    }

    void aPastBriefingsPage()
    {
        QFETCH(QJsonValue, content);
        QFETCH(QStringList, expected);
        QJsonObject fields {{u"id"_s, u"b1"_s}, {u"local_day"_s, u"2025-03-05"_s}};
        fields.insert(u"body"_s, content.isObject() ? content : QJsonValue(QJsonValue::Null));
        fixture.service->briefings().seed(fields, u"2025-03-05T07:00:00Z"_s);
        // The key is removed after seeding because a briefing seeded without a body comes back
        // with an empty one, as the rows of other tests show. The answer then lacks the body
        // altogether.
        if (!content.isObject())
            fixture.service->briefings().briefings.last().remove(u"body"_s);
        makeView();
        QVERIFY(finish(view->loadHistory()).succeeded());
        QCOMPARE(view->history().size(), 1);
        // The page is filled from the briefing already held in the history.
        view->openPast(view->history().first());
        const QStringList texts = shown(*view);
        // 5 March 2025 was a Wednesday, and it is far enough from the fixture's day to be written
        // as a date rather than as "Yesterday".
        QCOMPARE(texts.mid(0, 2), (QStringList {u"Past briefings"_s, u"Wed, Mar 5"_s}));
        QCOMPARE(texts.mid(2), expected);
        // The image is named after the data row with hyphens for spaces, so "no body" gives
        // "past-no-body" and the rows do not share a name.
        QVERIFY(renderBothSchemes(
            *view, u"past-"_s + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-')));
    }

    void thePastPageShowsTheServicesAnswerNotALocalOne()
    {
        fixture.service->briefings().seed(
            {{u"id"_s, u"b1"_s}, {u"body"_s, body({}, {finding(u"i-1"_s, u"Waiting on Anna"_s)}, {}, {})}},
            u"2026-03-14T07:00:00Z"_s);
        // The finding itself carries no disposition; it stands in this separate record on the
        // service, tied to the finding by item and kind.
        fixture.service->briefings().dismissals.append({{u"target"_s, u"i-1"_s},
                                                        {u"finding"_s, u"chase"_s},
                                                        {u"disposition"_s, u"chase"_s},
                                                        {u"label"_s, u"Waiting on Anna"_s},
                                                        {u"approximate"_s, false},
                                                        {u"created_at"_s, u"2026-03-14T08:00:00Z"_s}});
        makeView();
        QVERIFY(finish(view->loadHistory()).succeeded());
        view->openPast(view->history().first());
        // "Chased" can come only from the service's answer, since nothing was marked in the view.
        // "Still open" comes from the item in the store.
        QVERIFY(shown(*view).contains(u"Chased · still open"_s));
    }

    void whileTheHistoryIsReadThePageShowsWhatItHolds()
    {
        fixture.service->briefings().seed({{u"id"_s, u"b1"_s}, {u"local_day"_s, u"2026-03-13"_s}},
                                          u"2026-03-13T07:00:00Z"_s);
        // The delay has no limit on its use, so it slows both visits below and leaves time to look
        // at the page during each read.
        fixture.service->script(u"GET"_s, u"api/ai/briefing"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        makeView();
        // The first visit: nothing held yet, and no progress mark or failure line.
        view->openHistory();
        // Once the request has arrived, the answer is still held back, so the texts below are
        // those of a read under way.
        QTRY_COMPARE(fixture.service->requestsTo(u"api/ai/briefing"_s).size(), 1);
        QCOMPARE(shown(*view),
                 (QStringList {u"Latest briefing"_s, u"PAST BRIEFINGS"_s, u"No briefings yet."_s,
                               u"The last ten are kept."_s}));
        // The first read must end before the second visit, or there would be no rows to keep.
        QTRY_COMPARE(view->history().size(), 1);

        // A later visit: the rows held stay while they are read again.
        view->openHistory();
        QTRY_COMPARE(fixture.service->requestsTo(u"api/ai/briefing"_s).size(), 2);
        // Starting another read does not count as a failure, and the page looks the same as before
        // it.
        QVERIFY(!view->historyFailed());
        QCOMPARE(shown(*view),
                 (QStringList {u"Latest briefing"_s, u"PAST BRIEFINGS"_s, u"Yesterday"_s,
                               u"0 findings · 0 observations"_s, u"The last ten are kept."_s}));
        QVERIFY(renderBothSchemes(*view, u"history-one"_s));
    }

    void aLongHistoryIsPaintedNotBuiltAndScrolls()
    {
        // The days run from 2024-01-01 to 2025-05-14 without repeating, so a day label identifies
        // its row.
        const QDate first(2024, 1, 1);
        for (int i = 0; i < 500; ++i)
            fixture.service->briefings().seed(
                {{u"id"_s, u"b%1"_s.arg(i)}, {u"local_day"_s, first.addDays(i).toString(u"yyyy-MM-dd"_s)}},
                u"2026-02-20T07:00:00Z"_s);
        makeView();
        // The view has no scroll area of its own: it lies in the briefing
        // panel's, as here.
        QVERIFY(view->findChildren<QScrollArea *>().isEmpty());
        QScrollArea panelScroll;
        // The view then takes the width of the scroll area and may grow in height, which is what
        // gives the bar its range.
        panelScroll.setWidgetResizable(true);
        panelScroll.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // setWidget() makes the scroll area the owner of the view, while the unique_ptr still
        // holds it too.
        panelScroll.setWidget(view.get());
        // Hands the view back before the scroll area is destroyed; otherwise both owners would
        // delete it. Declared after the scroll area, the guard runs before its destructor, also
        // when a failed check returns early.
        const auto giveBack = qScopeGuard([&panelScroll] { panelScroll.takeWidget(); });
        panelScroll.resize(380, 560);
        panelScroll.show();
        QVERIFY(finish(view->loadHistory()).succeeded());
        QCOMPARE(view->history().size(), 500);

        // Going back to the list builds the page and its 500 rows anew.
        view->openPast(view->history().first());
        view->backToHistory();
        // One row for each briefing, so the rebuilt page neither loses rows nor keeps a second
        // set.
        QCOMPARE(rows().model()->rowCount(), 500);
        QScrollArea *scroll = &panelScroll;
        QApplication::processEvents();
        QScrollBar *bar = scroll->verticalScrollBar();
        // The range of the bar is right only after the layout has settled. It must exceed 20000
        // pixels, more than 40 for each row.
        settle();
        QVERIFY(bar->maximum() > 500 * 40);
        bar->setValue(bar->maximum());
        settle();
        QVERIFY(!view->grab().isNull());
        // Far fewer widgets than rows shows that the rows are painted by the list and not built
        // one by one.
        QVERIFY(view->findChildren<QWidget *>().size() < 100);

        // The last row is in sight at the bottom, and opens its briefing.
        const QModelIndex last = rows().model()->index(499, 0);
        // The rectangle is in the list's coordinates, so it is mapped to the scroll area's
        // viewport before the test asks whether it is in sight.
        const QRect lastRow(rows().viewport()->mapTo(scroll->viewport(), rows().visualRect(last).topLeft()),
                            rows().visualRect(last).size());
        QVERIFY(scroll->viewport()->rect().contains(lastRow));
        QVERIFY(renderBothSchemes(panelScroll, u"history-long-end"_s));
        clickRow(rows(), rows().visualRect(last).center());
        QCOMPARE(view->page(), BriefingHistoryView::Page::Past);
        // Position 0 is the link back and position 1 the day, which must be that of the last
        // briefing and not of a neighbour.
        QCOMPARE(shown(*view).at(1), dayOf(view->history().at(499)));
    }

    void closingMidReadIsSafe()
    {
        fixture.service->script(u"GET"_s, u"api/ai/briefing"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(200)));
        makeView();
        view->openHistory();
        // Makes sure a read is under way; a view destroyed before its request went out would prove
        // nothing.
        QTRY_COMPARE(fixture.service->requestsTo(u"api/ai/briefing"_s).size(), 1);
        view.reset();
        // The read ends after the view that asked for it is gone.
        QVERIFY(requestsSettled(fixture));
    }

private:
    // The callback is moved into the view when it is made, so a test that follows the "Latest
    // briefing" link has to pass it here.
    void makeView(std::function<void()> onLatest = {}) { tested.make({380, 560}, std::move(onLatest)); }

    // Fetched anew on each call, because going back to the list builds the page again and a kept
    // reference could point to the old one.
    TuneListView &rows() const
    {
        auto *list = view->findChild<TuneListView *>();
        Q_ASSERT(list);
        return *list;
    }

    // Works out the label as of the fixture's clock, not the machine's, so "Today" and "Yesterday"
    // do not change with the day the test runs.
    QString dayOf(const Briefing &briefing) const
    {
        return BriefingDays::day(briefing.localDay, fixture.clock.now(), QTimeZone::systemTimeZone());
    }

    void clickLink(const QString &title)
    {
        // Buttons of a page that is not on show are found as well, so visibility within the view
        // is checked along with the text.
        for (QAbstractButton *button : view->findChildren<QAbstractButton *>())
            if (button->isVisibleTo(view.get()) && button->text() == title) {
                // Returns right after the click, as that can change the page and with it the
                // buttons being walked through.
                button->click();
                return;
            }
        // Marks the test as failed but returns from this helper alone, so the calling test goes on
        // to its next line.
        QFAIL(qPrintable(u"no link "_s + title));
    }

    // Declared first because the references below bind to its members. Through the second one,
    // view.reset() destroys the screen itself while the fixture stays up.
    ScreenUnderTest<BriefingHistoryView> tested;
    WindowFixture &fixture = tested.fixture;
    std::unique_ptr<BriefingHistoryView> &view = tested.screen;
};

ORVELLA_TEST_MAIN(TestTuneHistory)
#include "tst_tunehistory.moc"

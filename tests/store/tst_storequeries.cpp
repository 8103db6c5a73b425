/*
 * Checks which items a store lists and counts for a given moment and a given set of view choices.
 * A document is built in memory and adopted directly, so these tests need no sync. Two inputs then
 * steer the answers: the fixture's clock, which decides what "today" is, and the store's listView,
 * whose filters, sort and show-all switch are read by the queries. The last test follows the
 * listView alone, including which change signals it sends.
 */
#include "builders.h"
#include "model/wiredate.h"
#include "storefixture.h"
#include "testenvironment.h"

#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The due date is stored as day text without a time or zone, so whether it has come depends on the
// zone in which "today" is worked out.
WireItem dueOn(const QString &id, QDate day, ItemStatus status = ItemStatus::Open)
{
    WireItem item = makeWireItem(id);
    item.due = WireDate::formatDay(day);
    item.status = status;
    return item;
}


// The text must be a valid instant, as the result is dereferenced unchecked. An offset other than
// Z is accepted too; the last row of dayBoundaries uses one.
QDateTime utc(const QString &text)
{
    return *WireDate::instant(text);
}

} // namespace

class TestStoreQueries : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    // Hands over the document together with its bytes, as adopt expects both.
    Store &storeWith(const WireDocumentBuilder &list)
    {
        Store &store = m_fixture.makeStore();
        StoreTestAccess::adopt(store, {list.document(), list.bytes(), 1});
        return store;
    }

private Q_SLOTS:
    void init() { QVERIFY(m_fixture.start()); }
    void cleanup() { m_fixture.stop(); }

    // The store's "today" is the day of the clock's now in the device's zone
    // (New York here), across the night clocks go forward on 8 March 2026.
    void dayBoundaries_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QStringList>("today");
        QTest::addColumn<int>("due");
        QTest::addColumn<int>("overdue");

        // Each list has the open items first and the done one last, although done-7 is due as
        // early as open-7. The done item is listed but not counted: on the 8th, open-7 and open-8
        // make two due, and open-7 alone is overdue.
        const QStringList seventh {u"open-7"_s, u"done-7"_s};
        const QStringList eighth {u"open-7"_s, u"open-8"_s, u"done-7"_s};
        const QStringList ninth {u"open-7"_s, u"open-8"_s, u"open-9"_s, u"done-7"_s};
        // New York is five hours behind UTC in winter, so this is 21:00 on the 7th.
        QTest::newRow("evening, UTC already on the 8th")
            << utc(u"2026-03-08T02:00:00Z"_s) << seventh << 1 << 0;
        QTest::newRow("last second of the 7th") << utc(u"2026-03-08T04:59:59Z"_s) << seventh << 1 << 0;
        QTest::newRow("midnight starting the 8th") << utc(u"2026-03-08T05:00:00Z"_s) << eighth << 2 << 1;
        // 07:00 UTC is the moment 02:00 becomes 03:00 in New York. From here on the offset is four
        // hours.
        QTest::newRow("just after the clocks went forward")
            << utc(u"2026-03-08T07:00:00Z"_s) << eighth << 2 << 1;
        // 23:59:59 on the 8th at the new offset. That day runs from 05:00 UTC to 04:00 UTC, 23
        // hours, so adding 24 hours to its start would miss the next midnight.
        QTest::newRow("last second of the short day") << utc(u"2026-03-09T03:59:59Z"_s) << eighth << 2 << 1;
        QTest::newRow("midnight starting the 9th, summer time")
            << utc(u"2026-03-09T04:00:00Z"_s) << ninth << 3 << 2;
        // 06:30 at +02:00 is 04:30 UTC, which is 00:30 on the 9th in New York.
        QTest::newRow("given in another offset") << utc(u"2026-03-09T06:30:00+02:00"_s) << ninth << 3 << 2;
    }

    void dayBoundaries()
    {
        QFETCH(QDateTime, now);
        QFETCH(QStringList, today);
        QFETCH(int, due);
        QFETCH(int, overdue);

        // The undated item is expected in none of the lists and counts.
        Store &store = storeWith(WireDocumentBuilder()
                                     .item(dueOn(u"open-7"_s, QDate(2026, 3, 7)))
                                     .item(dueOn(u"open-8"_s, QDate(2026, 3, 8)))
                                     .item(makeWireItem(u"undated"_s))
                                     .item(dueOn(u"open-9"_s, QDate(2026, 3, 9)))
                                     .item(dueOn(u"done-7"_s, QDate(2026, 3, 7), ItemStatus::Done)));
        m_fixture.clock.set(now);
        QCOMPARE(ids(store.todayItems()), today);
        QCOMPARE(store.dueCount(), due);
        QCOMPARE(store.overdueCount(), overdue);
        // With show-all off, the visible items are the same as today's.
        store.listView().setShowAll(false);
        QCOMPARE(ids(store.visibleItems()), today);

        // A caller's own instant counts the same way.
        m_fixture.clock.set(now.addYears(1));
        QCOMPARE(ids(store.todayItems(now)), today);
        QCOMPARE(store.dueCount(now), due);
        QCOMPARE(store.overdueCount(now), overdue);
        QCOMPARE(ids(store.visibleItems(now)), today);
    }

    void queriesReadTheScreensChoices()
    {
        WireItem waiting = makeWireItem(u"w"_s, u"Item 2"_s);
        waiting.section = Section::Waiting;
        // "Ann" appears in no title, so the search further down can match through the source
        // alone.
        waiting.source = u"Ann"_s;
        Store &store = storeWith(WireDocumentBuilder()
                                     .item(makeWireItem(u"a"_s, u"Item 10"_s))
                                     .item(waiting)
                                     .item(makeWireItem(u"b"_s, u"item 1"_s)));
        QVERIFY(store.listView().isGrouped());
        QCOMPARE(ids(store.visibleItems()), (QStringList {u"a"_s, u"w"_s, u"b"_s}));

        store.listView().setSortField(SortField::Title);
        // Case is ignored and numbers go by value: "item 1", "Item 2", "Item 10". Comparing
        // character by character would put "Item 10" before "Item 2".
        QCOMPARE(ids(store.visibleItems()), (QStringList {u"b"_s, u"w"_s, u"a"_s}));
        store.listView().setSortAscending(false);
        QCOMPARE(ids(store.visibleItems()), (QStringList {u"a"_s, u"w"_s, u"b"_s}));
        // Sorting counts as a customised view but not as a filter.
        QVERIFY(!store.listView().isFiltered());
        QVERIFY(store.listView().isViewCustomised());

        store.listView().setSectionFilter(Section::Waiting);
        QCOMPARE(ids(store.visibleItems()), QStringList {u"w"_s});
        // The counts leave the section filter out, so Action still shows 2 while the list is
        // narrowed to Waiting. The search does apply to them, and a section without matches is
        // then missing from the hash instead of being 0.
        QCOMPARE(store.sectionCounts(), (QHash<Section, int> {{Section::Action, 2}, {Section::Waiting, 1}}));
        store.listView().setSearch(u"ann"_s);
        QCOMPARE(store.sectionCounts(), (QHash<Section, int> {{Section::Waiting, 1}}));
        QVERIFY(store.listView().isFiltered());

        QCOMPARE(store.item(u"w"_s)->title, u"Item 2"_s);
        QCOMPARE(store.item(u"missing"_s), std::nullopt);
        QCOMPARE(store.item(std::nullopt), std::nullopt);
    }

    void clearFiltersKeepsTheViewAndSort()
    {
        Store &store = m_fixture.makeStore();
        store.listView().setShowAll(false);
        store.listView().setSortField(SortField::Who);
        store.listView().setSortAscending(false);
        store.listView().setSectionFilter(Section::Note);
        store.listView().setChannelFilter(Channel::Email);
        store.listView().setPriorityFilter(Priority::High);
        store.listView().setFlaggedFilter(true);
        store.listView().setSearch(u"ann"_s);
        QVERIFY(store.listView().isFiltered());

        // Created after the fields were set, so the spies count what clearing does and not the
        // setup.
        QSignalSpy section(&store.listView(), &ListViewState::sectionFilterChanged);
        QSignalSpy channel(&store.listView(), &ListViewState::channelFilterChanged);
        QSignalSpy priority(&store.listView(), &ListViewState::priorityFilterChanged);
        QSignalSpy flagged(&store.listView(), &ListViewState::flaggedFilterChanged);
        QSignalSpy search(&store.listView(), &ListViewState::searchChanged);
        QSignalSpy showAll(&store.listView(), &ListViewState::showAllChanged);
        QSignalSpy sortField(&store.listView(), &ListViewState::sortFieldChanged);
        QSignalSpy sortAscending(&store.listView(), &ListViewState::sortAscendingChanged);

        store.listView().clearFilters();
        QVERIFY(!store.listView().isFiltered());
        // Still customised, because show-all is off and the sort was changed; clearing leaves both
        // alone.
        QVERIFY(store.listView().isViewCustomised());
        QVERIFY(!store.listView().isGrouped());
        QCOMPARE(store.listView().sectionFilter(), std::nullopt);
        QCOMPARE(store.listView().channelFilter(), std::nullopt);
        QCOMPARE(store.listView().priorityFilter(), std::nullopt);
        QVERIFY(!store.listView().flaggedFilter());
        QVERIFY(store.listView().search().isEmpty());
        QVERIFY(!store.listView().showAll());
        QCOMPARE(store.listView().sortField(), SortField::Who);
        QVERIFY(!store.listView().sortAscending());
        for (const QSignalSpy *spy : {&section, &channel, &priority, &flagged, &search})
            QCOMPARE(spy->count(), 1);
        for (const QSignalSpy *spy : {&showAll, &sortField, &sortAscending})
            QCOMPARE(spy->count(), 0);

        // Fields already clear stay silent.
        store.listView().setSectionFilter(Section::Action);
        store.listView().clearFilters();
        // One signal from the first clear, one from setting the filter again and one from the
        // second clear. The other four fields were already empty and stay at one.
        QCOMPARE(section.count(), 3);
        for (const QSignalSpy *spy : {&channel, &priority, &flagged, &search})
            QCOMPARE(spy->count(), 1);

        // With the filters gone, grouping comes back once show-all is on and the sort is by due
        // date, ascending.
        store.listView().setShowAll(true);
        store.listView().setSortField(SortField::Due);
        store.listView().setSortAscending(true);
        QVERIFY(store.listView().isGrouped());
    }
};

ORVELLA_TEST_MAIN(TestStoreQueries)
#include "tst_storequeries.moc"

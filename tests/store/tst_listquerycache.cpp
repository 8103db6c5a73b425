#include "store/listqueries.h"
#include "store/listquerycache.h"
#include "testenvironment.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTimeZone>

#include <functional>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

QDate dayInMarch(int day)
{
    return QDate(2026, 3, day);
}

// A list with every kind of tie the orders know: few due days, few creation
// and completion times, repeated titles and people, done items, every
// section, channel and priority, text beyond ASCII.
Document generatedList(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    const QStringList words {u"review"_s, u"Revise"_s, u"plan"_s,  u"Plant"_s, u"call"_s,
                             u"Ärger"_s,  u"item 2"_s, u"item 10"_s, u"bank"_s,  u"ban"_s};
    const QStringList people {u"Anna"_s, u"anna"_s, u"Bob"_s, u"Émile"_s, u"bob"_s};
    constexpr auto sections = allCases<Section>();
    constexpr auto channels = allCases<Channel>();
    constexpr auto priorities = allCases<Priority>();
    Document document;
    for (int i = 0; i < count; ++i) {
        const QString title = words.at(random.bounded(words.size())) + u' ' + words.at(random.bounded(words.size()));
        const bool done = random.bounded(3) == 0;
        Item item(u"id-%1"_s.arg(i), title, priorities[random.bounded(int(priorities.size()))], {},
                  sections[random.bounded(int(sections.size()))], channels[random.bounded(int(channels.size()))],
                  done ? ItemStatus::Done : ItemStatus::Open, Origin::User,
                  QDateTime(dayInMarch(1 + random.bounded(4)), QTime(9, 0), QTimeZone::utc()));
        if (random.bounded(4) != 0)
            item.due = dayInMarch(5 + random.bounded(10));
        if (random.bounded(2) == 0)
            item.source = people.at(random.bounded(people.size()));
        if (random.bounded(3) == 0)
            item.note = u"Note on "_s + words.at(random.bounded(words.size()));
        if (done && random.bounded(2) == 0)
            item.completedAt = QDateTime(dayInMarch(1 + random.bounded(3)), QTime(9, 0), QTimeZone::utc());
        item.flagged = random.bounded(5) == 0;
        document.items.append(item);
    }
    return document;
}

ListView searchingFor(const QString &search, ListView view = {})
{
    view.search = search;
    return view;
}

} // namespace

class TestListQueryCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Whatever it keeps, the cache answers what the queries answer afresh:
    // across a search typed, narrowed and taken back, every filter and sort,
    // and the list changing in place or replaced by an equal copy.
    void answersAsTheQueriesDo()
    {
        Document document = generatedList(400, 7);
        ListQueryCache cache;
        int step = 0;
        const auto check = [&](const ListView &view, QDate today) {
            ++step;
            NameSortKeys names;
            const QList<qsizetype> expected = ListQueries::visiblePlaces(document, view, today, names);
            QCOMPARE(cache.visiblePlaces(document, view, today), expected);
            QCOMPARE(cache.sectionCounts(document, view, today), ListQueries::sectionCounts(document, view, today));
            QCOMPARE(cache.dueCount(document.items, today), ListQueries::dueCount(document.items, today));
            QCOMPARE(cache.overdueCount(document.items, today), ListQueries::overdueCount(document.items, today));
        };
        const auto everyView = [&](QDate today) {
            QList<ListView> views;
            for (const QString &search : {u""_s, u"r"_s, u"re"_s, u"rev"_s, u"revi"_s, u"re"_s, u" RE "_s,
                                          u"e"_s, u"ä"_s, u"Ä"_s, u"an"_s, u"ban"_s, u"bank"_s, u"ban"_s, u""_s})
                views.append(searchingFor(search));
            views.append(ListView {.section = Section::Action});
            views.append(searchingFor(u"an"_s, {.section = Section::Action}));
            views.append(searchingFor(u"ann"_s, {.section = Section::Action}));
            views.append(ListView {.showAll = false});
            views.append(searchingFor(u"p"_s, {.showAll = false}));
            views.append(ListView {.channel = allCases<Channel>()[1], .flagged = true});
            views.append(ListView {.priority = Priority::High});
            for (const SortField field : allSortFields) {
                for (const bool ascending : {true, false}) {
                    views.append(ListView {.sortField = field, .sortAscending = ascending});
                    views.append(searchingFor(u"i"_s, {.sortField = field, .sortAscending = ascending}));
                    views.append(searchingFor(u"it"_s, {.sortField = field, .sortAscending = ascending}));
                }
            }
            for (const ListView &view : views)
                check(view, today);
        };

        everyView(dayInMarch(10));
        // A day later the today view and the counts move on.
        everyView(dayInMarch(11));

        // Changed in place, as the store ticks an item and renames another:
        // what was kept for each of these views is mended, one item or a few
        // at a time, or worked out again when too many changed at once.
        const QList<ListView> kept {searchingFor(u"re"_s), ListView {}, ListView {.section = Section::Action},
                                    ListView {.sortField = SortField::Priority, .sortAscending = false}};
        for (int i = 0; i < 40; ++i) {
            const int changing = i % 13 == 12 ? 40 : 1 + i % 3;
            for (int k = 0; k < changing; ++k) {
                Item &item = document.items[(i * 7 + k * 31) % document.items.size()];
                item.status = item.isDone() ? ItemStatus::Open : ItemStatus::Done;
                if ((i + k) % 5 == 0)
                    item.title = u"zz renamed"_s;
                if ((i + k) % 4 == 0)
                    item.due = item.due ? std::optional<QDate>() : dayInMarch(9);
                if ((i + k) % 6 == 0)
                    item.section = allCases<Section>()[size_t(i + k) % allCases<Section>().size()];
            }
            for (const ListView &view : kept)
                check(view, dayInMarch(10));
        }
        // Hide-done is a setting of the list, not of the view.
        document.settings.hideDone = true;
        everyView(dayInMarch(10));
        document.settings.hideDone = false;
        // An item added and one removed.
        document.items.append(document.items[3]);
        check(ListView {}, dayInMarch(10));
        document.items.removeAt(5);
        everyView(dayInMarch(10));
        // Replaced by a list of equal items that shares none of them.
        ItemList copy(document.items.toList());
        document.items = copy;
        everyView(dayInMarch(10));
        QVERIFY(step > 200);
    }

    // The id index answers as the search through the list does, across
    // changes that keep ids in place, that rename, and duplicate ids.
    void findsItemsById()
    {
        Document document = generatedList(200, 11);
        document.items.append(document.items[10]);
        document.items[document.items.size() - 1].title = u"Second with this id"_s;
        ListQueryCache cache;
        const auto check = [&] {
            for (const qsizetype place : {qsizetype(0), qsizetype(10), qsizetype(199), document.items.size() - 1}) {
                const QString id = document.items.at(place).id();
                const std::optional<qsizetype> found = cache.placeOf(document.items, id);
                QVERIFY(found);
                QCOMPARE(document.items.at(*found), ListQueries::item(document.items, id).value());
            }
            QVERIFY(!cache.placeOf(document.items, u"id-none"_s));
        };
        check();
        QCOMPARE(cache.placeOf(document.items, document.items.at(10).id()), std::optional<qsizetype>(10));

        document.items[20].title = u"Edited"_s;
        check();
        // A local id replaced by the service's: the old id is gone.
        const QString local = document.items.at(30).id();
        document.items[30] = Item(u"server-30"_s, u"Renamed"_s, Priority::High, {}, Section::Action,
                                  allCases<Channel>()[0], ItemStatus::Open, Origin::User, QDateTime());
        check();
        QVERIFY(!cache.placeOf(document.items, local));
        QCOMPARE(cache.placeOf(document.items, u"server-30"_s), std::optional<qsizetype>(30));
        document.items.removeAt(0);
        check();
        QCOMPARE(cache.placeOf(document.items, u"server-30"_s), std::optional<qsizetype>(29));
        document.items.clear();
        QVERIFY(!cache.placeOf(document.items, u"server-30"_s));
    }

    // A keystroke costs what it changes: a letter added looks only among the
    // items the shorter search found, a letter taken back is answered from
    // what was kept, and the items are sorted once per sort and state of
    // the list.
    void workFollowsTheChange()
    {
        Document document = generatedList(1000, 3);
        const qsizetype all = document.items.size();
        ListQueryCache cache;
        const auto work = [&](const ListView &view) {
            cache.visiblePlaces(document, view, dayInMarch(10));
            return std::pair(cache.lastWork().sorted, cache.lastWork().examined);
        };
        QCOMPARE(work(ListView {}), std::pair(all, all));
        // The section chips read the same answer.
        cache.sectionCounts(document, ListView {}, dayInMarch(10));
        QCOMPARE(cache.lastWork().examined, 0);
        // The first letter sorts the flat order once; the next ones look only at what the last found.
        QCOMPARE(work(searchingFor(u"r"_s)), std::pair(all, all));
        const qsizetype withR = cache.visiblePlaces(document, searchingFor(u"r"_s), dayInMarch(10)).size();
        QVERIFY(withR < all);
        QCOMPARE(work(searchingFor(u"re"_s)), std::pair(qsizetype(0), withR));
        const qsizetype withRe = cache.visiblePlaces(document, searchingFor(u"re"_s), dayInMarch(10)).size();
        QCOMPARE(work(searchingFor(u"rev"_s)), std::pair(qsizetype(0), withRe));
        // Taken back, letter by letter, and typed again.
        QCOMPARE(work(searchingFor(u"re"_s)), std::pair(qsizetype(0), qsizetype(0)));
        QCOMPARE(work(searchingFor(u"r"_s)), std::pair(qsizetype(0), qsizetype(0)));
        QCOMPARE(work(ListView {}), std::pair(qsizetype(0), qsizetype(0)));
        QCOMPARE(work(searchingFor(u"r"_s)), std::pair(qsizetype(0), qsizetype(0)));
        // A search that is not an extension of a kept one reads the kept order.
        QCOMPARE(work(searchingFor(u"pl"_s)), std::pair(qsizetype(0), all));

        // A tick changes one item of the list: the kept answer is mended
        // around it, nothing sorted or looked through again.
        work(ListView {});
        Item &ticked = document.items[5];
        ticked.status = ticked.isDone() ? ItemStatus::Open : ItemStatus::Done;
        QCOMPARE(work(ListView {}), std::pair(qsizetype(0), qsizetype(0)));
        // A list replaced by one that shares none of its items is sorted again, once.
        document.items = ItemList(document.items.toList());
        QCOMPARE(work(ListView {}), std::pair(all, all));
        QCOMPARE(work(ListView {}), std::pair(qsizetype(0), qsizetype(0)));
    }
};

ORVELLA_TEST_MAIN(TestListQueryCache)
#include "tst_listquerycache.moc"

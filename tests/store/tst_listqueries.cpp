/*
 * Checks how the list queries choose, order and count items, on small hand-made lists with fixed
 * dates. A test describes its items as ItemSpec values, build() and documentOf() turn them into a
 * Document, and the ids that ListQueries returns are compared with a written-out order. Slots
 * ending in _data supply the rows for the slot of the same name. "Today" is passed in as a date,
 * so no result hangs on the clock. Where both forms of the visible list are asked for, as items
 * and as bare ids, they must agree on the same expected order.
 */
#include "builders.h"
#include "store/listqueries.h"
#include "testenvironment.h"

#include <QTest>
#include <QTimeZone>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// All dates share one month, so expected orders can be read from the day numbers alone. The day
// must be 1 to 31, as QDate turns invalid otherwise.
QDate march(int day)
{
    return QDate(2026, 3, day);
}

// UTC keeps the instants the same whatever time zone the machine is set to.
QDateTime at(int day, int hour = 9)
{
    return QDateTime(march(day), QTime(hour, 0), QTimeZone::utc());
}

// An open, medium-priority item of the "self" channel in "action", created on 1 March.
struct ItemSpec
{
    // Has no default, so give it in each spec. Nothing here checks that ids are unique, and
    // lookupById() relies on that to build a list with a repeated one.
    QString id;
    // Left empty, it becomes "Item " plus the id: id "w1" gives "Item w1", which the "item w"
    // search in sectionCounts_data() counts on. An item with an empty title can't be made this
    // way.
    QString title = {};
    std::optional<QDate> due = {};
    Priority priority = Priority::Medium;
    bool done = false;
    std::optional<QString> source = {};
    std::optional<QString> note = {};
    // The same instant for items that don't set it, so a sort by creation time leaves them tied
    // and their list order shows.
    QDateTime createdAt = at(1);
    // Not derived from done: a done item without it stands for one whose completion time is
    // unknown, as "done-unknown" in groupedOrder().
    std::optional<QDateTime> completedAt = {};
    Section section = Section::Action;
    Channel channel = Channel::Self;
    bool flagged = false;
};

// Identity, title, priority, section, channel, status and creation time go through the
// constructor; the remaining fields are plain members set afterwards. A field added to ItemSpec
// has no effect until it is passed on here.
Item build(const ItemSpec &spec)
{
    Item item(spec.id, spec.title.isEmpty() ? u"Item "_s + spec.id : spec.title, spec.priority, {},
              spec.section, spec.channel, spec.done ? ItemStatus::Done : ItemStatus::Open, Origin::User,
              spec.createdAt);
    item.due = spec.due;
    item.source = spec.source;
    item.note = spec.note;
    item.completedAt = spec.completedAt;
    item.flagged = spec.flagged;
    return item;
}

// Keeps the order of the specs, which is the list order that ties fall back to. hideDone goes into
// the document's settings because the queries read it from there and not from the view.
Document documentOf(const QList<ItemSpec> &specs, bool hideDone = false)
{
    Document document;
    for (const ItemSpec &spec : specs)
        document.items.append(build(spec));
    document.settings.hideDone = hideDone;
    return document;
}


// "action=2 waiting=1", sections in their declared order, missing ones left out.
QString countsText(const QHash<Section, int> &counts)
{
    // QHash has no fixed iteration order, so the sections are walked in declared order to get a
    // text that can be compared.
    QStringList parts;
    for (const Section section : allCases<Section>()) {
        // Tests for the key, not for a count above zero: an entry of 0 would be printed as
        // "note=0" and fail the comparison, so the tests also pin that empty sections have no
        // entry.
        if (counts.contains(section))
            parts.append(rawValue(section) + u'=' + QString::number(counts.value(section)));
    }
    return parts.join(u' ');
}

// Six items that tie in every way the flat orders can tie. In list order:
// a "Item 10", due 12 Mar, medium, who "bob", added 1 Mar
// b "apple", due 10 Mar, low, no who, added 3 Mar
// c "Item 2", no due day, high, who "Anna", added 2 Mar
// d "Banana", due 10 Mar, high, who "alice", added 5 Mar
// e "banana", due 10 Mar, low, who "Bob", added 2 Mar
// f "Aardvark", done, due 9 Mar, high, no who, added 1 Mar
Document sixItems()
{
    // Designated initialisers must follow the order in which ItemSpec declares its fields.
    // Changing a value here shifts the expected orders in flatOrder_data() and
    // keptNameKeysFollowTheList() as well.
    return documentOf({
        {.id = u"a"_s, .title = u"Item 10"_s, .due = march(12), .source = u"bob"_s, .createdAt = at(1)},
        {.id = u"b"_s, .title = u"apple"_s, .due = march(10), .priority = Priority::Low, .createdAt = at(3)},
        {.id = u"c"_s,
         .title = u"Item 2"_s,
         .priority = Priority::High,
         .source = u"Anna"_s,
         .createdAt = at(2)},
        {.id = u"d"_s,
         .title = u"Banana"_s,
         .due = march(10),
         .priority = Priority::High,
         .source = u"alice"_s,
         .createdAt = at(5)},
        {.id = u"e"_s,
         .title = u"banana"_s,
         .due = march(10),
         .priority = Priority::Low,
         .source = u"Bob"_s,
         .createdAt = at(2)},
        {.id = u"f"_s,
         .title = u"Aardvark"_s,
         .due = march(9),
         .priority = Priority::High,
         .done = true,
         .createdAt = at(1)},
    });
}

} // namespace

// Qt Test calls the private slots, once per row where there is a matching _data slot. The class
// holds no state, so a slot can be run alone or in another order.
class TestListQueries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Id and label are joined into one text per field, so a single comparison pins the order, the
    // ids and the labels together.
    void sortFieldsInMenuOrder()
    {
        QStringList seen;
        for (const SortField field : allSortFields)
            seen.append(sortFieldId(field) + u'/' + sortFieldLabel(field));
        QCOMPARE(seen,
                 (QStringList {u"due/Date"_s, u"priority/Priority"_s, u"title/Name"_s, u"who/Who"_s,
                               u"added/Added"_s}));
    }

    void dueSets()
    {
        // Seen from 10 March.
        const Document document = documentOf({
            {.id = u"open-today"_s, .due = march(10)},
            {.id = u"open-yesterday"_s, .due = march(9)},
            {.id = u"done-yesterday"_s, .due = march(9), .done = true},
            {.id = u"undated"_s},
            {.id = u"open-tomorrow"_s, .due = march(11)},
            {.id = u"done-today"_s, .due = march(10), .done = true},
        });
        // Due by today, done or not, in list order with no sorting: the 9th and the 10th are in,
        // the 11th and the undated item are out.
        QCOMPARE(ids(ListQueries::todayItems(document.items, march(10))),
                 (QStringList {u"open-today"_s, u"open-yesterday"_s, u"done-yesterday"_s, u"done-today"_s}));
        // Counts open items only: open-today and open-yesterday make 2, while the two done ones
        // that todayItems() returned are left out.
        QCOMPARE(ListQueries::dueCount(document.items, march(10)), 2);
        // Overdue means strictly before today, so open-today drops out and only open-yesterday is
        // left.
        QCOMPARE(ListQueries::overdueCount(document.items, march(10)), 1);
        QCOMPARE(ListQueries::dueCount({}, march(10)), 0);
    }

    void flatOrder_data()
    {
        // flatOrder() fetches the columns by these names and types, and a row must stream its
        // values in this same order.
        QTest::addColumn<SortField>("field");
        QTest::addColumn<bool>("ascending");
        QTest::addColumn<QStringList>("expected");

        // The expected order is written as ids parted by single spaces, so an id used here can't
        // contain a space.
        const auto row = [](const char *name, SortField field, bool ascending, QString order) {
            QTest::newRow(name) << field << ascending << order.split(u' ');
        };
        // Same day: high priority first; same day and priority: list order.
        // Undated items are the far future.
        row("due ascending", SortField::Due, true, u"d b e a c f"_s);
        // Descending turns the priority within a day too: on the 10th the low b and e now come
        // before the high d. Two things don't turn: b and e, equal in both, stay in list order,
        // and the done f stays last.
        row("due descending", SortField::Due, false, u"c a b e d f"_s);
        row("priority ascending", SortField::Priority, true, u"d c a b e f"_s);
        // Within one priority the due day decides, in the same direction as the sort. Ascending
        // puts d (the 10th) before the undated c; descending puts c before d.
        row("priority descending", SortField::Priority, false, u"b e a c d f"_s);
        // Case-insensitive, digits by value: "Item 2" before "Item 10".
        row("title ascending", SortField::Title, true, u"b d e c a f"_s);
        // "Banana" and "banana" are equal here, so d stays before e in both directions instead of
        // being mirrored.
        row("title descending", SortField::Title, false, u"a c d e b f"_s);
        // No who sorts as empty text, first.
        row("who ascending", SortField::Who, true, u"b d c a e f"_s);
        // The item without a who, b, moves to the end of the open items. The done f has none
        // either but is placed after them for being done.
        row("who descending", SortField::Who, false, u"a e c d b f"_s);
        row("added ascending", SortField::Added, true, u"a c e b d f"_s);
        // c and e were both added on the 2nd and keep their list order, c before e, in both
        // directions.
        row("added descending", SortField::Added, false, u"d b c e a f"_s);
    }

    void flatOrder()
    {
        QFETCH(SortField, field);
        QFETCH(bool, ascending);
        QFETCH(QStringList, expected);

        // A filter that keeps every item makes the list flat in every mode.
        const ListView view {.channel = Channel::Self, .sortField = field, .sortAscending = ascending};
        // This check is needed because the order alone can't tell the modes apart in the "due
        // ascending" row: by the rules groupedOrder() expects, these six items would also come out
        // as d b e a c f.
        QVERIFY(!ListQueries::isGrouped(view));
        QCOMPARE(ids(ListQueries::visibleItems(sixItems(), view, march(14))), expected);
        // The ids alone come in the same order, by the same sort.
        NameSortKeys names;
        QCOMPARE(ListQueries::visibleIds(sixItems(), view, march(14), names), expected);
    }

    // The store keeps the names' keys and places from one sort to the next: a
    // renamed item, a new one and the other name field must not be sorted by
    // what was kept for the old list.
    void keptNameKeysFollowTheList()
    {
        // One object is passed to several sorts on purpose, so that what the first leaves in it is
        // there when the list or the sort field changes.
        NameSortKeys names;
        const ListView byTitle {.channel = Channel::Self, .sortField = SortField::Title};
        Document document = sixItems();
        QCOMPARE(ids(ListQueries::visibleItems(document, byTitle, march(14), names)),
                 u"b d e c a f"_s.split(u' '));

        // The id and the place stay the same and only the title changes, so a key kept by either
        // alone would still sort b as "apple", first instead of near the end.
        document.items[1].title = u"zebra"_s;
        document.items.append(build({.id = u"g"_s, .title = u"item 3"_s, .source = u"Anna"_s}));
        // "item 3" falls between "Item 2" and "Item 10", so g goes between c and a although it was
        // appended last. "zebra" sends b behind a, and the done f still closes the list.
        const QStringList expected = u"d e c g a b f"_s.split(u' ');
        QCOMPARE(ids(ListQueries::visibleItems(document, byTitle, march(14), names)), expected);
        // The same sort without kept keys. If only the line above fails, the kept keys are stale;
        // if both fail, the order itself has changed.
        QCOMPARE(ids(ListQueries::visibleItems(document, byTitle, march(14))), expected);

        // Switches the name field while the keys from the title sorts are still held. By who,
        // descending: bob and Bob (a, e), the two Annas (c, g), alice (d), none (b), then the done
        // f.
        const ListView byWho {.channel = Channel::Self, .sortField = SortField::Who, .sortAscending = false};
        QCOMPARE(ids(ListQueries::visibleItems(document, byWho, march(14), names)),
                 ids(ListQueries::visibleItems(document, byWho, march(14))));
        QCOMPARE(ids(ListQueries::visibleItems(document, byWho, march(14), names)),
                 u"a e c g d b f"_s.split(u' '));
    }

    void groupedOrder()
    {
        // Listed out of order so that the list order can't pass for the sorted one. Done-5th has
        // the earliest due day of all, the 1st, to show that a due day doesn't lift a done item
        // above the open ones.
        const Document document = documentOf({
            {.id = u"due10-medium-1st"_s, .due = march(10), .createdAt = at(1)},
            {.id = u"done-5th"_s, .due = march(1), .done = true, .completedAt = at(5)},
            {.id = u"undated-high"_s, .priority = Priority::High},
            {.id = u"due10-medium-3rd"_s, .due = march(10), .createdAt = at(3)},
            {.id = u"done-unknown"_s, .done = true},
            {.id = u"due10-medium-2nd"_s, .due = march(10), .createdAt = at(2)},
            {.id = u"due10-high"_s, .due = march(10), .priority = Priority::High},
            {.id = u"done-8th"_s, .done = true, .completedAt = at(8)},
            {.id = u"undated-low"_s, .priority = Priority::Low, .createdAt = at(4)},
            {.id = u"done-unknown-too"_s, .done = true},
            {.id = u"due9-low"_s, .due = march(9), .priority = Priority::Low},
            {.id = u"due10-medium-3rd-too"_s, .due = march(10), .createdAt = at(3)},
        });
        const ListView view;
        QVERIFY(ListQueries::isGrouped(view));
        // Open items go by day, then priority, then newest added, with undated ones after the
        // dated. Undated-high precedes undated-low though it was added earlier, as priority is
        // compared first. Done items follow, latest completion first, those with no known time
        // last. Full ties, such as the two "3rd" items, keep list order.
        const QStringList expected {
            u"due9-low"_s,         u"due10-high"_s,       u"due10-medium-3rd"_s, u"due10-medium-3rd-too"_s,
            u"due10-medium-2nd"_s, u"due10-medium-1st"_s, u"undated-high"_s,     u"undated-low"_s,
            u"done-8th"_s,         u"done-5th"_s,         u"done-unknown"_s,     u"done-unknown-too"_s};
        QCOMPARE(ids(ListQueries::visibleItems(document, view, march(14))), expected);
        NameSortKeys names;
        QCOMPARE(ListQueries::visibleIds(document, view, march(14), names), expected);
    }

    void pipeline_data()
    {
        QTest::addColumn<ListView>("view");
        QTest::addColumn<bool>("hideDone");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("whole list") << ListView {} << false << QStringList {u"a"_s, u"b"_s, u"c"_s, u"d"_s};
        QTest::newRow("hide done") << ListView {} << true << QStringList {u"a"_s, u"b"_s, u"c"_s};
        // Today is 10 March: the today view keeps done items due by then.
        QTest::newRow("today view") << ListView {.showAll = false} << false << QStringList {u"a"_s, u"d"_s};
        // The today view alone leaves a and d; d is done, so the document's setting takes it away
        // as well.
        QTest::newRow("today view, hide done") << ListView {.showAll = false} << true << QStringList {u"a"_s};
        QTest::newRow("section") << ListView {.section = Section::Waiting} << false
                                 << QStringList {u"b"_s, u"d"_s};
        QTest::newRow("channel") << ListView {.channel = Channel::Email} << false << QStringList {u"c"_s};
        QTest::newRow("priority") << ListView {.priority = Priority::High} << false
                                  << QStringList {u"b"_s, u"c"_s};
        QTest::newRow("flagged") << ListView {.flagged = true} << false << QStringList {u"a"_s, u"c"_s};
        // Filters narrow each other: high priority alone gives b and c, flagged alone a and c, and
        // the e-mail channel only c.
        QTest::newRow("filters together")
            << ListView {.channel = Channel::Email, .priority = Priority::High, .flagged = true} << false
            << QStringList {u"c"_s};
        // c is the one e-mail item and is due on the 11th, a day after today, so the two
        // conditions leave nothing.
        QTest::newRow("nothing left")
            << ListView {.showAll = false, .channel = Channel::Email} << false << QStringList {};
    }

    void pipeline()
    {
        // QFETCH declares a local copy, so setting the sort field below doesn't touch the row's
        // data.
        QFETCH(ListView, view);
        QFETCH(bool, hideDone);
        QFETCH(QStringList, expected);

        const Document document = documentOf(
            {
                {.id = u"a"_s, .due = march(10), .flagged = true},
                {.id = u"b"_s, .priority = Priority::High, .section = Section::Waiting},
                {.id = u"c"_s,
                 .due = march(11),
                 .priority = Priority::High,
                 .channel = Channel::Email,
                 .flagged = true},
                {.id = u"d"_s, .due = march(9), .done = true, .section = Section::Waiting},
            },
            hideDone);
        // Sorted by when it was added, so that the list order shows.
        view.sortField = SortField::Added;
        // All four items share one creation time, so they come in list order; d, the done one, is
        // also last in the list.
        QCOMPARE(ids(ListQueries::visibleItems(document, view, march(10))), expected);
        NameSortKeys names;
        QCOMPARE(ListQueries::visibleIds(document, view, march(10), names), expected);
    }

    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<QStringList>("expected");

        const QStringList everything {u"title"_s, u"who"_s, u"note"_s, u"link"_s, u"lines"_s, u"accent"_s};
        QTest::newRow("empty") << QString() << false << everything;
        QTest::newRow("spaces and tabs") << u"  \t \t"_s << false << everything;
        // No-break, em and ideographic spaces are trimmed like plain ones, which leaves an empty
        // search and so no filter.
        QTest::newRow("other horizontal spaces") << u"\u00a0\u2003\u3000"_s << false << everything;
        // "ann" is found in the title "Call Ann", the source "Anna" and the note's "annual".
        QTest::newRow("title, source and note")
            << u"ann"_s << true << QStringList {u"title"_s, u"who"_s, u"note"_s};
        QTest::newRow("any case") << u"ANN"_s << true << QStringList {u"title"_s, u"who"_s, u"note"_s};
        QTest::newRow("trimmed") << u" \tAnn\u00a0 "_s << true
                                 << QStringList {u"title"_s, u"who"_s, u"note"_s};
        QTest::newRow("inner space kept") << u"call ann"_s << true << QStringList {u"title"_s};
        // A line break is text, not space to trim.
        QTest::newRow("line break") << u"\n"_s << true << QStringList {u"lines"_s};
        // Trimming takes the space and the tab off the ends and stops at the line break, so "\n"
        // is searched for and found in the note "milk\neggs".
        QTest::newRow("line break among spaces") << u" \n\t"_s << true << QStringList {u"lines"_s};
        QTest::newRow("links not searched") << u"example"_s << true << QStringList {};
        // Lower-case "école" has to match "ÉCOLE", so case is ignored for accented letters too.
        QTest::newRow("beyond ASCII") << u"école"_s << true << QStringList {u"accent"_s};
    }

    void search()
    {
        QFETCH(QString, search);
        QFETCH(bool, filtered);
        QFETCH(QStringList, expected);

        Document document = documentOf({
            {.id = u"title"_s, .title = u"Call Ann"_s},
            {.id = u"who"_s, .title = u"Lunch"_s, .source = u"Anna"_s},
            {.id = u"note"_s, .title = u"Review"_s, .note = u"Prepare the annual review"_s},
            {.id = u"link"_s, .title = u"Read docs"_s},
            {.id = u"lines"_s, .title = u"Shopping"_s, .note = u"milk\neggs"_s},
            {.id = u"accent"_s, .title = u"ÉCOLE visit"_s},
        });
        // ItemSpec has no links, so this one is added to the fourth item, "link", afterwards. Both
        // its parts contain "ann", so the item would turn up in the "ann" rows if links were
        // searched.
        document.items[3].links.append(ItemLink {u"ann"_s, QUrl(u"https://example.com/ann"_s)});

        const ListView view {.search = search, .sortField = SortField::Added};
        QCOMPARE(ListQueries::isFiltered(view), filtered);
        QCOMPARE(ids(ListQueries::visibleItems(document, view, march(10))), expected);
        NameSortKeys names;
        QCOMPARE(ListQueries::visibleIds(document, view, march(10), names), expected);
    }

    void sectionCounts_data()
    {
        QTest::addColumn<ListView>("view");
        QTest::addColumn<QString>("expected");

        // Notes are all done, so they are never counted.
        QTest::newRow("no filter") << ListView {} << u"action=3 waiting=2"_s;
        // The section filter is set aside while counting, so choosing one section doesn't empty
        // the counts of the others.
        QTest::newRow("section filter ignored")
            << ListView {.section = Section::Waiting} << u"action=3 waiting=2"_s;
        QTest::newRow("flagged") << ListView {.flagged = true} << u"action=1 waiting=1"_s;
        QTest::newRow("channel") << ListView {.channel = Channel::Email} << u"action=1"_s;
        QTest::newRow("priority") << ListView {.priority = Priority::High} << u"waiting=1"_s;
        QTest::newRow("search") << ListView {.search = u"item w"_s} << u"waiting=2"_s;
        // By the 10th, action has a1 and a2, and waiting has w1. Out are a3, due on the 20th, and
        // w2, which has no due day.
        QTest::newRow("today view") << ListView {.showAll = false} << u"action=2 waiting=1"_s;
        QTest::newRow("nothing left") << ListView {.channel = Channel::Meeting} << QString();
    }

    void sectionCounts()
    {
        QFETCH(ListView, view);
        QFETCH(QString, expected);

        // Each section has a done item or an open one that some row must leave out. n-done-too is
        // flagged as well, so the "flagged" row would show a note count if done items were
        // counted.
        const Document document = documentOf({
            {.id = u"a1"_s, .due = march(9), .channel = Channel::Email, .flagged = true},
            {.id = u"a2"_s, .due = march(10)},
            {.id = u"a3"_s, .due = march(20)},
            {.id = u"a-done"_s, .due = march(9), .done = true},
            {.id = u"w1"_s, .due = march(9), .priority = Priority::High, .section = Section::Waiting},
            {.id = u"w2"_s, .section = Section::Waiting, .flagged = true},
            {.id = u"n-done"_s, .due = march(9), .done = true, .section = Section::Note},
            {.id = u"n-done-too"_s, .done = true, .section = Section::Note, .flagged = true},
        });
        QCOMPARE(countsText(ListQueries::sectionCounts(document, view, march(10))), expected);
    }

    void viewState_data()
    {
        // The two flags differ on purpose: a filter sets both, while the today view or another
        // sort makes the view customised without filtering it.
        QTest::addColumn<ListView>("view");
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<bool>("customised");

        QTest::newRow("as started") << ListView {} << false << false;
        QTest::newRow("section") << ListView {.section = Section::Note} << true << true;
        QTest::newRow("channel") << ListView {.channel = Channel::Teams} << true << true;
        QTest::newRow("priority") << ListView {.priority = Priority::Low} << true << true;
        QTest::newRow("flagged") << ListView {.flagged = true} << true << true;
        QTest::newRow("search") << ListView {.search = u"x"_s} << true << true;
        QTest::newRow("blank search") << ListView {.search = u" \t"_s} << false << false;
        // Line breaks aren't trimmed, so this search isn't blank, unlike the row of spaces and
        // tabs above.
        QTest::newRow("line break search") << ListView {.search = u"\r\n"_s} << true << true;
        QTest::newRow("today view") << ListView {.showAll = false} << false << true;
        QTest::newRow("sorted by name") << ListView {.sortField = SortField::Title} << false << true;
        QTest::newRow("descending") << ListView {.sortAscending = false} << false << true;
    }

    void viewState()
    {
        QFETCH(ListView, view);
        QFETCH(bool, filtered);
        QFETCH(bool, customised);

        QCOMPARE(ListQueries::isFiltered(view), filtered);
        QCOMPARE(ListQueries::isViewCustomised(view), customised);
        // The grouped order belongs to the untouched view alone: a filter, the today view or a
        // changed sort makes the list flat.
        QCOMPARE(ListQueries::isGrouped(view), !customised);
    }

    void lookupById()
    {
        const ItemList items =
            documentOf(
                {{.id = u"x"_s, .title = u"First"_s}, {.id = u"y"_s}, {.id = u"x"_s, .title = u"Second"_s}})
                .items;
        // Two items have the id "x"; the first in the list is the answer.
        QCOMPARE(ListQueries::item(items, u"x"_s)->title, u"First"_s);
        QCOMPARE(ListQueries::item(items, u"y"_s)->id(), u"y"_s);
        QCOMPARE(ListQueries::item(items, u"z"_s), std::nullopt);
        // Asking with no id at all is allowed and finds nothing, just like an unknown id.
        QCOMPARE(ListQueries::item(items, std::nullopt), std::nullopt);
    }
};

ORVELLA_TEST_MAIN(TestListQueries)
#include "tst_listqueries.moc"

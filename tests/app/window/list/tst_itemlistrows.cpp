// How the list is cut into groups, what it shows when empty, how the filters
// are put in words, and how a new set of rows is merged into the shown ones.

#include "app/window/list/filtersummary.h"
#include "app/window/list/itemlistmodel.h"
#include "app/window/list/listrows.h"
#include "app/window/list/rowplan.h"
#include "app/window/listsnapshot.h"
#include "builders.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Turns small hand-made item lists into list rows and row plans, and checks them against compact
// text, so a failed comparison shows the whole list at once. Builders make items or bare rows, the
// code under test groups, plans or merges them, and formatters write the result as short strings.
// Plans are checked twice: step by step as text, and by replaying the steps on the old rows to see
// that they reach the new ones. The model tests fill a model, take persistent indexes and signal
// spies, and only then set the second list. Due dates count from one fixed day, so the expected
// groups don't depend on the clock.
const QDate today(2026, 3, 14);

// The offset counts days from the fixed day, negative for late; without one the item has no due
// date at all, which is not the same as being due today. The id doubles as the title.
Item dated(const QString &id, Section section, std::optional<int> offset, bool done = false)
{
    Item item = makeItem(id, id);
    item.section = section;
    if (offset)
        item.due = today.addDays(*offset);
    if (done)
        item.status = ItemStatus::Done;
    return item;
}

// The store's order: open items before done ones.
ListFigures figuresOf(QList<Item> visible)
{
    // The visible list holds places in the item list, not items. Here every item is visible in the
    // order given, so the places are simply 0, 1, 2 and so on.
    ListFigures figures;
    figures.today = today;
    for (qsizetype at = 0; at < visible.size(); ++at)
        figures.visible.append(at);
    // Moved only after the loop above, which still needs the size of the list.
    figures.items = std::move(visible);
    return figures;
}

// "header:Title[late]" for headers, "id~" for rows whose stripe is dimmed.
QStringList shape(const QList<ListRow> &rows)
{
    QStringList out;
    for (const ListRow &row : rows) {
        // A late count of zero leaves the brackets out, so a header that expects no count also
        // proves that nothing was counted as late.
        if (row.isHeader())
            out << u"header:"_s + row.title +
                    (row.lateCount > 0 ? u"["_s + QString::number(row.lateCount) + u"]"_s : QString());
        else
            out << row.key() + (row.sectionRedundant ? u"~"_s : QString());
    }
    return out;
}

// An empty title falls back to the id, so tests that care only about keys can pass one string.
ListRow entry(const QString &id, const QString &title = {})
{
    ListRow row;
    row.item = makeItem(id, title.isEmpty() ? id : title);
    return row;
}

QList<ListRow> entries(const QStringList &ids)
{
    QList<ListRow> rows;
    for (const QString &id : ids)
        rows << entry(id);
    return rows;
}

QStringList keys(const ItemListModel &model)
{
    QStringList out;
    for (const ListRow &row : model.rows())
        out << row.key();
    return out;
}

// One row a letter; a capital letter is a section header.
QList<ListRow> lettered(const QString &letters)
{
    QList<ListRow> rows;
    for (const QChar letter : letters) {
        ListRow row = entry(QString(letter));
        if (letter.isUpper()) {
            row.kind = ListRow::Kind::SectionHeader;
            // The key is read while the row still holds its item. The next line drops the item, so
            // a header carries only its title and its key.
            row.title = row.headerKey = row.key();
            row.item = {};
        }
        rows << row;
    }
    return rows;
}

// Both ends of a run are inclusive: "4-5" is two rows and "2-2" is one. The runs stay in the
// plan's order, which is part of what the tests compare.
QString runsText(const std::vector<RowPlan::Run> &runs)
{
    QStringList out;
    for (const RowPlan::Run &run : runs)
        out << QString::number(run.first) + u'-' + QString::number(run.last);
    return out.join(u' ');
}

// Written as "from>to", in the plan's order; each move counts in the list as the moves before it
// left it.
QString movesText(const std::vector<RowPlan::Move> &moves)
{
    QStringList out;
    for (const RowPlan::Move &move : moves)
        out << QString::number(move.from) + u'>' + QString::number(move.to);
    return out.join(u' ');
}

// The shown keys after the plan's steps, taken one by one.
QString stepsApplied(const QString &shown, const QString &wanted, const RowPlan &plan)
{
    // The order matters because each kind of step counts in a different list. Removals count in
    // the shown rows and come bottom up, so taking out 4-5 of "abcdefg" leaves 1-2 still pointing
    // at "bc". Insertions count in the wanted rows and come top down, so everything above each run
    // is already in place.
    QString rows = shown;
    for (const RowPlan::Run &gone : plan.removals)
        rows.remove(gone.first, gone.last - gone.first + 1);
    // The target is counted after the row has been taken out. For "abcd" to "bcxa", removing 3-3
    // gives "abc"; the move 0>2 takes out "a" and puts it back at 2 of "bc", giving "bca";
    // inserting 2-2 then gives "bcxa".
    for (const RowPlan::Move &move : plan.moves) {
        const QChar row = rows.at(move.from);
        rows.remove(move.from, 1);
        rows.insert(move.to, row);
    }
    for (const RowPlan::Run &added : plan.insertions)
        rows.insert(added.first, wanted.mid(added.first, added.last - added.first + 1));
    return rows;
}


// A list of items in every group, some due, some done, some late.
ItemList groupedItems(int count)
{
    // Section, done, due and offset repeat every 3, 5, 4 and 7 items, which share no factor, so
    // the mix does not recur within 420 items. Item 8, for example, is in section 2, open, and due
    // two days ago (8 % 7 - 3 = -2).
    QList<Item> items;
    for (int i = 0; i < count; ++i) {
        Item item = dated(u"i%1"_s.arg(i), Section(i % 3), std::nullopt, i % 5 == 0);
        if (i % 4 == 0)
            item.due = today.addDays(i % 7 - 3);
        items << item;
    }
    return ItemList(items);
}

// The places of the items that `rule` keeps, in the order it gives.
QList<qsizetype> placesBy(const QString &rule, int count)
{
    // A rule that is not named below keeps nothing, so a misspelt name gives an empty list rather
    // than an error. The rule "one" keeps place 7 and needs more than seven items.
    QList<qsizetype> places;
    for (int at = 0; at < count; ++at) {
        const bool kept = rule == u"all"_s || rule == u"reversed"_s || (rule == u"third"_s && at % 3 == 0) ||
            (rule == u"firstHalf"_s && at < count / 2) || (rule == u"oneGone"_s && at != count / 2) ||
            (rule == u"one"_s && at == 7);
        if (kept)
            places << at;
    }
    // The reversed rule first keeps every place, then turns the order round.
    if (rule == u"reversed"_s)
        std::reverse(places.begin(), places.end());
    return places;
}

// Rows built by two calls with the same item list are rows over one list, which is what lets a
// plan compare places instead of keys.
QList<ListRow> rowsOver(const ItemList &items, const QList<qsizetype> &visible)
{
    ListFigures figures;
    figures.today = today;
    figures.items = items;
    figures.visible = visible;
    return buildListRows(figures);
}

QStringList keysOf(const QList<ListRow> &rows)
{
    QStringList out;
    for (const ListRow &row : rows)
        out << row.key();
    return out;
}

} // namespace

// Qt Test runs the private slots as tests, and pairs a slot with the one of the same name ending
// in _data, whose rows it runs through one at a time. The two names must stay in step.
class TestItemListRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaultViewIsGroupedWithDueNowFirst()
    {
        const QList<Item> visible {
            dated(u"late"_s, Section::Action, -1),
            dated(u"today"_s, Section::Waiting, 0),
            dated(u"undated"_s, Section::Action, {}),
            dated(u"tomorrow"_s, Section::Waiting, 1),
            dated(u"note"_s, Section::Note, {}),
            dated(u"late-done"_s, Section::Action, -1, true),
            dated(u"done-note"_s, Section::Note, {}, true),
        };
        // Two of the Due Now rows are a day old, but the header counts one, since the other is
        // done. Due Now mixes sections, so its stripes are not dimmed; under a section's own
        // header the stripe repeats what the header says. An item due tomorrow stays with its
        // section.
        QCOMPARE(shape(buildListRows(figuresOf(visible))),
                 (QStringList {u"header:Due Now[1]"_s, u"late"_s, u"today"_s, u"late-done"_s,
                               u"header:Actions"_s, u"undated~"_s, u"header:Waiting on"_s, u"tomorrow~"_s,
                               u"header:Notes"_s, u"note~"_s, u"done-note~"_s}));
    }

    void emptyGroupsAndTheLateCapsuleAreLeftOut()
    {
        // Everything due today or earlier: Due Now is the only group, and nothing is late.
        QCOMPARE(shape(buildListRows(
                     figuresOf({dated(u"a"_s, Section::Note, 0), dated(u"b"_s, Section::Action, 0)}))),
                 (QStringList {u"header:Due Now"_s, u"a"_s, u"b"_s}));
        // Nothing due: the list starts with the first section that has items.
        QCOMPARE(shape(buildListRows(figuresOf({dated(u"w"_s, Section::Waiting, 2)}))),
                 (QStringList {u"header:Waiting on"_s, u"w~"_s}));
        // Without items there are no headers either, so the list is truly empty and not a column
        // of bare titles.
        QVERIFY(buildListRows(figuresOf({})).isEmpty());
    }

    void customisedViewsAreFlat_data()
    {
        QTest::addColumn<bool>("sectionFilter");
        QTest::addColumn<bool>("dimmed");
        QTest::newRow("section filter dims every stripe") << true << true;
        QTest::newRow("another filter, a sort or the today view") << false << false;
    }

    void customisedViewsAreFlat()
    {
        QFETCH(bool, sectionFilter);
        QFETCH(bool, dimmed);
        // Grouped, these two would fall under separate headers, Due Now and Actions. The expected
        // list has neither header, so it shows that customising turns the grouping off.
        ListFigures figures =
            figuresOf({dated(u"late"_s, Section::Action, -1), dated(u"later"_s, Section::Action, 4)});
        figures.customised = true;
        if (sectionFilter)
            figures.sectionFilter = Section::Action;
        const QString mark = dimmed ? u"~"_s : QString();
        QCOMPARE(shape(buildListRows(figures)), (QStringList {u"late"_s + mark, u"later"_s + mark}));
    }

    // The rows are header, a, header, b, c. Shading counted straight through the items would shade
    // b and not c; starting afresh in each group gives the opposite, which is what rows 3 and 4
    // check.
    void rowsAreShadedInTurnWithinEachGroup()
    {
        const QList<ListRow> rows =
            buildListRows(figuresOf({dated(u"a"_s, Section::Action, 0), dated(u"b"_s, Section::Action, {}),
                                     dated(u"c"_s, Section::Action, {})}));
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(1).shaded, false);
        QCOMPARE(rows.at(3).shaded, false);
        QCOMPARE(rows.at(4).shaded, true);
    }

    // The first case has a filter on and the today view as well, so both messages could apply, and
    // the filter's must win. Only that case offers to clear the filters.
    void emptyStates_data()
    {
        QTest::addColumn<bool>("filtered");
        QTest::addColumn<bool>("showAll");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("offersClear");
        QTest::newRow("filtered wins over the today view")
            << true << false << u"Nothing matches"_s << u"No items match the filters you have on."_s << true;
        QTest::newRow("everything") << false << true << u"Nothing here"_s
                                    << u"Add something in the row above."_s << false;
        QTest::newRow("today") << false << false << u"Nothing due now"_s
                               << u"Switch to All to see the rest of your list."_s << false;
    }

    void emptyStates()
    {
        QFETCH(bool, filtered);
        QFETCH(bool, showAll);
        const EmptyListState state = emptyListState(filtered, showAll);
        QTEST(state.title, "title");
        QTEST(state.description, "description");
        QTEST(state.offersClearFilters, "offersClear");
    }

    void summaryInWords_data()
    {
        QTest::addColumn<bool>("flagged");
        // Qt Test demands that a value has exactly its column's type, so the cases below spell out
        // empty optionals in full where a plain nullopt would be refused.
        QTest::addColumn<std::optional<Section>>("section");
        QTest::addColumn<std::optional<Priority>>("priority");
        QTest::addColumn<std::optional<Channel>>("channel");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("summary");
        QTest::newRow("all four in a fixed order")
            << true << std::optional(Section::Waiting) << std::optional(Priority::High)
            << std::optional(Channel::Email) << QString()
            << u"Showing flagged, waiting on, high priority, from email"_s;
        QTest::newRow("self reads as me")
            << false << std::optional<Section>() << std::optional<Priority>() << std::optional(Channel::Self)
            << QString() << u"Showing from me"_s;
        QTest::newRow("search trimmed, case kept")
            << false << std::optional<Section>() << std::optional<Priority>() << std::optional<Channel>()
            << u"  Invoice \t"_s << u"Showing matching “Invoice”"_s;
        // A search of spaces and tabs trims to nothing, and with no other filter on the summary is
        // empty, without even the word "Showing".
        QTest::newRow("blank search is nothing")
            << false << std::optional<Section>() << std::optional<Priority>() << std::optional<Channel>()
            << u" \t "_s << QString();
        QTest::newRow("markup stays text")
            << false << std::optional(Section::Note) << std::optional<Priority>() << std::optional<Channel>()
            << u"<i>x"_s << u"Showing notes, matching “<i>x”"_s;
    }

    void summaryInWords()
    {
        QFETCH(bool, flagged);
        QFETCH(std::optional<Section>, section);
        QFETCH(std::optional<Priority>, priority);
        QFETCH(std::optional<Channel>, channel);
        QFETCH(QString, search);
        QTEST(filterSummary(flagged, section, priority, channel, search), "summary");
    }

    // The model merges new rows by key: it never resets, and rows the view
    // holds on to (the selection) follow their item.
    void modelMergesByKey_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("held");
        QTest::newRow("one removed") << QStringList {u"a"_s, u"b"_s, u"c"_s, u"d"_s}
                                     << QStringList {u"a"_s, u"c"_s, u"d"_s} << u"d"_s;
        QTest::newRow("inserted around")
            << QStringList {u"b"_s, u"d"_s} << QStringList {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s} << u"d"_s;
        QTest::newRow("one moved") << QStringList {u"a"_s, u"b"_s, u"c"_s, u"d"_s}
                                   << QStringList {u"b"_s, u"c"_s, u"a"_s, u"d"_s} << u"a"_s;
        QTest::newRow("reversed") << QStringList {u"a"_s, u"b"_s, u"c"_s, u"d"_s}
                                  << QStringList {u"d"_s, u"c"_s, u"b"_s, u"a"_s} << u"b"_s;
        // The held row is itself removed here, so its persistent index must turn invalid instead
        // of sliding to a neighbour.
        QTest::newRow("held row goes") << QStringList {u"a"_s, u"b"_s} << QStringList {u"a"_s} << u"b"_s;
        QTest::newRow("all new") << QStringList {u"a"_s, u"b"_s} << QStringList {u"x"_s, u"y"_s} << u"a"_s;
    }

    void modelMergesByKey()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, held);
        ItemListModel model;
        // Attached before the first rows arrive, so the tester watches both changes and fails the
        // test when the model's signals and contents disagree.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(entries(before));
        // Taken between the two calls, so it points at a row of the old list and the model has to
        // carry it across the merge.
        const QPersistentModelIndex holding(model.index(int(before.indexOf(held))));
        // Created after the first fill, so whatever that emits is not counted; only the merge must
        // do without a reset.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setRows(entries(after));
        QCOMPARE(keys(model), after);
        QCOMPARE(resets.size(), 0);
        // The index has to survive exactly when the new list still has the key. The check after it
        // then makes sure that it points at the same item and not just at some valid row.
        QCOMPARE(holding.isValid(), after.contains(held));
        if (holding.isValid())
            QCOMPARE(model.row(holding.row()).key(), held);
    }

    // The plan alone, without a view: which rows go, which move and which
    // come, in the order a view is told.
    void rowPlans_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<RowPlan::Kind>("kind");
        QTest::addColumn<QString>("removals");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("insertions");
        const auto steps = RowPlan::Kind::Steps;
        QTest::newRow("nothing either side")
            << u""_s << u""_s << RowPlan::Kind::Nothing << u""_s << u""_s << u""_s;
        // Going from no rows, or to none, replaces the list whole, and such a plan lists no runs
        // even though rows come or go.
        QTest::newRow("first rows") << u""_s << u"ab"_s << RowPlan::Kind::Replace << u""_s << u""_s << u""_s;
        QTest::newRow("last rows go")
            << u"ab"_s << u""_s << RowPlan::Kind::Replace << u""_s << u""_s << u""_s;
        // Equal keys still give a plan of steps, with no step in it, while two empty lists give
        // Nothing.
        QTest::newRow("same rows") << u"abc"_s << u"abc"_s << steps << u""_s << u""_s << u""_s;
        QTest::newRow("runs go, bottom up")
            << u"abcdefg"_s << u"adg"_s << steps << u"4-5 1-2"_s << u""_s << u""_s;
        QTest::newRow("runs come, top down")
            << u"bd"_s << u"abcde"_s << steps << u""_s << u""_s << u"0-0 2-2 4-4"_s;
        // The removal of "e" at 4 comes first, then "d" goes from 3 to the top, which pushes "abc"
        // down without moves of their own.
        QTest::newRow("one goes, one moves up")
            << u"abcde"_s << u"dabc"_s << steps << u"4-4"_s << u"3>0"_s << u""_s;
        QTest::newRow("moves down past a new row")
            << u"abcd"_s << u"bcxa"_s << steps << u"3-3"_s << u"0>2"_s << u"2-2"_s;
        // A header changing place changes the rows' heights: the rows move
        // (to the end, then into place) rather than being repainted.
        QTest::newRow("header moves") << u"aHb"_s << u"Hab"_s << steps << u""_s << u"0>2 2>1"_s << u""_s;
        // With no key in common but rows on both sides, this is still told in steps: both old rows
        // go as one run, then both new ones come as one.
        QTest::newRow("all new") << u"ab"_s << u"xy"_s << steps << u"0-1"_s << u""_s << u"0-1"_s;
        // The same keys with no header among them, so the rows can trade places without a move
        // being told for each.
        QTest::newRow("same shapes reordered")
            << u"abcde"_s << u"adbce"_s << RowPlan::Kind::Reorder << u""_s << u""_s << u""_s;
        QString many;
        QString everyOther;
        // More scattered runs than the plan tells one by one; none of these letters is a capital.
        for (char16_t letter = 0x4e00; letter < 0x4e00 + 160; ++letter) {
            many += QChar(letter);
            // The first letter's code is even, so places 0, 2, 4 and so on are kept. Eighty
            // letters go, each a run of its own because its neighbours stay.
            if (letter % 2 == 0)
                everyOther += QChar(letter);
        }
        QTest::newRow("scattered: one change of layout")
            << many << everyOther << RowPlan::Kind::Relayout << u""_s << u""_s << u""_s;
    }

    void rowPlans()
    {
        QFETCH(QString, shown);
        QFETCH(QString, wanted);
        QFETCH(RowPlan::Kind, kind);
        const RowPlan plan = planRows(lettered(shown), lettered(wanted));
        QCOMPARE(plan.kind, kind);
        // The three lists are compared for every kind of plan, so kinds other than Steps are also
        // shown to leave them empty.
        QTEST(runsText(plan.removals), "removals");
        QTEST(movesText(plan.moves), "moves");
        QTEST(runsText(plan.insertions), "insertions");
        if (kind == RowPlan::Kind::Steps)
            QCOMPARE(stepsApplied(shown, wanted, plan), wanted);
        // These numbers belong to the one reordering case, "abcde" to "adbce": places 1 to 3
        // change, the end is exclusive and so 4, and "d" lands at 1. Another case of this kind
        // would need figures of its own.
        if (kind == RowPlan::Kind::Reorder) {
            QCOMPARE(plan.first, 1);
            QCOMPARE(plan.end, 4);
            QCOMPARE(plan.positions.value(lettered(u"d"_s).first()), 1);
        }
        // Positions cover all eighty wanted rows. The letter at place 4 of the old list is kept
        // behind those from 0 and 2, so it is now at 2. Lookup works with a freshly built row,
        // since only the key has to match.
        if (kind == RowPlan::Kind::Relayout) {
            QCOMPARE(plan.positions.size(), wanted.size());
            QCOMPARE(plan.positions.value(lettered(QString(shown.at(4))).first()), 2);
        }
    }

    // A search or filter over the same list plans by the items' places in
    // it, hashing no item's key; the plan is the one the keys give.
    void plansOverOneListMatchPlansByKey_data()
    {
        // Both columns name rules for placesBy, not rows.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("wanted");
        QTest::newRow("narrowed to a third") << u"all"_s << u"third"_s;
        QTest::newRow("back from a third") << u"third"_s << u"all"_s;
        QTest::newRow("half goes") << u"all"_s << u"firstHalf"_s;
        QTest::newRow("one goes") << u"all"_s << u"oneGone"_s;
        QTest::newRow("one comes back") << u"oneGone"_s << u"all"_s;
        QTest::newRow("one left") << u"all"_s << u"one"_s;
        QTest::newRow("reversed") << u"all"_s << u"reversed"_s;
        QTest::newRow("unchanged") << u"third"_s << u"third"_s;
    }

    void plansOverOneListMatchPlansByKey()
    {
        QFETCH(QString, shown);
        QFETCH(QString, wanted);
        constexpr int count = 300;
        const ItemList items = groupedItems(count);
        // The same items in a list of their own: the plan goes by keys.
        const ItemList copies(items.toList());
        const QList<ListRow> before = rowsOver(items, placesBy(shown, count));
        const QList<ListRow> after = rowsOver(items, placesBy(wanted, count));
        const QList<ListRow> afterCopies = rowsOver(copies, placesBy(wanted, count));
        // Both wanted lists must read alike before their plans are compared, or a difference below
        // could come from the rows and not from the way of planning.
        QCOMPARE(keysOf(after), keysOf(afterCopies));

        const RowPlan byPlace = planRows(before, after);
        // The headers alone, at most four each way.
        const int hashed = byPlace.positions.keysHashed();
        QVERIFY2(hashed <= 8, qPrintable(QString::number(hashed)));
        // The old rows belong to one list and the new ones to its copy, so places can't be
        // compared and this plan has to go by keys.
        const RowPlan byKey = planRows(before, afterCopies);
        QCOMPARE(byPlace.kind, byKey.kind);
        QCOMPARE(byPlace.removals, byKey.removals);
        QCOMPARE(byPlace.moves, byKey.moves);
        QCOMPARE(byPlace.insertions, byKey.insertions);
        QCOMPARE(byPlace.arriving, byKey.arriving);
        QCOMPARE(byPlace.first, byKey.first);
        QCOMPARE(byPlace.end, byKey.end);
        QCOMPARE(byPlace.positions.size(), byKey.positions.size());
        // This goes through all the old rows, including those that are gone, so both plans must
        // also give the same answer for a row with no new position.
        for (const ListRow &row : before)
            QCOMPARE(byPlace.positions.value(row), byKey.positions.value(row));

        // The model takes the plan to the wanted rows, the rows it holds following their items.
        ItemListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(before);
        // This is i297. The rules used for the first list all keep it: 297 divides by three, and
        // oneGone drops i150. As a new list, firstHalf and one drop it, and the last check is then
        // skipped.
        const QString heldKey = u"i%1"_s.arg(count - 3);
        const int heldRow = model.rowOf(heldKey);
        const QPersistentModelIndex held(model.index(heldRow));
        // The flag may be passed because both sets of rows are over the same item list, so only
        // which rows are shown, and their order, can differ.
        model.setRows(after, ItemListModel::Items::Unchanged);
        QCOMPARE(keys(model), keysOf(after));
        if (heldRow >= 0 && keysOf(after).contains(heldKey))
            QCOMPARE(model.row(held.row()).key(), heldKey);
    }

    void changedRowsAreRepaintedAlone()
    {
        ItemListModel model;
        model.setRows(entries({u"a"_s, u"b"_s, u"c"_s}));
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QList<ListRow> next = entries({u"a"_s, u"b"_s, u"c"_s});
        // A copy is renamed and put back, keeping its id. The key is therefore unchanged and the
        // model has to see the difference in the item itself.
        Item renamed = *next[1].item;
        renamed.title = u"renamed"_s;
        next[1].item = renamed;
        model.setRows(next);
        QCOMPARE(changed.size(), 1);
        // The signal's first two arguments are the top and bottom of the changed range; both at
        // row 1 means that the neighbours are not repainted.
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 1);
        QCOMPARE(changed.first().at(1).value<QModelIndex>().row(), 1);
        QCOMPARE(inserted.size() + removed.size(), 0);
        QCOMPARE(model.row(1).item->title, u"renamed"_s);
    }

    void manyScatteredChangesBecomeOneLayoutChange()
    {
        QStringList all;
        QStringList kept;
        // Of a thousand rows 334 stay, and the others go in 333 separate runs of two: 1-2, 4-5, up
        // to 997-998.
        for (int i = 0; i < 1000; ++i) {
            all << QString::number(i);
            if (i % 3 == 0)
                kept << QString::number(i);
        }
        ItemListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRows(entries(all));
        // Ids equal row numbers in the full list, so row 300 has the key "300". It divides by
        // three and stays, moving up to row 100.
        const QPersistentModelIndex held(model.index(300));
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.setRows(entries(kept));
        QCOMPARE(layouts.size(), 1);
        // No removal may be told as well, since the single layout change already accounts for the
        // rows that went.
        QCOMPARE(removed.size(), 0);
        QCOMPARE(keys(model), kept);
        QCOMPARE(model.row(held.row()).key(), u"300"_s);
    }
};

// The test class is declared in this source file and not in a header, so the generated moc code
// has to be included after it for its slots to be found and linked.
ORVELLA_TEST_MAIN(TestItemListRows)
#include "tst_itemlistrows.moc"

// Lists of items share their items: a change made through one list must
// never show in another, and reading a list must never copy its items.

#include "model/itemlist.h"
#include "testenvironment.h"

#include <QTest>
#include <QTimeZone>

#include <algorithm>

using namespace orvella;
using namespace Qt::StringLiterals;

namespace {

Item itemNamed(const QString &id)
{
    return Item(id, u"Title of "_s + id, Priority::Medium, {}, Section::Action, Channel::Self, ItemStatus::Open,
                Origin::User, QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
}

ItemList threeItems()
{
    return ItemList {itemNamed(u"a"_s), itemNamed(u"b"_s), itemNamed(u"c"_s)};
}

// The places at which the two lists hold the very same item.
QList<qsizetype> sharedPlaces(const ItemList &one, const ItemList &other)
{
    QList<qsizetype> places;
    for (qsizetype i = 0; i < std::min(one.size(), other.size()); ++i) {
        if (&one.at(i) == &other.at(i))
            places.append(i);
    }
    return places;
}

} // namespace

class TestItemList : public QObject
{
    Q_OBJECT

private slots:
    void aChangeCopiesOnlyTheItemItChanges()
    {
        const ItemList kept = threeItems();
        ItemList shown = kept;
        QCOMPARE(sharedPlaces(kept, shown), (QList<qsizetype> {0, 1, 2}));

        shown[1].title = u"Renamed"_s;
        shown[1].status = ItemStatus::Done;
        QCOMPARE(kept.at(1).title, u"Title of b"_s);
        QCOMPARE(kept.at(1).status, ItemStatus::Open);
        QCOMPARE(shown.at(1).title, u"Renamed"_s);
        QCOMPARE(sharedPlaces(kept, shown), (QList<qsizetype> {0, 2}));
        QVERIFY(kept != shown);

        // The change made again on an item no other list holds copies nothing more.
        const Item *changed = &shown.at(1);
        shown[1].flagged = true;
        QCOMPARE(&shown.at(1), changed);
        QVERIFY(!kept.at(1).flagged);
    }

    void addingAndRemovingLeaveTheOtherListAlone()
    {
        const ItemList kept = threeItems();
        ItemList shown = kept;
        shown.removeIf([](const Item &item) { return item.id() == u"a"_s; });
        shown.append(itemNamed(u"d"_s));
        QCOMPARE(kept.size(), 3);
        QCOMPARE(kept.at(0).id(), u"a"_s);
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown.at(0).id(), u"b"_s);
        QCOMPARE(&shown.at(0), &kept.at(1));
        QCOMPARE(shown.at(2).id(), u"d"_s);

        ItemList picked;
        picked.appendShared(kept, 2);
        QCOMPARE(&picked.at(0), &kept.at(2));
        picked[0].title = u"Only here"_s;
        QCOMPARE(kept.at(2).title, u"Title of c"_s);
    }

    // Reading through a list that could change copies no item, whatever
    // way it reads.
    void readingCopiesNothing()
    {
        const ItemList kept = threeItems();
        ItemList shown = kept;
        int open = 0;
        for (const Item &item : shown)
            open += item.isDone() ? 0 : 1;
        QCOMPARE(open, 3);
        const auto found =
            std::find_if(shown.begin(), shown.end(), [](const Item &item) { return item.id() == u"c"_s; });
        QCOMPARE(found - shown.begin(), 2);
        QCOMPARE(&*found, &kept.at(2));
        QCOMPARE(shown.first().id(), u"a"_s);
        QCOMPARE(shown.last().id(), u"c"_s);
        QCOMPARE(sharedPlaces(kept, shown), (QList<qsizetype> {0, 1, 2}));
    }

    // An item with its share count asks the C library for at most 248
    // bytes, one 256-byte block with the library's own word: the next block
    // up is 16 bytes more per item, 160 kB at ten thousand items.
    void anItemTakesOneSmallBlock()
    {
        const size_t asked = alignof(Item) + sizeof(Item);
        QVERIFY2(asked <= 248, qPrintable(QString::number(asked)));
    }

    // Lists built apart are equal by their items' values, so a new copy of
    // the same list announces no change.
    void equalByValue()
    {
        const ItemList one = threeItems();
        ItemList other = threeItems();
        QVERIFY(sharedPlaces(one, other).isEmpty());
        QCOMPARE(one, other);
        QCOMPARE(qHash(one, 7), qHash(other, 7));
        other[2].note = u"A note"_s;
        QVERIFY(one != other);
        const ItemList shorter {itemNamed(u"a"_s), itemNamed(u"b"_s)};
        QVERIFY(one != shorter);
        QCOMPARE(one.toList(), (QList<Item> {itemNamed(u"a"_s), itemNamed(u"b"_s), itemNamed(u"c"_s)}));
    }
};

ORVELLA_TEST_MAIN(TestItemList)
#include "tst_itemlist.moc"

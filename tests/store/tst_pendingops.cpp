/*
 * Exercises queued edits: applying them to a Document, renaming them to a new item id, comparing
 * and hashing them, and choosing what a reconnecting client does. The tests that call apply()
 * build their own Document, pass in the fixed time `now`, and then read the changed fields back,
 * so nothing carries over from one test to the next. Tests with a `_data` twin run once for each
 * row that the twin adds.
 */
#include "builders.h"
#include "store/pendingop.h"
#include "testenvironment.h"

#include <QRegularExpression>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// A fixed time handed to apply(), so that createdAt and completedAt can be compared exactly. UTC
// keeps the result independent of the machine's time zone.
const QDateTime now(QDate(2026, 3, 14), QTime(15, 0), Qt::UTC);

// The order matters to the tests: "a" sits at index 0 and "b" at index 1, and both direct indexing
// and the place hints rely on it. The rule and the focus are there so that an edit of items can be
// shown to leave them alone.
Document twoItems()
{
    Document document;
    document.items = {makeItem(u"a"_s, u"Call the bank"_s), makeItem(u"b"_s, u"Pay rent"_s)};
    document.rules = {Rule::fromWire(makeWireRule(u"r"_s))};
    document.focus = {u"hiring"_s};
    return document;
}

// The section Waiting and the priority High are looked for after the add, so a value that was
// dropped on the way would show.
PendingOp::Add addOp(std::optional<QString> dueDay = std::nullopt, QList<SavedLink> links = {})
{
    return PendingOp::Add {.localID = u"local-1"_s,
                           .title = u"New"_s,
                           .note = u"n"_s,
                           .source = std::nullopt,
                           .section = Section::Waiting,
                           .dueDay = std::move(dueDay),
                           .priority = Priority::High,
                           .links = std::move(links)};
}

// An Update has no section, status or flag to give. Its empty optionals are values too: an empty
// dueDay clears the item's due date and does not mean "keep the old one".
PendingOp::Update updateOp(const QString &id, std::optional<QString> dueDay = std::nullopt)
{
    return PendingOp::Update {.id = id,
                              .title = u"Renamed"_s,
                              .note = std::nullopt,
                              .source = u"Sam"_s,
                              .dueDay = std::move(dueDay),
                              .priority = Priority::Low,
                              .links = {}};
}

} // namespace

class TestPendingOps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void setDoneAndFlag()
    {
        Document document = twoItems();
        const Document before = document;
        // An edit whose item is gone must do nothing at all, so the whole document is compared and
        // not just its items.
        apply({PendingOp::SetDone {u"missing"_s, true}}, document, now);
        QCOMPARE(document, before);

        apply({PendingOp::SetDone {u"a"_s, true}}, document, now);
        QCOMPARE(document.items[0].status, ItemStatus::Done);
        QCOMPARE(document.items[0].completedAt, std::optional(now));

        // Set by hand so that reopening the item can be seen to clear completedAt without touching
        // the flag.
        document.items[0].flagged = true;
        apply({PendingOp::SetDone {u"a"_s, false}}, document, now);
        QCOMPARE(document.items[0].status, ItemStatus::Open);
        QCOMPARE(document.items[0].completedAt, std::nullopt);
        QVERIFY(document.items[0].flagged);
        QCOMPARE(document.items[0].section, Section::Action);

        apply({PendingOp::SetFlagged {u"b"_s, true}}, document, now);
        QVERIFY(document.items[1].flagged);
        QCOMPARE(document.rules, before.rules);
        QCOMPARE(document.focus, before.focus);
    }

    // The place an index last saw the item at is a hint, never trusted: a
    // place that holds another item, or none, leaves the search to find it.
    void aPlaceHintChangesOnlyTheNamedItem_data()
    {
        QTest::addColumn<std::optional<qsizetype>>("place");
        QTest::newRow("its place") << std::optional<qsizetype>(1);
        QTest::newRow("no place") << std::optional<qsizetype>();
        QTest::newRow("the other item's place") << std::optional<qsizetype>(0);
        // Two is the size of the list, so this is the first index that must not be read.
        QTest::newRow("past the end") << std::optional<qsizetype>(2);
        QTest::newRow("before the start") << std::optional<qsizetype>(-1);
    }

    void aPlaceHintChangesOnlyTheNamedItem()
    {
        QFETCH(std::optional<qsizetype>, place);
        Document document = twoItems();
        // None of the three edits moves an item, so the same hint means the same thing in each
        // call.
        apply({PendingOp::SetDone {u"b"_s, true}}, document, now, place);
        apply({PendingOp::SetFlagged {u"b"_s, true}}, document, now, place);
        apply({updateOp(u"b"_s)}, document, now, place);
        QCOMPARE(document.items[1].status, ItemStatus::Done);
        QVERIFY(document.items[1].flagged);
        QCOMPARE(document.items[1].title, u"Renamed"_s);
        // Compared with a freshly built item. In the row with place 0 the hint points straight at
        // this item, and an edit that went by the hint without checking the id would change it.
        QCOMPARE(document.items[0], twoItems().items[0]);
    }

    void deleteRemovesEveryMatch()
    {
        Document document = twoItems();
        // A second item with the id "a", placed after "b". Three items must shrink to one; a
        // delete that stopped at the first match would leave two.
        document.items.append(makeItem(u"a"_s, u"Twin"_s));
        apply({PendingOp::Delete {u"a"_s}}, document, now);
        QCOMPARE(document.items.size(), 1);
        QCOMPARE(document.items[0].id(), u"b"_s);
    }

    void addAppendsAUsersOpenItem()
    {
        Document document = twoItems();
        // The op carries neither channel, status, origin, flag nor creation time; apply() has to
        // fill these in. The day text "2026-03-20" has to arrive as a QDate.
        apply({addOp(u"2026-03-20"_s, {{u"Docs"_s, u"https://example.com/d"_s}})}, document, now);
        const Item &added = document.items.last();
        QCOMPARE(document.items.size(), 3);
        QCOMPARE(added.id(), u"local-1"_s);
        QCOMPARE(added.title, u"New"_s);
        QCOMPARE(added.note, std::optional(u"n"_s));
        QCOMPARE(added.section, Section::Waiting);
        QCOMPARE(added.channel, Channel::Self);
        QCOMPARE(added.status, ItemStatus::Open);
        QCOMPARE(added.origin, Origin::User);
        QCOMPARE(added.priority, Priority::High);
        QVERIFY(!added.flagged);
        QVERIFY(!added.shared);
        QCOMPARE(added.createdAt(), now);
        QCOMPARE(added.completedAt, std::nullopt);
        QCOMPARE(added.due, std::optional(QDate(2026, 3, 20)));
        QCOMPARE(added.links.size(), 1);
    }

    void addReadsDaysAndLinksCarefully_data()
    {
        QTest::addColumn<std::optional<QString>>("dueDay");
        QTest::addColumn<std::optional<QDate>>("due");
        QTest::newRow("no day") << std::optional<QString>() << std::optional<QDate>();
        QTest::newRow("not a day") << std::optional(u"next week"_s) << std::optional<QDate>();
        // The right shape but not in the calendar: it must give no due date, and must not roll
        // over into March.
        QTest::newRow("no such day") << std::optional(u"2026-02-30"_s) << std::optional<QDate>();
        QTest::newRow("a day") << std::optional(u"2026-12-31"_s) << std::optional(QDate(2026, 12, 31));
    }

    void addReadsDaysAndLinksCarefully()
    {
        QFETCH(std::optional<QString>, dueDay);
        QFETCH(std::optional<QDate>, due);
        Document document;
        // Only the http and https links get through, in their old order. The malformed one and the
        // javascript one are dropped singly, without losing the rest of the list or the item
        // itself.
        const QList<SavedLink> links {{u"one"_s, u"https://a.example/1"_s},
                                      {u"broken"_s, u"not a url at all"_s},
                                      {u"script"_s, u"javascript:alert(1)"_s},
                                      {u"two"_s, u"http://b.example/2"_s}};
        apply({addOp(dueDay, links)}, document, now);
        QCOMPARE(document.items.last().due, due);
        QStringList labels;
        for (const ItemLink &link : document.items.last().links)
            labels << link.label;
        QCOMPARE(labels, (QStringList {u"one"_s, u"two"_s}));
    }

    void updateReplacesTheEditableFields()
    {
        Document document = twoItems();
        // Due date, flag and status are set first so that the update has something to clear or to
        // keep: the due date goes, while Done and the flag stay.
        document.items[0].due = QDate(2026, 1, 1);
        document.items[0].flagged = true;
        document.items[0].status = ItemStatus::Done;
        apply({updateOp(u"a"_s)}, document, now);
        const Item &item = document.items[0];
        QCOMPARE(item.title, u"Renamed"_s);
        QCOMPARE(item.due, std::nullopt);
        QCOMPARE(item.source, std::optional(u"Sam"_s));
        QCOMPARE(item.priority, Priority::Low);
        QCOMPARE(item.section, Section::Action);
        QCOMPARE(item.status, ItemStatus::Done);
        QVERIFY(item.flagged);
    }

    void remapRenamesOnlyEditsOfTheLocalItem()
    {
        const QList<PendingOp> queue {{addOp()},
                                      {PendingOp::SetDone {u"local-1"_s, true}},
                                      {updateOp(u"local-1"_s)},
                                      {PendingOp::Delete {u"b"_s}}};
        // The result has the same length and order as the queue. The SetDone and the Update move
        // from "local-1" to "i-9"; the Add stays equal to the old one, local id included, and the
        // Delete of "b" is not concerned.
        const QList<PendingOp> remapped = remap(queue, u"local-1"_s, u"i-9"_s);
        QCOMPARE(remapped.size(), 4);
        QCOMPARE(remapped[0], queue[0]);
        QCOMPARE(remapped[1], (PendingOp {PendingOp::SetDone {u"i-9"_s, true}}));
        QCOMPARE(remapped[2].itemId(), u"i-9"_s);
        QCOMPARE(remapped[3], queue[3]);
    }

    void equalEditsShareOneHash()
    {
        const PendingOp one {updateOp(u"a"_s, u"2026-01-02"_s)};
        const PendingOp same {updateOp(u"a"_s, u"2026-01-02"_s)};
        const PendingOp other {updateOp(u"a"_s)};
        QCOMPARE(one, same);
        // Both hashes take the same seed, since equal values need only agree under one seed.
        QCOMPARE(qHash(one, 3), qHash(same, 3));
        QVERIFY(one != other);
        // The same id and the same bool in two kinds of edit: the kind has to count in the
        // comparison.
        QVERIFY((PendingOp {PendingOp::SetDone {u"a"_s, true}} !=
                 PendingOp {PendingOp::SetFlagged {u"a"_s, true}}));
        // Looks the count up with an equal but separate edit, which works only if equality and
        // hash agree.
        QHash<PendingOp, qint64> strikes {{one, 2}};
        QCOMPARE(strikes.value(same), 2);
    }

    void localIds()
    {
        const QString first = LocalID::make();
        const QString second = LocalID::make();
        // "local-" has 6 characters and the UUID 36: 32 hex digits and 4 hyphens.
        QCOMPARE(first.size(), 42);
        QVERIFY(first != second);
        // A lower-case version 4 UUID without braces: the third group starts with 4, the fourth
        // with 8, 9, a or b. The anchors \A and \z make the whole text count, so even a trailing
        // newline would fail.
        QVERIFY(QRegularExpression(
                    u"\\Alocal-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}\\z"_s)
                    .match(first)
                    .hasMatch());
        QVERIFY(LocalID::isLocal(first));
        QVERIFY(!LocalID::isLocal(u"i-1"_s));
    }

    // The four rows cover both questions in full: has the server's number moved away from the
    // synced one, and is anything queued. The user is asked only when both sides have changed. The
    // numbers are wrapped in qint64 because Qt Test wants the exact type of the column.
    void reconnectRule_data()
    {
        QTest::addColumn<qint64>("server");
        QTest::addColumn<qint64>("synced");
        QTest::addColumn<bool>("queueEmpty");
        QTest::addColumn<SyncDecision>("decision");
        QTest::newRow("same, empty") << qint64(4) << qint64(4) << true << SyncDecision::NothingToDo;
        QTest::newRow("same, queued") << qint64(4) << qint64(4) << false << SyncDecision::ReplaySilently;
        QTest::newRow("changed, empty")
            << qint64(5) << qint64(4) << true << SyncDecision::AdoptServerSilently;
        QTest::newRow("changed, queued") << qint64(5) << qint64(4) << false << SyncDecision::AskUser;
    }

    void reconnectRule()
    {
        QFETCH(qint64, server);
        QFETCH(qint64, synced);
        QFETCH(bool, queueEmpty);
        QFETCH(SyncDecision, decision);
        QCOMPARE(syncDecision(server, synced, queueEmpty), decision);
    }
};

ORVELLA_TEST_MAIN(TestPendingOps)
#include "tst_pendingops.moc"

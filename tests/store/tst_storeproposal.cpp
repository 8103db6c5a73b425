// Sending the user's review of the agent's update back to the service.

#include "model/proposalreview.h"
#include "storefixture.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Names the pending update. resolveProposal is given it along with the lines, and the guards below
// show that another value is turned away.
const QString stamp = u"2026-03-14T09:00:00.250Z"_s;

// A complete "add" line in the service's own JSON form; the title alone varies between tests.
QJsonObject addLine(const QString &title)
{
    return {{u"kind"_s, u"add"_s},
            {u"item"_s,
             QJsonObject {{u"title"_s, title},
                          {u"section"_s, u"action"_s},
                          {u"channel"_s, u"email"_s},
                          {u"priority"_s, u"medium"_s},
                          {u"links"_s, QJsonArray {}}}}};
}

} // namespace

class TestStoreProposal : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;
    // Set by init from the seeded item. The update line and the remove line both point at it.
    QString m_itemId;

    StandInService &service() { return *m_fixture.service; }

    // A store holding the update "add, update, remove" of the stand-in's list.
    Store &storeWithProposal()
    {
        // The order of the deltas fixes the indexes used in the tests: 0 adds, 1 updates, 2
        // removes.
        service().list().setProposal(QJsonObject {
            {u"created_at"_s, stamp},
            {u"deltas"_s,
             QJsonArray {addLine(u"Reply to Sam"_s),
                         QJsonObject {{u"kind"_s, u"update"_s},
                                      {u"item_id"_s, m_itemId},
                                      {u"patch"_s, QJsonObject {{u"title"_s, u"Call the bank today"_s}}}},
                         QJsonObject {{u"kind"_s, u"remove"_s}, {u"item_id"_s, m_itemId}}}}});
        Store &store = m_fixture.makeStore();
        finish(StoreTestAccess::refreshProposal(store));
        return store;
    }

    // Searches from the newest request back, because a test may resolve more than once and wants
    // the latest. Gives an empty object if no resolveProposal was sent.
    QJsonObject sentResolution() const
    {
        const auto sent = m_fixture.service->requestsTo(u"api/store"_s);
        for (auto it = sent.crbegin(); it != sent.crend(); ++it) {
            if (it->procedure() == u"resolveProposal")
                return it->args().at(0).toObject();
        }
        return {};
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.start());
        m_itemId = service().list().seedItem({{u"title"_s, u"Call the bank"_s}}).value(u"id"_s).toString();
    }
    void cleanup() { m_fixture.stop(); }

    void reviewIsSentAndTheListReloaded()
    {
        Store &store = storeWithProposal();
        QVERIFY(store.proposal());
        const QList<ProposalDelta> &lines = store.proposal()->deltas;
        const QList<ProposalDelta> accepted {ProposalReview::withEditedTitle(lines[0], u"Buy milk"_s),
                                             lines[1]};
        QVERIFY(*finish(store.resolveProposal(stamp, accepted, {lines[2]})).value);

        const QJsonObject sent = sentResolution();
        QCOMPARE(sent.value(u"created_at"_s).toString(), stamp);
        QCOMPARE(sent.value(u"accepted"_s).toArray(), (QJsonArray {0, 1}));
        QCOMPARE(sent.value(u"rejected"_s).toArray(), QJsonArray {2});
        QCOMPARE(sent.value(u"title_edits"_s).toObject(), (QJsonObject {{u"0"_s, u"Buy milk"_s}}));
        // The service made the new item; the store shows it and holds no update any more.
        QCOMPARE(store.proposal(), std::nullopt);
        // The seeded item was there first, so the one made from the accepted line is last, under
        // the edited title.
        QCOMPARE(store.document().items.constLast().title, u"Buy milk"_s);
        QCOMPARE(store.lastError(), std::nullopt);
    }

    void unchangedAddTitleIsStillSentAndOtherKindsAreNot()
    {
        Store &store = storeWithProposal();
        const QList<ProposalDelta> &lines = store.proposal()->deltas;
        QVERIFY(*finish(store.resolveProposal(stamp, {lines[0]}, {lines[1], lines[2]})).value);
        QCOMPARE(sentResolution().value(u"title_edits"_s).toObject(),
                 (QJsonObject {{u"0"_s, u"Reply to Sam"_s}}));

        // Sets the update again and makes another store for it, since the first review has already
        // been settled. This time the add line is rejected and the update line accepted, so the
        // title_edits key is left out altogether.
        Store &again = storeWithProposal();
        const QList<ProposalDelta> &next = again.proposal()->deltas;
        QVERIFY(*finish(again.resolveProposal(stamp, {next[1]}, {next[0]})).value);
        QVERIFY(!sentResolution().contains(u"title_edits"_s));
    }

    // A title that opens with U+FEFF goes back with it: Qt's parser would drop
    // the mark on reading the update, and the service would make the item
    // under another title than the one the agent proposed.
    void aTitleGoesBackAsTheAgentWroteIt()
    {
        service().list().setProposal(QJsonObject {
            {u"created_at"_s, stamp}, {u"deltas"_s, QJsonArray {addLine(u"\uFEFFReply to Sam"_s)}}});
        Store &store = m_fixture.makeStore();
        finish(StoreTestAccess::refreshProposal(store));
        QVERIFY(store.proposal());
        QVERIFY(*finish(store.resolveProposal(stamp, store.proposal()->deltas, {})).value);
        // Both sides hold the mark, so a title that lost it on the way through the store would
        // fail here.
        QCOMPARE(sentResolution().value(u"title_edits"_s).toObject(),
                 (QJsonObject {{u"0"_s, u"\uFEFFReply to Sam"_s}}));
    }

    // Three reasons to turn a review away before sending it: the store is offline, the update is
    // gone, or the pending one has another stamp. The last two give the user the same message.
    void guards_data()
    {
        QTest::addColumn<QString>("reviewed");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QString>("error");
        const QString gone = u"These suggestions are no longer pending."_s;
        QTest::newRow("offline") << stamp << true << false
                                 << u"Reviewing suggestions needs the connection."_s;
        QTest::newRow("cleared by a refresh") << stamp << false << true << gone;
        QTest::newRow("another update is pending now") << u"2026-03-13T09:00:00Z"_s << false << false << gone;
    }

    void guards()
    {
        QFETCH(QString, reviewed);
        QFETCH(bool, offline);
        QFETCH(bool, cleared);
        QFETCH(QString, error);
        Store &store = storeWithProposal();
        if (offline)
            StoreTestAccess::setOffline(store, true);
        if (cleared) {
            service().list().setProposal(std::nullopt);
            finish(StoreTestAccess::refreshProposal(store));
        }
        // In the cleared row the store holds no update, so there are no lines to take and an empty
        // list is passed.
        const QList<ProposalDelta> lines =
            store.proposal() ? store.proposal()->deltas : QList<ProposalDelta> {};
        // Counted after the setup, which sends requests of its own. An equal count afterwards
        // shows that the review was stopped inside the store.
        const qsizetype before = service().requests().size();
        // The task's value is an optional bool: the star takes the answer out, and the test wants
        // it to be false.
        QVERIFY(!*finish(store.resolveProposal(reviewed, lines, {})).value);
        QCOMPARE(store.lastError(), std::optional(error));
        QCOMPARE(service().requests().size(), before);
    }

    // The message field is picked out of a JSON body, and a plain body is used whole.
    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("message") << 409 << QByteArray(R"({"message":"Already resolved elsewhere."})")
                                 << u"Already resolved elsewhere."_s;
        QTest::newRow("plain text") << 500 << QByteArray("agent store down") << u"agent store down"_s;
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        Store &store = storeWithProposal();
        service().scriptProcedure(u"resolveProposal"_s,
                                  StandInScript::respond(StandInReply::text(status, body)));
        QVERIFY(!*finish(store.resolveProposal(stamp, store.proposal()->deltas, {})).value);
        QCOMPARE(store.lastError(), std::optional(error));
        QVERIFY(store.proposal()); // the user can try again
    }

    void lostConnectionTurnsOffline()
    {
        Store &store = storeWithProposal();
        // The connection is cut in place of an answer. The store was online when it sent the
        // review, so it learns of the loss here, goes offline, and gives the same text as the
        // offline guard.
        service().scriptProcedure(u"resolveProposal"_s, StandInScript::drop());
        QVERIFY(!*finish(store.resolveProposal(stamp, store.proposal()->deltas, {})).value);
        QVERIFY(store.isOffline());
        QCOMPARE(store.lastError(), u"Reviewing suggestions needs the connection."_s);
    }

    // The index is the last part between colons that isn't empty. "a:b::12" gives 12, "add:3:"
    // skips the empty end and gives 3, "add:x" ends in something that is no number, and ":::" has
    // no parts left, so both of these give nothing.
    void lineIndexes_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<qsizetype>>("index");
        QTest::newRow("add") << u"add:2"_s << std::optional<qsizetype>(2);
        QTest::newRow("colons") << u"a:b::12"_s << std::optional<qsizetype>(12);
        QTest::newRow("trailing colon") << u"add:3:"_s << std::optional<qsizetype>(3);
        QTest::newRow("no number") << u"add:x"_s << std::optional<qsizetype>();
        QTest::newRow("only colons") << u":::"_s << std::optional<qsizetype>();
    }

    void lineIndexes()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<qsizetype>, index);
        // The change itself is of an unknown kind in every row, so the index has to come from the
        // id.
        ProposalDelta line {id, WireDelta {WireDelta::Unknown {u"x"_s}}, {}};
        QCOMPARE(Store::deltaIndex(line), index);
    }
};

ORVELLA_TEST_MAIN(TestStoreProposal)
#include "tst_storeproposal.moc"

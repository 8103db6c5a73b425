// The sync engine on its own against the stand-in: an edit handed over is
// queued, applied, refused or put back by a lost connection, and edits made
// while their item's add is out follow it to the service's id.

#include "synctesting.h"
#include "testenvironment.h"

#include <QTest>

#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// What the engine asks of the list it serves, kept in plain fields.
class PlainListHost final : public SyncHost
{
public:
    void persist() override { ++persisted; }
    void queueChanged() override {}
    bool renameItem(const QString &localID, const QString &serverID) override
    {
        renamed.append({localID, serverID});
        return true;
    }
    void rebase(const APIClient::LoadResult &result) override { copy = result.document; }
    const std::optional<Document> &baseline() const override { return copy; }
    const Document &shownList() const override { return shown; }
    void showWithoutDroppedEdit() override {}
    void showLimit(const QString &) override {}
    void announce(const QString &) override {}
    bool holdsEditsBack() const override { return offline; }
    bool conflictPending() const override { return false; }
    void syncSoon() override { ++syncsAsked; }

    bool offline = false;
    int persisted = 0;
    int syncsAsked = 0;
    QList<std::pair<QString, QString>> renamed;
    std::optional<Document> copy;
    Document shown;
};

enum class Fate { Served, Refused, ConnectionLost };

PendingOp addOf(const QString &localID)
{
    return PendingOp {PendingOp::Add {
        .localID = localID,
        .title = u"Water plants"_s,
        .note = std::nullopt,
        .source = std::nullopt,
        .section = Section::Action,
        .dueDay = std::nullopt,
        .priority = Priority::Medium,
        .links = {},
    }};
}
using HandedOutcome = SyncEngine::Handed::Outcome;

} // namespace

Q_DECLARE_METATYPE(Fate)
Q_DECLARE_METATYPE(SyncEngine::Handed::Outcome)

class TestSyncEngine : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;
    std::unique_ptr<PlainListHost> m_host;
    std::unique_ptr<APIClient> m_client;
    std::unique_ptr<SyncEngine> m_engine;

    StandInService &service() { return *m_fixture.service; }
    SyncEngine::StillWanted always()
    {
        return [] { return true; };
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.start());
        seedThreeItems(service().list());
        m_host = std::make_unique<PlainListHost>();
        m_client = std::make_unique<APIClient>(service().baseURL(), service().token(), m_fixture.session.get(),
                                               HttpTransport::defaultTimeout, m_fixture.deadline);
        m_engine = std::make_unique<SyncEngine>(*m_host, *m_client, m_fixture.clock);
    }
    void cleanup()
    {
        m_engine.reset();
        m_client.reset();
        m_host.reset();
        m_fixture.stop();
    }

    // A tick of i-1 handed over, and what the engine says became of it.
    void anEditHandedOverIsAnswered_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<Fate>("fate");
        QTest::addColumn<HandedOutcome>("outcome");
        QTest::addColumn<bool>("onService");
        QTest::addColumn<bool>("stillOwed");
        QTest::newRow("online, served") << false << Fate::Served << HandedOutcome::Applied << true << false;
        QTest::newRow("online, refused") << false << Fate::Refused << HandedOutcome::Refused << false << false;
        QTest::newRow("online, connection lost") << false << Fate::ConnectionLost << HandedOutcome::Queued << false << true;
        QTest::newRow("offline") << true << Fate::Served << HandedOutcome::Queued << false << true;
    }
    void anEditHandedOverIsAnswered()
    {
        QFETCH(bool, offline);
        QFETCH(Fate, fate);
        QFETCH(HandedOutcome, outcome);
        QFETCH(bool, onService);
        QFETCH(bool, stillOwed);
        m_host->offline = offline;
        service().scriptProcedure(u"setItemStatus"_s, StandInScript::hold().once());
        const PendingOp tick {PendingOp::SetDone {u"i-1"_s, true}};
        auto handing = running(m_engine->hand(tick, always()));
        if (!offline) {
            QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }));
            // On disk as sent before the request went out.
            QVERIFY(m_engine->isInFlight(tick));
            QVERIFY(m_host->persisted > 0);
            const auto how = fate == Fate::Served    ? StandInService::Release::Serve
                           : fate == Fate::Refused ? StandInService::Release::Refuse
                                                   : StandInService::Release::DropUnserved;
            service().release(0, how);
        }
        QVERIFY(QTest::qWaitFor([&] { return handing->done; }));
        QVERIFY(!handing->exception);
        const SyncEngine::Handed &handed = *handing->value;
        QCOMPARE(handed.outcome, outcome);
        QCOMPARE(handed.failure.has_value(), fate != Fate::Served);
        if (fate == Fate::Refused)
            QCOMPARE(handed.failure->status, 400);
        if (fate == Fate::ConnectionLost)
            QVERIFY(handed.failure->unreachable);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"status"_s).toString(), onService ? u"done"_s : u"open"_s);
        const QList<PendingOp> owed = stillOwed ? QList<PendingOp> {tick} : QList<PendingOp> {};
        QCOMPARE(m_engine->queue(), owed);
        QCOMPARE(m_engine->owesNothing(), !stillOwed);
        // Only an edit whose connection was lost may have been applied unseen.
        QCOMPARE(m_engine->isInFlight(tick), fate == Fate::ConnectionLost && !offline);
        QCOMPARE(m_engine->appliedEdits().size(), onService ? 1 : 0);
        if (offline)
            QCOMPARE(calls(service()), QStringList {});
    }

    // A flag and a tick of a new item wait behind its add. Once the add is
    // answered, what would be saved names the service's item, and both go there.
    void editsBehindAnAddFollowItToTheServicesId()
    {
        const QString localID = LocalID::make();
        service().scriptProcedure(u"addItem"_s, StandInScript::hold().once());
        service().scriptProcedure(u"updateItem"_s, StandInScript::hold().once());
        const PendingOp add = addOf(localID);
        auto adding = running(m_engine->hand(add, always()));
        QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }));
        auto flagging = running(m_engine->hand(PendingOp {PendingOp::SetFlagged {localID, true}}, always()));
        auto ticking = running(m_engine->hand(PendingOp {PendingOp::SetDone {localID, true}}, always()));
        // Not sent yet, so saved as queued behind the add.
        QCOMPARE(m_engine->queueToSave().size(), 2);
        service().release(0, StandInService::Release::Serve);
        QVERIFY(QTest::qWaitFor([&] { return adding->done && service().heldRequests().size() == 1; }));
        QCOMPARE(adding->value->outcome, HandedOutcome::Applied);
        const QString id = service().list().items().constLast().value(u"id"_s).toString();
        const QList<std::pair<QString, QString>> renamed {{localID, id}};
        QCOMPARE(m_host->renamed, renamed);
        // The flag is out, the tick still waits: both are kept under the service's id.
        QVERIFY(m_engine->isInFlight(PendingOp {PendingOp::SetFlagged {id, true}}));
        const QList<PendingOp> waiting {PendingOp {PendingOp::SetDone {id, true}}};
        QCOMPARE(m_engine->queueToSave(), waiting);
        service().release(0, StandInService::Release::Serve);
        QVERIFY(QTest::qWaitFor([&] { return flagging->done && ticking->done; }));
        QCOMPARE(flagging->value->outcome, HandedOutcome::Applied);
        QCOMPARE(ticking->value->outcome, HandedOutcome::Applied);
        const QJsonObject made = *service().list().item(id);
        QVERIFY(made.value(u"flagged"_s).toBool());
        QCOMPARE(made.value(u"status"_s).toString(), u"done"_s);
        QVERIFY(m_engine->owesNothing());
        for (const RecordedRequest &request : service().requests())
            QVERIFY2(!request.body.contains(localID.toUtf8()), request.body.constData());
    }

    // An edit of an item whose add was refused is never sent.
    void anEditBehindARefusedAddGoesWithIt()
    {
        const QString localID = LocalID::make();
        service().scriptProcedure(u"addItem"_s, StandInScript::hold().once());
        const PendingOp add = addOf(localID);
        auto adding = running(m_engine->hand(add, always()));
        QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }));
        auto ticking = running(m_engine->hand(PendingOp {PendingOp::SetDone {localID, true}}, always()));
        service().release(0, StandInService::Release::Refuse);
        QVERIFY(QTest::qWaitFor([&] { return adding->done && ticking->done; }));
        QCOMPARE(adding->value->outcome, HandedOutcome::Refused);
        QCOMPARE(ticking->value->outcome, HandedOutcome::Dropped);
        QCOMPARE(calls(service()), QStringList {u"addItem"_s});
        QVERIFY(m_engine->owesNothing());
    }
};

ORVELLA_TEST_MAIN(TestSyncEngine)
#include "tst_syncengine.moc"

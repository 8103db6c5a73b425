// The sync engine on its own against the stand-in: an edit handed over is
// queued, applied, refused or put back by a lost connection, and edits made
// while their item's add is out follow it to the service's id; a sync
// replays the queue only when nothing changed elsewhere, and the user's
// answer to a conflict decides which queued edits still go.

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
    void rebase(const APIClient::LoadResult &result) override { takeCopy(result); }
    void adopt(const APIClient::LoadResult &result) override { takeCopy(result); }
    const std::optional<Document> &baseline() const override { return copy; }
    const Document &shownList() const override { return shown; }
    void showWithoutDroppedEdit() override {}
    void showLimit(const QString &) override {}
    void announce(const QString &) override {}
    bool holdsEditsBack() const override { return offline; }
    bool isOffline() const override { return offline; }
    bool conflictPending() const override { return pendingConflict; }
    void syncSoon() override { ++syncsAsked; }

    // The engine settles what the copy shows while the old baseline is still here.
    void takeCopy(const APIClient::LoadResult &result)
    {
        if (engine)
            engine->takeCopy(result);
        copy = result.document;
    }

    SyncEngine *engine = nullptr;
    bool offline = false;
    bool pendingConflict = false;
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
using SyncOutcome = SyncEngine::Reconciled::Outcome;

enum class ConflictAnswer { KeepMine, KeepOnline };

const PendingOp flagOfFirst {PendingOp::SetFlagged {QStringLiteral("i-1"), true}};
const PendingOp tickOfSecond {PendingOp::SetDone {QStringLiteral("i-2"), true}};

// Whether some sending of an edit equal to `op` is marked as out without an answer.
bool markedAsSent(const SyncEngine &engine, const PendingOp &op)
{
    const SentEdits &marks = engine.inFlight();
    return std::any_of(marks.cbegin(), marks.cend(), [&](const SentEdit &sent) { return sent.op == op; });
}

} // namespace

Q_DECLARE_METATYPE(Fate)
Q_DECLARE_METATYPE(SyncEngine::Handed::Outcome)
Q_DECLARE_METATYPE(SyncEngine::Reconciled::Outcome)
Q_DECLARE_METATYPE(ConflictAnswer)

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

    // Another device renames i-3: the service's version moves on.
    void renameThirdElsewhere()
    {
        service().list().findItem(u"i-3"_s)->insert(u"title"_s, u"Book trains"_s);
        service().list().bump();
    }
    // An edit made offline: it waits in the queue.
    void queueOffline(const PendingOp &op)
    {
        m_host->offline = true;
        QCOMPARE(finish(m_engine->hand(op, always())).value->outcome, HandedOutcome::Queued);
        m_host->offline = false;
    }
    // A sync run to its end; what the service was asked is counted from here.
    SyncEngine::Reconciled sync()
    {
        service().clearRequests();
        Finished<SyncEngine::Reconciled> run = finish(m_engine->reconcile(always()));
        if (!run.succeeded())
            qFatal("the sync threw");
        return *run.value;
    }
    bool flaggedOnService(const QString &id) { return service().list().item(id)->value(u"flagged"_s).toBool(); }
    bool doneOnService(const QString &id)
    {
        return service().list().item(id)->value(u"status"_s).toString() == u"done"_s;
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
        m_host->engine = m_engine.get();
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
            QVERIFY(markedAsSent(*m_engine, tick));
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
        QCOMPARE(markedAsSent(*m_engine, tick), fate == Fate::ConnectionLost && !offline);
        // Queued again, it names its own sending.
        if (stillOwed)
            QCOMPARE(m_engine->isInFlight(m_engine->queue().first()), !offline);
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
        QVERIFY(markedAsSent(*m_engine, PendingOp {PendingOp::SetFlagged {id, true}}));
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
    // Which side moved since the copy decides: the queue replays onto a copy
    // only its own edits moved; a change made elsewhere raises the conflict
    // over the queued edits, and nothing of them is sent.
    void aSyncReplaysOnlyWhatNothingElseChanged_data()
    {
        QTest::addColumn<bool>("appliedFirst"); // a tick of i-2 applied online first
        QTest::addColumn<bool>("changedElsewhere"); // i-3 renamed elsewhere first
        QTest::addColumn<bool>("queued"); // a flag of i-1 made offline
        QTest::addColumn<SyncOutcome>("outcome");
        QTest::addColumn<qint64>("conflictOver");
        QTest::newRow("nothing moved") << false << false << false << SyncOutcome::UpToDate << qint64(0);
        QTest::newRow("only the service moved") << false << true << false << SyncOutcome::Reloaded << qint64(0);
        QTest::newRow("only the queue") << false << false << true << SyncOutcome::Replayed << qint64(0);
        QTest::newRow("both sides") << false << true << true << SyncOutcome::ConflictRaised << qint64(1);
        QTest::newRow("own applied edit, then the queue") << true << false << true << SyncOutcome::Replayed << qint64(0);
        QTest::newRow("own applied edit over a change made elsewhere, then the queue")
            << true << true << true << SyncOutcome::ConflictRaised << qint64(1);
    }
    void aSyncReplaysOnlyWhatNothingElseChanged()
    {
        QFETCH(bool, appliedFirst);
        QFETCH(bool, changedElsewhere);
        QFETCH(bool, queued);
        QFETCH(SyncOutcome, outcome);
        QFETCH(qint64, conflictOver);
        QVERIFY(finish(m_engine->reload(always())).succeeded());
        if (changedElsewhere)
            renameThirdElsewhere();
        if (appliedFirst) {
            // Its answer reports a version that holds whatever else moved before it.
            QCOMPARE(finish(m_engine->hand(tickOfSecond, always())).value->outcome, HandedOutcome::Applied);
            QVERIFY(m_engine->hasAppliedPastBaseline());
        }
        if (queued)
            queueOffline(flagOfFirst);
        const SyncEngine::Reconciled found = sync();
        QCOMPARE(found.outcome, outcome);
        QCOMPARE(found.conflictOver, conflictOver);
        QCOMPARE(found.conflictLeft, conflictOver);
        QVERIFY(!found.wasOffline);
        QVERIFY(!found.setAside);
        const bool replayed = outcome == SyncOutcome::Replayed;
        QCOMPARE(flaggedOnService(u"i-1"_s), replayed);
        QVERIFY(!calls(service()).contains(u"updateItem"_s) || replayed);
        QCOMPARE(m_engine->queue().isEmpty(), outcome != SyncOutcome::ConflictRaised);
        // Whatever the sync took as the copy shows both sides.
        if (outcome == SyncOutcome::Reloaded || replayed) {
            QCOMPARE(m_engine->syncedVersion(), service().list().version());
            QVERIFY(!m_engine->hasAppliedPastBaseline());
            const auto third = std::find_if(m_host->copy->items.cbegin(), m_host->copy->items.cend(),
                                            [](const Item &item) { return item.id() == u"i-3"; });
            QCOMPARE(third->title, changedElsewhere ? u"Book trains"_s : u"Book flights"_s);
        }
    }

    // While the user has not answered, no sync replays the conflict's edits,
    // even onto a copy that holds the change made elsewhere. Keeping mine
    // sends them over that change; keeping the online copy drops them. An
    // edit made after the conflict was raised goes either way.
    void aConflictWaitsForTheUsersAnswer_data()
    {
        QTest::addColumn<ConflictAnswer>("answer");
        QTest::newRow("keep mine") << ConflictAnswer::KeepMine;
        QTest::newRow("keep online") << ConflictAnswer::KeepOnline;
    }
    void aConflictWaitsForTheUsersAnswer()
    {
        QFETCH(ConflictAnswer, answer);
        QVERIFY(finish(m_engine->reload(always())).succeeded());
        queueOffline(flagOfFirst);
        renameThirdElsewhere();
        QCOMPARE(sync().outcome, SyncOutcome::ConflictRaised);
        m_host->pendingConflict = true;
        // A copy taken meanwhile (another item's reload) holds the change made elsewhere.
        QVERIFY(finish(m_engine->reload(always())).succeeded());
        queueOffline(tickOfSecond);
        for (int syncs = 0; syncs < 2; ++syncs) {
            const SyncEngine::Reconciled held = sync();
            QCOMPARE(held.outcome, SyncOutcome::Held);
            QCOMPARE(calls(service()), QStringList {versionPath});
        }
        QCOMPARE(m_engine->queue(), (QList<PendingOp> {flagOfFirst, tickOfSecond}));
        QVERIFY(!flaggedOnService(u"i-1"_s));
        QVERIFY(!doneOnService(u"i-2"_s));

        const QList<PendingOp> discarded = m_engine->answerConflict();
        QCOMPARE(discarded, QList<PendingOp> {flagOfFirst});
        m_host->pendingConflict = false;
        Finished<std::optional<QString>> answered = answer == ConflictAnswer::KeepMine
            ? finish(m_engine->keepMine(always()))
            : finish(m_engine->keepOnline(discarded, always()));
        QVERIFY(answered.succeeded());
        QVERIFY(!*answered.value);
        QCOMPARE(flaggedOnService(u"i-1"_s), answer == ConflictAnswer::KeepMine);
        QVERIFY(doneOnService(u"i-2"_s));
        QCOMPARE(service().list().item(u"i-3"_s)->value(u"title"_s).toString(), u"Book trains"_s);
        QVERIFY(m_engine->owesNothing());
        QCOMPARE(m_engine->syncedVersion(), service().list().version());
        // Nothing is left for the next sync to ask about.
        QCOMPARE(sync().outcome, SyncOutcome::UpToDate);
    }
};

ORVELLA_TEST_MAIN(TestSyncEngine)
#include "tst_syncengine.moc"

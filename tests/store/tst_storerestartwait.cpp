// A quick restart after the program was killed while the service held one
// of its edits: until that request can no longer be served nothing of it is
// settled, and new edits wait their turn. They were made online: a change
// made on another device meanwhile raises no conflict, and the user's edits
// and that change both end on the service. An edit really made offline is
// still compared with the copy it was made on. An edit the service never
// saw, its connection refused, leaves nothing to wait for: the next start
// sends it at once.

#include "synctesting.h"
#include "testenvironment.h"

#include <QSignalSpy>

#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// How an add lost its connection before the answer.
enum class LostConnection {
    Refused, // refused: the service was down
    CutAfterArrival, // the service had it, and the connection was cut
};

enum class OfflineEditMade {
    BeforeTheKill, // while the killed run was offline, kept in its file
    DuringTheWait, // while the restarted run was offline, in the wait
};

} // namespace

Q_DECLARE_METATYPE(StandInService::Release)
Q_DECLARE_METATYPE(OfflineEditMade)
Q_DECLARE_METATYPE(LostConnection)

class TestStoreRestartWait : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;
    // The killed run's tick, whose request ends only when the service lets it go.
    std::unique_ptr<Finished<void>> m_killedTick;

    StandInService &service() { return *m_fixture.service; }

    static QCoro::Task<> rename(Store &store, Item item, QString title)
    {
        co_await store.update(item, std::move(title), item.note, item.source, item.due, item.priority, item.links);
    }

    void renameElsewhere(const QString &id, const QString &title)
    {
        service().list().findItem(id)->insert(u"title"_s, title);
        service().list().bump();
    }

    // Ticks "Buy milk" while the service holds the request, and kills the
    // program then; `offlineRename` is made offline before the kill. The run
    // started again at once sends nothing of it while it may still be served.
    Store &restartWhileATickIsHeld(const std::optional<QString> &offlineRename = std::nullopt)
    {
        Store &store = syncedStore(m_fixture);
        service().scriptProcedure(u"setItemStatus"_s, StandInScript::hold().once());
        m_killedTick = running(store.toggle(*shownItem(store, u"i-1"_s)));
        if (!QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }, patienceMs))
            qFatal("the tick never reached the service");
        if (offlineRename) {
            goOffline(store);
            finish(rename(store, *shownItem(store, u"i-2"_s), *offlineRename));
        }
        m_fixture.store.reset();
        service().clearRequests();
        Store &again = m_fixture.makeStore();
        finish(again.sync());
        return again;
    }

    // The killed run's request is served or not, its time runs out, and
    // the sync that follows has ended.
    void endTheWait(Store &store, StandInService::Release how)
    {
        service().release(0, how);
        QVERIFY(QTest::qWaitFor([&] { return m_killedTick->done; }, patienceMs));
        m_fixture.clock.advance(std::chrono::duration_cast<std::chrono::seconds>(HttpTransport::defaultTimeout).count());
        StoreTestAccess::endWaitForLastRun(store);
        QVERIFY(!store.isFinishingEarlierChanges());
        QTRY_VERIFY(store.queuedEdits() == 0 || store.pendingConflict());
        QTRY_VERIFY(!StoreTestAccess::syncRunning(store));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.start());
        seedThreeItems(service().list());
    }
    void cleanup()
    {
        if (m_killedTick && !m_killedTick->done)
            service().releaseHeld();
        if (m_killedTick)
            QVERIFY(QTest::qWaitFor([&] { return m_killedTick->done; }, patienceMs));
        m_killedTick.reset();
        m_fixture.stop();
    }

    // Refused before any byte left, an edit is owed but was never sent: the
    // run after a quit, or a kill, right after it has nothing of the
    // service's to wait for. The road back: one that reached the service
    // keeps its mark, and the start after it waits.
    void anEditThatNeverLeftLeavesNothingToWaitFor_data()
    {
        QTest::addColumn<LostConnection>("how");
        QTest::addColumn<bool>("mayHaveReached");
        QTest::newRow("an add, connection refused") << LostConnection::Refused << false;
        QTest::newRow("an add that reached the service") << LostConnection::CutAfterArrival << true;
    }

    void anEditThatNeverLeftLeavesNothingToWaitFor()
    {
        QFETCH(LostConnection, how);
        QFETCH(bool, mayHaveReached);
        Store &store = syncedStore(m_fixture);
        const QString title = u"Water plants"_s;
        if (how == LostConnection::CutAfterArrival) {
            service().scriptProcedure(u"addItem"_s, StandInScript::drop().once());
        } else {
            // A service gone down keeps no connection open: the add needs a new one.
            service().setDown(true);
            m_fixture.session->clearConnectionCache();
        }
        QVERIFY(finish(store.add(title, {}, {}, Section::Action, {}, Priority::Medium, {}, LocalID::make()))
                    .value.value_or(false));
        QVERIFY(store.isOffline());
        QCOMPARE(store.queuedEdits(), 1);
        QCOMPARE(calls(service()).count(u"addItem"_s), mayHaveReached ? 1 : 0);
        const auto saved = m_fixture.disk().load();
        QVERIFY(saved);
        QCOMPARE(saved->queue.size(), 1);
        QCOMPARE(saved->inFlight.has_value(), mayHaveReached);

        m_fixture.store.reset();
        service().setDown(false);
        Store &again = m_fixture.makeStore();
        QSignalSpy conflicts(&again, &Store::pendingConflictChanged);
        finish(again.sync());
        QCOMPARE(StoreTestAccess::waitsForLastRun(again), mayHaveReached);
        QCOMPARE(again.isFinishingEarlierChanges(), mayHaveReached);
        if (mayHaveReached) {
            QCOMPARE(liveItemsTitled(service(), title), 0);
            QCOMPARE(again.queuedEdits(), 1);
            m_fixture.clock.advance(
                std::chrono::duration_cast<std::chrono::seconds>(HttpTransport::defaultTimeout).count());
            StoreTestAccess::endWaitForLastRun(again);
            QVERIFY(!again.isFinishingEarlierChanges());
            QTRY_VERIFY(!StoreTestAccess::syncRunning(again));
        }
        QCOMPARE(again.queuedEdits(), 0);
        QCOMPARE(liveItemsTitled(service(), title), 1);
        QVERIFY(shownItemTitled(again, title));
        QCOMPARE(conflicts.count(), 0);
        QVERIFY(!again.lastError());
        QCOMPARE(m_fixture.disk().load()->inFlight, std::nullopt);
    }

    void editsMadeDuringTheWaitGoOutAsOnlineEdits_data()
    {
        QTest::addColumn<StandInService::Release>("killedTick");
        QTest::newRow("the killed run's tick served during the wait") << StandInService::Release::Serve;
        QTest::newRow("the killed run's tick never served") << StandInService::Release::DropUnserved;
    }

    void editsMadeDuringTheWaitGoOutAsOnlineEdits()
    {
        QFETCH(StandInService::Release, killedTick);
        Store &store = restartWhileATickIsHeld();
        QVERIFY(StoreTestAccess::waitsForLastRun(store));
        QVERIFY(store.isFinishingEarlierChanges());
        QSignalSpy conflicts(&store, &Store::pendingConflictChanged);

        finish(store.setFlagged(*shownItem(store, u"i-2"_s), true));
        finish(rename(store, *shownItem(store, u"i-3"_s), u"Book flights to Oslo"_s));
        QCOMPARE(store.queuedEdits(), 3);
        QCOMPARE(calls(service()).filter(u"Item"_s), QStringList {});
        renameElsewhere(u"i-1"_s, u"Buy oat milk"_s);

        endTheWait(store, killedTick);
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QCOMPARE(store.queuedEdits(), 0);
        QVERIFY(!store.lastError());
        const QJsonObject milk = *service().list().item(u"i-1"_s);
        QCOMPARE(milk.value(u"title"_s).toString(), u"Buy oat milk"_s);
        QCOMPARE(milk.value(u"status"_s).toString(), u"done"_s);
        QCOMPARE(service().list().item(u"i-2"_s)->value(u"flagged"_s).toBool(), true);
        QCOMPARE(service().list().item(u"i-3"_s)->value(u"title"_s).toString(), u"Book flights to Oslo"_s);
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Buy oat milk"_s);
        QVERIFY(shownItem(store, u"i-1"_s)->isDone());
        QVERIFY(shownItem(store, u"i-2"_s)->flagged);
        QCOMPARE(shownItem(store, u"i-3"_s)->title, u"Book flights to Oslo"_s);
        QCOMPARE(m_fixture.disk().load()->queue, QList<PendingOp> {});
    }

    // The road back: an edit made offline, kept from the killed run or made
    // during the wait, meets a change made elsewhere. The conflict is about
    // that edit alone; the edits made online in the wait go whatever the
    // answer.
    void anEditMadeOfflineStillRaisesTheConflict_data()
    {
        QTest::addColumn<OfflineEditMade>("when");
        QTest::addColumn<bool>("keepMine");
        QTest::newRow("kept from the killed run, keep online") << OfflineEditMade::BeforeTheKill << false;
        QTest::newRow("kept from the killed run, keep mine") << OfflineEditMade::BeforeTheKill << true;
        QTest::newRow("made during the wait, keep online") << OfflineEditMade::DuringTheWait << false;
        QTest::newRow("made during the wait, keep mine") << OfflineEditMade::DuringTheWait << true;
    }

    void anEditMadeOfflineStillRaisesTheConflict()
    {
        QFETCH(OfflineEditMade, when);
        QFETCH(bool, keepMine);
        const QString offlineTitle = u"Call Ana at noon"_s;
        Store &store = restartWhileATickIsHeld(when == OfflineEditMade::BeforeTheKill ? std::optional(offlineTitle)
                                                                                : std::nullopt);
        QVERIFY(store.isFinishingEarlierChanges());
        finish(store.setFlagged(*shownItem(store, u"i-3"_s), true));
        if (when == OfflineEditMade::DuringTheWait) {
            goOffline(store);
            finish(rename(store, *shownItem(store, u"i-2"_s), offlineTitle));
            StoreTestAccess::setOffline(store, false);
        }
        renameElsewhere(u"i-2"_s, u"Call Ana at five"_s);

        endTheWait(store, StandInService::Release::Serve);
        QCOMPARE(store.pendingConflict(), std::optional(Store::SyncConflict {1}));
        if (keepMine)
            finish(store.resolveConflictKeepingMine());
        else
            finish(store.resolveConflictKeepingOnline());
        QCOMPARE(store.queuedEdits(), 0);
        const QString kept = keepMine ? offlineTitle : u"Call Ana at five"_s;
        QCOMPARE(service().list().item(u"i-2"_s)->value(u"title"_s).toString(), kept);
        QCOMPARE(shownItem(store, u"i-2"_s)->title, kept);
        QCOMPARE(service().list().item(u"i-3"_s)->value(u"flagged"_s).toBool(), true);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"status"_s).toString(), u"done"_s);
    }

    // Refresh in the wait shows the service's list: a read settles nothing,
    // and what the killed run sent is still looked for once the wait is over.
    void refreshInTheWaitShowsTheServicesList()
    {
        Store &store = restartWhileATickIsHeld();
        finish(store.setFlagged(*shownItem(store, u"i-2"_s), true));
        renameElsewhere(u"i-3"_s, u"Book flights to Oslo"_s);
        service().clearRequests();

        finish(store.refresh());
        QVERIFY(store.isFinishingEarlierChanges());
        QCOMPARE(calls(service()).filter(u"Item"_s), QStringList {});
        QVERIFY(calls(service()).contains(u"load"_s));
        QCOMPARE(shownItem(store, u"i-3"_s)->title, u"Book flights to Oslo"_s);
        // The edits still owed stay shown over it.
        QVERIFY(shownItem(store, u"i-1"_s)->isDone());
        QVERIFY(shownItem(store, u"i-2"_s)->flagged);
        QCOMPARE(store.queuedEdits(), 2);

        endTheWait(store, StandInService::Release::Serve);
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(calls(service()).count(u"setItemStatus"_s), 0);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"status"_s).toString(), u"done"_s);
        QCOMPARE(service().list().item(u"i-2"_s)->value(u"flagged"_s).toBool(), true);
        QVERIFY(shownItem(store, u"i-1"_s)->isDone());
    }
};

ORVELLA_TEST_MAIN(TestStoreRestartWait)
#include "tst_storerestartwait.moc"

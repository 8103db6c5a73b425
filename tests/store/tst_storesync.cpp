#include "synctesting.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include <chrono>
#include <limits>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {


// Builds the same value the store queues when an open item is toggled, so tests can compare whole
// queues with it and look up strike counts, which are keyed by the operation itself.
PendingOp setDone(const QString &id)
{
    return {PendingOp::SetDone {id, true}};
}

PendingOp setFlagged(const QString &id)
{
    return {PendingOp::SetFlagged {id, true}};
}

} // namespace

class TestStoreSync : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    StandInService &service() { return *m_fixture.service; }

    // Ticks "Buy milk" and flags "Call Ana" while offline.
    void queueTwoEdits(Store &store)
    {
        // Going offline has to come first: it is what makes the two edits below wait in the queue
        // instead of being sent. The order of the edits matters too, since tests script
        // setItemStatus to hit the first and updateItem to hit the second.
        goOffline(store);
        finish(store.toggle(*shownItem(store, u"i-1"_s)));
        finish(store.setFlagged(*shownItem(store, u"i-2"_s), true));
        QCOMPARE(store.queuedEdits(), 2);
    }

private Q_SLOTS:
    // Qt Test runs this before every test function and before every data row, so a queue, strike
    // count or scripted answer left by one row can't leak into the next.
    void init()
    {
        QVERIFY(m_fixture.start());
        seedThreeItems(service().list());
    }
    void cleanup() { m_fixture.stop(); }

    void withoutATokenNothingIsSent()
    {
        Store &store = m_fixture.makeStore(std::nullopt);
        finish(store.sync());
        QVERIFY(service().requests().isEmpty());
    }

    // Covers the combinations that end without a question to the user. With an empty queue and an
    // unchanged version the items aren't loaded again; a queued edit or a changed version each
    // lead to a load. Both at once are left out here because that pairing raises a conflict, which
    // has its own test.
    void roads_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<bool>("serviceChanged");
        QTest::addColumn<QStringList>("expected");
        // An empty value means no flash at all. The rows that start online are silent; those that
        // start offline announce the outcome.
        QTest::addColumn<std::optional<QString>>("announced");
        const QStringList check {versionPath, u"loadProposal"_s};
        // Edits go out in queue order, and the reload comes after them so that the copy taken
        // already contains their effect.
        const QStringList replay {versionPath, u"setItemStatus"_s, u"updateItem"_s, u"load"_s,
                                  u"loadProposal"_s};
        const QStringList take {versionPath, u"load"_s, u"loadProposal"_s};
        QTest::newRow("same, nothing queued, online")
            << false << false << false << check << std::optional<QString>();
        QTest::newRow("same, nothing queued, offline")
            << true << false << false << check << std::optional(u"Back online"_s);
        QTest::newRow("same, queued, offline")
            << true << true << false << replay << std::optional(u"Synced"_s);
        QTest::newRow("same, queued, online") << false << true << false << replay << std::optional<QString>();
        QTest::newRow("changed, nothing queued, offline")
            << true << false << true << take << std::optional(u"Synced"_s);
        QTest::newRow("changed, nothing queued, online")
            << false << false << true << take << std::optional<QString>();
    }

    void roads()
    {
        QFETCH(bool, offline);
        QFETCH(bool, queued);
        QFETCH(bool, serviceChanged);
        QFETCH(QStringList, expected);
        QFETCH(std::optional<QString>, announced);
        Store &store = syncedStore(m_fixture);
        if (queued)
            queueTwoEdits(store);
        // Must follow queueTwoEdits, which leaves the store offline. Setting the flag here is what
        // makes the row with queued edits on an online store possible.
        StoreTestAccess::setOffline(store, offline);
        if (serviceChanged) {
            service().list().seedItem({{u"title"_s, u"From the phone"_s}});
            service().list().bump();
        }
        // Moves time on after the setup, so the lastRefresh check below can only pass if this sync
        // recorded the refresh itself.
        m_fixture.clock.advance(60);
        // Created after the setup so that flashes from going offline or queueing aren't counted.
        QSignalSpy flashes(&store, &Store::flashChanged);

        finish(store.sync());
        QCOMPARE(calls(service()), expected);
        QCOMPARE(store.flash(), announced);
        // The count guards against a flash that is set twice or set and then cleared, which the
        // final value alone wouldn't show.
        QCOMPARE(flashes.count(), announced ? 1 : 0);
        QVERIFY(!store.isOffline());
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(store.lastRefresh(), std::optional(m_fixture.clock.now()));
        QCOMPARE(store.pendingConflict(), std::nullopt);
        // Three seeded items, plus the one added on the service side when the row changes it: 3 +
        // 1 = 4.
        QCOMPARE(store.document().items.size(), serviceChanged ? 4 : 3);
        if (queued) {
            QCOMPARE(service().list().item(u"i-1"_s)->value(u"status"_s), u"done"_s);
            QCOMPARE(service().list().item(u"i-2"_s)->value(u"flagged"_s), true);
            QVERIFY(savedQueue(m_fixture).isEmpty());
        }
    }

    // With edits queued and the service's version moved, sync stops after the version check:
    // nothing is replayed and nothing is loaded until the user chooses.
    void bothSidesChangedRaisesAConflictOnce()
    {
        Store &store = syncedStore(m_fixture);
        queueTwoEdits(store);
        service().list().seedItem({{u"title"_s, u"From the phone"_s}});
        service().list().bump();
        // Kept to show that a conflict doesn't count as a refresh: the clock moves 60 on, yet
        // lastRefresh must stay at this value.
        const auto confirmed = store.lastRefresh();
        m_fixture.clock.advance(60);
        QSignalSpy conflicts(&store, &Store::pendingConflictChanged);

        finish(store.sync());
        QCOMPARE(calls(service()), QStringList {versionPath});
        // The 2 in the conflict matches the two queued edits.
        QCOMPARE(store.pendingConflict(), std::optional(Store::SyncConflict {2}));
        QVERIFY(!store.isOffline());
        QCOMPARE(store.queuedEdits(), 2);
        QCOMPARE(store.lastRefresh(), confirmed);

        // Asked again with nothing new: the dialog is not brought forward again.
        finish(store.sync());
        QCOMPARE(conflicts.count(), 1);
    }

    // The first edit of the queue meets each answer; what the replay does
    // with it, and with the edit behind it.
    void replayStatuses_data()
    {
        QTest::addColumn<StandInScript>("script");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("left");
        QTest::addColumn<qint64>("strikes");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<std::optional<QString>>("limit");
        QTest::addColumn<bool>("offline");
        const QStringList goesOn {versionPath, u"setItemStatus"_s, u"updateItem"_s, u"load"_s,
                                  u"loadProposal"_s};
        const QStringList stops {versionPath, u"setItemStatus"_s};
        const auto reply = [](int status, QByteArray body) {
            return StandInScript::respond(StandInReply::text(status, std::move(body))).once();
        };
        const std::optional<QString> none;

        // A 402 drops the edit and lets the replay go on, but its text goes to limitMessage and
        // lastError stays empty.
        QTest::newRow("402, plain body") << reply(402, "Limit reached") << goesOn << 0 << qint64(0) << none
                                         << std::optional(u"Limit reached"_s) << false;
        // When the body is JSON with a message, only that message is shown; a plain body is shown
        // as it came.
        QTest::newRow("402, JSON message")
            << reply(402, R"({"message":"Free plan: 50 items"})") << goesOn << 0 << qint64(0) << none
            << std::optional(u"Free plan: 50 items"_s) << false;
        // The user was told the edit was saved: its refusal is said.
        QTest::newRow("404") << reply(404, "no such item") << goesOn << 0 << qint64(0)
                             << std::optional(u"Couldn't save your change to “Buy milk” — the service refused it: "
                                              u"no such item"_s)
                             << none << false;
        QTest::newRow("400, JSON message")
            << reply(400, R"({"message":"Note is too long"})") << goesOn << 0 << qint64(0)
            << std::optional(u"Couldn't save your change to “Buy milk” — the service refused it: Note is too long"_s)
            << none << false;
        // Without a body there is no reason to quote, so the sentence ends after "refused it"
        // instead of running on with a colon.
        QTest::newRow("409, no body") << reply(409, "") << goesOn << 0 << qint64(0)
                                      << std::optional(u"Couldn't save your change to “Buy milk” — the service "
                                                       u"refused it."_s)
                                      << none << false;
        // The service answered: the list is not offline.
        QTest::newRow("408") << reply(408, "slow") << stops << 2 << qint64(1)
                             << std::optional(u"Server error 408: slow"_s) << none << false;
        // Like 408 and 503, this is treated as passing: the edit stays at the head of the queue,
        // gains one strike and holds back the edit behind it, so order is kept.
        QTest::newRow("429") << reply(429, "later") << stops << 2 << qint64(1)
                             << std::optional(u"Server error 429: later"_s) << none << false;
        QTest::newRow("503") << reply(503, "busy") << stops << 2 << qint64(1)
                             << std::optional(u"Server error 503: busy"_s) << none << false;
        // A rejected token says nothing about the edit, so it stays queued without a strike.
        // Unlike the other answered failures in this table, it does put the store offline.
        QTest::newRow("401") << reply(401, "who") << stops << 2 << qint64(0) << std::optional(tokenRejected)
                             << none << true;
        // No answer at all also costs no strike, otherwise a few syncs on a bad connection would
        // set a good edit aside. It shows as offline only, with no error text.
        QTest::newRow("time-out") << StandInScript::stall().once() << stops << 2 << qint64(0) << none << none
                                  << true;
    }

    void replayStatuses()
    {
        QFETCH(StandInScript, script);
        QFETCH(QStringList, expected);
        QFETCH(int, left);
        QFETCH(qint64, strikes);
        QFETCH(std::optional<QString>, error);
        QFETCH(std::optional<QString>, limit);
        QFETCH(bool, offline);
        // The tests that script a stall pass 1s here; the others leave the argument out.
        Store &store = syncedStore(m_fixture, 1s);
        queueTwoEdits(store);
        // Scripted after the edits are queued; setItemStatus is the call made for "Buy milk", the
        // first of the two.
        service().scriptProcedure(u"setItemStatus"_s, std::move(script));

        finish(store.sync());
        QCOMPARE(calls(service()), expected);
        QCOMPARE(store.queuedEdits(), left);
        QCOMPARE(savedQueue(m_fixture).size(), left);
        // A lookup for an operation with no entry gives 0, so the rows expecting 0 hold whether
        // the count was never made or was removed.
        QCOMPARE(StoreTestAccess::strikes(store).value(setDone(u"i-1"_s)), strikes);
        const auto saved = m_fixture.disk().load();
        // The saved strikes are optional: a snapshot without them is read as an empty table, which
        // again gives 0. Memory and disk must agree, because the count has to survive a restart.
        QCOMPARE(saved->strikes.value_or(QHash<PendingOp, qint64> {}).value(setDone(u"i-1"_s)), strikes);
        QCOMPARE(store.lastError(), error);
        QCOMPARE(store.limitMessage(), limit);
        QCOMPARE(store.isOffline(), offline);
        if (left == 0) {
            // The refused edit is gone from the screen with the reload.
            QCOMPARE(shownItem(store, u"i-1"_s)->status, ItemStatus::Open);
            QVERIFY(shownItem(store, u"i-2"_s)->flagged);
        } else {
            // A kept edit must still be first, not moved behind the other one.
            QCOMPARE(StoreTestAccess::queue(store).first(), setDone(u"i-1"_s));
        }
    }

    // An edit leaves the queue, in memory and on disk, as soon as the service has accepted it. If
    // removal waited for the whole replay, the tick on "Buy milk" would be sent a second time by
    // the next sync.
    void aFailureMidReplayKeepsWhatIsLeft()
    {
        Store &store = syncedStore(m_fixture, 1s);
        queueTwoEdits(store);
        service().scriptProcedure(u"updateItem"_s, StandInScript::stall());

        finish(store.sync());
        QCOMPARE(calls(service()), (QStringList {versionPath, u"setItemStatus"_s, u"updateItem"_s}));
        QCOMPARE(StoreTestAccess::queue(store), QList<PendingOp> {setFlagged(u"i-2"_s)});
        QCOMPARE(savedQueue(m_fixture), QList<PendingOp> {setFlagged(u"i-2"_s)});
        QVERIFY(store.isOffline());
        QCOMPARE(store.lastError(), std::nullopt);
    }

    // The strike count lives in the snapshot: five failures over five
    // launches set the edit aside, and the edits behind it go through.
    void fiveStrikesAcrossRestarts()
    {
        queueTwoEdits(syncedStore(m_fixture));
        // No once() here: the failure has to last through all five syncs.
        service().scriptProcedure(u"setItemStatus"_s,
                                  StandInScript::respond(StandInReply::text(503, "busy")));
        const QString setAside = u"Couldn't save “Buy milk” after 5 tries — it's been set aside."_s;

        for (qint64 attempt = 1; attempt <= 4; ++attempt) {
            // Dropping the store and making a new one plays the part of a restart, so the count
            // can only grow from 1 to 4 if it is read back from disk each time.
            m_fixture.store.reset();
            Store &store = m_fixture.makeStore();
            finish(store.sync());
            QCOMPARE(store.lastError(), std::optional(u"Server error 503: busy"_s));
            QCOMPARE(store.queuedEdits(), 2);
            QCOMPARE(m_fixture.disk().load()->strikes->value(setDone(u"i-1"_s)), attempt);
        }

        m_fixture.store.reset();
        // Clears the calls of the four earlier attempts, so the list compared below belongs to the
        // fifth sync alone.
        service().clearRequests();
        Store &store = m_fixture.makeStore();
        QStringList flashes;
        // Flashes are gathered as they come because the same sync can go on to show another one
        // after the set-aside message; looking only at the final flash could miss it.
        connect(&store, &Store::flashChanged, this, [&] {
            if (store.flash())
                flashes << *store.flash();
        });
        finish(store.sync());
        // The fifth failure takes the count from 4 to 5. The edit is then dropped and the replay
        // carries on with updateItem and the reload, where attempts one to four stopped at
        // setItemStatus.
        QCOMPARE(
            calls(service()),
            (QStringList {versionPath, u"setItemStatus"_s, u"updateItem"_s, u"load"_s, u"loadProposal"_s}));
        QCOMPARE(flashes.first(), setAside);
        // Unlike the flash, the error must outlast the successful reload that ends this sync.
        QCOMPARE(store.lastError(), std::optional(setAside));
        QCOMPARE(store.queuedEdits(), 0);
        // Once no operation has a strike, the snapshot holds no table at all rather than an empty
        // one.
        QCOMPARE(m_fixture.disk().load()->strikes, std::nullopt);
        QCOMPARE(service().list().item(u"i-2"_s)->value(u"flagged"_s), true);
    }

    void setAsideWithoutATitle_data()
    {
        QTest::addColumn<qint64>("strikesBefore");
        QTest::newRow("fifth failure") << qint64(4);
        // A count at the top of the range (a file written elsewhere) must not wrap round.
        QTest::newRow("count at the top of the range") << std::numeric_limits<qint64>::max();
    }

    // The set-aside message normally names the item; here the expected wording is the general one,
    // "One change".
    void setAsideWithoutATitle()
    {
        QFETCH(qint64, strikesBefore);
        Store &store = syncedStore(m_fixture);
        const PendingOp gone {PendingOp::Delete {u"i-99"_s}};
        StoreTestAccess::setQueue(store, {gone});
        // Planting the queue and the count directly saves four failing syncs. From 4, one more
        // failure makes 5 and sets the edit aside. From 9223372036854775807 there is no next
        // value, and adding one would overflow a signed integer, yet the outcome must be the same.
        StoreTestAccess::setStrikes(store, {{gone, strikesBefore}});
        service().scriptProcedure(u"softDelete"_s, StandInScript::respond(StandInReply::text(500, "down")));

        finish(store.sync());
        QCOMPARE(store.lastError(),
                 std::optional(u"One change couldn't be saved after 5 tries — it's been set aside."_s));
        QCOMPARE(store.queuedEdits(), 0);
    }

    // The update is queued while the item has only its local id. The replay has to take the id the
    // service gives in answer to addItem and put it into the update waiting behind it, or
    // updateItem would name an item the service doesn't know.
    void aQueuedAddAndItsUpdateReachTheServiceUnderItsId()
    {
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        // Made here and handed to add, so the test can find the new item again before the service
        // has named it.
        const QString localID = LocalID::make();
        QVERIFY(
            finish(store.add(u"Draft"_s, {}, {}, Section::Action, {}, Priority::High, {}, localID)).value);
        finish(store.update(*shownItem(store, localID), u"Final"_s, u"with a note"_s, {}, {}, Priority::High,
                            {}));

        finish(store.sync());
        // Narrowed to one path, which leaves the version check out and puts addItem at index 0.
        const QList<RecordedRequest> requests = service().requestsTo(u"api/store"_s);
        QCOMPARE(requests.at(0).procedure(), u"addItem"_s);
        QCOMPARE(requests.at(1).procedure(), u"updateItem"_s);
        // The id is the first argument of updateItem. It must no longer carry the "local-" prefix,
        // and the service must hold an item under it with the updated title and note.
        const QString serverID = requests.at(1).args().at(0).toString();
        QVERIFY(!serverID.startsWith(u"local-"_s));
        QCOMPARE(service().list().item(serverID)->value(u"title"_s), u"Final"_s);
        QCOMPARE(service().list().item(serverID)->value(u"note"_s), u"with a note"_s);
        QCOMPARE(shownItemTitled(store, u"Final"_s)->id(), serverID);
        QCOMPARE(store.queuedEdits(), 0);
    }

    // Should the reload after the replay fail, the added item still shows
    // under the service's id, so later edits of it reach the service.
    void aReplayedAddShowsItsIdEvenWhenTheReloadFails()
    {
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        const QString localID = LocalID::make();
        finish(store.add(u"Draft"_s, {}, {}, Section::Action, {}, Priority::Medium, {}, localID));
        // Fails only the next load, so the reload of the second sync further down succeeds.
        service().scriptProcedure(u"load"_s, StandInScript::respond(StandInReply::text(500, "later")).once());

        finish(store.sync());
        QCOMPARE(store.lastError(), std::optional(u"Server error 500: later"_s));
        // A 500 is still an answer, so the store reports the error without going offline.
        QVERIFY(!store.isOffline());
        // The item just added is the last in the service's list, which gives its id without
        // relying on the store.
        const QString serverID = service().list().items().last().value(u"id"_s).toString();
        QVERIFY(!shownItem(store, localID));
        QVERIFY(shownItem(store, serverID));

        goOffline(store);
        finish(store.toggle(*shownItem(store, serverID)));
        // The new edit is queued under the service's id, so it needs no translation when replayed.
        QCOMPARE(StoreTestAccess::queue(store), QList<PendingOp> {setDone(serverID)});
        // Only the replayed add moved the service's version: no conflict.
        finish(store.sync());
        // Had the store kept the version from before its own add, this sync would have seen a
        // changed service together with a queued edit, which is exactly what raises a conflict.
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(service().list().item(serverID)->value(u"status"_s), u"done"_s);
        QCOMPARE(shownItem(store, serverID)->status, ItemStatus::Done);
    }

    // Neither answer repeats the version check. Keeping mine replays the queue and then loads;
    // keeping the online version only loads.
    void conflictAnswers_data()
    {
        QTest::addColumn<bool>("keepMine");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("announced");
        QTest::addColumn<ItemStatus>("milk");
        QTest::newRow("keep mine") << true << QStringList {u"setItemStatus"_s, u"updateItem"_s, u"load"_s}
                                   << u"Synced — your changes kept"_s << ItemStatus::Done;
        QTest::newRow("keep the online version")
            << false << QStringList {u"load"_s} << u"Synced — online version kept"_s << ItemStatus::Open;
    }

    void conflictAnswers()
    {
        QFETCH(bool, keepMine);
        QFETCH(QStringList, expected);
        QFETCH(QString, announced);
        QFETCH(ItemStatus, milk);
        Store &store = syncedStore(m_fixture);
        queueTwoEdits(store);
        service().list().seedItem({{u"title"_s, u"From the phone"_s}});
        service().list().bump();
        finish(store.sync());
        QVERIFY(store.pendingConflict());
        // Removes the calls of the sync that raised the conflict, so the expected lists hold only
        // what the answer itself sends.
        service().clearRequests();

        auto answering = keepMine ? store.resolveConflictKeepingMine() : store.resolveConflictKeepingOnline();
        // Checked before waiting for the result: the conflict goes away the moment the user
        // answers, not when the network work is done.
        QCOMPARE(store.pendingConflict(), std::nullopt);
        finish(std::move(answering));
        QCOMPARE(calls(service()), expected);
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QCOMPARE(store.flash(), std::optional(announced));
        QCOMPARE(store.queuedEdits(), 0);
        QVERIFY(savedQueue(m_fixture).isEmpty());
        // The item added on the service side shows up after either answer. Keeping mine puts the
        // queued edits on top of the online copy; it doesn't replace that copy.
        QVERIFY(shownItemTitled(store, u"From the phone"_s));
        QCOMPARE(shownItem(store, u"i-1"_s)->status, milk);
        // The store must end on the service's current version, which includes its own replayed
        // edits. A stale one would make the next sync take them for somebody else's change.
        QCOMPARE(StoreTestAccess::syncedVersion(store), service().list().version());
    }

    // Keeping the online version drops the queued edits from the screen at
    // once, even when the copy to take cannot be loaded.
    void keepingTheOnlineVersionWhileUnreachable()
    {
        Store &store = syncedStore(m_fixture);
        queueTwoEdits(store);
        // Moving the version is enough for a conflict; no item has to differ.
        service().list().bump();
        finish(store.sync());
        QVERIFY(store.pendingConflict());
        // Taken down only after the conflict is raised, since the version check needs an answer to
        // find it.
        service().setDown(true);

        finish(store.resolveConflictKeepingOnline());
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QVERIFY(store.isOffline());
        QCOMPARE(store.queuedEdits(), 0);
        QVERIFY(savedQueue(m_fixture).isEmpty());
        // With nothing loaded, both items must return to how they stood before the offline edits.
        QCOMPARE(shownItem(store, u"i-1"_s)->status, ItemStatus::Open);
        QVERIFY(!shownItem(store, u"i-2"_s)->flagged);
        // The answer couldn't be completed, so no "Synced" flash appears, and being unreachable is
        // shown by the offline state instead of an error.
        QCOMPARE(store.flash(), std::nullopt);
        QCOMPARE(store.lastError(), std::nullopt);
    }

    void aConflictAnswerWaitsForTheRunningSync_data()
    {
        QTest::addColumn<bool>("keepMine");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("keep mine") << true << QStringList {u"setItemStatus"_s, u"updateItem"_s, u"load"_s};
        QTest::newRow("keep the online version") << false << QStringList {u"load"_s};
    }

    // The sync that was running when the user answered ends first; it does
    // not ask again, and the answer stands once its work is done.
    void aConflictAnswerWaitsForTheRunningSync()
    {
        QFETCH(bool, keepMine);
        QFETCH(QStringList, expected);
        Store &store = syncedStore(m_fixture);
        queueTwoEdits(store);
        service().list().bump();
        finish(store.sync());
        QVERIFY(store.pendingConflict());
        service().clearRequests();
        // Holds the next version check open for 200 ms, long enough for the answer to arrive while
        // that sync is still running.
        service().script(u"GET"_s, versionPath, StandInScript::delayBy(200ms).once());

        auto syncing = store.sync();
        // Waits until the request has reached the service. Answering earlier might come before the
        // sync had really begun, and the overlap wouldn't be tested.
        QTRY_COMPARE(calls(service()), QStringList {versionPath});
        // Starts just before the answer, so the single change expected at the end is the conflict
        // being cleared. A second would mean the running sync had raised it again.
        QSignalSpy conflicts(&store, &Store::pendingConflictChanged);
        auto answering = keepMine ? store.resolveConflictKeepingMine() : store.resolveConflictKeepingOnline();
        QCOMPARE(store.pendingConflict(), std::nullopt);
        finish(std::move(answering));
        // The answer's work comes after the running sync, so once the answer has finished the sync
        // must have finished too.
        QVERIFY(syncing.isReady());
        // The first call belongs to the running sync; what follows is the answer's own work, the
        // same lists as when no sync is running.
        QCOMPARE(calls(service()).first(), versionPath);
        QCOMPARE(calls(service()).mid(1), expected);
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QCOMPARE(conflicts.count(), 1);
        QCOMPARE(store.queuedEdits(), 0);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc file has to be included below
// for its meta-object code to be built.
ORVELLA_TEST_MAIN(TestStoreSync)
#include "tst_storesync.moc"

// A store stopped at the worst moment of a replay, and started again on the
// same folder: no add reaches the service twice, and the user's own replayed
// edits never come back as a conflict.

#include "store/sqlitedb.h"
#include "synctesting.h"
#include "testenvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <chrono>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Applies the call, then closes the connection before the answer is out.
StandInScript appliedThenCut()
{
    StandInScript script;
    script.action = StandInScript::Action::CutShort;
    return script;
}

// Another device renames the item: the service's version moves.
void renameOnAnotherDevice(StandInList &list, const QString &id)
{
    for (QJsonObject &item : list.items()) {
        if (item.value(u"id"_s).toString() == id)
            item.insert(u"title"_s, u"Renamed elsewhere"_s);
    }
    list.bump();
}

int callsOf(const StandInService &service, const QString &procedure)
{
    return int(calls(service).count(procedure));
}

} // namespace

class TestStoreReplaySafety : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    StandInService &service() { return *m_fixture.service; }

    // The same folder, a new process: what a restart after a kill finds. It
    // comes after the killed run's requests could still be served.
    Store &restart(std::chrono::milliseconds timeout = HttpTransport::defaultTimeout)
    {
        m_fixture.store.reset();
        m_fixture.clock.advance(std::chrono::duration_cast<std::chrono::seconds>(timeout).count() + 1);
        service().clearScripts();
        service().clearRequests();
        return m_fixture.makeStore(QString(), timeout);
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.start());
        seedThreeItems(service().list());
    }
    void cleanup() { m_fixture.stop(); }

    // A queued add goes out and its answer never comes back; the next sync
    // finds the item if the service made it, and sends the add only if not.
    void anAddWhoseAnswerIsLostIsMadeOnce_data()
    {
        QTest::addColumn<StandInScript>("script");
        QTest::addColumn<int>("adds");
        QTest::newRow("made, then the connection closed") << appliedThenCut().once() << 1;
        QTest::newRow("dropped before it was made") << StandInScript::drop().once() << 2;
    }

    void anAddWhoseAnswerIsLostIsMadeOnce()
    {
        QFETCH(StandInScript, script);
        QFETCH(int, adds);
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        const QString localID = LocalID::make();
        finish(store.add(u"Renew passport"_s, u"photo booth first"_s, {}, Section::Action, QDate(2026, 5, 2),
                         Priority::High, {}, localID));
        finish(store.toggle(*shownItem(store, localID)));
        service().scriptProcedure(u"addItem"_s, std::move(script));

        finish(store.sync());
        QVERIFY(store.isOffline());
        const auto saved = m_fixture.disk().load();
        QVERIFY(saved->inFlight && saved->inFlight->size() == 1);
        QCOMPARE(saved->inFlight->first().op.itemId(), localID);
        const int sentBefore = callsOf(service(), u"addItem"_s);

        Store &again = restart();
        finish(again.sync());
        QCOMPARE(sentBefore + callsOf(service(), u"addItem"_s), adds);
        QCOMPARE(liveItemsTitled(service(), u"Renew passport"_s), 1);
        QCOMPARE(again.pendingConflict(), std::nullopt);
        QCOMPARE(again.queuedEdits(), 0);
        QCOMPARE(m_fixture.disk().load()->inFlight, std::nullopt);
        // The queued tick followed the add to the service's item.
        const auto shown = shownItemTitled(again, u"Renew passport"_s);
        QVERIFY(shown && !LocalID::isLocal(shown->id()));
        QCOMPARE(service().list().item(shown->id())->value(u"status"_s), u"done"_s);
        QCOMPARE(shown->status, ItemStatus::Done);
    }

    // Killed after the service made some of the queued adds, before any
    // answer was saved. An item of the same text the list held before, and
    // one made for an earlier equal add, are never taken for another add.
    void aRestartTakesTheItemsTheServiceMade_data()
    {
        QTest::addColumn<int>("madeBefore");
        QTest::newRow("none made") << 0;
        QTest::newRow("first made") << 1;
        QTest::newRow("both made") << 2;
    }

    void aRestartTakesTheItemsTheServiceMade()
    {
        QFETCH(int, madeBefore);
        service().list().seedItem({{u"title"_s, u"Water plants"_s}, {u"section"_s, u"action"_s}});
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        const QStringList localIDs {LocalID::make(), LocalID::make()};
        for (const QString &localID : localIDs)
            finish(store.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {}, localID));
        m_fixture.clock.advance(30);
        OfflineSnapshot saved = *m_fixture.disk().load();
        saved.inFlight =
            marksByEdit(saved.queue, {{saved.queue.at(0), m_fixture.clock.now()}, {saved.queue.at(1), m_fixture.clock.now()}});
        m_fixture.disk().save(saved);
        for (int made = 0; made < madeBefore; ++made) {
            service().list().seedItem({{u"title"_s, u"Water plants"_s}, {u"section"_s, u"action"_s}});
            service().list().bump();
        }

        Store &again = restart();
        QSignalSpy conflicts(&again, &Store::pendingConflictChanged);
        finish(again.sync());
        QCOMPARE(callsOf(service(), u"addItem"_s), 2 - madeBefore);
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 3);
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(again.queuedEdits(), 0);
        int shown = 0;
        for (const Item &item : again.document().items)
            shown += item.title == u"Water plants"_s && !LocalID::isLocal(item.id()) ? 1 : 0;
        QCOMPARE(shown, 3);
    }

    // Killed while an edit other than an add was out, one from the queue or
    // one sent beside it. The restart finds whether the service applied it
    // before it compares versions, and sends it only if not.
    void aRestartFindsWhatAnEditOutDid_data()
    {
        QTest::addColumn<PendingOp>("out");
        QTest::addColumn<bool>("queued");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("procedure");
        // Deleted on the service by an earlier replayed edit the baseline does
        // not hold yet, so the user could still tick it.
        QTest::addColumn<bool>("deletedThere");
        const PendingOp tick {PendingOp::SetDone {u"i-1"_s, true}};
        const PendingOp removal {PendingOp::Delete {u"i-1"_s}};
        QTest::newRow("queued tick, applied") << tick << true << true << u"setItemStatus"_s << false;
        QTest::newRow("queued tick, not applied") << tick << true << false << u"setItemStatus"_s << false;
        QTest::newRow("queued delete, applied") << removal << true << true << u"softDelete"_s << false;
        QTest::newRow("tick sent beside the queue, applied")
            << tick << false << true << u"setItemStatus"_s << false;
        QTest::newRow("tick sent beside the queue, not applied")
            << tick << false << false << u"setItemStatus"_s << false;
        QTest::newRow("queued tick of a deleted item, applied")
            << tick << true << true << u"setItemStatus"_s << true;
        QTest::newRow("queued tick of a deleted item, not applied")
            << tick << true << false << u"setItemStatus"_s << true;
    }

    void aRestartFindsWhatAnEditOutDid()
    {
        QFETCH(PendingOp, out);
        QFETCH(bool, queued);
        QFETCH(bool, applied);
        QFETCH(QString, procedure);
        QFETCH(bool, deletedThere);
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        if (queued)
            StoreTestAccess::setQueue(store, {out});
        finish(store.setFlagged(*shownItem(store, u"i-2"_s), true));
        OfflineSnapshot saved = *m_fixture.disk().load();
        saved.inFlight = marksByEdit(saved.queue, {{out, m_fixture.clock.now()}});
        m_fixture.disk().save(saved);
        if (deletedThere) {
            service().list().findItem(u"i-1"_s)->insert(u"deleted_at"_s, service().list().now());
            service().list().bump();
            // What the replay keeps of an edit the service applied: its version and the edit.
            saved.appliedVersion = service().list().version();
            saved.applied = QList<PendingOp> {PendingOp {PendingOp::Delete {u"i-1"_s}}};
            m_fixture.disk().save(saved);
        }
        if (applied) {
            QJsonObject &item = *service().list().findItem(u"i-1"_s);
            if (std::holds_alternative<PendingOp::Delete>(out.value))
                item.insert(u"deleted_at"_s, service().list().now());
            else
                item.insert(u"status"_s, u"done"_s);
            service().list().bump();
        }

        Store &again = restart();
        QSignalSpy conflicts(&again, &Store::pendingConflictChanged);
        finish(again.sync());
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(again.queuedEdits(), 0);
        // One sent beside the queue was shown as made: it is owed to the service as much as a queued one.
        QCOMPARE(callsOf(service(), procedure), applied ? 0 : 1);
        QCOMPARE(callsOf(service(), u"updateItem"_s), 1);
        QVERIFY(service().list().item(u"i-2"_s)->value(u"flagged"_s).toBool());
        if (deletedThere) {
            QVERIFY(!shownItem(again, u"i-1"_s));
            QCOMPARE(service().list().item(u"i-1"_s)->value(u"status"_s).toString(), u"done"_s);
        } else {
            const auto shown = shownItem(again, u"i-1"_s);
            QVERIFY(std::holds_alternative<PendingOp::Delete>(out.value) ? !shown
                                                                         : shown->status == ItemStatus::Done);
        }
        QCOMPARE(m_fixture.disk().load()->inFlight, std::nullopt);
    }

    // An edit the service applied whose reload failed moved the version by
    // the user's own hand: an edit queued after it raises no conflict.
    void anAppliedEditWhoseReloadFailedRaisesNoConflict()
    {
        Store &store = syncedStore(m_fixture);
        service().scriptProcedure(u"load"_s, StandInScript::respond(StandInReply::text(500, "later")).once());
        finish(store.toggle(*shownItem(store, u"i-1"_s)));
        QCOMPARE(store.lastError(), std::optional(u"Server error 500: later"_s));
        goOffline(store);
        finish(store.setFlagged(*shownItem(store, u"i-2"_s), true));

        Store &again = restart();
        QSignalSpy conflicts(&again, &Store::pendingConflictChanged);
        finish(again.sync());
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(again.queuedEdits(), 0);
        QVERIFY(service().list().item(u"i-2"_s)->value(u"flagged"_s).toBool());
        QCOMPARE(shownItem(again, u"i-1"_s)->status, ItemStatus::Done);
        QVERIFY(shownItem(again, u"i-2"_s)->flagged);
    }

    // After a replay stopped by a failure the store may be online with edits
    // still queued: a new edit goes behind them, so an older edit replayed
    // later cannot overwrite it.
    void anEditMadeWhileEditsWaitGoesBehindThem()
    {
        Store &first = syncedStore(m_fixture);
        goOffline(first);
        const Item item = *shownItem(first, u"i-1"_s);
        finish(first.update(item, item.title, u"older"_s, {}, {}, item.priority, {}));
        // A restart starts online; its first sync fails at the queued edit.
        Store &store = restart();
        service().scriptProcedure(u"updateItem"_s,
                                  StandInScript::respond(StandInReply::text(503, "busy")).once());
        finish(store.sync());
        QVERIFY(!store.isOffline());
        QCOMPARE(store.queuedEdits(), 1);
        service().clearRequests();

        QVERIFY(finish(store.update(*shownItem(store, u"i-1"_s), item.title, u"newer"_s, {}, {},
                                    item.priority, {}))
                    .value.value_or(false));
        // The store syncs on its own; this waits for that sync to end.
        finish(store.sync());
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"note"_s), u"newer"_s);
        QCOMPARE(shownItem(store, u"i-1"_s)->note, std::optional(u"newer"_s));
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(store.pendingConflict(), std::nullopt);
    }

    // An Undo of a delete the service carried out, whose answer or reload
    // never came back, moved the version by the user's own hand: the edits
    // made offline after it raise no conflict, and the item is back. A
    // change made elsewhere still asks the user.
    void anUndoWhoseAnswerWasLostRaisesNoConflict_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<bool>("conflict");
        QTest::newRow("carried out, its answer lost") << u"lost"_s << false << false;
        QTest::newRow("answered, the reload after it failed") << u"reload failed"_s << false << false;
        QTest::newRow("carried out after a kill") << u"killed"_s << false << false;
        QTest::newRow("carried out while a quick restart edits online") << u"quick restart"_s << false << false;
        QTest::newRow("carried out, its answer lost, a change made elsewhere") << u"lost"_s << true << true;
        QTest::newRow("never carried out, a change made elsewhere") << u"unserved"_s << true << true;
    }
    void anUndoWhoseAnswerWasLostRaisesNoConflict()
    {
        QFETCH(QString, how);
        QFETCH(bool, elsewhere);
        QFETCH(bool, conflict);
        Store *store = &syncedStore(m_fixture);
        finish(store->deleteItem(*shownItem(*store, u"i-2"_s)));
        QCOMPARE(service().list().item(u"i-2"_s)->contains(u"deleted_at"_s), true);

        if (how == u"lost")
            service().scriptProcedure(u"restore"_s, appliedThenCut().once());
        else if (how == u"unserved")
            service().scriptProcedure(u"restore"_s, StandInScript::drop().once());
        else if (how == u"reload failed")
            service().scriptProcedure(u"load"_s, StandInScript::respond(StandInReply::text(500, "later")).once());
        if (how == u"killed") {
            service().scriptProcedure(u"restore"_s, StandInScript::hold().once());
            auto undoing = running(store->undoDelete(u"i-2"_s));
            QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }));
            const auto atTheKill = m_fixture.disk().load();
            m_fixture.store.reset();
            service().release(0, StandInService::Release::DropServed);
            QVERIFY(QTest::qWaitFor([&] { return undoing->done; }));
            // What the kill left on disk: the Undo went out unanswered.
            QVERIFY(atTheKill && atTheKill->inFlight && atTheKill->inFlight->size() == 1);
            store = &restart();
            goOffline(*store);
        } else if (how == u"quick restart") {
            service().scriptProcedure(u"restore"_s, StandInScript::hold().once());
            auto undoing = running(store->undoDelete(u"i-2"_s));
            QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }));
            m_fixture.store.reset();
            store = &m_fixture.makeStore();
            finish(store->sync());
            QVERIFY(StoreTestAccess::waitsForLastRun(*store));
            // The copy this edit's reload takes comes before the Undo is served.
            finish(store->toggle(*shownItem(*store, u"i-3"_s)));
            service().release(0, StandInService::Release::Serve);
            QVERIFY(QTest::qWaitFor([&] { return undoing->done; }));
            goOffline(*store);
        } else {
            finish(store->undoDelete(u"i-2"_s));
            goOffline(*store);
        }
        QCOMPARE(service().list().item(u"i-2"_s)->contains(u"deleted_at"_s), how == u"unserved");
        finish(store->setFlagged(*shownItem(*store, u"i-1"_s), true));
        if (elsewhere) {
            renameOnAnotherDevice(service().list(), u"i-3"_s);
        }

        StoreTestAccess::setOffline(*store, false);
        QSignalSpy conflicts(store, &Store::pendingConflictChanged);
        if (StoreTestAccess::waitsForLastRun(*store)) {
            m_fixture.clock.advance(
                std::chrono::duration_cast<std::chrono::seconds>(HttpTransport::defaultTimeout).count());
            StoreTestAccess::endWaitForLastRun(*store);
            QTRY_VERIFY(!StoreTestAccess::syncRunning(*store));
        }
        finish(store->sync());
        QCOMPARE(store->pendingConflict().has_value(), conflict);
        if (conflict)
            return;
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(store->queuedEdits(), 0);
        QVERIFY(service().list().item(u"i-1"_s)->value(u"flagged"_s).toBool());
        QVERIFY(shownItem(*store, u"i-1"_s)->flagged);
        QVERIFY(shownItem(*store, u"i-2"_s));
        // Settled, the mark is gone from the folder too.
        QCOMPARE(m_fixture.disk().load()->inFlight, std::nullopt);
    }

    // An Undo of a delete goes while a sync is loading the service's copy,
    // with edits made offline queued and an online edit applied past the
    // baseline, its reload failed; the Undo is answered before the copy is.
    // The copy shows the item back by the user's own hand: no conflict,
    // and the queue replays. A change made elsewhere still asks the user.
    void anUndoAnsweredWhileASyncLoadsRaisesNoConflict_data()
    {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("only the user's own edits") << false;
        QTest::newRow("a change made elsewhere") << true;
    }
    void anUndoAnsweredWhileASyncLoadsRaisesNoConflict()
    {
        QFETCH(bool, elsewhere);
        Store &store = syncedStore(m_fixture);
        finish(store.deleteItem(*shownItem(store, u"i-2"_s)));
        service().scriptProcedure(u"load"_s, StandInScript::respond(StandInReply::text(500, "later")).once());
        finish(store.setFlagged(*shownItem(store, u"i-3"_s), true));
        QCOMPARE(store.lastError(), std::optional(u"Server error 500: later"_s));
        goOffline(store);
        finish(store.setFlagged(*shownItem(store, u"i-1"_s), true));
        StoreTestAccess::setOffline(store, false);

        QSignalSpy conflicts(&store, &Store::pendingConflictChanged);
        service().scriptProcedure(u"load"_s, StandInScript::hold());
        auto syncing = running(store.sync());
        QTRY_COMPARE(service().heldRequests().size(), 1);
        if (elsewhere)
            renameOnAnotherDevice(service().list(), u"i-3"_s);
        auto undoing = running(store.undoDelete(u"i-2"_s));
        // The restore is answered; its reload waits behind the sync's copy.
        QTRY_COMPARE(service().heldRequests().size(), 2);
        QVERIFY(!service().list().item(u"i-2"_s)->contains(u"deleted_at"_s));
        service().clearScripts();
        service().release(0, StandInService::Release::Serve);
        QTRY_VERIFY(syncing->done);
        service().release(0, StandInService::Release::Serve);
        QTRY_VERIFY(undoing->done);

        QCOMPARE(store.pendingConflict().has_value(), elsewhere);
        if (elsewhere)
            return;
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(store.queuedEdits(), 0);
        QVERIFY(service().list().item(u"i-1"_s)->value(u"flagged"_s).toBool());
        QVERIFY(shownItem(store, u"i-1"_s)->flagged);
        QVERIFY(shownItem(store, u"i-2"_s));
        QCOMPARE(m_fixture.disk().load()->inFlight, std::nullopt);
    }

    // Past a queue whose head keeps failing, an add goes on its own while a
    // sync is loading the service's copy; the add is carried out and its
    // answer lost before the copy comes. The copy holds the item it made by
    // the user's own hand: it is taken for the add's, no conflict is
    // raised, the add is not made again, and the queue replays. A change
    // made elsewhere still asks the user.
    void anAddLostWhileASyncLoadsRaisesNoConflict_data()
    {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("only the user's own edits") << false;
        QTest::newRow("a change made elsewhere") << true;
    }
    void anAddLostWhileASyncLoadsRaisesNoConflict()
    {
        QFETCH(bool, elsewhere);
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        finish(store.setFlagged(*shownItem(store, u"i-1"_s), true));
        StoreTestAccess::setOffline(store, false);
        service().scriptProcedure(u"updateItem"_s, StandInScript::respond(StandInReply::text(503, "busy")).once());
        finish(store.sync());
        QCOMPARE(store.queuedEdits(), 1);
        // An edit of another item goes past the failing head; its reload fails.
        service().scriptProcedure(u"load"_s, StandInScript::respond(StandInReply::text(500, "later")).once());
        finish(store.toggle(*shownItem(store, u"i-2"_s)));
        QCOMPARE(service().list().item(u"i-2"_s)->value(u"status"_s).toString(), u"done"_s);

        QSignalSpy conflicts(&store, &Store::pendingConflictChanged);
        service().scriptProcedure(u"load"_s, StandInScript::hold().once());
        auto syncing = running(store.sync());
        QTRY_COMPARE(service().heldRequests().size(), 1);
        service().scriptProcedure(u"addItem"_s, StandInScript::hold().once());
        auto adding = running(store.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {},
                                        LocalID::make()));
        QTRY_COMPARE(service().heldRequests().size(), 2);
        service().release(1, StandInService::Release::DropServed);
        QTRY_VERIFY(adding->done);
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 1);
        if (elsewhere)
            renameOnAnotherDevice(service().list(), u"i-3"_s);
        service().release(0, StandInService::Release::Serve);
        QTRY_VERIFY(syncing->done);

        QCOMPARE(store.pendingConflict().has_value(), elsewhere);
        if (elsewhere)
            return;
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(callsOf(service(), u"addItem"_s), 1);
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 1);
        QVERIFY(shownItemTitled(store, u"Water plants"_s));
        QVERIFY(service().list().item(u"i-1"_s)->value(u"flagged"_s).toBool());
        QVERIFY(shownItem(store, u"i-1"_s)->flagged);
    }

    // A flag goes out, the user unflags and flags again meanwhile, and the
    // program is killed before the answer: the last flag, equal to the one
    // that went, waited and never went. The restart looks for what the flag
    // that went did, and sends the two after it once each; the version it
    // moved is the user's own, and raises no conflict. A change made
    // elsewhere still asks the user.
    void aKilledEditWithAnEqualOneWaitingRaisesNoConflict_data()
    {
        QTest::addColumn<bool>("served");
        QTest::addColumn<bool>("elsewhere");
        QTest::addColumn<bool>("killedAgain");
        QTest::addColumn<bool>("atOnce");
        QTest::addColumn<bool>("refused");
        QTest::newRow("carried out before the kill") << true << false << false << false << false;
        QTest::newRow("never carried out") << false << false << false << false << false;
        QTest::newRow("never carried out, refused when sent again") << false << false << false << false << true;
        QTest::newRow("carried out, killed again once started") << true << false << true << false << false;
        QTest::newRow("started again at once, carried out in the wait") << true << false << false << true << false;
        QTest::newRow("carried out, a change made elsewhere") << true << true << false << false << false;
    }
    void aKilledEditWithAnEqualOneWaitingRaisesNoConflict()
    {
        QFETCH(bool, served);
        QFETCH(bool, elsewhere);
        QFETCH(bool, killedAgain);
        QFETCH(bool, atOnce);
        QFETCH(bool, refused);
        Store &store = syncedStore(m_fixture);
        service().scriptProcedure(u"updateItem"_s, StandInScript::hold().once());
        const auto flag = [&store](bool flagged) { return store.setFlagged(*shownItem(store, u"i-1"_s), flagged); };
        auto first = running(flag(true));
        QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }));
        auto second = running(flag(false));
        auto third = running(flag(true));
        // What the kill leaves: the flag that went, and the two waiting behind it.
        const auto atTheKill = m_fixture.disk().load();
        QVERIFY(atTheKill && atTheKill->inFlight && atTheKill->inFlight->size() == 1);
        QCOMPARE(atTheKill->queue.size(), 2);
        m_fixture.store.reset();
        const auto release = [&] {
            service().release(0, served ? StandInService::Release::DropServed : StandInService::Release::DropUnserved);
            QVERIFY(QTest::qWaitFor([&] { return first->done && second->done && third->done; }));
            QCOMPARE(service().list().item(u"i-1"_s)->value(u"flagged"_s).toBool(), served);
        };
        Store *again = nullptr;
        if (atOnce) {
            // While the killed run's request may still be served, nothing of it is settled.
            service().clearRequests();
            again = &m_fixture.makeStore();
            finish(again->sync());
            QVERIFY(again->isFinishingEarlierChanges());
            release();
            m_fixture.clock.advance(
                std::chrono::duration_cast<std::chrono::seconds>(HttpTransport::defaultTimeout).count());
        } else {
            release();
            if (elsewhere)
                renameOnAnotherDevice(service().list(), u"i-3"_s);
            again = &restart();
            if (killedAgain)
                again = &restart();
            // The flag that never went is refused: the two after it still go.
            if (refused)
                service().scriptProcedure(u"updateItem"_s, reply(400, "no").once());
        }
        QSignalSpy conflicts(again, &Store::pendingConflictChanged);
        if (atOnce) {
            StoreTestAccess::endWaitForLastRun(*again);
            QTRY_VERIFY(!StoreTestAccess::syncRunning(*again));
        }
        finish(again->sync());
        QCOMPARE(again->pendingConflict().has_value(), elsewhere);
        if (elsewhere)
            return;
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(again->queuedEdits(), 0);
        // The flag the service has is not sent again; one it never had is.
        QCOMPARE(callsOf(service(), u"updateItem"_s), served ? 2 : 3);
        if (refused)
            QVERIFY(again->lastError() && again->lastError()->contains(u"the service refused it"_s));
        QVERIFY(service().list().item(u"i-1"_s)->value(u"flagged"_s).toBool());
        QVERIFY(shownItem(*again, u"i-1"_s)->flagged);
        QCOMPARE(m_fixture.disk().load()->inFlight, std::nullopt);
    }

    // The folder of the released version, which kept its marks by edit: a
    // flag queued and sent, and a tick sent beside the queue, each without
    // an answer. Read now, the tick the service carried out is known for the
    // user's own and not sent again; the flag it never had is sent once.
    void aFolderOfMarksByEditIsReadAndSentOnce()
    {
        Store *store = &syncedStore(m_fixture);
        goOffline(*store);
        finish(store->setFlagged(*shownItem(*store, u"i-1"_s), true));
        QCOMPARE(savedQueue(m_fixture).size(), 1);
        m_fixture.store.reset();
        const PendingOp flagged = savedQueue(m_fixture).first();
        const PendingOp ticked {PendingOp::SetDone {u"i-2"_s, true}};
        const QDateTime sentAt = m_fixture.clock.now();
        {
            // As the released version wrote it.
            SqliteConnection file(m_fixture.disk().filePath());
            file.execute(R"(
ALTER TABLE queue DROP COLUMN sending;
DROP TABLE inflight;
CREATE TABLE inflight (edit BLOB PRIMARY KEY NOT NULL, sent_at INTEGER NOT NULL) WITHOUT ROWID;
PRAGMA user_version = 1;
)");
            SqliteStatement marks(file.handle(), "INSERT INTO inflight (edit, sent_at) VALUES (?, ?)");
            marks.bind(1, pendingOpBytes(flagged)).bind(2, sentAt.toMSecsSinceEpoch()).run();
            marks.bind(1, pendingOpBytes(ticked)).bind(2, sentAt.toMSecsSinceEpoch()).run();
        }
        // The tick reached the service before the kill.
        service().list().findItem(u"i-2"_s)->insert(u"status"_s, u"done"_s);
        service().list().bump();

        store = &restart();
        QSignalSpy conflicts(store, &Store::pendingConflictChanged);
        finish(store->sync());
        QCOMPARE(store->pendingConflict(), std::nullopt);
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(store->queuedEdits(), 0);
        QCOMPARE(callsOf(service(), u"updateItem"_s), 1);
        QCOMPARE(callsOf(service(), u"setItemStatus"_s), 0);
        QVERIFY(service().list().item(u"i-1"_s)->value(u"flagged"_s).toBool());
        QVERIFY(shownItem(*store, u"i-1"_s)->flagged);
        QVERIFY(shownItem(*store, u"i-2"_s)->isDone());
        QCOMPARE(m_fixture.disk().load()->inFlight, std::nullopt);
    }

    // An edit lost on its way, equal to one made meanwhile that waited behind
    // it: the later one goes to the queue unsent, and the first keeps its
    // mark, so the version it moved is known for the user's own. One the
    // service never carried out is sent again; a change made elsewhere
    // still asks the user.
    void anEditLostBeforeAnEqualOneWaitingRaisesNoConflict_data()
    {
        QTest::addColumn<bool>("served");
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("carried out, its answer lost") << true << false;
        QTest::newRow("never carried out") << false << false;
        QTest::newRow("carried out, a change made elsewhere") << true << true;
    }
    void anEditLostBeforeAnEqualOneWaitingRaisesNoConflict()
    {
        QFETCH(bool, served);
        QFETCH(bool, elsewhere);
        Store &store = syncedStore(m_fixture);
        service().scriptProcedure(u"updateItem"_s, StandInScript::hold().once());
        const auto rename = [&store] {
            const Item item = *shownItem(store, u"i-1"_s);
            return store.update(item, u"Buy oat milk"_s, item.note, item.source, item.due, item.priority,
                                item.links);
        };
        auto first = running(rename());
        QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }));
        auto second = running(rename());
        goOffline(store);
        service().release(0, served ? StandInService::Release::DropServed : StandInService::Release::DropUnserved);
        QVERIFY(QTest::qWaitFor([&] { return first->done && second->done; }));
        QCOMPARE(store.queuedEdits(), 2);
        const auto saved = m_fixture.disk().load();
        QVERIFY(saved && saved->inFlight && saved->inFlight->size() == 1);
        if (elsewhere) {
            renameOnAnotherDevice(service().list(), u"i-3"_s);
        }

        StoreTestAccess::setOffline(store, false);
        QSignalSpy conflicts(&store, &Store::pendingConflictChanged);
        finish(store.sync());
        QCOMPARE(store.pendingConflict().has_value(), elsewhere);
        if (elsewhere)
            return;
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"title"_s).toString(), u"Buy oat milk"_s);
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Buy oat milk"_s);
    }

    // The replay saves the shorter queue with the version each edit left, so
    // a restart sees the service moved only by the user's own edits; a change
    // made elsewhere still asks the user.
    void aStopDuringReplayRaisesNoConflict_data()
    {
        QTest::addColumn<QString>("stalled");
        QTest::addColumn<bool>("changedElsewhere");
        QTest::addColumn<int>("replayedBeforeTheStop");
        QTest::newRow("stopped after the first edit") << u"softDelete"_s << false << 1;
        QTest::newRow("stopped before the reload") << u"load"_s << false << 3;
        QTest::newRow("stopped, and changed elsewhere") << u"softDelete"_s << true << 1;
    }

    void aStopDuringReplayRaisesNoConflict()
    {
        QFETCH(QString, stalled);
        QFETCH(bool, changedElsewhere);
        QFETCH(int, replayedBeforeTheStop);
        Store &store = syncedStore(m_fixture, 500ms);
        const qint64 before = service().list().version();
        goOffline(store);
        finish(store.toggle(*shownItem(store, u"i-1"_s)));
        finish(store.deleteItem(*shownItem(store, u"i-3"_s)));
        finish(store.setFlagged(*shownItem(store, u"i-2"_s), true));
        service().scriptProcedure(stalled, StandInScript::stall());

        finish(store.sync());
        QCOMPARE(service().list().version(), before + replayedBeforeTheStop);
        const OfflineSnapshot saved = *m_fixture.disk().load();
        QCOMPARE(saved.queue.size(), 3 - replayedBeforeTheStop);
        QCOMPARE(saved.appliedVersion, std::optional(before + replayedBeforeTheStop));
        if (changedElsewhere) {
            service().list().seedItem({{u"title"_s, u"From the phone"_s}});
            service().list().bump();
        }

        Store &again = restart();
        QSignalSpy conflicts(&again, &Store::pendingConflictChanged);
        finish(again.sync());
        if (changedElsewhere) {
            // About the flag, which never went out: the delete had gone
            // out online, past the version check, and goes again either way.
            QCOMPARE(conflicts.count(), 1);
            QCOMPARE(again.pendingConflict()->queuedEdits, 1);
            finish(again.resolveConflictKeepingOnline());
            QCOMPARE(again.queuedEdits(), 0);
            QVERIFY(service().list().item(u"i-3"_s)->contains(u"deleted_at"_s));
            QCOMPARE(service().list().item(u"i-2"_s)->value(u"flagged"_s).toBool(), false);
            return;
        }
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(again.queuedEdits(), 0);
        QVERIFY(calls(service()).contains(u"load"_s));
        QCOMPARE(service().list().version(), before + 3);
        // The list shown is the service's, with every edit in it.
        QCOMPARE(shownItem(again, u"i-1"_s)->status, ItemStatus::Done);
        QVERIFY(shownItem(again, u"i-2"_s)->flagged);
        QVERIFY(!shownItem(again, u"i-3"_s));
        QCOMPARE(m_fixture.disk().load()->appliedVersion, std::nullopt);
        // A refresh now finds nothing to do.
        service().clearRequests();
        finish(again.refresh());
        QVERIFY(!calls(service()).contains(u"load"_s));
    }

    // A sync's reload read the list before the user's next edit landed, and
    // its answer comes back before or after the edit's. The older copy
    // neither drops the edit's mark nor rolls the list back: the edit stays
    // shown, and a restart from the snapshot saved at that moment raises no
    // conflict and makes nothing twice.
    void aCopyReadBeforeAnOwnEditTakesNothingBack_data()
    {
        QTest::addColumn<bool>("editAnsweredFirst");
        QTest::newRow("the copy comes back first") << false;
        QTest::newRow("the edit's answer comes back first") << true;
    }

    void aCopyReadBeforeAnOwnEditTakesNothingBack()
    {
        QFETCH(bool, editAnsweredFirst);
        Store &store = syncedStore(m_fixture);
        const qint64 before = service().list().version();
        // A queued tick makes the sync replay it and then reload.
        goOffline(store);
        finish(store.toggle(*shownItem(store, u"i-1"_s)));
        StoreTestAccess::setOffline(store, false);
        service().scriptProcedure(u"load"_s,
                                  StandInScript::answeredThenHeld(editAnsweredFirst ? 800ms : 150ms).once());
        if (!editAnsweredFirst)
            service().scriptProcedure(u"addItem"_s, StandInScript::delayBy(800ms).once());

        Finished<void> syncing;
        detail::collect(store.sync(), &syncing);
        QVERIFY(QTest::qWaitFor([&] { return calls(service()).contains(u"load"_s); }, patienceMs));
        Finished<bool> adding;
        detail::collect(
            store.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {}, LocalID::make()),
            &adding);
        QVERIFY(QTest::qWaitFor([&] { return syncing.done; }, patienceMs));
        QCOMPARE(adding.done, editAnsweredFirst);
        // What a kill at this moment would leave on disk.
        const OfflineSnapshot killedHere = *m_fixture.disk().load();
        QVERIFY(QTest::qWaitFor([&] { return adding.done; }, patienceMs));
        QVERIFY(adding.value.value_or(false));
        const auto added = shownItemTitled(store, u"Water plants"_s);
        QVERIFY(added && !LocalID::isLocal(added->id()));
        QCOMPARE(StoreTestAccess::syncedVersion(store), before + 2);

        m_fixture.store.reset();
        m_fixture.disk().save(killedHere);
        Store &again = restart();
        goOffline(again);
        finish(again.toggle(*shownItem(again, u"i-3"_s)));
        QSignalSpy conflicts(&again, &Store::pendingConflictChanged);
        finish(again.sync());
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(again.queuedEdits(), 0);
        QCOMPARE(callsOf(service(), u"addItem"_s), 0);
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 1);
        QCOMPARE(service().list().version(), before + 3);
        QVERIFY(shownItemTitled(again, u"Water plants"_s));
        QCOMPARE(shownItem(again, u"i-3"_s)->status, ItemStatus::Done);
    }

    // Killed in the middle of a replay: the edits the service applied have
    // left the queue, but the baseline is older. The restarted list shows
    // them before any copy is loaded, even offline, so an edit made from it
    // carries them on instead of taking them back.
    void aRestartShowsWhatTheReplayHadApplied_data()
    {
        QTest::addColumn<bool>("replayedAnAdd");
        QTest::newRow("a note change replayed") << false;
        QTest::newRow("an add replayed") << true;
    }

    void aRestartShowsWhatTheReplayHadApplied()
    {
        QFETCH(bool, replayedAnAdd);
        Store &store = syncedStore(m_fixture, 500ms);
        goOffline(store);
        const Item milk = *shownItem(store, u"i-1"_s);
        const QString note = replayedAnAdd ? u"balcony"_s : u"oat milk"_s;
        if (replayedAnAdd)
            finish(store.add(u"Water plants"_s, note, {}, Section::Action, {}, Priority::Medium, {},
                             LocalID::make()));
        else
            finish(store.update(milk, milk.title, note, {}, {}, milk.priority, {}));
        finish(store.toggle(*shownItem(store, u"i-2"_s)));
        service().scriptProcedure(u"setItemStatus"_s, StandInScript::stall());
        finish(store.sync());
        QCOMPARE(savedQueue(m_fixture).size(), 1);

        // Started again without a connection: only the snapshot speaks.
        service().setDown(true);
        Store &again = restart(500ms);
        const auto shown =
            replayedAnAdd ? shownItemTitled(again, u"Water plants"_s) : shownItem(again, u"i-1"_s);
        QVERIFY(shown);
        QCOMPARE(shown->note, std::optional(note));
        QVERIFY(!LocalID::isLocal(shown->id()));
        QCOMPARE(shownItem(again, u"i-2"_s)->status, ItemStatus::Done);

        goOffline(again);
        finish(again.update(*shown, u"Renamed"_s, shown->note, shown->source, shown->due, shown->priority,
                            shown->links));
        service().setDown(false);
        QSignalSpy conflicts(&again, &Store::pendingConflictChanged);
        finish(again.sync());
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(again.queuedEdits(), 0);
        QCOMPARE(liveItemsTitled(service(), u"Renamed"_s), 1);
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 0);
        QCOMPARE(service().list().item(shown->id())->value(u"note"_s), note);
        QCOMPARE(service().list().item(u"i-2"_s)->value(u"status"_s), u"done"_s);
        QCOMPARE(shownItemTitled(again, u"Renamed"_s)->note, std::optional(note));
    }

    // Killed while an online add was out, before or after the service made
    // the item: the list had shown it, so after the restart it is shown
    // again and is on the service exactly once.
    void anOnlineAddCutOffByAKillIsMadeOnce_data()
    {
        QTest::addColumn<bool>("madeThere");
        QTest::addColumn<bool>("copyLoaded");
        QTest::newRow("killed before the service made it") << false << true;
        QTest::newRow("killed after the service made it") << true << true;
        // The first load was refused: the add went out before any copy.
        QTest::newRow("no copy yet, killed before it was made") << false << false;
        QTest::newRow("no copy yet, killed after it was made") << true << false;
    }

    void anOnlineAddCutOffByAKillIsMadeOnce()
    {
        QFETCH(bool, madeThere);
        QFETCH(bool, copyLoaded);
        if (!copyLoaded)
            service().scriptProcedure(u"load"_s, StandInScript::respond(StandInReply::text(500, "busy")).once());
        Store &store = copyLoaded ? syncedStore(m_fixture, 500ms) : m_fixture.makeStore(QString(), 500ms);
        if (!copyLoaded) {
            finish(store.refresh());
            QVERIFY(store.lastError() && !store.isOffline() && !store.lastSyncedAt());
        }
        service().scriptProcedure(u"addItem"_s, madeThere ? StandInScript::answeredThenHeld(3s).once()
                                                          : StandInScript::stall().once());
        auto added = std::make_unique<Finished<bool>>();
        detail::collect(store.add(u"Call the plumber"_s, {}, {}, Section::Action, {}, Priority::High, {},
                                  LocalID::make()),
                        added.get());
        QVERIFY(QTest::qWaitFor([&] { return calls(service()).contains(u"addItem"_s); }, patienceMs));
        QVERIFY(shownItemTitled(store, u"Call the plumber"_s));
        QCOMPARE(liveItemsTitled(service(), u"Call the plumber"_s), madeThere ? 1 : 0);
        // What a kill at this moment leaves on disk.
        const OfflineSnapshot atTheKill = *m_fixture.disk().load();
        QVERIFY(QTest::qWaitFor([&] { return added->done; }, patienceMs));
        m_fixture.store.reset();
        m_fixture.disk().save(atTheKill);

        Store &again = restart();
        QVERIFY(shownItemTitled(again, u"Call the plumber"_s));
        QSignalSpy conflicts(&again, &Store::pendingConflictChanged);
        finish(again.sync());
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(again.queuedEdits(), 0);
        QCOMPARE(callsOf(service(), u"addItem"_s), madeThere ? 0 : 1);
        QCOMPARE(liveItemsTitled(service(), u"Call the plumber"_s), 1);
        const auto shown = shownItemTitled(again, u"Call the plumber"_s);
        QVERIFY(shown && !LocalID::isLocal(shown->id()));
        QCOMPARE(m_fixture.disk().load()->inFlight, std::nullopt);
    }

    // Edits sent beside the queue and cut off by a kill go back in the order
    // they went out, ahead of what was queued after them: an older note must
    // not overwrite a newer one.
    void unansweredEditsGoBackInTheirOrder()
    {
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        const Item item = *shownItem(store, u"i-1"_s);
        finish(store.update(item, item.title, u"third"_s, item.source, item.due, item.priority, item.links));
        OfflineSnapshot saved = *m_fixture.disk().load();
        const auto noteOp = [&](const QString &note) {
            return PendingOp {PendingOp::Update {.id = item.id(), .title = item.title, .note = note,
                                                 .source = item.source, .dueDay = {},
                                                 .priority = item.priority, .links = savedLinks(item.links)}};
        };
        const QDateTime now = m_fixture.clock.now();
        saved.inFlight = marksByEdit(saved.queue, {{noteOp(u"second"_s), now.addSecs(-10)},
                                                   {noteOp(u"first"_s), now.addSecs(-20)}});
        m_fixture.store.reset();
        m_fixture.disk().save(saved);

        Store &again = restart();
        const QList<PendingOp> queue = StoreTestAccess::queue(again);
        QCOMPARE(queue.size(), 3);
        QCOMPARE(queue.at(0), noteOp(u"first"_s));
        QCOMPARE(queue.at(1), noteOp(u"second"_s));
        QCOMPARE(shownItem(again, u"i-1"_s)->note, u"third"_s);
        finish(again.sync());
        QCOMPARE(again.queuedEdits(), 0);
        QCOMPARE(callsOf(service(), u"updateItem"_s), 3);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"note"_s).toString(), u"third"_s);
    }

    // The first copy of the list never came: an edit made meanwhile is kept
    // on disk all the same, and reaches the service after a restart without
    // being taken for a conflict.
    void anEditMadeBeforeAnyCopySurvivesARestart()
    {
        service().setDown(true);
        Store &store = m_fixture.makeStore(QString(), 500ms);
        finish(store.refresh());
        QVERIFY(store.isOffline());
        QVERIFY(finish(store.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {},
                                 LocalID::make()))
                    .value.value_or(false));

        Store &again = restart(500ms);
        QCOMPARE(again.queuedEdits(), 1);
        QVERIFY(shownItemTitled(again, u"Water plants"_s));
        service().setDown(false);
        QSignalSpy conflicts(&again, &Store::pendingConflictChanged);
        finish(again.sync());
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(again.queuedEdits(), 0);
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 1);
        QCOMPARE(again.document().items.size(), 4);
    }

    // A write of an older version cut short left QSaveFile's temporary file:
    // it goes at start, and nothing else in the folder does.
    void staleTemporaryFilesGoAtStart()
    {
        syncedStore(m_fixture);
        const QDir folder(m_fixture.folder->path());
        const QString snapshot = u"offline-snapshot.json"_s;
        const QString database = u"offline-store.db"_s;
        for (const QString &name : {snapshot + u".Ab3xY9"_s, snapshot + u".unreadable"_s, u"notes.txt"_s}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"partial");
        }

        Store &again = restart();
        QCOMPARE(folder.entryList(QDir::Files, QDir::Name),
                 (QStringList {u"notes.txt"_s, snapshot + u".unreadable"_s, database, database + u"-shm"_s,
                               database + u"-wal"_s}));
        QCOMPARE(again.document().items.size(), 3);
    }
};

ORVELLA_TEST_MAIN(TestStoreReplaySafety)
#include "tst_storereplaysafety.moc"

#include "synctesting.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <chrono>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class TestStoreEdits : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    StandInService &service() { return *m_fixture.service; }

    QCoro::Task<bool> addBread(Store &store, const QString &localID)
    {
        return store.add(u"Buy bread"_s, u""_s, u""_s, Section::Action, QDate(2026, 3, 20), Priority::High,
                         {ItemLink {u"Bakery"_s, QUrl(u"https://bakery.example/"_s)}}, localID);
    }

    // Gives the first item of the list a new title, as the editor does.
    static QCoro::Task<bool> renameFirst(Store &store, const QString &title)
    {
        return store.update(*shownItem(store, u"i-1"_s), title, {}, {}, {}, Priority::Medium, {});
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.start());
        seedThreeItems(service().list());
    }
    void cleanup() { m_fixture.stop(); }

    // One add through every way the service may answer it.
    void outcomes_data()
    {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("call");
        QTest::addColumn<StandInScript>("script");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("queued");
        QTest::addColumn<bool>("offlineAfter");
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<std::optional<QString>>("limit");
        QTest::addColumn<QString>("shownAs");
        const std::optional<QString> none;
        const StandInScript untouched = StandInScript::delayBy(0ms);

        QTest::newRow("offline") << true << QString() << untouched << true << 1 << true << none << none
                                 << u"local"_s;
        QTest::newRow("accepted") << false << QString() << untouched << true << 0 << false << none << none
                                  << u"server"_s;
        QTest::newRow("unreachable") << false << u"addItem"_s << StandInScript::drop() << true << 1 << true
                                     << none << none << u"local"_s;
        QTest::newRow("402, JSON message")
            << false << u"addItem"_s << reply(402, R"({"message":"Free plan: 50 items"})") << false << 0
            << false << none << std::optional(u"Free plan: 50 items"_s) << u"none"_s;
        QTest::newRow("402, plain body") << false << u"addItem"_s << reply(402, "Limit reached") << false << 0
                                         << false << none << std::optional(u"Limit reached"_s) << u"none"_s;
        QTest::newRow("401") << false << u"addItem"_s << reply(401, "who") << false << 0 << false
                             << std::optional(tokenRejected) << none << u"none"_s;
        QTest::newRow("500") << false << u"addItem"_s << reply(500, "boom") << false << 0 << false
                             << std::optional(u"Server error 500: boom"_s) << none << u"none"_s;
        QTest::newRow("accepted, reload refused")
            << false << u"load"_s << reply(500, "later") << true << 0 << false
            << std::optional(u"Server error 500: later"_s) << none << u"server"_s;
        QTest::newRow("accepted, reload unreachable") << false << u"load"_s << StandInScript::drop() << true
                                                      << 0 << true << none << none << u"server"_s;
    }

    void outcomes()
    {
        QFETCH(bool, offline);
        QFETCH(QString, call);
        QFETCH(StandInScript, script);
        QFETCH(bool, result);
        QFETCH(int, queued);
        QFETCH(bool, offlineAfter);
        QFETCH(std::optional<QString>, error);
        QFETCH(std::optional<QString>, limit);
        QFETCH(QString, shownAs);
        Store &store = syncedStore(m_fixture);
        const Document before = store.document();
        if (offline)
            goOffline(store);
        if (!call.isEmpty())
            scriptCall(service(), call, std::move(script));
        const qsizetype itemsBefore = service().list().items().size();

        const QString localID = LocalID::make();
        const auto added = finish(addBread(store, localID));
        QCOMPARE(added.value, std::optional(result));
        QCOMPARE(store.queuedEdits(), queued);
        QCOMPARE(savedQueue(m_fixture).size(), queued);
        QCOMPARE(store.isOffline(), offlineAfter);
        QCOMPARE(store.lastError(), error);
        QCOMPARE(store.limitMessage(), limit);
        if (offline)
            QVERIFY(service().requests().isEmpty());
        // Only an add whose answer was lost keeps its in-flight mark on disk:
        // any answer settles it at once.
        const auto saved = m_fixture.disk().load();
        QVERIFY(saved);
        QCOMPARE(saved->inFlight.has_value(), queued > 0 && !offline);

        const auto shown = shownItemTitled(store, u"Buy bread"_s);
        if (shownAs == u"none") {
            QCOMPARE(store.document(), before);
        } else if (shownAs == u"local") {
            QCOMPARE(shown->id(), localID);
        } else {
            QCOMPARE(service().list().items().size(), itemsBefore + 1);
            QCOMPARE(shown->id(), service().list().items().last().value(u"id"_s).toString());
        }
        if (shown) {
            QCOMPARE(shown->due, std::optional(QDate(2026, 3, 20)));
            QCOMPARE(shown->links.size(), 1);
            QCOMPARE(shown->note, std::nullopt);
        }
    }

    // Nothing queued is lost to a quit: the snapshot holds the edit before
    // the call has returned.
    void aQueuedEditIsOnDiskWhenTheCallReturns()
    {
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        auto toggling = store.toggle(*shownItem(store, u"i-1"_s));
        QVERIFY(toggling.isReady());
        QCOMPARE(savedQueue(m_fixture), (QList<PendingOp> {{PendingOp::SetDone {u"i-1"_s, true}}}));
        finish(std::move(toggling));

        StoreTestAccess::setOffline(store, false);
        service().setDown(true);
        finish(store.setFlagged(*shownItem(store, u"i-2"_s), true));
        // It waits behind the queued edit, and the sync it starts finds the service gone.
        QTRY_VERIFY(store.isOffline());
        QCOMPARE(savedQueue(m_fixture),
                 (QList<PendingOp> {{PendingOp::SetDone {u"i-1"_s, true}},
                                    {PendingOp::SetFlagged {u"i-2"_s, true}}}));
        // The edits stay on screen while they wait.
        QCOMPARE(shownItem(store, u"i-1"_s)->status, ItemStatus::Done);
        QVERIFY(shownItem(store, u"i-2"_s)->flagged);
    }

    void emptyNoteAndSourceAreQueuedAsNone()
    {
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        finish(store.update(*shownItem(store, u"i-1"_s), u"Buy oat milk"_s, u""_s, u""_s, {}, Priority::Low,
                            {}));
        const auto *update = std::get_if<PendingOp::Update>(&StoreTestAccess::queue(store).first().value);
        QVERIFY(update);
        QCOMPARE(update->note, std::nullopt);
        QCOMPARE(update->source, std::nullopt);
        QCOMPARE(update->title, u"Buy oat milk"_s);
    }

    void toggleSendsTheOppositeState_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("sent");
        QTest::newRow("open item") << u"open"_s << true;
        QTest::newRow("done item") << u"done"_s << false;
    }

    void toggleSendsTheOppositeState()
    {
        QFETCH(QString, status);
        QFETCH(bool, sent);
        service().list().findItem(u"i-3"_s)->insert(u"status"_s, status);
        Store &store = syncedStore(m_fixture);
        finish(store.toggle(*shownItem(store, u"i-3"_s)));
        const RecordedRequest request = service().requestsTo(u"api/store"_s).first();
        QCOMPARE(request.procedure(), u"setItemStatus"_s);
        QCOMPARE(request.args(), (QJsonArray {u"i-3"_s, sent}));
        QCOMPARE(shownItem(store, u"i-3"_s)->isDone(), sent);
    }

    void deletingTheSelectedItemClearsTheSelectionFirst()
    {
        Store &store = syncedStore(m_fixture);
        store.listView().setSelection(u"i-2"_s);
        service().scriptProcedure(u"softDelete"_s, reply(500, "boom"));
        finish(store.deleteItem(*shownItem(store, u"i-2"_s)));
        QCOMPARE(store.listView().selection(), std::nullopt);
        QVERIFY(shownItem(store, u"i-2"_s));
        QCOMPARE(store.lastError(), std::optional(u"Server error 500: boom"_s));
    }

    void aRefusalWithoutABaselineReloads()
    {
        Store &store = m_fixture.makeStore();
        service().scriptProcedure(u"addItem"_s, reply(500, "boom"));
        const auto added = finish(addBread(store, LocalID::make()));
        QCOMPARE(added.value, std::optional(false));
        QCOMPARE(calls(service()), (QStringList {u"addItem"_s, u"load"_s, u"loadProposal"_s}));
        QCOMPARE(store.document().items.size(), 3);
        QVERIFY(!shownItemTitled(store, u"Buy bread"_s));
    }

    // Two edits of one item in quick succession, the first slow to be served:
    // the service ends with the later one, and the later one was kept on disk
    // while it waited its turn, as not sent yet.
    void editsOfOneItemReachTheServiceInOrder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("two titles") << u"update"_s;
        QTest::newRow("done, then open again") << u"toggle"_s;
    }

    void editsOfOneItemReachTheServiceInOrder()
    {
        QFETCH(QString, kind);
        const bool updating = kind == u"update";
        Store &store = syncedStore(m_fixture);
        const QString procedure = updating ? u"updateItem"_s : u"setItemStatus"_s;
        // Each edit is held a while, so the earlier one's reload lands while the later one is out.
        StandInScript slow = StandInScript::delayBy(400ms);
        slow.times = 2;
        service().scriptProcedure(procedure, std::move(slow));
        const auto edit = [&](const QString &title) {
            const Item item = *shownItem(store, u"i-1"_s);
            return updating ? store.update(item, title, {}, {}, {}, Priority::Medium, {})
                            : [](Store &s, Item i) -> QCoro::Task<bool> {
                                  co_await s.toggle(i);
                                  co_return true;
                              }(store, item);
        };
        auto first = edit(u"First title"_s);
        QTRY_VERIFY(calls(service()).contains(procedure));
        auto second = edit(u"Second title"_s);
        // The later edit waits for the earlier one's answer, kept for a kill
        // meanwhile as an edit still to send: a restart sends it after the
        // earlier one, never takes it for applied.
        const auto saved = m_fixture.disk().load();
        QVERIFY(saved && saved->inFlight);
        QCOMPARE(saved->inFlight->size(), 1);
        QCOMPARE(saved->queue.size(), 1);
        QVERIFY(!saved->inFlight->contains(saved->queue.first().sending));
        QCOMPARE(saved->queue.first().sending, 0u);
        QCOMPARE(saved->queue.first().itemId(), u"i-1"_s);
        QCOMPARE(calls(service()).count(procedure), 1);

        const auto showsTheLaterEdit = [&] {
            const Item shown = *shownItem(store, u"i-1"_s);
            return updating ? shown.title == u"Second title" : !shown.isDone();
        };
        QCOMPARE(finish(std::move(first)).value, std::optional(true));
        // The copy loaded after the earlier answer does not take back the later edit.
        QVERIFY(calls(service()).contains(u"load"_s));
        QVERIFY(showsTheLaterEdit());
        QCOMPARE(finish(std::move(second)).value, std::optional(true));
        QCOMPARE(calls(service()).count(procedure), 2);
        const QJsonObject held = *service().list().item(u"i-1"_s);
        if (updating)
            QCOMPARE(held.value(u"title"_s).toString(), u"Second title"_s);
        else
            QCOMPARE(held.value(u"status"_s).toString(), u"open"_s);
        QTRY_COMPARE(shownItem(store, u"i-1"_s)->title, updating ? u"Second title"_s : u"Buy milk"_s);
        QCOMPARE(shownItem(store, u"i-1"_s)->isDone(), false);
        QCOMPARE(store.lastError(), std::nullopt);
        QCOMPARE(store.queuedEdits(), 0);
        const auto settled = m_fixture.disk().load();
        QVERIFY(settled && !settled->inFlight);
    }

    // An edit of an item whose add is still on its way reaches the service
    // under the id the add gets, instead of being refused under the local one.
    void anEditOfANewItemFollowsItsAdd()
    {
        Store &store = syncedStore(m_fixture);
        service().scriptProcedure(u"addItem"_s, StandInScript::delayBy(400ms).once());
        const QString localID = LocalID::make();
        auto adding = addBread(store, localID);
        QTRY_VERIFY(calls(service()).contains(u"addItem"_s));
        auto renaming = store.update(*shownItem(store, localID), u"Buy rye bread"_s, {}, {}, {}, Priority::High, {});

        QCOMPARE(finish(std::move(adding)).value, std::optional(true));
        QCOMPARE(finish(std::move(renaming)).value, std::optional(true));
        const QString serverID = service().list().items().last().value(u"id"_s).toString();
        QCOMPARE(service().list().item(serverID)->value(u"title"_s).toString(), u"Buy rye bread"_s);
        QTRY_COMPARE(shownItem(store, serverID)->title, u"Buy rye bread"_s);
        QCOMPARE(store.lastError(), std::nullopt);
        QCOMPARE(store.queuedEdits(), 0);
    }

    // The first of two edits of one item loses its connection: both are queued
    // in the order they were made, whether the second waited behind the first
    // or was made offline meanwhile, and the replay leaves the later one.
    void aLostEditStaysAheadOfLaterEditsOfItsItem_data()
    {
        QTest::addColumn<bool>("offlineMeanwhile");
        QTest::newRow("second waiting its turn") << false;
        QTest::newRow("second made offline") << true;
    }

    void aLostEditStaysAheadOfLaterEditsOfItsItem()
    {
        QFETCH(bool, offlineMeanwhile);
        Store &store = syncedStore(m_fixture, 600ms);
        service().scriptProcedure(u"updateItem"_s, StandInScript::stall().once());
        auto first = renameFirst(store, u"First title"_s);
        QTRY_VERIFY(calls(service()).contains(u"updateItem"_s));
        if (offlineMeanwhile)
            goOffline(store);
        auto second = renameFirst(store, u"Second title"_s);

        QCOMPARE(finish(std::move(first)).value, std::optional(true));
        QCOMPARE(finish(std::move(second)).value, std::optional(true));
        QVERIFY(store.isOffline());
        const auto titles = [](const QList<PendingOp> &queue) {
            QStringList names;
            for (const PendingOp &op : queue)
                names << std::get<PendingOp::Update>(op.value).title;
            return names;
        };
        const QStringList inOrder {u"First title"_s, u"Second title"_s};
        QCOMPARE(titles(StoreTestAccess::queue(store)), inOrder);
        QCOMPARE(titles(savedQueue(m_fixture)), inOrder);
        QCOMPARE(calls(service()).count(u"updateItem"_s), 1);

        finish(store.sync());
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"title"_s).toString(), u"Second title"_s);
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Second title"_s);
    }

    // The connection comes back while an edit of an item is still out, slow
    // to be served, and a later edit of the item waits in the queue: the
    // replay sends the later one only after the earlier one's answer, so the
    // service ends with the later one.
    void aReplayWaitsForAnEditOfItsItemStillOut()
    {
        Store &store = syncedStore(m_fixture);
        service().scriptProcedure(u"updateItem"_s, StandInScript::delayBy(500ms).once());
        auto first = renameFirst(store, u"First title"_s);
        QTRY_VERIFY(calls(service()).contains(u"updateItem"_s));
        goOffline(store);
        auto second = renameFirst(store, u"Second title"_s);
        QCOMPARE(finish(std::move(second)).value, std::optional(true));
        QCOMPARE(store.queuedEdits(), 1);

        auto syncing = store.sync();
        QCOMPARE(finish(std::move(first)).value, std::optional(true));
        finish(std::move(syncing));
        QCOMPARE(calls(service()).count(u"updateItem"_s), 2);
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"title"_s).toString(), u"Second title"_s);
        QTRY_COMPARE(shownItem(store, u"i-1"_s)->title, u"Second title"_s);
        QCOMPARE(store.lastError(), std::nullopt);
    }

    // Signing out while an edit waits behind another of its item: it ends
    // unsent, nothing of the old account is left on disk or in the queue.
    void anEditWaitingItsTurnEndsWithTheAccount()
    {
        Store &store = syncedStore(m_fixture);
        service().scriptProcedure(u"updateItem"_s, StandInScript::delayBy(400ms).once());
        auto first = renameFirst(store, u"First title"_s);
        QTRY_VERIFY(calls(service()).contains(u"updateItem"_s));
        auto second = renameFirst(store, u"Second title"_s);
        finish(store.disconnectAccount());

        QCOMPARE(finish(std::move(second)).value, std::optional(false));
        QCOMPARE(finish(std::move(first)).value, std::optional(false));
        QCOMPARE(calls(service()).count(u"updateItem"_s), 1);
        QCOMPARE(store.queuedEdits(), 0);
        QVERIFY(store.document().items.isEmpty());
    }

    // The service took the add while an edit of the new item was queued
    // under its local id: whatever the reload does, that edit names the
    // service's id from then on.
    void anAcceptedAddGivesItsIdToEditsQueuedMeanwhile_data()
    {
        QTest::addColumn<StandInScript>("reload");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("reload unreachable, toggled") << StandInScript::drop() << false << false;
        QTest::newRow("reload refused, toggled") << reply(500, "later") << false << false;
        QTest::newRow("reload unreachable, deleted") << StandInScript::drop() << true << false;
        QTest::newRow("reload accepted, toggled") << StandInScript::delayBy(0ms) << false << true;
    }

    void anAcceptedAddGivesItsIdToEditsQueuedMeanwhile()
    {
        QFETCH(StandInScript, reload);
        QFETCH(bool, deleting);
        QFETCH(bool, reloaded);
        Store &store = syncedStore(m_fixture);
        service().scriptProcedure(u"addItem"_s, StandInScript::delayBy(1000ms).once());
        service().scriptProcedure(u"load"_s, std::move(reload));
        const QString localID = LocalID::make();
        auto adding = addBread(store, localID);
        QTRY_VERIFY(calls(service()).contains(u"addItem"_s));
        goOffline(store);
        if (deleting)
            finish(store.deleteItem(*shownItem(store, localID)));
        else
            finish(store.toggle(*shownItem(store, localID)));

        QCOMPARE(finish(std::move(adding)).value, std::optional(true));
        const QString serverID = service().list().items().last().value(u"id"_s).toString();
        QVERIFY(!shownItem(store, localID));
        const QList<PendingOp> remapped {deleting ? PendingOp {PendingOp::Delete {serverID}}
                                                  : PendingOp {PendingOp::SetDone {serverID, true}}};
        QCOMPARE(StoreTestAccess::queue(store), remapped);
        QCOMPARE(savedQueue(m_fixture), remapped);
        if (deleting)
            QVERIFY(!shownItem(store, serverID));
        else if (!reloaded)
            QCOMPARE(shownItem(store, serverID)->status, ItemStatus::Done);
    }

    // An add accepted whose reload is refused: a later edit of it, made
    // offline, reaches the service under its id.
    void anEditAfterAnAcceptedAddReachesTheService()
    {
        Store &store = syncedStore(m_fixture);
        service().scriptProcedure(u"load"_s, reply(500, "later").once());
        const QString localID = LocalID::make();
        QVERIFY(*finish(addBread(store, localID)).value);
        const QString serverID = service().list().items().last().value(u"id"_s).toString();
        goOffline(store);
        finish(store.toggle(*shownItemTitled(store, u"Buy bread"_s)));
        QCOMPARE(StoreTestAccess::queue(store), (QList<PendingOp> {{PendingOp::SetDone {serverID, true}}}));

        // Only the user's own add moved the service's version: no conflict.
        finish(store.sync());
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QCOMPARE(service().list().item(serverID)->value(u"status"_s), u"done"_s);
        QCOMPARE(store.queuedEdits(), 0);
    }
};

ORVELLA_TEST_MAIN(TestStoreEdits)
#include "tst_storeedits.moc"

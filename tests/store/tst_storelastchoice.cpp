// The user's last choice stands in every order the service may take the
// edits in: an older edit never lands after a newer one of its item, edits
// waiting behind an add outlive a kill once it is answered, a pending
// conflict waits for the user's answer, two adds of one title both show, a
// start never waits on the last run's requests, and an Undo of a queued
// delete holds offline and across a kill.

#include "synctesting.h"
#include "testenvironment.h"

#include <QTest>

#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

enum class Edit { Rename, Flag };
enum class Answer { KeepOnline, KeepMine };

} // namespace

Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Answer)

class TestStoreLastChoice : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    StandInService &service() { return *m_fixture.service; }

    static QCoro::Task<> edit(Store &store, Edit kind, int step)
    {
        const Item item = *shownItem(store, u"i-1"_s);
        if (kind == Edit::Flag) {
            co_await store.setFlagged(item, step % 2 == 0);
            co_return;
        }
        const QString title = u"Title %1"_s.arg(step);
        co_await store.update(item, title, item.note, item.source, item.due, item.priority, item.links);
    }

    // What the service holds of i-1 for the edit kind.
    QString onService(Edit kind)
    {
        const QJsonObject item = *service().list().item(u"i-1"_s);
        return kind == Edit::Flag ? (item.value(u"flagged"_s).toBool() ? u"flagged"_s : u"unflagged"_s)
                                  : item.value(u"title"_s).toString();
    }
    QString shown(Store &store, Edit kind)
    {
        const Item item = *shownItem(store, u"i-1"_s);
        return kind == Edit::Flag ? (item.flagged ? u"flagged"_s : u"unflagged"_s) : item.title;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.start());
        seedThreeItems(service().list());
    }
    void cleanup() { m_fixture.stop(); }

    // A first edit is out, a second waits behind it, a third is made
    // offline; the first loses its connection. The third is what stands.
    void theNewestEditOfAnItemLandsLast_data()
    {
        QTest::addColumn<Edit>("kind");
        QTest::addColumn<bool>("killed");
        QTest::newRow("rename, rename, rename offline") << Edit::Rename << false;
        QTest::newRow("flag, unflag, flag offline") << Edit::Flag << false;
        QTest::newRow("rename three times, killed before the replay") << Edit::Rename << true;
    }
    void theNewestEditOfAnItemLandsLast()
    {
        QFETCH(Edit, kind);
        QFETCH(bool, killed);
        Store *store = &syncedStore(m_fixture);
        service().scriptProcedure(u"updateItem"_s, StandInScript::hold().once());
        auto first = running(edit(*store, kind, 0));
        QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }));
        auto second = running(edit(*store, kind, 1));
        goOffline(*store);
        auto third = running(edit(*store, kind, 2));
        const QString last = shown(*store, kind);
        service().release(0, StandInService::Release::DropUnserved);
        QVERIFY(QTest::qWaitFor([&] { return first->done && second->done && third->done; }));
        QCOMPARE(shown(*store, kind), last);
        if (killed) {
            m_fixture.store.reset();
            m_fixture.clock.advance(600);
            store = &m_fixture.makeStore();
            QCOMPARE(shown(*store, kind), last);
        }
        StoreTestAccess::setOffline(*store, false);
        finish(store->sync());
        QCOMPARE(store->queuedEdits(), 0);
        QCOMPARE(onService(kind), last);
        QCOMPARE(shown(*store, kind), last);
    }

    // With the conflict up, an edit of another item goes out and its reload
    // takes the service's copy; a sync after that leaves the queued edit
    // alone until the user answers.
    void aPendingConflictWaitsForTheAnswer_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("then the online copy kept") << Answer::KeepOnline;
        QTest::newRow("then mine kept") << Answer::KeepMine;
    }
    void aPendingConflictWaitsForTheAnswer()
    {
        QFETCH(Answer, answer);
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        finish(edit(store, Edit::Rename, 1));
        service().list().findItem(u"i-1"_s)->insert(u"title"_s, u"Theirs"_s);
        service().list().bump();
        StoreTestAccess::setOffline(store, false);
        finish(store.sync());
        QVERIFY(store.pendingConflict());
        finish(store.toggle(*shownItem(store, u"i-2"_s)));
        QVERIFY(service().list().item(u"i-2"_s)->value(u"status"_s) == u"done"_s);
        service().clearRequests();
        finish(store.sync());
        finish(store.refresh(true));
        QVERIFY(store.pendingConflict());
        QCOMPARE(onService(Edit::Rename), u"Theirs"_s);
        QVERIFY(!calls(service()).contains(u"updateItem"_s));
        if (answer == Answer::KeepOnline)
            finish(store.resolveConflictKeepingOnline());
        else
            finish(store.resolveConflictKeepingMine());
        const QString chosen = answer == Answer::KeepOnline ? u"Theirs"_s : u"Title 1"_s;
        QCOMPARE(onService(Edit::Rename), chosen);
        QCOMPARE(shown(store, Edit::Rename), chosen);
        QVERIFY(!store.pendingConflict());
    }

    // Two adds of one title are out together; the first is answered and
    // reloaded, the second is answered and its reload fails. Both show.
    void twoAddsOfOneTitleBothShow()
    {
        Store &store = syncedStore(m_fixture);
        service().scriptProcedure(u"addItem"_s, StandInScript::hold());
        const auto add = [&] {
            return running(store.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {},
                                   LocalID::make()));
        };
        auto first = add();
        auto second = add();
        QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 2; }));
        const auto showing = [&] {
            const ItemList &items = store.document().items;
            return std::count_if(items.cbegin(), items.cend(),
                                 [](const Item &item) { return item.title == u"Water plants"; });
        };
        QCOMPARE(showing(), 2);
        service().release(0, StandInService::Release::Serve);
        QVERIFY(QTest::qWaitFor([&] { return first->done; }));
        QCOMPARE(showing(), 2);
        service().scriptProcedure(u"load"_s, StandInScript::drop().once());
        service().release(0, StandInService::Release::Serve);
        QVERIFY(QTest::qWaitFor([&] { return second->done; }));
        QVERIFY(store.isOffline());
        QCOMPARE(showing(), 2);
        const ItemList &items = store.document().items;
        QVERIFY(std::none_of(items.cbegin(), items.cend(), [](const Item &item) {
            return item.title == u"Water plants" && LocalID::isLocal(item.id());
        }));
    }

    // An add reaches the service but its answer is lost; the reload after
    // another item's edit takes the copy that holds the new item before any
    // sync looked for what the add did. That copy settles the add: the list
    // shows the item once, and neither a sync nor a restart sends it again.
    void anAddWhoseAnswerWasLostIsSettledByTheNextCopy_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::newRow("then a sync") << false;
        QTest::newRow("then a kill and a restart") << true;
    }
    void anAddWhoseAnswerWasLostIsSettledByTheNextCopy()
    {
        QFETCH(bool, killed);
        Store *store = &syncedStore(m_fixture);
        service().scriptProcedure(u"updateItem"_s, StandInScript::hold().once());
        service().scriptProcedure(u"addItem"_s, StandInScript::hold().once());
        auto renaming = running(edit(*store, Edit::Rename, 1));
        QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }));
        auto adding = running(store->add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {},
                                       LocalID::make()));
        QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 2; }));
        service().release(1, StandInService::Release::DropServed);
        QVERIFY(QTest::qWaitFor([&] { return adding->done; }));
        service().release(0, StandInService::Release::Serve);
        QVERIFY(QTest::qWaitFor([&] { return renaming->done; }));
        const auto live = [&] { return liveItemsTitled(service(), u"Water plants"_s); };
        const auto shownCount = [&] {
            const ItemList &items = store->document().items;
            return std::count_if(items.cbegin(), items.cend(),
                                 [](const Item &item) { return item.title == u"Water plants"; });
        };
        QCOMPARE(live(), 1);
        QCOMPARE(shownCount(), 1);
        if (killed) {
            m_fixture.store.reset();
            m_fixture.clock.advance(600);
            store = &m_fixture.makeStore();
            QCOMPARE(shownCount(), 1);
        }
        StoreTestAccess::setOffline(*store, false);
        finish(store->sync());
        QCOMPARE(store->queuedEdits(), 0);
        QCOMPARE(live(), 1);
        QCOMPARE(shownCount(), 1);
        QCOMPARE(onService(Edit::Rename), u"Title 1"_s);
    }

    // A start after a kill that left an edit unanswered: the sync it begins
    // with ends at once, the store takes a sign-in meanwhile, and the edit
    // is settled once its wait is over.
    void theStartDoesNotWaitForTheLastRunsRequests()
    {
        Store &store = syncedStore(m_fixture);
        service().scriptProcedure(u"setItemStatus"_s, StandInScript::hold().once());
        auto ticking = running(store.toggle(*shownItem(store, u"i-1"_s)));
        QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }));
        const OfflineSnapshot atTheKill = *m_fixture.disk().load();
        service().release(0, StandInService::Release::DropUnserved);
        QVERIFY(QTest::qWaitFor([&] { return ticking->done; }));
        m_fixture.store.reset();
        m_fixture.disk().save(atTheKill);
        // A long time-out, and a restart at once: the kill's request may be served for a minute.
        Store &again = m_fixture.makeStore(QString(), 60s);
        auto launching = running(again.sync());
        QVERIFY(QTest::qWaitFor([&] { return launching->done; }));
        QCOMPARE(again.queuedEdits(), 1);
        // A sign-out ends the wait; a sign-in right after is served at once.
        finish(again.disconnectAccount());
        const QString token = service().tokens().issue(u"device"_s, std::nullopt, service().list().now());
        QVERIFY(finish(again.connectWithToken(token)).value.value_or(false));
        finish(again.refresh());
        QVERIFY(again.lastSyncedAt());
        QCOMPARE(again.queuedEdits(), 0);
    }

    // An add made offline goes out with the replay; the user deletes its
    // item while the add is out, perhaps with another edit queued behind it.
    // The delete follows the add: it names the item the service made, or,
    // when the service refused the add, it is taken back with it and no
    // request names the local id.
    void aDeleteFollowsTheAddAheadOfIt_data()
    {
        QTest::addColumn<bool>("served");
        QTest::addColumn<bool>("editQueuedBehind");
        QTest::newRow("add served") << true << false;
        QTest::newRow("add served, another edit queued behind it") << true << true;
        QTest::newRow("add refused") << false << false;
        QTest::newRow("add refused, another edit queued behind it") << false << true;
    }
    void aDeleteFollowsTheAddAheadOfIt()
    {
        QFETCH(bool, served);
        QFETCH(bool, editQueuedBehind);
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        const QString localID = LocalID::make();
        QVERIFY(finish(store.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {}, localID))
                    .value.value_or(false));
        if (editQueuedBehind)
            finish(store.toggle(*shownItem(store, u"i-2"_s)));
        StoreTestAccess::setOffline(store, false);
        service().scriptProcedure(u"addItem"_s, StandInScript::hold().once());
        auto syncing = running(store.sync());
        QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }));
        auto deleting = running(store.deleteItem(*shownItem(store, localID)));
        service().release(0, served ? StandInService::Release::Serve : StandInService::Release::Refuse);
        QVERIFY(QTest::qWaitFor([&] { return syncing->done && deleting->done; }));
        finish(store.sync());

        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 0);
        const ItemList &items = store.document().items;
        QVERIFY(std::none_of(items.cbegin(), items.cend(),
                             [](const Item &item) { return item.title == u"Water plants"; }));
        for (const RecordedRequest &request : service().requests())
            QVERIFY2(!request.body.contains(localID.toUtf8()), request.body.constData());
        const QList<QJsonObject> &onService = service().list().items();
        const auto made = std::count_if(onService.cbegin(), onService.cend(), [](const QJsonObject &item) {
            return item.value(u"title"_s).toString() == u"Water plants";
        });
        QCOMPARE(made, served ? 1 : 0);
        if (editQueuedBehind)
            QCOMPARE(service().list().item(u"i-2"_s)->value(u"status"_s).toString(), u"done"_s);
    }

    // A flag and a tick of a new item wait behind its add; the add is
    // answered, the flag goes out and fails. The list is shown again without
    // the flag, and still with the tick that waits its turn.
    void anEditWaitingBehindAnAddStaysShownWhenAnotherFails()
    {
        Store &store = syncedStore(m_fixture);
        const QString localID = LocalID::make();
        service().scriptProcedure(u"addItem"_s, StandInScript::hold().once());
        auto adding = running(store.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {}, localID));
        QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }));
        auto flagging = running(store.setFlagged(*shownItem(store, localID), true));
        auto ticking = running(store.toggle(*shownItem(store, localID)));
        service().scriptProcedure(u"updateItem"_s, StandInScript::hold().once());
        service().scriptProcedure(u"setItemStatus"_s, StandInScript::hold().once());
        service().release(0, StandInService::Release::Serve);
        QVERIFY(QTest::qWaitFor([&] { return adding->done && service().heldRequests().size() == 1; }));
        const QString id = service().list().items().constLast().value(u"id"_s).toString();
        service().release(0, StandInService::Release::Fail);
        QVERIFY(QTest::qWaitFor([&] { return flagging->done && service().heldRequests().size() == 1; }));
        const std::optional<Item> shown = shownItem(store, id);
        QVERIFY(shown);
        QVERIFY(!shown->flagged);
        QVERIFY(shown->isDone());
        service().release(0, StandInService::Release::Serve);
        QVERIFY(QTest::qWaitFor([&] { return ticking->done; }));
        QVERIFY(shownItem(store, id)->isDone());
        QCOMPARE(service().list().item(id)->value(u"status"_s).toString(), u"done"_s);
    }

    // A flag and a tick of a new item wait behind its add; the add is
    // answered and the flag goes out. The program is killed while the tick
    // still waits its turn: the next start sends both to the item the add made.
    void editsWaitingBehindAnAnsweredAddOutliveAKill_data()
    {
        QTest::addColumn<bool>("flagServed");
        QTest::newRow("the flag's request served") << true;
        QTest::newRow("the flag's request never served") << false;
    }
    void editsWaitingBehindAnAnsweredAddOutliveAKill()
    {
        QFETCH(bool, flagServed);
        Store *store = &syncedStore(m_fixture);
        const QString localID = LocalID::make();
        service().scriptProcedure(u"addItem"_s, StandInScript::hold().once());
        auto adding = running(store->add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {}, localID));
        QVERIFY(QTest::qWaitFor([&] { return service().heldRequests().size() == 1; }));
        auto flagging = running(store->setFlagged(*shownItem(*store, localID), true));
        auto ticking = running(store->toggle(*shownItem(*store, localID)));
        service().scriptProcedure(u"updateItem"_s, StandInScript::hold().once());
        service().release(0, StandInService::Release::Serve);
        QVERIFY(QTest::qWaitFor([&] { return adding->done && service().heldRequests().size() == 1; }));
        const QString id = service().list().items().constLast().value(u"id"_s).toString();

        m_fixture.store.reset();
        service().release(0, flagServed ? StandInService::Release::DropServed : StandInService::Release::DropUnserved);
        QVERIFY(QTest::qWaitFor([&] { return flagging->done && ticking->done; }));
        m_fixture.clock.advance(600);
        store = &m_fixture.makeStore();
        finish(store->sync());

        QCOMPARE(store->queuedEdits(), 0);
        const QJsonObject onService = *service().list().item(id);
        QVERIFY(onService.value(u"flagged"_s).toBool());
        QCOMPARE(onService.value(u"status"_s).toString(), u"done"_s);
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 1);
        const std::optional<Item> shown = shownItem(*store, id);
        QVERIFY(shown);
        QVERIFY(shown->flagged);
        QVERIFY(shown->isDone());
        for (const RecordedRequest &request : service().requests())
            QVERIFY2(!request.body.contains(localID.toUtf8()) || request.procedure() == u"addItem",
                     request.body.constData());
    }

    // Undo of a delete still in the queue, pressed offline: the item is back
    // at once, the saved queue no longer holds the delete, and a kill keeps it.
    void anUndoOfAQueuedDeleteHoldsOffline()
    {
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        QVERIFY(finish(store.deleteItem(*shownItem(store, u"i-2"_s))).value.value_or(false));
        QVERIFY(!shownItem(store, u"i-2"_s));
        finish(store.undoDelete(u"i-2"_s));
        QVERIFY(shownItem(store, u"i-2"_s));
        QCOMPARE(savedQueue(m_fixture), QList<PendingOp> {});
        m_fixture.store.reset();
        Store &again = m_fixture.makeStore();
        QVERIFY(shownItem(again, u"i-2"_s));
        finish(again.sync());
        QVERIFY(service().list().item(u"i-2"_s));
        QVERIFY(!service().list().item(u"i-2"_s)->contains(u"deleted_at"_s));
        QVERIFY(shownItem(again, u"i-2"_s));
    }
};

ORVELLA_TEST_MAIN(TestStoreLastChoice)
#include "tst_storelastchoice.moc"

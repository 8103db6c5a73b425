// Every choice the user made stands at the end, on the service and in the
// window: after a kill while an edit was out, an Undo made while edits wait,
// a conflict answered while new edits come in, a change made on another
// device, a burst of edits behind a failing one, a refusal before any copy.

#include "store/offlinenotice.h"
#include "synctesting.h"
#include "testenvironment.h"

#include "model/servicetext.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QSignalSpy>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Another program holding the database for longer than any wait.
class FileHolder
{
public:
    // `readers`: others may still read, as while the store has the file open.
    explicit FileHolder(const QString &path, bool readers = false)
    {
        if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
            return;
        m_holding = sqlite3_exec(m_db,
                                 readers ? "BEGIN IMMEDIATE; SELECT count(*) FROM sqlite_master;"
                                         : "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                                           "SELECT count(*) FROM sqlite_master;",
                                 nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~FileHolder() { release(); }
    FileHolder(const FileHolder &) = delete;
    FileHolder &operator=(const FileHolder &) = delete;
    bool holding() const { return m_holding; }
    void release()
    {
        if (!m_db)
            return;
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_holding = false;
};

enum class DiskTrouble {
    HeldDuringTheRun,
    HeldAtStart,
    FolderCannotBeMade,
};

enum class Scenario {
    TickThenUntickAcrossAKill,
    FlagThenUnflagAcrossAKill,
    AddThenDeleteAcrossAKill,
    UndoDeleteDuringTheLaunchReplay,
    UndoDeleteBehindAFailingHead,
    EditsWhileAConflictIsPending,
    ChangeElsewhereInAnEditsReportedVersion,
    ChangeElsewhereBesideAnEditFoundApplied,
    QuickAddBesideAnotherEditsReload,
    QuickRestartWhileAnAddIsServed,
    BurstOfEditsBehindAFailingHead,
    EditBehindAnUnreadableHead,
    RefusedEditBeforeAnyCopy,
};

} // namespace

Q_DECLARE_METATYPE(Scenario)
Q_DECLARE_METATYPE(DiskTrouble)

class TestStoreKeepsChoices : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    StandInService &service() { return *m_fixture.service; }

    // The same folder, a new process: what a restart after a kill finds.
    Store &restart(std::chrono::milliseconds timeout = HttpTransport::defaultTimeout)
    {
        m_fixture.store.reset();
        service().clearScripts();
        service().clearRequests();
        return m_fixture.makeStore(QString(), timeout);
    }

    // Kills the store at the moment `atTheKill` was saved: the process went,
    // and its file holds what it held then.
    // `later` is how long after the kill the program starts again.
    Store &killAndRestart(const OfflineSnapshot &atTheKill,
                          std::chrono::milliseconds timeout = HttpTransport::defaultTimeout,
                          std::chrono::seconds later = std::chrono::minutes(5))
    {
        m_fixture.store.reset();
        m_fixture.disk().save(atTheKill);
        m_fixture.clock.advance(later.count());
        return restart(timeout);
    }

    void renameElsewhere(const QString &id, const QString &title)
    {
        service().list().findItem(id)->insert(u"title"_s, title);
        service().list().bump();
    }

    Item renamed(const Item &item, const QString &title)
    {
        Item changed = item;
        changed.title = title;
        return changed;
    }

    QCoro::Task<bool> rename(Store &store, Item item, QString title)
    {
        return store.update(item, std::move(title), item.note, item.source, item.due, item.priority, item.links);
    }

    // A first edit of an item goes out and stalls; a second edit of the same
    // item is made while it is out; the program is killed before the service
    // applied the first. After the restart the service and the window end
    // with what the window showed at the kill.
    void secondEditWhileTheFirstIsOut(Scenario scenario)
    {
        Store &store = syncedStore(m_fixture, 500ms);
        const bool adding = scenario == Scenario::AddThenDeleteAcrossAKill;
        const QString firstCall = adding ? u"addItem"_s
            : scenario == Scenario::TickThenUntickAcrossAKill ? u"setItemStatus"_s
                                                              : u"updateItem"_s;
        service().scriptProcedure(firstCall, StandInScript::stall().once());
        const Item item = *shownItem(store, u"i-1"_s);
        std::unique_ptr<Finished<bool>> first;
        switch (scenario) {
        case Scenario::TickThenUntickAcrossAKill:
            first = running([](Store &s, Item i) -> QCoro::Task<bool> {
                co_await s.toggle(i);
                co_return true;
            }(store, item));
            break;
        case Scenario::FlagThenUnflagAcrossAKill:
            first = running([](Store &s, Item i) -> QCoro::Task<bool> {
                co_await s.setFlagged(i, true);
                co_return true;
            }(store, item));
            break;
        case Scenario::AddThenDeleteAcrossAKill:
            first = running(store.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {},
                                    LocalID::make()));
            break;
        default:
            QFAIL("not a scenario of two edits");
        }
        QVERIFY(QTest::qWaitFor([&] { return calls(service()).contains(firstCall); }, patienceMs));
        const Item changed = adding ? *shownItemTitled(store, u"Water plants"_s) : *shownItem(store, u"i-1"_s);
        std::unique_ptr<Finished<bool>> second;
        switch (scenario) {
        case Scenario::TickThenUntickAcrossAKill:
            second = running([](Store &s, Item i) -> QCoro::Task<bool> {
                co_await s.toggle(i);
                co_return true;
            }(store, changed));
            break;
        case Scenario::FlagThenUnflagAcrossAKill:
            second = running([](Store &s, Item i) -> QCoro::Task<bool> {
                co_await s.setFlagged(i, false);
                co_return true;
            }(store, changed));
            break;
        case Scenario::AddThenDeleteAcrossAKill:
            second = running(store.deleteItem(changed));
            break;
        default:
            QFAIL("not a scenario of two edits");
        }
        // What the window showed at the kill is what must stand.
        if (adding)
            QVERIFY(!shownItemTitled(store, u"Water plants"_s));
        else
            QVERIFY(!shownItem(store, u"i-1"_s)->isDone() && !shownItem(store, u"i-1"_s)->flagged);
        const OfflineSnapshot atTheKill = *m_fixture.disk().load();
        // The stalled request is dropped when its time is up; the kill came before.
        QVERIFY(QTest::qWaitFor([&] { return first->done && second->done; }, patienceMs));

        Store &again = killAndRestart(atTheKill);
        finish(again.sync());
        QCOMPARE(again.queuedEdits(), 0);
        QVERIFY(!again.pendingConflict());
        if (adding) {
            QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 0);
            QVERIFY(!shownItemTitled(again, u"Water plants"_s));
            return;
        }
        const QJsonObject onService = *service().list().item(u"i-1"_s);
        QCOMPARE(onService.value(u"status"_s).toString(), u"open"_s);
        QCOMPARE(onService.value(u"flagged"_s).toBool(), false);
        QCOMPARE(shownItem(again, u"i-1"_s)->isDone(), false);
        QCOMPARE(shownItem(again, u"i-1"_s)->flagged, false);
    }

    // The item deleted while edits wait, then brought back by Undo: it is
    // shown, and live on the service, once everything has gone out.
    void undoOfADeleteWhileEditsWait(Scenario scenario)
    {
        Store &first = syncedStore(m_fixture);
        goOffline(first);
        finish(first.toggle(*shownItem(first, u"i-1"_s)));
        QCOMPARE(first.queuedEdits(), 1);
        Store *store = &first;
        std::unique_ptr<Finished<void>> syncing;
        if (scenario == Scenario::UndoDeleteDuringTheLaunchReplay) {
            // A new start sends the edits left from the last run.
            store = &restart();
            service().scriptProcedure(u"setItemStatus"_s, StandInScript::delayBy(400ms).once());
            syncing = running(store->sync());
            QVERIFY(
                QTest::qWaitFor([&] { return calls(service()).contains(u"setItemStatus"_s); }, patienceMs));
        } else {
            StoreTestAccess::setOffline(first, false);
            service().scriptProcedure(u"setItemStatus"_s, reply(503, "busy"));
            finish(first.sync());
            QCOMPARE(first.queuedEdits(), 1);
            QVERIFY(first.lastError());
        }
        QVERIFY(finish(store->deleteItem(*shownItem(*store, u"i-3"_s))).value.value());
        QVERIFY(!shownItem(*store, u"i-3"_s));
        QVERIFY(store->canUndoDelete());
        finish(store->undoDelete(u"i-3"_s));
        QVERIFY(shownItem(*store, u"i-3"_s));
        if (syncing)
            QVERIFY(QTest::qWaitFor([&] { return syncing->done; }, patienceMs));
        // The head goes through at last.
        service().clearScripts();
        finish(store->sync());
        QCOMPARE(store->queuedEdits(), 0);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"status"_s).toString(), u"done"_s);
        QVERIFY(!service().list().item(u"i-3"_s)->contains(u"deleted_at"_s));
        QVERIFY(shownItem(*store, u"i-3"_s));
    }

    // New edits come in while the conflict dialog is up: "Keep online"
    // discards the edits it was raised over, and no others.
    void editsWhileAConflictIsPending()
    {
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        QVERIFY(finish(rename(store, *shownItem(store, u"i-1"_s), u"Buy oat milk"_s)).value.value());
        renameElsewhere(u"i-2"_s, u"Call Ana today"_s);
        StoreTestAccess::setOffline(store, false);
        finish(store.sync());
        QCOMPARE(store.pendingConflict(), std::optional(Store::SyncConflict {1}));
        // An edit of another item, and a later edit of the item in conflict.
        finish(store.toggle(*shownItem(store, u"i-3"_s)));
        finish(store.setFlagged(*shownItem(store, u"i-1"_s), true));
        QCOMPARE(store.pendingConflict(), std::optional(Store::SyncConflict {1}));
        finish(store.resolveConflictKeepingOnline());
        QCOMPARE(store.queuedEdits(), 0);
        const QJsonObject first = *service().list().item(u"i-1"_s);
        QCOMPARE(first.value(u"title"_s).toString(), u"Buy milk"_s);
        QCOMPARE(first.value(u"flagged"_s).toBool(), true);
        QCOMPARE(service().list().item(u"i-3"_s)->value(u"status"_s).toString(), u"done"_s);
        QCOMPARE(service().list().item(u"i-2"_s)->value(u"title"_s).toString(), u"Call Ana today"_s);
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Buy milk"_s);
        QVERIFY(shownItem(store, u"i-1"_s)->flagged);
        QVERIFY(shownItem(store, u"i-3"_s)->isDone());
    }

    // Another device renamed an item; a version that also holds an own edit
    // is taken as moved by that edit alone. A queued rename of the same item
    // must raise the conflict, not overwrite the other device's change.
    void changeElsewhereBesideOwnEdit(Scenario scenario)
    {
        Store &store = syncedStore(m_fixture, 500ms);
        renameElsewhere(u"i-2"_s, u"Call Ana at five"_s);
        Store *syncing = &store;
        if (scenario == Scenario::ChangeElsewhereInAnEditsReportedVersion) {
            // The edit's answer reports the version; the reload after it fails.
            service().scriptProcedure(u"load"_s, reply(500, "busy").once());
            finish(store.setFlagged(*shownItem(store, u"i-1"_s), true));
            goOffline(store);
            QVERIFY(finish(rename(store, *shownItem(store, u"i-2"_s), u"Call Ana tomorrow"_s)).value.value());
            StoreTestAccess::setOffline(store, false);
        } else {
            // The edit is applied, its answer never comes, and the program is
            // killed; a rename made meanwhile waits in the queue.
            service().scriptProcedure(u"updateItem"_s, StandInScript::answeredThenHeld(3s).once());
            auto flagging = running([](Store &s, Item i) -> QCoro::Task<bool> {
                co_await s.setFlagged(i, true);
                co_return true;
            }(store, *shownItem(store, u"i-1"_s)));
            QVERIFY(QTest::qWaitFor([&] { return calls(service()).contains(u"updateItem"_s); }, patienceMs));
            goOffline(store);
            QVERIFY(finish(rename(store, *shownItem(store, u"i-2"_s), u"Call Ana tomorrow"_s)).value.value());
            const OfflineSnapshot atTheKill = *m_fixture.disk().load();
            QVERIFY(QTest::qWaitFor([&] { return flagging->done; }, patienceMs));
            syncing = &killAndRestart(atTheKill);
        }
        finish(syncing->sync());
        QVERIFY(syncing->pendingConflict());
        QCOMPARE(service().list().item(u"i-2"_s)->value(u"title"_s).toString(), u"Call Ana at five"_s);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"flagged"_s).toBool(), true);
        // Keeping one's own changes is the user's answer, not the store's.
        finish(syncing->resolveConflictKeepingMine());
        QCOMPARE(service().list().item(u"i-2"_s)->value(u"title"_s).toString(), u"Call Ana tomorrow"_s);
    }

    // An add is out while another edit's reload rebuilds the list; the add
    // then loses its connection. It stays shown throughout, and is made once.
    void quickAddBesideAnotherEditsReload()
    {
        Store &store = syncedStore(m_fixture, 500ms);
        service().scriptProcedure(u"addItem"_s, StandInScript::stall().once());
        auto adding = running(store.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {},
                                      LocalID::make()));
        QVERIFY(QTest::qWaitFor([&] { return calls(service()).contains(u"addItem"_s); }, patienceMs));
        finish(store.toggle(*shownItem(store, u"i-2"_s)));
        QVERIFY(calls(service()).contains(u"load"_s));
        QVERIFY(shownItemTitled(store, u"Water plants"_s));
        QVERIFY(QTest::qWaitFor([&] { return adding->done; }, patienceMs));
        QVERIFY(adding->value.value());
        QVERIFY(shownItemTitled(store, u"Water plants"_s));
        QCOMPARE(store.queuedEdits(), 1);
        m_fixture.clock.advance(300);
        finish(store.sync());
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 1);
        QVERIFY(shownItemTitled(store, u"Water plants"_s));
    }

    // A killed run's add is still being served by a slow service when the
    // next start loads the list: that start finds it, and makes no second one.
    void quickRestartWhileAnAddIsServed()
    {
        Store &store = syncedStore(m_fixture, 500ms);
        service().scriptProcedure(u"addItem"_s, StandInScript::slowlyServed(1500ms).once());
        auto adding = running(store.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {},
                                      LocalID::make()));
        QVERIFY(QTest::qWaitFor([&] { return calls(service()).contains(u"addItem"_s); }, patienceMs));
        const OfflineSnapshot atTheKill = *m_fixture.disk().load();
        QVERIFY(QTest::qWaitFor([&] { return adding->done; }, patienceMs));
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 0);

        Store &again = killAndRestart(atTheKill, 2s, 0s);
        // The start's sync leaves the add to the sync that follows the wait.
        finish(again.sync());
        QVERIFY(QTest::qWaitFor([&] { return again.queuedEdits() == 0; }));
        // Whatever was still on its way has landed by now.
        const bool madeTwice = QTest::qWaitFor([&] { return liveItemsTitled(service(), u"Water plants"_s) > 1; }, 2000);
        QVERIFY(!madeTwice);
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 1);
        QCOMPARE(calls(service()).count(u"addItem"_s), 0);
        QCOMPARE(again.queuedEdits(), 0);
        const auto shown = shownItemTitled(again, u"Water plants"_s);
        QVERIFY(shown && !LocalID::isLocal(shown->id()));
    }

    // The queue's head cannot go: edits of other items still reach the
    // service, and spend none of the head's strikes.
    void editsBehindAStuckHead(Scenario scenario)
    {
        Store &store = syncedStore(m_fixture);
        goOffline(store);
        finish(store.toggle(*shownItem(store, u"i-1"_s)));
        StoreTestAccess::setOffline(store, false);
        const bool burst = scenario == Scenario::BurstOfEditsBehindAFailingHead;
        service().scriptProcedure(u"setItemStatus"_s,
                                  burst ? reply(503, "busy")
                                        : StandInScript::respond(StandInReply::text(200, "not a reply")));
        finish(store.sync());
        QCOMPARE(store.queuedEdits(), 1);
        const PendingOp head = StoreTestAccess::queue(store).first();
        const qint64 strikesBefore = StoreTestAccess::strikes(store).value(head);
        QCOMPARE(strikesBefore, burst ? 1 : 0);
        finish(store.setFlagged(*shownItem(store, u"i-2"_s), true));
        finish(store.setFlagged(*shownItem(store, u"i-3"_s), true));
        if (burst) {
            finish(store.setFlagged(*shownItem(store, u"i-2"_s), false));
            finish(store.setFlagged(*shownItem(store, u"i-3"_s), true));
        }
        // The user's Refresh: one more try of the head, after whatever the
        // edits may have started.
        finish(store.refresh());
        QCOMPARE(calls(service()).count(u"setItemStatus"_s), 2);
        QCOMPARE(store.queuedEdits(), 1);
        QCOMPARE(StoreTestAccess::strikes(store).value(head), burst ? 2 : 0);
        QVERIFY(!store.lastError() || !store.lastError()->contains(u"set aside"_s));
        QCOMPARE(service().list().item(u"i-2"_s)->value(u"flagged"_s).toBool(), !burst);
        QCOMPARE(service().list().item(u"i-3"_s)->value(u"flagged"_s).toBool(), true);
        QCOMPARE(shownItem(store, u"i-3"_s)->flagged, true);
        QVERIFY(shownItem(store, u"i-1"_s)->isDone());
    }

    // The first copy never came, an edit went out and was refused: a restart
    // does not send it again.
    void refusedEditBeforeAnyCopy()
    {
        StandInScript busy = reply(500, "busy");
        busy.times = 2;
        service().scriptProcedure(u"load"_s, busy);
        Store &store = m_fixture.makeStore();
        finish(store.refresh());
        QVERIFY(!store.lastSyncedAt());
        service().scriptProcedure(u"addItem"_s, reply(400, "no").once());
        QVERIFY(!finish(store.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {},
                                  LocalID::make()))
                     .value.value());
        QVERIFY(!store.lastSyncedAt());

        Store &again = restart();
        QVERIFY(!shownItemTitled(again, u"Water plants"_s));
        finish(again.sync());
        QCOMPARE(calls(service()).count(u"addItem"_s), 0);
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 0);
        QVERIFY(!shownItemTitled(again, u"Water plants"_s));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.start());
        seedThreeItems(service().list());
    }
    void cleanup() { m_fixture.stop(); }

    void theUsersLastChoiceStands_data()
    {
        QTest::addColumn<Scenario>("scenario");
        QTest::newRow("tick, untick while the tick is out, killed")
            << Scenario::TickThenUntickAcrossAKill;
        QTest::newRow("flag, unflag while the flag is out, killed")
            << Scenario::FlagThenUnflagAcrossAKill;
        QTest::newRow("add, delete while the add is out, killed")
            << Scenario::AddThenDeleteAcrossAKill;
        QTest::newRow("undo of a delete made during the launch's replay")
            << Scenario::UndoDeleteDuringTheLaunchReplay;
        QTest::newRow("undo of a delete queued behind a failing edit")
            << Scenario::UndoDeleteBehindAFailingHead;
        QTest::newRow("edits made while a conflict is pending, then keep online")
            << Scenario::EditsWhileAConflictIsPending;
        QTest::newRow("a change elsewhere in the version an edit's answer reported")
            << Scenario::ChangeElsewhereInAnEditsReportedVersion;
        QTest::newRow("a change elsewhere beside an edit found applied at start")
            << Scenario::ChangeElsewhereBesideAnEditFoundApplied;
        QTest::newRow("a quick add beside another edit's reload")
            << Scenario::QuickAddBesideAnotherEditsReload;
        QTest::newRow("a quick restart while an add is being served")
            << Scenario::QuickRestartWhileAnAddIsServed;
        QTest::newRow("a burst of edits behind a failing head")
            << Scenario::BurstOfEditsBehindAFailingHead;
        QTest::newRow("an edit behind a head whose reply did not read")
            << Scenario::EditBehindAnUnreadableHead;
        QTest::newRow("an edit refused before any copy, then a restart")
            << Scenario::RefusedEditBeforeAnyCopy;
    }

    // Edits queued by a run before this one sit in a file another program
    // held at start; meanwhile this run took the service's copy, which holds
    // a change made on another device. Once the file is read, those edits
    // are still compared with the copy they were made on: the change made
    // elsewhere raises the conflict, and the user's answer decides.
    void aQueueReadLateKeepsTheCopyItWasMadeOn_data()
    {
        QTest::addColumn<bool>("keepMine");
        QTest::newRow("keep mine") << true;
        QTest::newRow("keep online") << false;
    }
    void aQueueReadLateKeepsTheCopyItWasMadeOn()
    {
        QFETCH(bool, keepMine);
        {
            Store &first = syncedStore(m_fixture);
            goOffline(first);
            QVERIFY(finish(rename(first, *shownItem(first, u"i-1"_s), u"Buy oat milk"_s)).value.value());
            m_fixture.store.reset();
        }
        renameElsewhere(u"i-1"_s, u"Buy milk and eggs"_s);
        FileHolder holder(m_fixture.disk().filePath());
        QVERIFY(holder.holding());
        Store &store = m_fixture.makeStore();
        finish(store.refresh());
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Buy milk and eggs"_s);
        QCOMPARE(store.queuedEdits(), 0);

        holder.release();
        // The next save reaches the file and takes the edits it held.
        goOffline(store);
        finish(store.toggle(*shownItem(store, u"i-2"_s)));
        QCOMPARE(store.queuedEdits(), 2);
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Buy oat milk"_s);

        StoreTestAccess::setOffline(store, false);
        finish(store.sync());
        QCOMPARE(store.pendingConflict(), std::optional(Store::SyncConflict {2}));
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"title"_s).toString(), u"Buy milk and eggs"_s);

        finish(keepMine ? store.resolveConflictKeepingMine() : store.resolveConflictKeepingOnline());
        const QString kept = keepMine ? u"Buy oat milk"_s : u"Buy milk and eggs"_s;
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"title"_s).toString(), kept);
        QCOMPARE(shownItem(store, u"i-1"_s)->title, kept);
    }

    // A rename of the last run, made offline, waits in a file another
    // program held at start; the copy this run took meanwhile has moved past
    // the file's by the user's own hand alone: an edit of the last run the
    // service carried out with its answer lost, or an edit of this run. Once
    // the file is read, the rename goes over it without asking. With a
    // change made elsewhere as well, the user is asked.
    void aQueueReadLateGoesOverTheUsersOwnEdits_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("the last run's tick, its answer lost") << u"tick"_s << false;
        QTest::newRow("the last run's add, its answer lost") << u"add"_s << false;
        QTest::newRow("this run's flag") << u"flag"_s << false;
        QTest::newRow("the last run's tick, and a change elsewhere") << u"tick"_s << true;
        QTest::newRow("the last run's add, and a change elsewhere") << u"add"_s << true;
        QTest::newRow("this run's flag, and a change elsewhere") << u"flag"_s << true;
    }
    void aQueueReadLateGoesOverTheUsersOwnEdits()
    {
        QFETCH(QString, own);
        QFETCH(bool, elsewhere);
        {
            Store &first = syncedStore(m_fixture);
            if (own == u"tick" || own == u"add") {
                service().scriptProcedure(own == u"tick" ? u"setItemStatus"_s : u"addItem"_s,
                                          StandInScript::hold().once());
                const auto edit = [&]() -> QCoro::Task<> {
                    if (own == u"tick")
                        co_await first.toggle(*shownItem(first, u"i-2"_s));
                    else
                        co_await first.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {},
                                           LocalID::make());
                };
                auto editing = running(edit());
                QTRY_COMPARE(service().heldRequests().size(), 1);
                service().release(0, StandInService::Release::DropServed);
                QTRY_VERIFY(editing->done);
                QCOMPARE(first.queuedEdits(), 1);
            }
            goOffline(first);
            QVERIFY(finish(rename(first, *shownItem(first, u"i-1"_s), u"Buy oat milk"_s)).value.value());
            m_fixture.store.reset();
        }
        if (elsewhere)
            renameElsewhere(u"i-3"_s, u"Book trains"_s);
        FileHolder holder(m_fixture.disk().filePath());
        QVERIFY(holder.holding());
        // Long after anything of the last run could still be served.
        m_fixture.clock.advance(300);
        service().clearRequests();
        Store &store = m_fixture.makeStore();
        finish(store.refresh());
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Buy milk"_s);
        if (own == u"flag")
            QVERIFY(finish(store.setFlagged(*shownItem(store, u"i-2"_s), true)).succeeded());

        holder.release();
        // What the store's retry does: the file is reached and its queue taken.
        StoreTestAccess::persist(store);
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Buy oat milk"_s);
        QSignalSpy conflicts(&store, &Store::pendingConflictChanged);
        finish(store.sync());
        if (elsewhere) {
            QCOMPARE(store.pendingConflict(), std::optional(Store::SyncConflict {1}));
            QCOMPARE(service().list().item(u"i-1"_s)->value(u"title"_s).toString(), u"Buy milk"_s);
            return;
        }
        QCOMPARE(conflicts.count(), 0);
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"title"_s).toString(), u"Buy oat milk"_s);
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Buy oat milk"_s);
        // The user's own edit stands, once.
        QCOMPARE(calls(service()).count(u"addItem"_s), 0);
        if (own == u"tick") {
            QCOMPARE(service().list().item(u"i-2"_s)->value(u"status"_s).toString(), u"done"_s);
            QVERIFY(shownItem(store, u"i-2"_s)->isDone());
        } else if (own == u"add") {
            QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 1);
            QVERIFY(shownItemTitled(store, u"Water plants"_s));
        } else {
            QVERIFY(service().list().item(u"i-2"_s)->value(u"flagged"_s).toBool());
            QVERIFY(shownItem(store, u"i-2"_s)->flagged);
        }
    }

    // A rename of the last run waits in a file another program held at
    // start; this run renames the item again, and the rename is out at the
    // service when the file is read. Its connection lost then, it goes back
    // into the queue behind the rename read late, made before it: the
    // latest rename is shown and is what the service ends with.
    void anEditLostOnceAQueueIsReadLateGoesAfterIt_data()
    {
        QTest::addColumn<bool>("served");
        QTest::newRow("lost before it was served") << false;
        QTest::newRow("lost after it was served") << true;
    }
    void anEditLostOnceAQueueIsReadLateGoesAfterIt()
    {
        QFETCH(bool, served);
        {
            Store &first = syncedStore(m_fixture);
            goOffline(first);
            QVERIFY(finish(rename(first, *shownItem(first, u"i-1"_s), u"Buy oat milk"_s)).value.value());
            m_fixture.store.reset();
        }
        FileHolder holder(m_fixture.disk().filePath());
        QVERIFY(holder.holding());
        Store &store = m_fixture.makeStore();
        finish(store.refresh());
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Buy milk"_s);

        service().scriptProcedure(u"updateItem"_s, StandInScript::hold().once());
        auto renaming = running(rename(store, *shownItem(store, u"i-1"_s), u"Buy oat milk and honey"_s));
        QTRY_COMPARE(service().heldRequests().size(), 1);
        holder.release();
        // What the store's retry does: the file is reached and its queue taken.
        StoreTestAccess::persist(store);
        QCOMPARE(store.queuedEdits(), 1);

        service().release(0, served ? StandInService::Release::DropServed : StandInService::Release::DropUnserved);
        QTRY_VERIFY(renaming->done);
        QCOMPARE(store.queuedEdits(), 2);
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Buy oat milk and honey"_s);
        // Written in that order: a restart now would send them so.
        const QList<PendingOp> saved = savedQueue(m_fixture);
        QCOMPARE(saved.size(), 2);
        QCOMPARE(std::get<PendingOp::Update>(saved.constLast().value).title, u"Buy oat milk and honey"_s);
        finish(store.sync());
        if (store.pendingConflict())
            finish(store.resolveConflictKeepingMine());
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"title"_s).toString(), u"Buy oat milk and honey"_s);
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Buy oat milk and honey"_s);
    }

    // A rename of the last run waits in a file another program held at
    // start; this run edits the item too, and the service applies that edit
    // before the file is read, or once it is. The rename read late was made
    // before it: sent after it, it would put the older title back. An edit
    // of another kind leaves the rename read late to be sent.
    void anEditReadLateNeverFollowsALaterOneApplied_data()
    {
        QTest::addColumn<bool>("renames");
        QTest::addColumn<bool>("answeredFirst");
        QTest::addColumn<QString>("title");
        QTest::newRow("renamed, answered before the file is read") << true << true << u"Buy oat milk and honey"_s;
        QTest::newRow("renamed, answered once the file is read") << true << false << u"Buy oat milk and honey"_s;
        QTest::newRow("flagged, answered before the file is read") << false << true << u"Buy oat milk"_s;
        QTest::newRow("flagged, answered once the file is read") << false << false << u"Buy oat milk"_s;
    }
    void anEditReadLateNeverFollowsALaterOneApplied()
    {
        QFETCH(bool, renames);
        QFETCH(bool, answeredFirst);
        QFETCH(QString, title);
        {
            Store &first = syncedStore(m_fixture);
            goOffline(first);
            QVERIFY(finish(rename(first, *shownItem(first, u"i-1"_s), u"Buy oat milk"_s)).value.value());
            m_fixture.store.reset();
        }
        FileHolder holder(m_fixture.disk().filePath());
        QVERIFY(holder.holding());
        Store &store = m_fixture.makeStore();
        finish(store.refresh());
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Buy milk"_s);

        const auto edit = [&]() -> QCoro::Task<> {
            const Item item = *shownItem(store, u"i-1"_s);
            if (renames)
                co_await rename(store, item, u"Buy oat milk and honey"_s);
            else
                co_await store.setFlagged(item, true);
        };
        if (answeredFirst) {
            QVERIFY(finish(edit()).succeeded());
            holder.release();
            // What the store's retry does: the file is reached and its queue taken.
            StoreTestAccess::persist(store);
        } else {
            service().scriptProcedure(u"updateItem"_s, StandInScript::hold().once());
            auto editing = running(edit());
            QTRY_COMPARE(service().heldRequests().size(), 1);
            holder.release();
            StoreTestAccess::persist(store);
            QCOMPARE(store.queuedEdits(), 1);
            service().release(0, StandInService::Release::Serve);
            QTRY_VERIFY(editing->done);
        }
        QCOMPARE(store.queuedEdits(), renames ? 0 : 1);
        // Nor would a restart now send it.
        QCOMPARE(savedQueue(m_fixture).size(), renames ? 0 : 1);

        finish(store.sync());
        if (store.pendingConflict())
            finish(store.resolveConflictKeepingMine());
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"title"_s).toString(), title);
        QCOMPARE(shownItem(store, u"i-1"_s)->title, title);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"flagged"_s).toBool(), !renames);
        QCOMPARE(shownItem(store, u"i-1"_s)->flagged, !renames);
    }

    // A tick of the last run waits in a file another program held at start,
    // made offline; once it is read, the user unticks the task, and maybe
    // ticks it again: an edit equal to the one read late, made after it.
    // The replay sends all three in turn, and the service ends with the
    // user's last choice: the later tick is never taken for the one read
    // late and dropped once the untick is applied.
    void anEditEqualToOneReadLateStands_data()
    {
        QTest::addColumn<bool>("ticksAgain");
        QTest::newRow("untick, then tick again") << true;
        QTest::newRow("untick") << false;
    }
    void anEditEqualToOneReadLateStands()
    {
        QFETCH(bool, ticksAgain);
        {
            Store &first = syncedStore(m_fixture);
            goOffline(first);
            finish(first.toggle(*shownItem(first, u"i-1"_s)));
            QCOMPARE(first.queuedEdits(), 1);
            m_fixture.store.reset();
        }
        FileHolder holder(m_fixture.disk().filePath());
        QVERIFY(holder.holding());
        Store &store = m_fixture.makeStore();
        finish(store.refresh());
        QVERIFY(!shownItem(store, u"i-1"_s)->isDone());

        goOffline(store);
        holder.release();
        // What the store's retry does: the file is reached and its queue taken.
        StoreTestAccess::persist(store);
        QVERIFY(shownItem(store, u"i-1"_s)->isDone());
        finish(store.toggle(*shownItem(store, u"i-1"_s)));
        if (ticksAgain)
            finish(store.toggle(*shownItem(store, u"i-1"_s)));
        QCOMPARE(store.queuedEdits(), ticksAgain ? 3 : 2);

        StoreTestAccess::setOffline(store, false);
        finish(store.sync());
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QCOMPARE(store.queuedEdits(), 0);
        const QString status = ticksAgain ? u"done"_s : u"open"_s;
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"status"_s).toString(), status);
        QCOMPARE(shownItem(store, u"i-1"_s)->isDone(), ticksAgain);
        QCOMPARE(calls(service()).count(u"setItemStatus"_s), ticksAgain ? 3 : 2);
    }

    // The last run's add was carried out but its answer lost, and the file
    // holding it was held by another program at start; this run's copy of
    // the list already holds the item the add made. Once the file is read,
    // the add is found made in that copy, and is not made again.
    void anAddReadLateIsFoundInTheCopyTakenMeanwhile()
    {
        {
            Store &first = syncedStore(m_fixture);
            service().scriptProcedure(u"addItem"_s, StandInScript::hold().once());
            auto adding = running(first.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {},
                                            LocalID::make()));
            QTRY_COMPARE(service().heldRequests().size(), 1);
            service().release(0, StandInService::Release::DropServed);
            QTRY_VERIFY(adding->done);
            QCOMPARE(first.queuedEdits(), 1);
            m_fixture.store.reset();
        }
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 1);
        FileHolder holder(m_fixture.disk().filePath());
        QVERIFY(holder.holding());
        m_fixture.clock.advance(300);
        service().clearRequests();
        Store &store = m_fixture.makeStore();
        finish(store.refresh());
        QVERIFY(shownItemTitled(store, u"Water plants"_s));

        holder.release();
        // What the store's retry does: the file is reached and its queue taken.
        StoreTestAccess::persist(store);
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(savedQueue(m_fixture).size(), 0);

        finish(store.sync());
        QCOMPARE(store.pendingConflict(), std::nullopt);
        QCOMPARE(calls(service()).count(u"addItem"_s), 0);
        QCOMPARE(liveItemsTitled(service(), u"Water plants"_s), 1);
        const ItemList &items = store.document().items;
        QCOMPARE(std::count_if(items.cbegin(), items.cend(),
                               [](const Item &item) { return item.title == u"Water plants"_s; }),
                 1);
    }

    // A refusal's words are read from its whole body, however long, and only
    // the text shown is capped.
    void aRefusalsWordsAreReadWhole_data()
    {
        QTest::addColumn<bool>("limit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QString words = u"You have reached the 100 open tasks of your plan."_s;
        const QString longWords = u"Too many. "_s.repeated(300);
        const QString longShown = longWords.first(ServiceText::errorBodyBytes) + u"\u2026"_s;
        QTest::newRow("an add over the limit, short words in a long body") << true << words << words;
        QTest::newRow("an add over the limit, long words") << true << longWords << longShown;
        QTest::newRow("a rule refused, short words in a long body") << false << words << words;
        QTest::newRow("a rule refused, long words") << false << longWords << longShown;
    }

    void aRefusalsWordsAreReadWhole()
    {
        QFETCH(bool, limit);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        Store &store = syncedStore(m_fixture);
        const QByteArray body = QJsonDocument(QJsonObject {{u"message"_s, message},
                                                           {u"detail"_s, u"x"_s.repeated(4000)}})
                                    .toJson(QJsonDocument::Compact);
        if (limit) {
            service().scriptProcedure(u"addItem"_s, reply(402, body));
            QVERIFY(!finish(store.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {},
                                      LocalID::make()))
                         .value.value());
            QCOMPARE(store.limitMessage(), std::optional(shown));
        } else {
            service().scriptProcedure(u"addRule"_s, reply(400, body));
            QVERIFY(!finish(store.createRule(RuleAction::Exclude, RuleField::Title, RuleOp::Contains, u"spam"_s,
                                             std::nullopt, u"noise"_s))
                         .value.value());
            QCOMPARE(store.lastError(), std::optional(shown));
        }
    }

    // The offline store cannot be written: the error line says so, every
    // change is kept in memory, and all of it is written once the file can
    // be reached again.
    void aStoreThatCannotBeWrittenIsSaid_data()
    {
        QTest::addColumn<DiskTrouble>("trouble");
        QTest::newRow("held by another program during the run") << DiskTrouble::HeldDuringTheRun;
        QTest::newRow("held by another program at start") << DiskTrouble::HeldAtStart;
        QTest::newRow("its folder cannot be made") << DiskTrouble::FolderCannotBeMade;
    }

    void aStoreThatCannotBeWrittenIsSaid()
    {
        QFETCH(DiskTrouble, trouble);
        const QString failing =
            u"Can't save changes on this computer. Keep Orvella open until they reach the service."_s;
        // What the file held at start, unread, is not said to be in memory.
        const QString failingAtStart = failing + u' ' + OfflineNotice::earlierChangesUnread(std::nullopt);
        std::optional<OfflineDisk> disk;
        QString blocker;
        if (trouble == DiskTrouble::FolderCannotBeMade) {
            // A file stands where the folder would go.
            blocker = m_fixture.folder->filePath(u"Orvella"_s);
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
            disk.emplace(blocker + u"/store"_s);
        } else {
            disk.emplace(m_fixture.disk());
        }
        const auto makeStore = [&]() -> Store & {
            auto client = std::make_unique<APIClient>(service().baseURL(), service().token(),
                                                      m_fixture.session.get());
            m_fixture.store =
                std::make_unique<Store>(std::move(client), *m_fixture.keychain, *disk, m_fixture.clock);
            return *m_fixture.store;
        };
        std::unique_ptr<FileHolder> holder;
        if (trouble == DiskTrouble::HeldAtStart) {
            Store &first = makeStore();
            finish(first.refresh());
            goOffline(first);
            finish(first.toggle(*shownItem(first, u"i-1"_s)));
            m_fixture.store.reset();
            disk.emplace(m_fixture.disk());
            holder = std::make_unique<FileHolder>(disk->filePath());
            QVERIFY(holder->holding());
        }
        Store &store = makeStore();
        if (trouble == DiskTrouble::HeldAtStart) {
            QCOMPARE(store.lastError(), std::optional(failingAtStart));
            goOffline(store);
            finish(store.add(u"Water plants"_s, {}, {}, Section::Action, {}, Priority::Medium, {},
                             LocalID::make()));
        } else {
            finish(store.refresh());
            QVERIFY(store.lastSyncedAt());
            if (trouble == DiskTrouble::HeldDuringTheRun) {
                QCOMPARE(store.lastError(), std::nullopt);
                holder = std::make_unique<FileHolder>(disk->filePath(), true);
                QVERIFY(holder->holding());
            } else {
                QCOMPARE(store.lastError(), std::optional(failing));
            }
            goOffline(store);
            finish(store.toggle(*shownItem(store, u"i-1"_s)));
            QCOMPARE(store.lastError(), std::optional(failing));
        }
        if (holder) {
            // Every edit saves, and the window waits for each save: while
            // another program keeps the file, a save tries it and gives up at
            // once rather than waiting seconds for it each time. Ten saves
            // that each waited the whole wait for a held file would take 20 s.
            QElapsedTimer editing;
            editing.start();
            for (int i = 0; i < 10; ++i)
                finish(store.add(u"Errand %1"_s.arg(i), {}, {}, Section::Action, {}, Priority::Medium, {},
                                 LocalID::make()));
            QCOMPARE_LT(editing.elapsed(), 10'000);
            QCOMPARE(store.lastError(),
                     std::optional(trouble == DiskTrouble::HeldAtStart ? failingAtStart : failing));
        }
        // The file can be reached again: the next save writes everything.
        if (holder)
            holder->release();
        if (!blocker.isEmpty())
            QVERIFY(QFile::remove(blocker));
        finish(store.add(u"Call the plumber"_s, {}, {}, Section::Action, {}, Priority::Medium, {},
                         LocalID::make()));
        QCOMPARE(store.lastError(), std::nullopt);
        // The tick, and the adds made while the file was out of reach.
        const qint64 queued = (trouble == DiskTrouble::HeldAtStart ? 3 : 2) + (holder ? 10 : 0);
        QCOMPARE(store.queuedEdits(), queued);
        QVERIFY(shownItem(store, u"i-1"_s)->isDone());

        m_fixture.store.reset();
        Store &again = makeStore();
        QCOMPARE(again.queuedEdits(), queued);
        QVERIFY(shownItem(again, u"i-1"_s)->isDone());
        StoreTestAccess::setOffline(again, false);
        finish(again.sync());
        QCOMPARE(again.queuedEdits(), 0);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"status"_s).toString(), u"done"_s);
        QCOMPARE(liveItemsTitled(service(), u"Call the plumber"_s), 1);
    }

    void theUsersLastChoiceStands()
    {
        QFETCH(Scenario, scenario);
        switch (scenario) {
        case Scenario::TickThenUntickAcrossAKill:
        case Scenario::FlagThenUnflagAcrossAKill:
        case Scenario::AddThenDeleteAcrossAKill:
            secondEditWhileTheFirstIsOut(scenario);
            break;
        case Scenario::UndoDeleteDuringTheLaunchReplay:
        case Scenario::UndoDeleteBehindAFailingHead:
            undoOfADeleteWhileEditsWait(scenario);
            break;
        case Scenario::EditsWhileAConflictIsPending:
            editsWhileAConflictIsPending();
            break;
        case Scenario::ChangeElsewhereInAnEditsReportedVersion:
        case Scenario::ChangeElsewhereBesideAnEditFoundApplied:
            changeElsewhereBesideOwnEdit(scenario);
            break;
        case Scenario::QuickAddBesideAnotherEditsReload:
            quickAddBesideAnotherEditsReload();
            break;
        case Scenario::QuickRestartWhileAnAddIsServed:
            quickRestartWhileAnAddIsServed();
            break;
        case Scenario::BurstOfEditsBehindAFailingHead:
        case Scenario::EditBehindAnUnreadableHead:
            editsBehindAStuckHead(scenario);
            break;
        case Scenario::RefusedEditBeforeAnyCopy:
            refusedEditBeforeAnyCopy();
            break;
        }
    }
};

ORVELLA_TEST_MAIN(TestStoreKeepsChoices)
#include "tst_storekeepschoices.moc"

#include "synctesting.h"
#include "testenvironment.h"

#include <QJsonArray>
#include <QSignalSpy>

#include <chrono>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {


} // namespace

class TestStoreRefresh : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    StandInService &service() { return *m_fixture.service; }

private Q_SLOTS:
    // Qt Test calls this before each data row, not once per class, so a row's edits to the list
    // need no undoing by hand.
    void init()
    {
        // A failed QVERIFY returns from init() here, before the service is used, and Qt Test then
        // skips the test function.
        QVERIFY(m_fixture.start());
        seedThreeItems(service().list());
    }
    void cleanup() { m_fixture.stop(); }

    void withoutATokenNothingIsSent()
    {
        Store &store = m_fixture.makeStore(std::nullopt);
        QSignalSpy loading(&store, &Store::isLoadingChanged);
        QVERIFY(finish(store.refresh()).succeeded());
        QVERIFY(service().requests().isEmpty());
        // The spy also catches a brief switch on and off again, which isLoading() read afterwards
        // would miss.
        QCOMPARE(loading.count(), 0);
        QCOMPARE(store.document(), Document {});
    }

    void firstRefreshLoadsTheWholeList()
    {
        // The 9 must turn up again as the saved syncedVersion below, which shows that the baseline
        // on disk is the service's version.
        service().list().setVersion(9);
        Store &store = m_fixture.makeStore();
        QSignalSpy loading(&store, &Store::isLoadingChanged);
        finish(store.refresh());
        // Without a baseline there is no version to compare with.
        QCOMPARE(calls(service()), (QStringList {u"load"_s, u"loadProposal"_s}));
        QCOMPARE(store.document().items.size(), 3);
        // One change when loading starts and one when it ends.
        QCOMPARE(loading.count(), 2);
        QVERIFY(!store.isLoading());
        QCOMPARE(store.lastRefresh(), std::optional(m_fixture.clock.now()));
        QCOMPARE(m_fixture.disk().load()->syncedVersion, 9);
    }

    void equalVersionOnlyAsksForTheVersion()
    {
        Store &store = syncedStore(m_fixture);
        const Document shown = store.document();
        // The version stays where it was, so this proposal can only arrive if the refresh fetches
        // it even when the list is not loaded.
        service().list().setProposal(QJsonObject {{u"created_at"_s, u"2026-03-14T08:00:00Z"_s},
                                                  {u"agent"_s, u"Planner"_s},
                                                  {u"summary"_s, u"Nothing much"_s},
                                                  {u"deltas"_s, QJsonArray {}}});
        // Put there to show that a refresh which finds nothing new leaves an earlier error
        // standing.
        store.setLastError(u"An earlier failure"_s);
        // Moves the clock off the time of the first sync; otherwise the lastRefresh() check would
        // pass even if this refresh recorded nothing.
        m_fixture.clock.advance(60);
        QSignalSpy documentChanges(&store, &Store::documentChanged);

        finish(store.refresh());
        QCOMPARE(calls(service()), (QStringList {versionPath, u"loadProposal"_s}));
        QCOMPARE(store.document(), shown);
        QCOMPARE(documentChanges.count(), 0);
        QCOMPARE(store.lastRefresh(), std::optional(m_fixture.clock.now()));
        QCOMPARE(store.lastError(), std::optional(u"An earlier failure"_s));
        QVERIFY(store.proposal());
        QCOMPARE(store.proposal()->summary, std::optional(u"Nothing much"_s));
        QVERIFY(!store.isLoading());
    }

    void aChangedListIsTaken_data()
    {
        QTest::addColumn<bool>("announceChanges");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("announced");
        QTest::newRow("toolbar, new item") << false << u"item"_s << false;
        QTest::newRow("periodic, new item") << true << u"item"_s << true;
        QTest::newRow("periodic, hide-done only") << true << u"hideDone"_s << true;
        // The version moves but the content does not: the list is loaded again, yet nothing is
        // announced.
        QTest::newRow("periodic, same content") << true << u"none"_s << false;
    }

    void aChangedListIsTaken()
    {
        QFETCH(bool, announceChanges);
        QFETCH(QString, change);
        QFETCH(bool, announced);
        Store &store = syncedStore(m_fixture);
        if (change == u"item")
            service().list().seedItem({{u"title"_s, u"From the phone"_s}});
        else if (change == u"hideDone")
            service().list().setHideDone(true);
        // The refresh decides by version, so each row needs this to reach the load. In the "none"
        // row it is the only change.
        service().list().bump();
        QSignalSpy flashes(&store, &Store::flashChanged);

        finish(store.refresh(announceChanges));
        QCOMPARE(calls(service()), (QStringList {versionPath, u"load"_s, u"loadProposal"_s}));
        QCOMPARE(StoreTestAccess::syncedVersion(store), service().list().version());
        QCOMPARE(m_fixture.disk().load()->syncedVersion, service().list().version());
        // Three seeded items, plus the one from the phone in the "item" rows.
        QCOMPARE(store.document().items.size(), change == u"item" ? 4 : 3);
        QCOMPARE(store.hideDone(), change == u"hideDone");
        QCOMPARE(store.flash(),
                 announced ? std::optional(u"Updated with changes from elsewhere"_s) : std::nullopt);
        QCOMPARE(flashes.count(), announced ? 1 : 0);
    }

    // A periodic refresh while the user's own edit is still on its way: the
    // copy lacks only that edit, which stays shown, and nothing is said
    // about changes from elsewhere.
    void anOwnEditOnItsWayIsNoChangeFromElsewhere()
    {
        Store &store = syncedStore(m_fixture);
        // Keeps the rename unanswered for 400 ms, long enough for the refresh to run in between.
        service().scriptProcedure(u"updateItem"_s, StandInScript::delayBy(400ms).once());
        auto renaming =
            store.update(*shownItem(store, u"i-1"_s), u"Renamed here"_s, {}, {}, {}, Priority::Medium, {});
        // The rename must have reached the service first, or the refresh could overtake it and the
        // overlap would not be tested.
        QTRY_VERIFY(calls(service()).contains(u"updateItem"_s));
        // Without a moved version the refresh would stop at the version check and never load the
        // copy that lacks the rename.
        service().list().bump();
        QSignalSpy flashes(&store, &Store::flashChanged);

        finish(store.refresh(true));
        QVERIFY(calls(service()).contains(u"load"_s));
        QCOMPARE(shownItem(store, u"i-1"_s)->title, u"Renamed here"_s);
        QCOMPARE(store.flash(), std::nullopt);
        QCOMPARE(flashes.count(), 0);
        QCOMPARE(finish(std::move(renaming)).value, std::optional(true));
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"title"_s).toString(), u"Renamed here"_s);
    }

    void queuedEditsHandOverToTheSync()
    {
        Store &store = syncedStore(m_fixture);
        // Makes the toggle below go into the queue instead of straight to the service.
        goOffline(store);
        finish(store.toggle(*shownItem(store, u"i-1"_s)));
        QSignalSpy loading(&store, &Store::isLoadingChanged);

        finish(store.refresh());
        // The refresh sends nothing of its own: the sync replays, then reloads.
        QCOMPARE(calls(service()),
                 (QStringList {versionPath, u"setItemStatus"_s, u"load"_s, u"loadProposal"_s}));
        // The sync does the work here, and it does not show as the store loading.
        QCOMPARE(loading.count(), 0);
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(service().list().item(u"i-1"_s)->value(u"status"_s), u"done"_s);
        QCOMPARE(store.flash(), std::optional(u"Synced"_s));
        QVERIFY(!store.isOffline());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<StandInScript>("script");
        // Empty where the failure counts as a lost connection: the store then goes offline and
        // reports no error text.
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<bool>("offline");
        QTest::newRow("500 to the version")
            << versionPath << StandInScript::respond(StandInReply::text(500, "boom"))
            << std::optional(u"Server error 500: boom"_s) << false;
        QTest::newRow("401 to the load") << u"load"_s << StandInScript::respond(StandInReply::text(401, "no"))
                                         << std::optional(tokenRejected) << false;
        QTest::newRow("connection dropped")
            << versionPath << StandInScript::drop() << std::optional<QString>() << true;
        QTest::newRow("load times out")
            << u"load"_s << StandInScript::stall() << std::optional<QString>() << true;
        // The service is there, but what it sends cannot be taken.
        QTest::newRow("load longer than its limit")
            << u"load"_s << StandInScript::announcing(APIClient::loadReplyLimit + 1)
            << std::optional(u"The service's reply was too large."_s) << false;
        // Never idle long enough for the idle timer: the deadline ends it.
        QTest::newRow("load trickles past the deadline")
            << u"load"_s << StandInScript::streamed({std::nullopt, -1, 1, 100ms}) << std::optional<QString>()
            << true;
    }

    void failures()
    {
        QFETCH(QString, call);
        QFETCH(StandInScript, script);
        QFETCH(std::optional<QString>, error);
        QFETCH(bool, offline);
        // Set before the store is made. With the 1s timeout below, a stalled load ends by the
        // timeout, while a trickling one outlasts it and ends at 2s.
        m_fixture.deadline = 2s;
        Store &store = syncedStore(m_fixture, 1s);
        const Document shown = store.document();
        const qint64 baseline = StoreTestAccess::syncedVersion(store);
        service().list().seedItem({{u"title"_s, u"From the phone"_s}});
        // Makes the refresh go on to the load, so that rows failing there reach their scripted
        // call.
        service().list().bump();
        scriptCall(service(), call, std::move(script));

        finish(store.refresh());
        QCOMPARE(store.lastError(), error);
        QCOMPARE(store.isOffline(), offline);
        QVERIFY(!store.isLoading());
        QCOMPARE(store.document(), shown);
        // The baseline must stay old: had it moved, the next refresh would see equal versions and
        // miss the phone's item.
        QCOMPARE(StoreTestAccess::syncedVersion(store), baseline);
        QVERIFY(!calls(service()).contains(u"loadProposal"_s));
        // Holds for the 401 row too: a rejected token is reported but not dropped.
        QVERIFY(store.hasToken());
    }

    // An edit queued while the refresh waits for the service wins over what
    // the refresh brings back: the sync takes over and, as both sides
    // changed, asks the user.
    void anEditQueuedWhileARequestIsOut_data()
    {
        QTest::addColumn<QString>("slowCall");
        QTest::addColumn<QStringList>("expected");
        // The second version call belongs to the sync that takes over. Neither row expects
        // setItemStatus, as the conflict stops the replay before the edit is sent.
        QTest::newRow("during the version check") << versionPath << QStringList {versionPath, versionPath};
        QTest::newRow("during the load") << u"load"_s << QStringList {versionPath, u"load"_s, versionPath};
    }

    void anEditQueuedWhileARequestIsOut()
    {
        QFETCH(QString, slowCall);
        QFETCH(QStringList, expected);
        Store &store = syncedStore(m_fixture);
        const qint64 baseline = StoreTestAccess::syncedVersion(store);
        service().list().seedItem({{u"title"_s, u"From the phone"_s}});
        service().list().bump();
        // Only the first such call is slow; in the version row the sync asks for the version again
        // and is answered without the delay.
        scriptCall(service(), slowCall, StandInScript::delayBy(1000ms).once());

        auto refreshing = store.refresh();
        // Queueing the edit before the slow call is out would let the refresh find it at the
        // start, which is another case.
        QTRY_VERIFY(calls(service()).contains(slowCall));
        goOffline(store);
        finish(store.toggle(*shownItem(store, u"i-2"_s)));
        QCOMPARE(store.queuedEdits(), 1);
        finish(std::move(refreshing));

        QCOMPARE(calls(service()), expected);
        // The 1 is the number of queued edits the user is asked about; the edit stays queued until
        // there is an answer.
        QCOMPARE(store.pendingConflict(), std::optional(Store::SyncConflict {1}));
        QCOMPARE(store.queuedEdits(), 1);
        // In the load row the copy did come back with this item, but it is discarded rather than
        // shown over the queued edit.
        QVERIFY(!shownItemTitled(store, u"From the phone"_s));
        QCOMPARE(shownItem(store, u"i-2"_s)->status, ItemStatus::Done);
        QCOMPARE(StoreTestAccess::syncedVersion(store), baseline);
        QVERIFY(!store.isLoading());
    }
};

// The moc include after it is needed because a Q_OBJECT class is defined in a .cpp file.
ORVELLA_TEST_MAIN(TestStoreRefresh)
#include "tst_storerefresh.moc"

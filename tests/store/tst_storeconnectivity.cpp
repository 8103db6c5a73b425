#include "fakeconnectivitymonitor.h"
#include "synctesting.h"
#include "testenvironment.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <chrono>

using namespace orvella;
using namespace orvella::testsupport;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class TestStoreConnectivity : public QObject
{
    Q_OBJECT

    StoreFixture m_fixture;

    StandInService &service() { return *m_fixture.service; }

    FakeConnectivityMonitor &watch(Store &store, std::optional<bool> initial = std::nullopt)
    {
        auto monitor = std::make_unique<FakeConnectivityMonitor>(initial);
        // Taken before the move: the store owns the monitor afterwards, and the reference is good
        // only while the store keeps it.
        FakeConnectivityMonitor &kept = *monitor;
        store.setConnectivityMonitor(std::move(monitor));
        store.startConnectivityMonitor();
        return kept;
    }

    // Lets queued reports and whatever they start run; long enough for a
    // request to the stand-in to arrive had one been sent.
    static void settle() { QTest::qWait(100); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_fixture.start());
        seedThreeItems(service().list());
    }
    void cleanup()
    {
        // A sync a report started may still wait for its last answer; the
        // runner lets this one start only after it has ended.
        if (m_fixture.store && m_fixture.store->hasToken()) {
            // The loop stops first, so no further tick starts a sync behind the one awaited next.
            m_fixture.store->stopAutoRefresh();
            finish(m_fixture.store->sync());
        }
        m_fixture.stop();
    }

    void reports_data()
    {
        QTest::addColumn<bool>("token");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("queued");
        QTest::addColumn<bool>("satisfied");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("offlineAfter");
        const QStringList none;
        QTest::newRow("lost, signed in") << true << false << 0 << false << none << true;
        QTest::newRow("lost, signed out") << false << false << 0 << false << none << false;
        // Nothing changed on the service since the first sync, so the version check leads to no
        // load.
        QTest::newRow("back while offline")
            << true << true << 0 << true << QStringList {versionPath, u"loadProposal"_s} << false;
        // Each queued edit goes out as its own call after the version check, and the list is
        // loaded once they are through.
        QTest::newRow("back, online with two queued")
            << true << false << 2 << true
            << QStringList {versionPath, u"setItemStatus"_s, u"setItemStatus"_s, u"load"_s, u"loadProposal"_s}
            << false;
        QTest::newRow("back, online, nothing queued") << true << false << 0 << true << none << false;
    }

    void reports()
    {
        QFETCH(bool, token);
        QFETCH(bool, offline);
        QFETCH(int, queued);
        QFETCH(bool, satisfied);
        QFETCH(QStringList, expected);
        QFETCH(bool, offlineAfter);
        Store &store = token ? syncedStore(m_fixture) : m_fixture.makeStore(std::nullopt);
        if (queued > 0) {
            // Offline, the toggles queue up instead of being sent; with two queued, i-1 and i-2
            // wait.
            goOffline(store);
            for (int i = 1; i <= queued; ++i)
                finish(store.toggle(*shownItem(store, u"i-"_s + QString::number(i))));
        }
        // Sets the row's own state over the one goOffline left, before the spy exists, so only
        // changes the report causes are counted.
        StoreTestAccess::setOffline(store, offline);
        QSignalSpy offlineChanges(&store, &Store::isOfflineChanged);
        FakeConnectivityMonitor &monitor = watch(store);

        monitor.report(satisfied);
        if (expected.isEmpty())
            settle();
        else
            QTRY_COMPARE(calls(service()), expected);
        // The last request is recorded before the store has handled its answer, so the flag is
        // polled.
        QTRY_COMPARE(store.isOffline(), offlineAfter);
        // Compared again to catch a call that came after the expected ones.
        QCOMPARE(calls(service()), expected);
        QCOMPARE(store.queuedEdits(), 0);
        QCOMPARE(store.lastError(), std::nullopt);
        QCOMPARE(offlineChanges.count(), offline == offlineAfter ? 0 : 1);
    }

    void theFirstReportIsTheStateAtStart()
    {
        Store &store = syncedStore(m_fixture);
        // No report follows: the state given here is all that can take the store offline.
        FakeConnectivityMonitor &monitor = watch(store, false);
        QCOMPARE(monitor.starts(), 1);
        QTRY_VERIFY(store.isOffline());
    }

    void theMonitorStartsOnce()
    {
        Store &store = syncedStore(m_fixture);
        FakeConnectivityMonitor &monitor = watch(store);
        // Comes after the start, and the test goes on using the first monitor, so the store has to
        // keep that one.
        store.setConnectivityMonitor(std::make_unique<FakeConnectivityMonitor>());
        store.startConnectivityMonitor();
        QCOMPARE(monitor.starts(), 1);

        StoreTestAccess::setOffline(store, true);
        monitor.report(true);
        QTRY_VERIFY(!store.isOffline());
        // Leaves time for a second sync to show, had the one report started two.
        settle();
        QCOMPARE(calls(service()), (QStringList {versionPath, u"loadProposal"_s}));
    }

    void autoRefreshWaitsOneIntervalThenAnnouncesChanges()
    {
        Store &store = syncedStore(m_fixture);
        service().list().seedItem({{u"title"_s, u"From the phone"_s}});
        service().list().bump();
        // Started before the loop, so the measured time covers the whole first interval.
        QElapsedTimer clock;
        clock.start();
        store.startAutoRefresh(300ms);
        QVERIFY(service().requests().isEmpty());

        QTRY_COMPARE(store.flash(), std::optional(u"Updated with changes from elsewhere"_s));
        QVERIFY(clock.elapsed() >= 300);
        // Only the first three calls count, as later ticks may already have added more.
        QTRY_COMPARE(calls(service()).mid(0, 3), (QStringList {versionPath, u"load"_s, u"loadProposal"_s}));
        QVERIFY(shownItemTitled(store, u"From the phone"_s));

        // It goes on ticking.
        service().clearRequests();
        QTRY_VERIFY(calls(service()).contains(versionPath));

        store.stopAutoRefresh();
        // A tick already under way ends before this refresh starts.
        finish(store.refresh());
        service().clearRequests();
        // Longer than two 300 ms intervals, so a loop still running would have sent something.
        QTest::qWait(700);
        QVERIFY(service().requests().isEmpty());
    }

    void startingAgainReplacesTheLoop()
    {
        Store &store = syncedStore(m_fixture);
        store.startAutoRefresh(100ms);
        store.startAutoRefresh(1h);
        // Room for several ticks of the 100 ms loop, had it outlived the one-hour loop.
        QTest::qWait(400);
        QVERIFY(service().requests().isEmpty());

        store.startAutoRefresh(100ms);
        QTRY_VERIFY(calls(service()).contains(versionPath));
    }

    void aTickWithoutATokenSendsNothing()
    {
        Store &store = m_fixture.makeStore(std::nullopt);
        store.startAutoRefresh(50ms);
        // About six intervals pass.
        QTest::qWait(300);
        QVERIFY(service().requests().isEmpty());
    }
};

ORVELLA_TEST_MAIN(TestStoreConnectivity)
#include "tst_storeconnectivity.moc"

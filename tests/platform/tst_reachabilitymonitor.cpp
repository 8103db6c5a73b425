/*
 * Checks how network reachability is turned into a yes, a no or no statement, and that starting a
 * monitor reports the current state at once. The mapping is tested as a plain function over a
 * table, so it needs no network. The start test applies the same mapping to the machine's real
 * state to work out what to expect.
 */
#include "platform/reachabilitymonitor.h"
#include "testenvironment.h"

#include <QSignalSpy>

using namespace orvella;

class TestReachabilityMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readings_data()
    {
        QTest::addColumn<QNetworkInformation::Reachability>("reachability");
        QTest::addColumn<std::optional<bool>>("satisfied");
        using R = QNetworkInformation::Reachability;
        QTest::newRow("unknown says nothing") << R::Unknown << std::optional<bool>();
        QTest::newRow("disconnected") << R::Disconnected << std::optional(false);
        // Any link counts as satisfied, even without a way to the internet; only Disconnected
        // gives false.
        QTest::newRow("local network only") << R::Local << std::optional(true);
        QTest::newRow("site network") << R::Site << std::optional(true);
        QTest::newRow("online") << R::Online << std::optional(true);
    }

    void readings()
    {
        QFETCH(QNetworkInformation::Reachability, reachability);
        QFETCH(std::optional<bool>, satisfied);
        QCOMPARE(ReachabilityMonitor::pathSatisfied(reachability), satisfied);
    }

    // Whatever backend this machine has: the state read at start is the
    // first report, and a machine without a usable backend reports nothing.
    void theFirstReportIsTheCurrentState()
    {
        ReachabilityMonitor monitor;
        // The spy must be attached before start(), because the report is expected during that
        // call: the count is checked without turning the event loop.
        QSignalSpy reports(&monitor, &ConnectivityMonitor::pathReported);
        monitor.start();
        // Asked only after start(), as instance() is null until a backend has been loaded.
        const QNetworkInformation *info = QNetworkInformation::instance();
        const auto expected = info && info->supports(QNetworkInformation::Feature::Reachability)
            ? ReachabilityMonitor::pathSatisfied(info->reachability())
            : std::nullopt;
        // Unknown maps to an empty optional, so a working backend that cannot tell yet also means
        // zero reports.
        QCOMPARE(reports.count(), expected ? 1 : 0);
        if (expected)
            QCOMPARE(reports.first().first().toBool(), *expected);
    }
};

ORVELLA_TEST_MAIN(TestReachabilityMonitor)
#include "tst_reachabilitymonitor.moc"

// The desktop's tray as seen on the session bus, against a stand-in panel on
// a private message bus of the test's own: the panel may come after the
// program, its host may register late, and either may leave.

#include "fakestatusnotifierwatcher.h"
#include "platform/statusnotifiertrayhost.h"
#include "privatebus.h"
#include "testenvironment.h"

#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

class TestStatusNotifierTrayHost : public QObject
{
    Q_OBJECT

    PrivateBus m_bus;
    int m_connections = 0;

    QDBusConnection connect(const QString &role)
    {
        return QDBusConnection::connectToBus(m_bus.address(), role + QString::number(++m_connections));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!m_bus.start())
            QSKIP("dbus-daemon is not available");
    }

    // The first answer decides whether the older kind of tray is asked
    // about at all: asking settles the toolkit on it for the whole run.
    void firstAnswer_data()
    {
        QTest::addColumn<bool>("watcher");
        QTest::addColumn<bool>("host");
        QTest::addColumn<bool>("legacyTray");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("legacyAsked");
        QTest::newRow("panel with a host") << true << true << false << true << 0;
        QTest::newRow("panel with a host, older tray too") << true << true << true << true << 0;
        QTest::newRow("watcher without a host yet") << true << false << false << false << 1;
        QTest::newRow("no panel") << false << false << false << false << 1;
        QTest::newRow("no panel, an older tray") << false << false << true << true << 1;
    }

    void firstAnswer()
    {
        QFETCH(bool, watcher);
        QFETCH(bool, host);
        QFETCH(bool, legacyTray);

        FakeStatusNotifierWatcher panel;
        panel.hostRegistered = host;
        QDBusConnection panelBus = connect(u"panel"_s);
        if (watcher)
            QVERIFY(panel.publish(panelBus));

        int legacyAsked = 0;
        StatusNotifierTrayHost tray(connect(u"program"_s), [&] {
            ++legacyAsked;
            return legacyTray;
        });
        QVERIFY(!tray.isPresent());
        QTRY_VERIFY(tray.isSettled());
        QTEST(tray.isPresent(), "present");
        QTEST(legacyAsked, "legacyAsked");
        if (watcher)
            panel.withdraw();
    }

    void followsThePanel()
    {
        int legacyAsked = 0;
        StatusNotifierTrayHost tray(connect(u"program"_s), [&] {
            ++legacyAsked;
            return false;
        });
        QSignalSpy changes(&tray, &TrayHost::presenceChanged);
        QTRY_VERIFY(tray.isSettled());
        QVERIFY(!tray.isPresent());

        // The panel starts after the program, its host a moment later.
        FakeStatusNotifierWatcher panel;
        panel.hostRegistered = false;
        QVERIFY(panel.publish(connect(u"panel"_s)));
        QTRY_VERIFY(panel.hostReads >= 1);
        QTest::qWait(50);
        QVERIFY(!tray.isPresent());
        panel.setHost(true);
        QTRY_VERIFY(tray.isPresent());
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), true);

        // The host leaves while the watcher stays.
        panel.setHost(false);
        QTRY_VERIFY(!tray.isPresent());
        QCOMPARE(changes.size(), 2);

        // The host comes back; then the whole panel goes.
        panel.setHost(true);
        QTRY_VERIFY(tray.isPresent());
        panel.withdraw();
        QTRY_VERIFY(!tray.isPresent());
        QCOMPARE(changes.size(), 4);
        QCOMPARE(changes.last().at(0).toBool(), false);

        // A restarted panel is taken up again.
        QVERIFY(panel.publish(connect(u"panel"_s)));
        QTRY_VERIFY(tray.isPresent());
        QCOMPARE(changes.size(), 5);
        // The older kind was asked once, at the first answer, never again.
        QCOMPARE(legacyAsked, 1);
        panel.withdraw();
    }

    void withoutABusOnlyTheOlderTrayCounts()
    {
        int legacyAsked = 0;
        StatusNotifierTrayHost tray(QDBusConnection(u"not connected"_s), [&] {
            ++legacyAsked;
            return true;
        });
        QVERIFY(tray.isSettled());
        QVERIFY(tray.isPresent());
        QCOMPARE(legacyAsked, 1);
    }
};

ORVELLA_TEST_MAIN(TestStatusNotifierTrayHost)
#include "tst_statusnotifiertrayhost.moc"

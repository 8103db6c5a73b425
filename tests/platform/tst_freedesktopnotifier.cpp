// The desktop notifier against a notification server of the test's own on a
// private message bus: one real Notify round trip, replacing by tag, closing,
// and which clicks count. The click filter's rules, without a bus, first.

#include "platform/freedesktopnotifier.h"
#include "platform/notificationclickfilter.h"
#include "privatebus.h"
#include "taskrunner.h"
#include "testenvironment.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// A notification server that keeps what it was sent.
class TestServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Notify() fills this by position, so the members must keep the order of its parameters; two
    // swapped texts would still compile.
    struct Received
    {
        QString appName;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };

    QList<Received> received;
    QList<uint> closed;
    // Incremented before use, so the first notification gets 42, and afterwards this holds the
    // last id given out.
    uint nextId = 41;

public Q_SLOTS:
    // The parameter types make up the D-Bus signature of the method, so changing one means that
    // the notifier's call no longer finds it.
    uint Notify(const QString &appName, uint replaces, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        received.append(Received {appName, replaces, icon, summary, body, actions, hints, timeout});
        // A replacement keeps the id it names and uses up no new one; 0 means that nothing is
        // replaced.
        return replaces != 0 ? replaces : ++nextId;
    }
    void CloseNotification(uint id) { closed.append(id); }
    QStringList GetCapabilities() { return {u"body"_s, u"actions"_s}; }
};

} // namespace

// Notifier, server and intruder each get a connection of their own, and so a sender name of their
// own, which is what decides whether a click counts.
class TestFreedesktopNotifier : public QObject
{
    Q_OBJECT

    PrivateBus m_bus;
    int m_connections = 0;

    // connectToBus() hands back the existing connection when a name is used again, so the running
    // number is what makes each call open a new one.
    QDBusConnection connect(const QString &role)
    {
        return QDBusConnection::connectToBus(m_bus.address(), role + QString::number(++m_connections));
    }

    // Ends the program on failure because QVERIFY can only be used in a function that returns
    // nothing.
    QDBusConnection publish(TestServer &server)
    {
        QDBusConnection bus = connect(u"server"_s);
        if (!bus.registerService(FreedesktopNotifier::service) ||
            !bus.registerObject(FreedesktopNotifier::path, &server, QDBusConnection::ExportAllSlots))
            qFatal("cannot publish the test notification server");
        return bus;
    }

    // Gives the service name back, so that no server is left on the bus for other tests to find.
    void unpublish(QDBusConnection &bus)
    {
        bus.unregisterObject(FreedesktopNotifier::path);
        bus.unregisterService(FreedesktopNotifier::service);
        QDBusConnection::disconnectFromBus(bus.name());
    }

    // Imitates the server's own signal whoever sends it. The service name also serves as the
    // interface, the two being the same in the notification standard. A failed QVERIFY leaves only
    // this helper, not the calling test.
    static void sendClick(QDBusConnection &from, uint id, const QString &key)
    {
        QDBusMessage signal = QDBusMessage::createSignal(FreedesktopNotifier::path,
                                                         FreedesktopNotifier::service, u"ActionInvoked"_s);
        signal << id << key;
        QVERIFY(from.send(signal));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A skip here skips all the test functions of the class, the click filter's included.
        if (!m_bus.start())
            QSKIP("dbus-daemon is not available");
    }

    void clickFilter_data()
    {
        QTest::addColumn<uint>("id");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("counts");
        // The only row that matches in full; each of the others changes one of id, key and sender.
        QTest::newRow("our id from the owner") << 7u << u"default"_s << u":1.5"_s << true;
        QTest::newRow("a foreign id") << 8u << u"default"_s << u":1.5"_s << false;
        QTest::newRow("our id from another sender") << 7u << u"default"_s << u":1.9"_s << false;
        QTest::newRow("an action we never offered") << 7u << u"delete"_s << u":1.5"_s << false;
    }

    void clickFilter()
    {
        QFETCH(uint, id);
        QFETCH(QString, key);
        QFETCH(QString, sender);
        QFETCH(bool, counts);
        // No setOwner() is called, so the sender of the first answer is all the filter has to go
        // by.
        NotificationClickFilter filter;
        filter.shown(u"orvella.daily"_s, 7, u":1.5"_s);
        // An answer from someone other than the owner is not kept.
        filter.shown(u"orvella.other"_s, 8, u":1.9"_s);
        // A click that counts yields the tag it belongs to, not just a yes.
        QCOMPARE(filter.clicked(id, key, sender), counts ? std::optional(u"orvella.daily"_s) : std::nullopt);
    }

    void clickFilterForgetsWithTheOwnerAndTheClose()
    {
        NotificationClickFilter filter;
        filter.shown(u"orvella.daily"_s, 7, u":1.5"_s);
        // A close reported by another sender must change nothing, as the next line shows.
        filter.closed(7, u":1.9"_s);
        QVERIFY(filter.clicked(7, u"default"_s, u":1.5"_s));
        filter.closed(7, u":1.5"_s);
        QVERIFY(!filter.clicked(7, u"default"_s, u":1.5"_s));

        filter.shown(u"orvella.daily"_s, 9, u":1.5"_s);
        // The server restarted: the new one never gave out 9.
        filter.setOwner(u":1.12"_s);
        // Tried from both names: the new server never issued the id, and the old one is no longer
        // the owner.
        QVERIFY(!filter.clicked(9, u"default"_s, u":1.12"_s));
        QVERIFY(!filter.clicked(9, u"default"_s, u":1.5"_s));
        QCOMPARE(filter.idOf(u"orvella.daily"_s), std::nullopt);
    }

    // The bus runs but nobody owns the notification service. Both calls must still finish, with
    // false as their value.
    void withoutAServerNothingIsAvailable()
    {
        FreedesktopNotifier notifier(connect(u"app"_s), u"Orvella"_s, u"com.fenmoor.orvella"_s);
        QCOMPARE(finish(notifier.isAvailable()).value, std::optional(false));
        QCOMPARE(finish(notifier.show(u"orvella.daily"_s, u"Orvella"_s, u"1 item due today."_s,
                                      Notifier::Sound::Default))
                     .value,
                 std::optional(false));
    }

    // The steps build on each other: the id from the first notification is the one replaced,
    // clicked and closed later.
    void aRoundTripThroughTheServer()
    {
        TestServer server;
        QDBusConnection serverBus = publish(server);
        FreedesktopNotifier notifier(connect(u"app"_s), u"Orvella"_s, u"com.fenmoor.orvella"_s);
        QSignalSpy opened(&notifier, &Notifier::opened);
        QCOMPARE(finish(notifier.isAvailable()).value, std::optional(true));

        QCOMPARE(
            finish(notifier.show(u"orvella.daily"_s, u"Orvella"_s, u"3 items due today, 2 overdue."_s,
                                 Notifier::Sound::Default))
                .value,
            std::optional(true));
        QCOMPARE(server.received.size(), 1);
        // Refers into the server's list, which may move its elements when the next Notify()
        // appends. The checks on the first call therefore have to stay above the second show().
        const TestServer::Received &first = server.received.first();
        QCOMPARE(first.appName, u"Orvella"_s);
        QCOMPARE(first.replaces, 0u);
        QCOMPARE(first.icon, u"com.fenmoor.orvella"_s);
        QCOMPARE(first.summary, u"Orvella"_s);
        QCOMPARE(first.body, u"3 items due today, 2 overdue."_s);
        // Actions come in pairs of key and label; "default" is the key that a click brings back.
        QCOMPARE(first.actions, (QStringList {u"default"_s, u"Open"_s}));
        QCOMPARE(first.hints.value(u"desktop-entry"_s).toString(), u"com.fenmoor.orvella"_s);
        QCOMPARE(first.hints.value(u"urgency"_s).toInt(), 1);
        // The desktop's notification sound plays with it.
        QCOMPARE(first.hints.value(u"sound-name"_s).toString(), u"message-new-instant"_s);
        QVERIFY(!first.hints.value(u"suppress-sound"_s).toBool());
        // In the notification standard, -1 leaves the display time to the server.
        QCOMPARE(first.timeout, -1);
        // nextId still holds the id just given out, 42.
        const uint id = server.nextId;

        // The same tag again replaces the one shown.
        QVERIFY(finish(notifier.show(u"orvella.daily"_s, u"Orvella"_s, u"Nothing due today."_s,
                                     Notifier::Sound::Silent))
                    .succeeded());
        QCOMPARE(server.received.at(1).replaces, id);
        // A silent one asks the server for no sound and names none.
        QVERIFY(server.received.at(1).hints.value(u"suppress-sound"_s).toBool());
        QVERIFY(!server.received.at(1).hints.contains(u"sound-name"_s));

        // Somebody else's notification, and anyone else on the bus, are not ours.
        sendClick(serverBus, id + 100, u"default"_s);
        // The intruder sends the right id and key, so only its sender name can rule it out.
        QDBusConnection intruder = connect(u"intruder"_s);
        sendClick(intruder, id, u"default"_s);
        // That nothing arrives cannot be polled for, so the event loop runs for a fixed time in
        // which a wrongly accepted click would show.
        QTest::qWait(200);
        QCOMPARE(opened.size(), 0);

        sendClick(serverBus, id, u"default"_s);
        // Signals come through the event loop, so this polls. A count of exactly one also shows
        // that neither earlier click was accepted.
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toString(), u"orvella.daily"_s);

        notifier.close(u"orvella.daily"_s);
        // The server lives in this same thread and receives the call only while the event loop
        // runs.
        QTRY_COMPARE(server.closed, QList<uint> {id});
        // Closed, it no longer answers to clicks.
        sendClick(serverBus, id, u"default"_s);
        QTest::qWait(200);
        QCOMPARE(opened.size(), 1);

        // Named connections outlast their local variables and stay open until they are
        // disconnected by name.
        QDBusConnection::disconnectFromBus(intruder.name());
        unpublish(serverBus);
    }
};

ORVELLA_TEST_MAIN(TestFreedesktopNotifier)
#include "tst_freedesktopnotifier.moc"

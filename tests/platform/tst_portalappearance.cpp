// The appearance service against a stand-in settings portal on a private
// message bus of its own.

#include "platform/portalappearance.h"
#include "privatebus.h"
#include "testenvironment.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

const QString service = u"org.freedesktop.portal.Desktop"_s;
const QString path = u"/org/freedesktop/portal/desktop"_s;
const QString interface = u"org.freedesktop.portal.Settings"_s;
const QString appearanceGroup = u"org.freedesktop.appearance"_s;
const QString interfaceGroup = u"org.gnome.desktop.interface"_s;

// Plays the portal's side of the bus. Tests fill values before publishing it, and both calls
// answer through lookup(), so they agree on what exists and on how a missing setting is reported.
class FakePortal
    : public QObject
    , protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    QHash<QString, QVariant> values; // "group/key" -> value
    bool hasReadOne = true;
    // Counts lookups through either call, also those that end in NotFound. A refused ReadOne is
    // not counted.
    int reads = 0;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &group, const QString &key)
    {
        // The slot is exported either way, so an older portal has to refuse the call by hand. Once
        // sendErrorReply() has answered, Qt ignores the returned value.
        if (!hasReadOne) {
            sendErrorReply(QDBusError::UnknownMethod, u"No such method"_s);
            return {};
        }
        return lookup(group, key);
    }

    QDBusVariant Read(const QString &group, const QString &key)
    {
        // The older call wraps the value in a second variant.
        const QDBusVariant value = lookup(group, key);
        // fromValue() makes the second layer: a stored 1u goes out as a variant holding a variant
        // holding 1u. A client that unwraps only once is left with a variant, not a number.
        return QDBusVariant(QVariant::fromValue(value));
    }

private:
    QDBusVariant lookup(const QString &group, const QString &key)
    {
        ++reads;
        const auto found = values.constFind(group + u'/' + key);
        // The error reply is sent from here for both slots. Read() still wraps the empty result
        // afterwards, but that value no longer reaches the caller.
        if (found == values.constEnd()) {
            sendErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"Requested setting not found"_s);
            return {};
        }
        return QDBusVariant(*found);
    }
};

} // namespace

class TestPortalAppearance : public QObject
{
    Q_OBJECT

private:
    PrivateBus m_bus;
    // Makes connection names unique, such as "portal1" and then "app2". connectToBus() hands back
    // the existing connection when a name is reused, which would put portal and program on one
    // connection.
    int m_connections = 0;

    QDBusConnection connect(const QString &role)
    {
        return QDBusConnection::connectToBus(m_bus.address(), role + QString::number(++m_connections));
    }

    // A portal on the bus; the returned connection keeps its name.
    QDBusConnection publish(FakePortal &portal)
    {
        QDBusConnection bus = connect(u"portal"_s);
        // Fails unless the name is free, so the portal of an earlier test must have been
        // unpublished. The function returns a value, which rules out QVERIFY here; qFatal ends the
        // run instead.
        if (!bus.registerService(service) ||
            !bus.registerObject(path, &portal, QDBusConnection::ExportAllSlots))
            qFatal("cannot publish the stand-in portal");
        return bus;
    }

    // Gives up the object and the name explicitly, because disconnectFromBus() only drops Qt's
    // named entry: the caller's own handle still keeps the connection open. Call it while the
    // portal object is still alive.
    void unpublish(QDBusConnection &bus)
    {
        bus.unregisterObject(path);
        bus.unregisterService(service);
        QDBusConnection::disconnectFromBus(bus.name());
    }

    static void sendChange(QDBusConnection &bus, const QString &group, const QString &key,
                           const QVariant &value)
    {
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, u"SettingChanged"_s);
        // The value must travel as a D-Bus variant. Streamed bare, 1u would change the signal's
        // signature from two strings and a variant to two strings and a number.
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        QVERIFY(bus.send(signal));
    }

private slots:
    void initTestCase()
    {
        // Skipping here skips every test of the class, as all of them need the bus address.
        if (!m_bus.start())
            QSKIP("dbus-daemon is not available");
        // Several tests expect Light whenever the portal has no say, which holds only if the run
        // starts with a light palette.
        QCOMPARE(QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5, false);
    }

    // Were the machine's services startable here, a portal installed on it
    // would answer in place of the stand-in, and own its name thereafter.
    void nothingOfTheMachineCanStartOnTheBus()
    {
        QCOMPARE(m_bus.activatableNames(u"names"_s), QStringList {u"org.freedesktop.DBus"_s});
    }

    // In the scheme column 1 means dark, 2 light and 0 no preference. The animations column is the
    // inverse of reduced motion: false there expects true in the last column. An invalid QVariant
    // leaves the setting out of the portal.
    void readsThePortal_data()
    {
        QTest::addColumn<bool>("hasReadOne");
        QTest::addColumn<QVariant>("scheme");
        QTest::addColumn<QVariant>("animations");
        QTest::addColumn<ColorScheme>("expectedScheme");
        QTest::addColumn<bool>("expectedReduce");
        QTest::newRow("prefers dark, animations off")
            << true << QVariant(1u) << QVariant(false) << ColorScheme::Dark << true;
        QTest::newRow("prefers light, animations on")
            << true << QVariant(2u) << QVariant(true) << ColorScheme::Light << false;
        QTest::newRow("no preference reads the palette")
            << true << QVariant(0u) << QVariant(true) << ColorScheme::Light << false;
        QTest::newRow("older portal with Read only")
            << false << QVariant(1u) << QVariant(false) << ColorScheme::Dark << true;
        QTest::newRow("settings the portal does not have")
            << true << QVariant() << QVariant() << ColorScheme::Light << false;
        // A plain conversion would turn the number 0 into false and so reduce motion. Expecting no
        // reduction shows that a value of another type is ignored, not converted.
        QTest::newRow("values of the wrong type")
            << true << QVariant(u"dark"_s) << QVariant(0u) << ColorScheme::Light << false;
    }

    void readsThePortal()
    {
        QFETCH(bool, hasReadOne);
        QFETCH(QVariant, scheme);
        QFETCH(QVariant, animations);
        QFETCH(ColorScheme, expectedScheme);
        QFETCH(bool, expectedReduce);

        FakePortal portal;
        portal.hasReadOne = hasReadOne;
        if (scheme.isValid())
            portal.values.insert(appearanceGroup + u"/color-scheme"_s, scheme);
        if (animations.isValid())
            portal.values.insert(interfaceGroup + u"/enable-animations"_s, animations);
        QDBusConnection portalBus = publish(portal);

        // Answers are delivered only when the event loop turns, so spies attached right after
        // construction miss nothing and the first check still sees the state before any answer.
        PortalAppearance appearance(connect(u"app"_s));
        QSignalSpy schemeChanges(&appearance, &Appearance::colorSchemeChanged);
        QSignalSpy motionChanges(&appearance, &Appearance::reduceMotionChanged);
        // Until the portal answers, the palette decides.
        QCOMPARE(appearance.colorScheme(), ColorScheme::Light);
        QTRY_VERIFY(appearance.isSettled());
        QCOMPARE(appearance.colorScheme(), expectedScheme);
        QCOMPARE(appearance.reduceMotion(), expectedReduce);
        // The starting point is Light with full motion, so only a move away from it is signalled:
        // the "prefers dark, animations off" row expects one signal of each kind, the "prefers
        // light, animations on" row none.
        QCOMPARE(schemeChanges.size(), expectedScheme == ColorScheme::Dark ? 1 : 0);
        QCOMPARE(motionChanges.size(), expectedReduce ? 1 : 0);
        // One lookup for each of the two settings at least. This also holds for the row without
        // values, since lookup() counts before it searches.
        QVERIFY(portal.reads >= 2);
        unpublish(portalBus);
    }

    void followsSettingChanges()
    {
        FakePortal portal;
        portal.values.insert(appearanceGroup + u"/color-scheme"_s, 2u);
        QDBusConnection portalBus = publish(portal);
        PortalAppearance appearance(connect(u"app"_s));
        QTRY_VERIFY(appearance.isSettled());
        // Attached after settling, so the counts below start at zero and contain only what the
        // change signals cause.
        QSignalSpy schemeChanges(&appearance, &Appearance::colorSchemeChanged);
        QSignalSpy motionChanges(&appearance, &Appearance::reduceMotionChanged);

        sendChange(portalBus, appearanceGroup, u"color-scheme"_s, 1u);
        QTRY_COMPARE(schemeChanges.size(), 1);
        QCOMPARE(schemeChanges.at(0).at(0).value<ColorScheme>(), ColorScheme::Dark);
        QCOMPARE(appearance.colorScheme(), ColorScheme::Dark);

        // Unrelated settings and repeats of the same value say nothing.
        sendChange(portalBus, appearanceGroup, u"accent-color"_s, 3u);
        sendChange(portalBus, appearanceGroup, u"color-scheme"_s, 1u);
        // Sent last on purpose: the bus keeps the order of messages from one connection, so once
        // this change has shown up the two before it have been handled. The scheme count can then
        // be checked without a wait.
        sendChange(portalBus, interfaceGroup, u"enable-animations"_s, false);
        QTRY_COMPARE(motionChanges.size(), 1);
        QCOMPARE(schemeChanges.size(), 1);
        QVERIFY(appearance.reduceMotion());

        // "No preference" hands the choice back to the palette.
        sendChange(portalBus, appearanceGroup, u"color-scheme"_s, 0u);
        QTRY_COMPARE(schemeChanges.size(), 2);
        QCOMPARE(appearance.colorScheme(), ColorScheme::Light);

        sendChange(portalBus, interfaceGroup, u"enable-animations"_s, true);
        QTRY_COMPARE(motionChanges.size(), 2);
        QVERIFY(!appearance.reduceMotion());
        unpublish(portalBus);
    }

    // The portal is started on demand, or restarted, after the program has
    // begun listening: its changes are followed all the same.
    void followsAPortalThatStartsLater()
    {
        PortalAppearance appearance(connect(u"app"_s));
        // With nobody owning the portal's name the service must still settle, and it stays on the
        // palette.
        QTRY_VERIFY(appearance.isSettled());
        QCOMPARE(appearance.colorScheme(), ColorScheme::Light);
        QSignalSpy schemeChanges(&appearance, &Appearance::colorSchemeChanged);

        FakePortal portal;
        // The stored value says light while the signal sent below says dark. Ending up Dark
        // therefore proves that the signal's own value was used, not a fresh read.
        portal.values.insert(appearanceGroup + u"/color-scheme"_s, 2u);
        QDBusConnection portalBus = publish(portal);
        sendChange(portalBus, appearanceGroup, u"color-scheme"_s, 1u);
        QTRY_COMPARE(schemeChanges.size(), 1);
        QCOMPARE(appearance.colorScheme(), ColorScheme::Dark);
        unpublish(portalBus);

        // Another portal process takes the name over.
        FakePortal again;
        // The new portal has another connection and so another unique bus name. Its change must
        // get through although the first owner of the well-known name is gone.
        QDBusConnection againBus = publish(again);
        sendChange(againBus, appearanceGroup, u"color-scheme"_s, 2u);
        QTRY_COMPARE(schemeChanges.size(), 2);
        QCOMPARE(appearance.colorScheme(), ColorScheme::Light);
        unpublish(againBus);
    }

    void withoutPortalThePaletteDecides()
    {
        const QPalette started = QGuiApplication::palette();
        QPalette dark = started;
        dark.setColor(QPalette::Window, QColor(20, 20, 20));
        // The dark palette is in force only while the two objects are built. It is put back before
        // the checks, so Dark can come only from the palette seen at construction, and a failing
        // check leaves later tests their light palette.
        QGuiApplication::setPalette(dark);
        PortalAppearance onBusWithoutPortal(connect(u"app"_s));
        PortalAppearance withoutBus(QDBusConnection(u"not connected"_s));
        QGuiApplication::setPalette(started);

        // Without a connection there is no answer to wait for, so this one must be settled before
        // the event loop turns.
        QVERIFY(withoutBus.isSettled());
        QCOMPARE(withoutBus.colorScheme(), ColorScheme::Dark);
        QTRY_VERIFY(onBusWithoutPortal.isSettled());
        QCOMPARE(onBusWithoutPortal.colorScheme(), ColorScheme::Dark);
        QVERIFY(!onBusWithoutPortal.reduceMotion());
    }

    void goneBeforeTheAnswer()
    {
        FakePortal portal;
        portal.values.insert(appearanceGroup + u"/color-scheme"_s, 1u);
        QDBusConnection portalBus = publish(portal);
        auto *appearance = new PortalAppearance(connect(u"app"_s));
        // The portal lives in this same thread and cannot answer before the event loop turns, so
        // the object is certain to be gone first.
        delete appearance;
        // The answers arrive for an object that is gone; nothing may touch it.
        QTRY_VERIFY(portal.reads >= 1);
        // A counted read only shows that a request arrived; the wait gives its reply time to
        // travel back. The test passes by not crashing.
        QTest::qWait(50);
        unpublish(portalBus);
    }
};

ORVELLA_TEST_MAIN(TestPortalAppearance)
#include "tst_portalappearance.moc"

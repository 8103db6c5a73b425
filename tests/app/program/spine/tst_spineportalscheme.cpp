// The program as the composition root builds it, reading the desktop's
// light/dark choice from a settings portal of the test's own on a private
// message bus: "Match system" follows the portal's live changes, and every
// window, the settings window too, takes the scheme the user chose.

#include "api/networksession.h"
#include "app/account/settingswindow.h"
#include "app/context/preferences.h"
#include "app/program/orvellaapp.h"
#include "fakeconnectivitymonitor.h"
#include "faketrayhost.h"
#include "kit/theme/palette.h"
#include "kit/theme/theme.h"
#include "platform/portalappearance.h"
#include "privatebus.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QSignalSpy>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// Runs the whole program against a settings portal that the test hosts itself, and checks which
// colour scheme the main window and the settings window show. The portal answers reads from its
// `scheme` field, and `portalSays` announces changes by signal. `PortalAppearance` listens on a
// bus connection of its own and is handed to the program among its platform services. Bus and
// portal are set up once for the run, while the fixture's window and the program are made anew for
// each test. A starting scheme other than light has to be set before `startApp`, where the
// desktop's choice is first read.
const QString schemePortalName = u"org.freedesktop.portal.Desktop"_s;
const QString schemePortalPath = u"/org/freedesktop/portal/desktop"_s;
const QString schemeSettingsInterface = u"org.freedesktop.portal.Settings"_s;

// The portal's settings, holding the colour scheme alone.
class SchemePortal
    : public QObject
    , protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The tests expect 1 to show as dark and 2 as light. Changing the field tells nobody; it only
    // decides what the next `ReadOne` answers.
    uint scheme = 2;

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &group, const QString &key)
    {
        if (group == u"org.freedesktop.appearance"_s && key == u"color-scheme"_s)
            return QDBusVariant(QVariant::fromValue(scheme));
        // Sending an error reply from within a call makes Qt leave out the ordinary one, so the
        // empty variant returned below never reaches the caller.
        sendErrorReply(u"org.freedesktop.portal.Error.NotFound"_s, u"Requested setting not found"_s);
        return {};
    }
};

} // namespace

// `app` is declared last and so destroyed first, ahead of the objects it was built from.
class TestSpinePortalScheme : public QObject
{
    Q_OBJECT

    PrivateBus bus;
    int connections = 0;
    WindowFixture fixture;
    FakeTrayHost trayHost;
    SchemePortal portal;
    // Optional because a `QDBusConnection` has no empty state to start from, and the bus has no
    // address to connect to until `initTestCase` has started it.
    std::optional<QDBusConnection> portalBus;
    std::unique_ptr<PortalAppearance> desktop;
    std::unique_ptr<NetworkSession> session;
    std::unique_ptr<OrvellaApp> app;

    // Gives each connection a name of its own by counting up: `portal1` for the portal, then
    // `app2`, `app3` and so on. Qt hands back the existing connection when a name is used again,
    // so a fixed name would share one between tests.
    QDBusConnection connect(const QString &role)
    {
        return QDBusConnection::connectToBus(bus.address(), role + QString::number(++connections));
    }

    // What the portal sends when the desktop changes its scheme: (s, s, v).
    void portalSays(uint scheme)
    {
        // Set before the signal goes out, so that a read prompted by it finds the same value.
        portal.scheme = scheme;
        QDBusMessage signal =
            QDBusMessage::createSignal(schemePortalPath, schemeSettingsInterface, u"SettingChanged"_s);
        // The scheme is wrapped twice: the `QDBusVariant` makes the third argument a D-Bus variant
        // (`v`). A bare `uint` would travel as `u`, and the signature would no longer be the
        // portal's.
        signal << u"org.freedesktop.appearance"_s << u"color-scheme"_s
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
        // Success means the message was queued, not that anyone received it, which is why
        // `followsTo` repeats it.
        QVERIFY(portalBus->send(signal));
    }

    void startApp()
    {
        desktop = std::make_unique<PortalAppearance>(connect(u"app"_s));
        // The portal answers from this same thread, so the event loop has to run for its reply to
        // be made. The macro keeps it running, where a blocking wait would hold up the very answer
        // it waits for.
        QTRY_VERIFY(desktop->isSettled());
        session = std::make_unique<NetworkSession>(*fixture.session);
        // Quitting does nothing here, so the program cannot end the test process, and its data
        // goes into the fixture's folder.
        app = std::make_unique<OrvellaApp>(PlatformServices {
            .session = *session,
            .secrets = fixture.secrets,
            .keyringService = fixture.keychain->service(),
            .baseURL = fixture.service->baseURL(),
            .settings = *fixture.settings,
            .loginItem = fixture.loginItem,
            .desktopAppearance = *desktop,
            .clock = fixture.clock,
            .links = fixture.links,
            .dataDirectory = fixture.folder->filePath(u"data"_s),
            .makeConnectivityMonitor = [] { return std::make_unique<FakeConnectivityMonitor>(); },
            .trayHost = trayHost,
            .quit = [] {},
            .canLeaveTaskbar = true,
            .timeZone = [] { return u"Europe/Paris"_s; },
            .makeNotifier = {},
        });
        // The spy is attached before `start`, so a signal sent during that call is counted too.
        QSignalSpy done(app.get(), &OrvellaApp::started);
        app->start();
        QTRY_COMPARE(done.size(), 1);
        QTRY_VERIFY(app->mainWindow());
    }

    // The settings window, opened as the user does, from the File menu.
    SettingsWindow *openSettings()
    {
        auto *main = qobject_cast<QMainWindow *>(app->mainWindow());
        // The search is recursive, so it reaches the actions inside the menus as well as those of
        // the bar itself.
        for (QAction *action : main->menuBar()->findChildren<QAction *>()) {
            if (action->text() == u"Settings…"_s) {
                action->trigger();
                break;
            }
        }
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *settings = qobject_cast<SettingsWindow *>(top); settings && settings->isVisible())
                return settings;
        // Also the result when the menu has no such action, so callers check the pointer before
        // using it.
        return nullptr;
    }

    // Says `scheme` until `widget` shows `expected`: the program's wish to
    // hear the portal reaches the bus on its own schedule, and a change
    // said before that is heard by nobody, as on a real desktop.
    bool followsTo(uint scheme, const QWidget &widget, ColorScheme expected)
    {
        // Limits all the rounds together; each round waits at most 100 ms. A widget that already
        // shows `expected` passes on the first round, so a caller has to know that it started out
        // different.
        const QDeadlineTimer patient(patience);
        while (!patient.hasExpired()) {
            portalSays(scheme);
            // Said again every tenth of a second until it is heard.
            if (QTest::qWaitFor([&] { return colorScheme(widget) == expected; }, 100))
                return true;
        }
        return false;
    }

    static QColor windowColour(const QWidget &widget) { return widget.palette().color(QPalette::Window); }

private Q_SLOTS:
    // A skip or failure in this function keeps every test from running, so the tests can count on
    // the bus and the portal being there.
    void initTestCase()
    {
        if (!bus.start())
            QSKIP("dbus-daemon is not available");
        portalBus = connect(u"portal"_s);
        QVERIFY(portalBus->registerService(schemePortalName));
        // Only slots are exported, which is enough for `ReadOne`; the change signal is built by
        // hand in `portalSays`.
        QVERIFY(portalBus->registerObject(schemePortalPath, &portal, QDBusConnection::ExportAllSlots));
    }
    void init()
    {
        QVERIFY(fixture.startWindow());
        fixture.service->list().seedItem({{u"title"_s, u"Buy milk"_s}});
        // The portal outlives each test, so the scheme left by the previous one is put back to
        // light.
        portal.scheme = 2;
    }
    void cleanup()
    {
        if (!requestsSettled(fixture))
            qWarning("a request to the stand-in was still out when the test ended");
        // The program goes before the appearance reader and the fixture's services it was given.
        app.reset();
        desktop.reset();
        fixture.stopWindow();
        // The application's palette is shared by the whole process and would otherwise carry over
        // into the next test.
        QApplication::setPalette(QPalette());
    }

    void matchSystemFollowsThePortalLive()
    {
        startApp();
        QWidget &main = *app->mainWindow();
        const QColor dark = qtPalette(ColorScheme::Dark).color(QPalette::Window);
        QCOMPARE(app->context().preferences.appearance(), Preferences::Appearance::System);
        // Light has to be confirmed first, or the wait for dark below could pass without any
        // change.
        QCOMPARE(colorScheme(main), ColorScheme::Light);
        SettingsWindow *settings = openSettings();
        QVERIFY(settings);

        QVERIFY(followsTo(1, main, ColorScheme::Dark));
        QCOMPARE(windowColour(main), dark);
        // `followsTo` waited for the main window alone, so the settings window is given time of
        // its own.
        QTRY_COMPARE(colorScheme(*settings), ColorScheme::Dark);
        QCOMPARE(paletteOf(*settings).surface, Palette::of(ColorScheme::Dark).surface);

        QVERIFY(followsTo(2, main, ColorScheme::Light));
        QTRY_COMPARE(colorScheme(*settings), ColorScheme::Light);
    }

    void everyWindowTakesTheChosenScheme_data()
    {
        QTest::addColumn<bool>("darkChosen");
        QTest::newRow("dark over a light desktop") << true;
        QTest::newRow("light over a dark desktop") << false;
    }

    // The desktop is always set against the choice: with dark chosen the portal says 2, light, and
    // both windows must still be dark. A program that merely followed the desktop would fail
    // either row.
    void everyWindowTakesTheChosenScheme()
    {
        QFETCH(bool, darkChosen);
        const Preferences::Appearance chosen =
            darkChosen ? Preferences::Appearance::Dark : Preferences::Appearance::Light;
        const uint desktopScheme = darkChosen ? 2 : 1;
        const ColorScheme expected = darkChosen ? ColorScheme::Dark : ColorScheme::Light;
        portal.scheme = desktopScheme;
        startApp();
        app->context().preferences.setAppearance(chosen);
        QWidget &main = *app->mainWindow();
        QTRY_COMPARE(colorScheme(main), expected);
        SettingsWindow *settings = openSettings();
        QVERIFY(settings);
        QTRY_COMPARE(colorScheme(*settings), expected);
        // The desktop changing meanwhile moves neither.
        portalSays(desktopScheme == 1 ? 2 : 1);
        QTest::qWait(100);
        QCOMPARE(colorScheme(main), expected);
        QCOMPARE(colorScheme(*settings), expected);
        settings->close();
    }
};

ORVELLA_TEST_MAIN(TestSpinePortalScheme)
#include "tst_spineportalscheme.moc"

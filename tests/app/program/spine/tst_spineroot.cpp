// The composition root over stand-ins of the desktop: it builds the program,
// opens the main window at every launch, quits when the last window closes
// without a tray and lives on with one, paints every window in the chosen
// scheme, keeps windows out of the taskbar only where a tray can hold the
// program, and hands links from later launches to the callback router.

#include "app/context/preferences.h"
#include "app/program/appdelegate.h"
#include "app/program/orvellaapp.h"
#include "app/program/windowpresence.h"
#include "app/window/detailcolumn.h"
#include "app/window/mainwindow.h"
#include "fakeconnectivitymonitor.h"
#include "faketrayhost.h"
#include "kit/theme/theme.h"
#include "renders.h"
#include "taskrunner.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QMainWindow>
#include <QMenuBar>
#include <QSignalSpy>
#include <QStackedWidget>

#include <algorithm>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// The image-format plugins mapped into this process.
QStringList imageFormatPlugins()
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        qFatal("/proc/self/maps does not read");
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (!line.contains("/imageformats/"))
            continue;
        const QString path = QString::fromUtf8(line.mid(line.indexOf('/')));
        if (!found.contains(path))
            found.append(path);
    }
    return found;
}

// Notes the first paint of a widget of the main window, how many reads the
// keyring had answered by then and which image plugins were loaded.
class FirstPaintWatch : public QObject
{
public:
    explicit FirstPaintWatch(const FakeSecretStore &secrets)
        : m_secrets(secrets)
    {
        qApp->installEventFilter(this);
    }
    ~FirstPaintWatch() override { qApp->removeEventFilter(this); }

    std::optional<int> readsAnsweredAtFirstPaint;
    QStringList imagePluginsAtFirstPaint;
    // Runs at the first paint too.
    std::function<void()> atFirstPaint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!readsAnsweredAtFirstPaint && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window()->objectName() == u"main"_s)
        {
            readsAnsweredAtFirstPaint = m_secrets.readsAnswered();
            imagePluginsAtFirstPaint = imageFormatPlugins();
            if (atFirstPaint)
                atFirstPaint();
        }
        return false;
    }

private:
    const FakeSecretStore &m_secrets;
};

QWidget *currentPage(const MainWindow &window)
{
    return static_cast<QStackedWidget *>(window.centralWidget())->currentWidget();
}

} // namespace

class TestSpineRoot : public QObject
{
    Q_OBJECT

    WindowFixture fixture;
    std::unique_ptr<OrvellaApp> app;
    bool tray = false;
    FakeTrayHost trayHost;
    int quits = 0;
    // Made by the program's first request, as at a real launch.
    std::unique_ptr<NetworkSession> session;
    int monitorsMade = 0;

    void startApp(bool startNow = true)
    {
        trayHost.setPresent(tray);
        app.reset();
        session = std::make_unique<NetworkSession>([this] { return fixture.session.get(); });
        monitorsMade = 0;
        app = std::make_unique<OrvellaApp>(PlatformServices {
            .session = *session,
            .secrets = fixture.secrets,
            .keyringService = fixture.keychain->service(),
            .baseURL = fixture.service->baseURL(),
            .settings = *fixture.settings,
            .loginItem = fixture.loginItem,
            .desktopAppearance = fixture.appearance,
            .clock = fixture.clock,
            .links = fixture.links,
            .dataDirectory = fixture.folder->filePath(u"data"_s),
            .makeConnectivityMonitor =
                [this] {
                    ++monitorsMade;
                    return std::make_unique<FakeConnectivityMonitor>();
                },
            .trayHost = trayHost,
            .quit = [this] { ++quits; },
            .canLeaveTaskbar = true,
            .timeZone = [] { return u"Europe/Paris"_s; },
            .makeNotifier = {},
        });
        if (startNow)
            started();
    }

    void started()
    {
        QSignalSpy done(app.get(), &OrvellaApp::started);
        app->start();
        QTRY_COMPARE(done.size(), 1);
        // The launch ends with the time zone.
        QTRY_COMPARE(fixture.service->requestsTo(u"api/timezone"_s).size(), 1);
    }

    // Lets the requests still under way end before the session goes (a
    // request cut off by the session's end leaves its coroutine behind).
    void waitForQuiet()
    {
        QVERIFY(requestsSettled(fixture));
    }

    // A first run that leaves the list on disk, as every signed-in run does.
    void keepListFromAnEarlierRun()
    {
        startApp();
        QTRY_COMPARE(app->context().store.document().items.size(), 1);
        waitForQuiet();
        app.reset();
        fixture.service->clearRequests();
    }

    bool serviceHas(const QString &title) const
    {
        const QList<QJsonObject> &items = fixture.service->list().items();
        return std::any_of(items.cbegin(), items.cend(), [&](const QJsonObject &item) {
            return item.value(u"title"_s).toString() == title;
        });
    }

    QColor windowColour() const { return QApplication::palette().color(QPalette::Window); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(fixture.startWindow());
        fixture.service->list().seedItem({{u"title"_s, u"Buy milk"_s}});
        tray = false;
        quits = 0;
    }

    void cleanup()
    {
        fixture.secrets.setHoldsReads(false);
        fixture.secrets.setAvailable(true);
        fixture.service->clearScripts();
        waitForQuiet();
        app.reset();
        fixture.stopWindow();
        QApplication::setPalette(QPalette());
    }

    // The first paint shows nothing an image plugin reads, so none is loaded
    // before it: each costs a library or two and their pages at every start.
    // First here, as a plugin once loaded stays for the rest of the process.
    void noImagePluginLoadsBeforeTheFirstPaint()
    {
        const QStringList before = imageFormatPlugins();
        FirstPaintWatch watch(fixture.secrets);
        startApp();
        QTRY_VERIFY(watch.readsAnsweredAtFirstPaint);
        QStringList added = watch.imagePluginsAtFirstPaint;
        added.removeIf([&](const QString &path) { return before.contains(path); });
        QVERIFY2(added.isEmpty(), qPrintable(added.join(u", "_s)));
    }

    // The kept list's first frame waits for nothing it does not draw: the
    // keyring is not asked, and neither the network session nor the
    // connectivity monitor is made, until it is on screen. Then the launch
    // goes on as before: the token is read, the list synced, the monitor
    // watched.
    void theKeptListIsDrawnBeforeTheKeyringAndTheNetwork()
    {
        keepListFromAnEarlierRun();
        const int asked = fixture.secrets.readsAsked();
        FirstPaintWatch watch(fixture.secrets);
        std::optional<bool> sessionMadeAtFirstPaint;
        int monitorsAtFirstPaint = -1;
        int readsAskedAtFirstPaint = -1;
        watch.atFirstPaint = [&] {
            sessionMadeAtFirstPaint = session->isMade();
            monitorsAtFirstPaint = monitorsMade;
            readsAskedAtFirstPaint = fixture.secrets.readsAsked() - asked;
        };
        startApp();
        QVERIFY(sessionMadeAtFirstPaint);
        QCOMPARE(*sessionMadeAtFirstPaint, false);
        QCOMPARE(monitorsAtFirstPaint, 0);
        QCOMPARE(readsAskedAtFirstPaint, 0);

        QVERIFY(session->isMade());
        QCOMPARE(monitorsMade, 1);
        QVERIFY(app->context().store.hasToken());
        QTRY_VERIFY(!fixture.service->requestsTo(u"api/store"_s).isEmpty());
    }

    void startingOpensTheMainWindowOverTheStoredToken()
    {
        fixture.settings->setValue(u"launchAtLogin"_s, true);
        fixture.loginItem.stale = true;
        startApp();

        QWidget *window = app->mainWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->objectName(), u"main"_s);
        // The title carries the due summary after the program's name.
        QVERIFY(window->windowTitle().startsWith(u"Orvella"_s));
        QCOMPARE(window->size(), QSize(940, 600));
        QVERIFY(app->context().store.hasToken());
        QTRY_COMPARE(app->context().store.document().items.size(), 1);
        QTRY_COMPARE(fixture.service->requestsTo(u"api/timezone"_s).size(), 1);
        // An autostart entry that named another path was written anew.
        QCOMPARE(fixture.loginItem.calls, QList<bool> {true});
    }

    // A keyring that answers late (a locked one asks for its password first)
    // does not keep the list from the screen; edits made meanwhile wait, and
    // nothing goes to the service before the token.
    void aKeptListShowsBeforeTheKeyringAnswers()
    {
        keepListFromAnEarlierRun();
        fixture.secrets.setHoldsReads(true);
        const int answered = fixture.secrets.readsAnswered();
        FirstPaintWatch watch(fixture.secrets);
        startApp(false);
        QSignalSpy done(app.get(), &OrvellaApp::started);
        app->start();

        QTRY_VERIFY(watch.readsAnsweredAtFirstPaint);
        QCOMPARE(*watch.readsAnsweredAtFirstPaint, answered);
        auto *window = qobject_cast<MainWindow *>(app->mainWindow());
        QVERIFY(window);
        QCOMPARE(currentPage(*window), window->connectedPage());
        Store &store = app->context().store;
        QVERIFY(store.hasToken());
        QCOMPARE(store.document().items.size(), 1);
        const auto added =
            finish(store.add(u"Call the plumber"_s, std::nullopt, std::nullopt, Section::Action, std::nullopt,
                             Priority::Medium, {}, u"local-1"_s));
        QVERIFY(added.succeeded());
        QCOMPARE(store.document().items.size(), 2);
        QTest::qWait(100);
        QCOMPARE(fixture.service->requests().size(), 0);
        QCOMPARE(done.size(), 0);
        QCOMPARE(fixture.secrets.readsAnswered(), answered);

        fixture.secrets.setHoldsReads(false);
        QTRY_COMPARE(done.size(), 1);
        QTRY_VERIFY(serviceHas(u"Call the plumber"_s));
        QVERIFY(store.hasToken());
        QCOMPARE(currentPage(*window), window->connectedPage());
        QTRY_COMPARE(fixture.service->requestsTo(u"api/timezone"_s).size(), 1);
        // The window was not built again.
        QCOMPARE(app->mainWindow(), window);
    }

    // With no token in the keyring the window turns to the sign-in page; the
    // edits made before the answer stay kept for a start with the token.
    void aKeyringWithoutTheTokenTurnsTheWindowToTheSignedOutPage()
    {
        keepListFromAnEarlierRun();
        fixture.secrets.setHoldsReads(true);
        FirstPaintWatch watch(fixture.secrets);
        startApp(false);
        QSignalSpy done(app.get(), &OrvellaApp::started);
        app->start();
        QTRY_VERIFY(watch.readsAnsweredAtFirstPaint);
        auto *window = qobject_cast<MainWindow *>(app->mainWindow());
        QVERIFY(window);
        QCOMPARE(currentPage(*window), window->connectedPage());
        Store &store = app->context().store;
        QVERIFY(finish(store.add(u"Water the fern"_s, std::nullopt, std::nullopt, Section::Action,
                                 std::nullopt, Priority::Low, {}, u"local-2"_s))
                    .succeeded());

        fixture.secrets.setAvailable(false);
        fixture.secrets.setHoldsReads(false);
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(!store.hasToken());
        QVERIFY(window->signedOutPage());
        QCOMPARE(currentPage(*window), window->signedOutPage());
        QCOMPARE(app->mainWindow(), window);
        QTest::qWait(100);
        QCOMPARE(fixture.service->requests().size(), 0);

        // The next start with the token sends what was kept.
        app.reset();
        fixture.secrets.setAvailable(true);
        startApp();
        QTRY_VERIFY(serviceHas(u"Water the fern"_s));
    }

    void closingTheLastWindow_data()
    {
        QTest::addColumn<bool>("trayAvailable");
        QTest::newRow("without a tray") << false;
        QTest::newRow("with a tray") << true;
    }

    void closingTheLastWindow()
    {
        QFETCH(bool, trayAvailable);
        tray = trayAvailable;
        startApp();
        QPointer<QWidget> window = app->mainWindow();
        QVERIFY(window);
        QVERIFY(!QGuiApplication::quitOnLastWindowClosed());

        QVERIFY(window->close());
        QTRY_VERIFY(!window); // deleted on close: its view state goes with it
        QTest::qWait(20);
        QCOMPARE(quits, trayAvailable ? 0 : 1);

        if (trayAvailable) {
            // Started again from the launcher: the main window comes back, new.
            app->activate();
            QVERIFY(app->mainWindow());
            QVERIFY(app->mainWindow()->isVisible());
        }
    }

    void closingTheMainWindowWhileAnotherIsShownKeepsRunning()
    {
        startApp();
        QWidget other;
        other.show();
        QVERIFY(app->mainWindow()->close());
        QTest::qWait(20);
        QCOMPARE(quits, 0);
    }

    void everyWindowTakesTheChosenScheme()
    {
        startApp();
        Preferences &prefs = app->context().preferences;
        QWidget *window = app->mainWindow();
        const QColor dark = qtPalette(ColorScheme::Dark).color(QPalette::Window);
        QCOMPARE(colorScheme(*window), ColorScheme::Light);

        prefs.setAppearance(Preferences::Appearance::Dark);
        QCOMPARE(windowColour(), dark);
        QTRY_COMPARE(window->palette().color(QPalette::Window), dark);
        QCOMPARE(app->context().appearance.colorScheme(), ColorScheme::Dark);
        window->grab().save(testsupport::renderPath(u"spine-main-dark.png"_s));

        // The desktop turning light changes nothing while dark is chosen.
        fixture.appearance.setColorScheme(ColorScheme::Dark);
        fixture.appearance.setColorScheme(ColorScheme::Light);
        QCOMPARE(windowColour(), dark);

        // "Match system" follows the desktop, live.
        prefs.setAppearance(Preferences::Appearance::System);
        QTRY_COMPARE(colorScheme(*window), ColorScheme::Light);
        fixture.appearance.setColorScheme(ColorScheme::Dark);
        QTRY_COMPARE(colorScheme(*window), ColorScheme::Dark);
        QCOMPARE(app->context().appearance.colorScheme(), ColorScheme::Dark);
        prefs.setAppearance(Preferences::Appearance::Light);
        // Light keeps the desktop's own palette where it already is light.
        QCOMPARE(colorScheme(QApplication::palette()), ColorScheme::Light);
        QTRY_COMPARE(colorScheme(*window), ColorScheme::Light);
        window->grab().save(testsupport::renderPath(u"spine-main-light.png"_s));
    }

    void linksFromLaterLaunchesReachTheRouter()
    {
        startApp(false);
        // Arrived before the program was built: kept until it is.
        app->open({QUrl(u"orvella://auth?code=early"_s)});
        QSignalSpy callbacks(&app->callbacks(), &CallbackRouter::callbackReceived);
        started();
        QCOMPARE(callbacks.size(), 1);

        QVERIFY(app->mainWindow()->close());
        QTRY_VERIFY(!app->mainWindow());
        app->open({QUrl(u"https://example.com/x"_s), QUrl(u"ORVELLA://auth?code=late"_s)});
        QCOMPARE(callbacks.size(), 2);
        QCOMPARE(callbacks.last().first().toUrl(), QUrl(u"orvella://auth?code=late"_s));
        // A callback brings the program forward.
        QVERIFY(app->mainWindow());
        QVERIFY(app->mainWindow()->isVisible());
    }

    // The program's window keys for a side pane take the keyboard into it,
    // from the list or from another pane the key replaces, as the window's
    // own keys do: a reader hears where the key went, not the list again.
    void paneKeysTakeTheKeyboardIntoThePane_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("screen");
        const int list = -1;
        QTest::newRow("Ctrl+Shift+R") << list << int(Qt::Key_R) << int(PaneScreen::Rules);
        QTest::newRow("Ctrl+Shift+R, from the AI pane") << int(PaneScreen::AI) << int(Qt::Key_R)
                                                        << int(PaneScreen::Rules);
        QTest::newRow("Ctrl+Shift+A, from Rules") << int(PaneScreen::Rules) << int(Qt::Key_A) << int(PaneScreen::AI);
        QTest::newRow("Ctrl+Shift+C") << list << int(Qt::Key_C) << int(PaneScreen::Connections);
    }
    void paneKeysTakeTheKeyboardIntoThePane()
    {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, screen);
        fixture.service->list().seedRule({{u"reason"_s, u"Newsletters are noise"_s}});
        fixture.service->account().onboarded = true;
        startApp();
        QWidget *window = app->mainWindow();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_COMPARE(app->context().store.document().items.size(), 1);
        QTRY_COMPARE(app->context().store.needsWelcome(), std::optional(false));
        auto *column = window->findChild<DetailColumn *>();
        QVERIFY(column);
        QAbstractItemView *rows = nullptr;
        for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>())
            if (!rows && view->accessibleName() == u"List"_s)
                rows = view;
        QVERIFY(rows);
        rows->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
        const auto inPane = [column] {
            return column->pane() && column->pane()->isVisible() &&
                column->pane()->parentWidget()->isAncestorOf(QApplication::focusWidget());
        };
        const auto press = [](Qt::Key letter) {
            QTest::keyClick(QApplication::focusWidget(), letter, Qt::ControlModifier | Qt::ShiftModifier);
        };
        if (from >= 0) {
            press(PaneScreen(from) == PaneScreen::AI ? Qt::Key_A : Qt::Key_R);
            QTRY_COMPARE(app->context().router.screen(), std::optional(PaneScreen(from)));
            QTRY_VERIFY2(inPane(), QApplication::focusWidget()->metaObject()->className());
        }
        press(Qt::Key(key));
        QTRY_COMPARE(app->context().router.screen(), std::optional(PaneScreen(screen)));
        QTRY_VERIFY2(inPane(), QApplication::focusWidget()->metaObject()->className());
        // And back: Escape, used by nothing in the pane, returns it to the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), rows);
    }

    void presenceTable_data()
    {
        QTest::addColumn<bool>("showInTaskbar");
        QTest::addColumn<bool>("trayAvailable");
        QTest::addColumn<bool>("canLeaveTaskbar");
        QTest::addColumn<bool>("inTaskbar");
        QTest::addColumn<bool>("menuBar");
        QTest::newRow("shown") << true << true << true << true << true;
        QTest::newRow("off, tray, X11") << false << true << true << false << false;
        QTest::newRow("off, tray, Wayland") << false << true << false << true << false;
        QTest::newRow("off, no tray") << false << false << true << true << true;
    }

    void presenceTable()
    {
        QFETCH(bool, showInTaskbar);
        QFETCH(bool, trayAvailable);
        QFETCH(bool, canLeaveTaskbar);
        const Presence presence = presenceFor(showInTaskbar, trayAvailable, canLeaveTaskbar);
        QTEST(presence.inTaskbar, "inTaskbar");
        QTEST(presence.menuBar, "menuBar");
    }

    void showInTaskbarAppliesToOpenWindowsWithoutRaisingThem()
    {
        startApp(false);
        tray = true;
        started();
        Preferences &prefs = app->context().preferences;
        QMainWindow window;
        window.menuBar()->addMenu(u"File"_s);
        WindowPresence presence(
            prefs, [this] { return tray; }, true);
        presence.attach(&window);
        window.show();
        QVERIFY(!window.windowFlags().testFlag(Qt::Tool));
        QVERIFY(window.menuBar()->isVisible());

        prefs.setShowInDock(false);
        QVERIFY(window.windowFlags().testFlag(Qt::Tool));
        QVERIFY(!window.menuBar()->isVisible());
        QVERIFY(window.isVisible());
        QVERIFY(!window.testAttribute(Qt::WA_ShowWithoutActivating));

        prefs.setShowInDock(true);
        QVERIFY(!window.windowFlags().testFlag(Qt::Tool));
        QVERIFY(window.menuBar()->isVisible());

        // A hidden window stays hidden.
        window.hide();
        prefs.setShowInDock(false);
        QVERIFY(!window.isVisible());

        // Without a tray the switch changes nothing, and says so.
        tray = false;
        prefs.setShowInDock(true);
        prefs.setShowInDock(false);
        QVERIFY(!window.windowFlags().testFlag(Qt::Tool));
        QVERIFY(showInTaskbarToolTip(false) != showInTaskbarToolTip(true));
    }

    void closingMidLaunch()
    {
        fixture.service->script(u"POST"_s, u"api/store"_s,
                                StandInScript::delayBy(std::chrono::milliseconds(300)));
        startApp(false);
        QSignalSpy done(app.get(), &OrvellaApp::started);
        app->start();
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(fixture.service->requestsTo(u"api/timezone"_s).isEmpty());
        app.reset();
        fixture.service->clearScripts();
        QVERIFY(requestsSettled(fixture));
    }
};

ORVELLA_TEST_MAIN(TestSpineRoot)
#include "tst_spineroot.moc"

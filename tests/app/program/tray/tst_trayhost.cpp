// The program and a panel that comes after it: an autostarted program is up
// before the desktop's panel, over a private message bus where a stand-in
// panel appears once the program runs. The tray must come into use then,
// and the program must stay within reach when the panel goes away.

#include "app/account/settingsgeneral.h"
#include "app/account/settingswindow.h"
#include "app/program/orvellaapp.h"
#include "fakeconnectivitymonitor.h"
#include "fakestatusnotifierwatcher.h"
#include "platform/statusnotifiertrayhost.h"
#include "privatebus.h"
#include "testenvironment.h"
#include "windowfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>

using namespace orvella;
using namespace orvella::testsupport;
using namespace Qt::StringLiterals;

namespace {

// What the user sees of the tray from the window: with "Show in taskbar"
// off and a tray in use, the window leaves the taskbar and its menu bar.
bool livesInTheTray(const QWidget &window)
{
    const auto *main = qobject_cast<const QMainWindow *>(&window);
    return window.windowFlags().testFlag(Qt::Tool) && main && main->menuWidget() &&
        !main->menuWidget()->isVisible();
}

// A property of the X server's root window as xprop prints it, or an empty text.
QString rootProperty(const QString &name)
{
    QProcess xprop;
    xprop.start(u"xprop"_s, {u"-root"_s, name});
    if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0)
        return {};
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

// The window the window manager says is active, or 0.
WId activeXWindow()
{
    // _NET_ACTIVE_WINDOW(WINDOW): window id # 0x600015
    const QRegularExpressionMatch id =
        QRegularExpression(u"# 0x([0-9a-fA-F]+)"_s).match(rootProperty(u"_NET_ACTIVE_WINDOW"_s));
    return id.hasMatch() ? WId(id.captured(1).toULongLong(nullptr, 16)) : 0;
}

} // namespace

class TestTrayHost : public QObject
{
    Q_OBJECT

    PrivateBus m_bus;
    int m_connections = 0;
    WindowFixture fixture;
    int quits = 0;

    QDBusConnection connect(const QString &role)
    {
        return QDBusConnection::connectToBus(m_bus.address(), role + QString::number(++m_connections));
    }

    std::unique_ptr<OrvellaApp> makeApp(TrayHost &trayHost)
    {
        return std::make_unique<OrvellaApp>(PlatformServices {
            .session = *fixture.network,
            .secrets = fixture.secrets,
            .keyringService = fixture.keychain->service(),
            .baseURL = fixture.service->baseURL(),
            .settings = *fixture.settings,
            .loginItem = fixture.loginItem,
            .desktopAppearance = fixture.appearance,
            .clock = fixture.clock,
            .links = fixture.links,
            .dataDirectory = fixture.folder->filePath(u"data"_s),
            .makeConnectivityMonitor = [] { return std::make_unique<FakeConnectivityMonitor>(); },
            .trayHost = trayHost,
            .quit = [this] { ++quits; },
            .canLeaveTaskbar = true,
            .timeZone = [] { return u"Europe/Paris"_s; },
            .makeNotifier = {},
        });
    }

    // Lets the launch's requests end before the session goes.
    void waitForQuiet()
    {
        QVERIFY(requestsSettled(fixture));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!m_bus.start())
            QSKIP("dbus-daemon is not available");
    }

    void init()
    {
        QVERIFY(fixture.startWindow());
        quits = 0;
        // "Show in taskbar" off: the tray decides where the program lives.
        fixture.settings->setValue(u"showInDock"_s, false);
    }

    void cleanup()
    {
        waitForQuiet();
        fixture.stopWindow();
    }

    void aPanelAfterTheProgramTakesItIn()
    {
        StatusNotifierTrayHost trayHost(connect(u"program"_s));
        std::unique_ptr<OrvellaApp> app = makeApp(trayHost);
        QSignalSpy started(app.get(), &OrvellaApp::started);
        app->start();
        QTRY_COMPARE(started.size(), 1);
        QTRY_VERIFY(trayHost.isSettled());

        // No panel yet: the window keeps its menu bar and taskbar entry.
        QPointer<QWidget> window = app->mainWindow();
        QVERIFY(window && window->isVisible());
        QVERIFY(!livesInTheTray(*window));
        QVERIFY(!app->trayInUse());

        // The panel starts.
        FakeStatusNotifierWatcher panel;
        QVERIFY(panel.publish(connect(u"panel"_s)));
        QTRY_VERIFY(app->trayInUse());
        QTRY_VERIFY(livesInTheTray(*window));
        QVERIFY(window->isVisible());

        // Closing the window leaves the program in the tray, reopened from there.
        QVERIFY(window->close());
        QTRY_VERIFY(!window);
        QTest::qWait(20);
        QCOMPARE(quits, 0);
        app->activate();
        QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
        window = app->mainWindow();
        QVERIFY(livesInTheTray(*window));

        // With the window closed, the panel ends (a crash, a restart): the
        // window comes back with its menu bar and taskbar entry.
        QVERIFY(window->close());
        QTRY_VERIFY(!window);
        panel.withdraw();
        QTRY_VERIFY(app->mainWindow() && app->mainWindow()->isVisible());
        window = app->mainWindow();
        QVERIFY(!livesInTheTray(*window));
        QVERIFY(!app->trayInUse());
        QCOMPARE(quits, 0);

        // The panel returns: the same icon is taken up again.
        QVERIFY(panel.publish(connect(u"panel"_s)));
        QTRY_VERIFY(livesInTheTray(*window));

        // Without a panel, closing the last window ends the program rather
        // than leaving it out of reach.
        panel.withdraw();
        QTRY_VERIFY(!livesInTheTray(*window));
        QVERIFY(window->close());
        QTRY_COMPARE(quits, 1);
        app.reset();
    }

    void aHostLeavingWhileAWindowIsShownLeavesItAlone()
    {
        FakeStatusNotifierWatcher panel;
        QVERIFY(panel.publish(connect(u"panel"_s)));
        StatusNotifierTrayHost trayHost(connect(u"program"_s));
        std::unique_ptr<OrvellaApp> app = makeApp(trayHost);
        QSignalSpy started(app.get(), &OrvellaApp::started);
        app->start();
        QTRY_COMPARE(started.size(), 1);
        QTRY_VERIFY(app->trayInUse());
        QPointer<QWidget> window = app->mainWindow();
        QTRY_VERIFY(livesInTheTray(*window));

        // The host leaves the watcher, the watcher stays.
        panel.setHost(false);
        QTRY_VERIFY(!app->trayInUse());
        QTRY_VERIFY(!livesInTheTray(*window));
        // The same window, shown throughout.
        QCOMPARE(app->mainWindow(), window.data());
        QVERIFY(window->isVisible());
        panel.withdraw();
        app.reset();
    }

    // "Show in taskbar" turned off and on again from the keyboard in Settings,
    // under a window manager: each turn hides and shows the windows anew, and
    // the window manager meanwhile gives the focus to another one. Settings
    // stays the active window, the keyboard (and its ring) on the switch.
    // Needs an X server and a window manager of the test's own (a run of its
    // own, see CMakeLists.txt).
    void theTaskbarSwitchKeepsTheKeyboardInSettings()
    {
        if (QGuiApplication::platformName() != u"xcb"_s || qEnvironmentVariableIsEmpty("ORVELLA_WINDOW_MANAGER"))
            QSKIP("needs an X server and a window manager of the test's own");
        QTRY_VERIFY(rootProperty(u"_NET_SUPPORTING_WM_CHECK"_s).contains(u"window id"_s));
        fixture.settings->setValue(u"showInDock"_s, true);
        // No welcome sheet over the list.
        fixture.service->account().onboarded = true;
        FakeStatusNotifierWatcher panel;
        QVERIFY(panel.publish(connect(u"panel"_s)));
        StatusNotifierTrayHost trayHost(connect(u"program"_s));
        std::unique_ptr<OrvellaApp> app = makeApp(trayHost);
        const auto closing = qScopeGuard([&] {
            app.reset();
            panel.withdraw();
        });
        QSignalSpy started(app.get(), &OrvellaApp::started);
        app->start();
        QTRY_COMPARE(started.size(), 1);
        QTRY_VERIFY(app->trayInUse());
        const QPointer<QWidget> main = app->mainWindow();
        QVERIFY(main);
        QTRY_VERIFY(QApplication::activeWindow() == main && activeXWindow() == main->winId());
        QVERIFY(!livesInTheTray(*main));

        // Settings from the keyboard, then Tab to the switch.
        QTest::keyClick(main, Qt::Key_Comma, Qt::ControlModifier);
        QPointer<SettingsWindow> settings;
        const auto shownSettings = [&settings] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *found = qobject_cast<SettingsWindow *>(top); found && found->isVisible())
                    settings = found;
            return settings != nullptr;
        };
        QTRY_VERIFY(shownSettings());
        QTRY_VERIFY(QApplication::activeWindow() == settings && activeXWindow() == settings->winId());
        QCheckBox *toggle = settings->general()->showInTaskbarToggle();
        for (int stop = 0; stop < 20 && QApplication::focusWidget() != toggle; ++stop)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : settings.data(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), toggle);
        QVERIFY(settings->testAttribute(Qt::WA_KeyboardFocusChange));

        const auto keyboardInSettings = [&] {
            return settings && QApplication::activeWindow() == settings &&
                QApplication::focusWidget() == toggle && activeXWindow() == settings->winId() &&
                settings->testAttribute(Qt::WA_KeyboardFocusChange);
        };
        for (const bool inTaskbar : {false, true}) {
            QTest::keyClick(toggle, Qt::Key_Space);
            QCOMPARE(toggle->isChecked(), inTaskbar);
            QTRY_COMPARE(livesInTheTray(*main), !inTaskbar);
            // Time for the window manager to have had its say on the windows
            // shown anew; then the keyboard is in Settings, and stays there.
            QTest::qWait(1000);
            QTRY_VERIFY2(keyboardInSettings(),
                         qPrintable(u"active: %1, X: %2, focus on the switch: %3"_s
                                        .arg(QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle()
                                                                          : u"none"_s)
                                        .arg(activeXWindow() == settings->winId() ? u"Settings"_s : u"another"_s)
                                        .arg(QApplication::focusWidget() == toggle)));
            QTest::qWait(300);
            QVERIFY(keyboardInSettings());
            QVERIFY(main->isVisible());
        }
    }

    // The icon as the panel gets it: Qt's own StatusNotifier item registers
    // with the watcher that came after the program. Needs an X server and a
    // session bus of the test's own (a run of its own, see CMakeLists.txt).
    void theIconRegistersWithALatePanel()
    {
        if (QGuiApplication::platformName() != u"xcb"_s ||
            qEnvironmentVariableIsEmpty("ORVELLA_TRAY_ON_SESSION_BUS"))
            QSKIP("needs an X server and a session bus of the test's own");
        StatusNotifierTrayHost trayHost(QDBusConnection::sessionBus());
        std::unique_ptr<OrvellaApp> app = makeApp(trayHost);
        QSignalSpy started(app.get(), &OrvellaApp::started);
        app->start();
        QTRY_COMPARE(started.size(), 1);
        QTRY_VERIFY(trayHost.isSettled());
        QVERIFY(!app->trayInUse());

        // Qt asks the panel while it waits for the answer: the panel answers
        // from a thread of its own.
        QThread panelThread;
        panelThread.start();
        auto *panel = new FakeStatusNotifierWatcher;
        panel->moveToThread(&panelThread);
        const auto inPanel = [panel](auto &&work) {
            QMetaObject::invokeMethod(panel, std::forward<decltype(work)>(work),
                                      Qt::BlockingQueuedConnection);
        };
        // Also when a check fails: the program goes first, then the panel and its thread.
        const auto closing = qScopeGuard([&] {
            app.reset();
            inPanel([panel] {
                panel->withdraw();
                delete panel;
            });
            panelThread.quit();
            panelThread.wait();
        });
        bool published = false;
        inPanel([&] {
            published =
                panel->publish(QDBusConnection::connectToBus(QDBusConnection::SessionBus, u"panel"_s));
        });
        QVERIFY(published);
        QTRY_VERIFY(app->trayInUse());
        QStringList items;
        QTRY_VERIFY(([&] {
            inPanel([&] { items = panel->items; });
            return !items.isEmpty();
        })());
        QVERIFY2(items.constFirst().startsWith(u"org.kde.StatusNotifierItem-"_s) ||
                     items.constFirst().startsWith(u':'),
                 qPrintable(items.join(u", "_s)));
    }
};

int main(int argc, char **argv)
{
    orvella::testsupport::prepareEnvironment();
    // The runs on an X server of their own (see CMakeLists.txt).
    if ((!qEnvironmentVariableIsEmpty("ORVELLA_TRAY_ON_SESSION_BUS") ||
         !qEnvironmentVariableIsEmpty("ORVELLA_WINDOW_MANAGER")) &&
        !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestTrayHost test;
    QTest::setMainSourcePath(__FILE__);
    return QTest::qExec(&test, argc, argv);
}
#include "tst_trayhost.moc"

#include "app/program/orvellaapp.h"

#include "api/apiclient.h"
#include "api/keychain.h"
#include "app/account/settingsaccount.h"
#include "app/account/settingswindowhost.h"
#include "app/context/clientfactory.h"
#include "app/context/panerouter.h"
#include "app/context/preferences.h"
#include "app/context/preferredappearance.h"
#include "app/program/appdelegate.h"
#include "app/program/firstframe.h"
#include "app/program/lastwindowguard.h"
#include "app/program/trayandreminder.h"
#include "app/program/windowpresence.h"
#include "app/window/listsnapshot.h"
#include "app/window/mainwindow.h"
#include "app/window/mainwindowfactory.h"
#include "kit/theme/motiondriver.h"
#include "kit/theme/themebinder.h"
#include "platform/connectivitymonitor.h"
#include "platform/launchtoken.h"
#include "platform/notifier.h"
#include "platform/spawn.h"
#include "platform/trayhost.h"
#include "store/offlinedisk.h"
#include "store/store.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

namespace orvella {

OrvellaApp::OrvellaApp(PlatformServices services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

OrvellaApp::~OrvellaApp()
{
    // Windows first: they refer to everything below.
    delete m_mainWindow.data();
    m_settings.reset();
    m_delegate.reset();
}

void OrvellaApp::start()
{
    spawn(this, build());
}

QCoro::Task<> OrvellaApp::build()
{
    const QPointer self(this);
    m_keychain = std::make_unique<Keychain>(m_services.secrets, m_services.keyringService);
    // The network session is made by the first request, which waits for the token.
    auto client = std::make_unique<APIClient>(m_services.baseURL, std::nullopt, m_services.session);
    m_store = std::make_unique<Store>(std::move(client), *m_keychain, OfflineDisk(m_services.dataDirectory),
                                      m_services.clock);
    m_store->awaitToken();
    // The list queries run once per store change, for every screen that shows them.
    m_listSnapshot = std::make_unique<ListSnapshot>(*m_store, m_services.clock);
    m_prefs = std::make_unique<Preferences>(m_services.settings, m_services.loginItem);
    m_router = std::make_unique<PaneRouter>();
    m_clients = std::make_unique<ClientFactory>(*m_store);

    m_appearance = std::make_unique<PreferredAppearance>(m_services.desktopAppearance, *m_prefs);
    m_theme = std::make_unique<ThemeBinder>(*m_appearance);
    m_motion = std::make_unique<MotionDriver>(*m_appearance, m_services.clock);
    const auto trayInUse = [this] {
        return this->trayInUse();
    };
    m_presence = std::make_unique<WindowPresence>(*m_prefs, trayInUse, m_services.canLeaveTaskbar);
    // Qt's own rule would quit with the tray still there, or stay without it.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    m_lastWindow = std::make_unique<LastWindowGuard>(trayInUse, [this] { quitAsking(); });

    m_delegate = std::make_unique<AppDelegate>(*m_store, *m_prefs, *m_router, *m_clients);
    m_delegate->setOpenMainWindow([this] { openMainWindow(); });
    if (m_services.timeZone)
        m_delegate->setTimeZoneSource(m_services.timeZone);
    m_trayAndReminder = std::make_unique<TrayAndReminder>(
        *m_store, *m_prefs, m_services.clock,
        TrayActions {.openMainWindow = [this] { m_delegate->openMainWindow(); },
                     .openAI = [this] { m_delegate->openAI(); },
                     .openRules = [this] { m_delegate->openRules(); },
                     // Whatever opens the settings when the user asks, set now or later.
                     .openSettings =
                         [this] {
                             if (m_openSettings)
                                 m_openSettings();
                         },
                     .quit = [this] { quitAsking(); }},
        m_services.makeNotifier ? m_services.makeNotifier() : nullptr);
    m_delegate->setNotificationSync(m_trayAndReminder->notificationSync());
    m_trayAndReminder->setPanelOwner([this]() -> QWidget * { return m_mainWindow.data(); });
    // The panel may start after the program, or restart while it runs.
    connect(&m_services.trayHost, &TrayHost::presenceChanged, this, &OrvellaApp::trayHostChanged);
    if (m_services.trayHost.isPresent())
        m_trayAndReminder->showTray();

    // One settings window; a change of the reminder reschedules it.
    SettingsWindow::Hooks settingsHooks {[this] { spawn(this, m_delegate->syncNotifications()); }, trayInUse};
    m_settings =
        std::make_unique<SettingsWindowHost>(context(), std::move(settingsHooks), [this](QWidget *window) {
            m_presence->attach(window);
            m_lastWindow->watch(window);
            // Signing out with an unsaved edit in the main window asks about it first.
            if (auto *settings = qobject_cast<SettingsWindow *>(window)) {
                settings->account()->setBeforeSignOut([this](std::function<void()> proceed) {
                    auto *main = qobject_cast<MainWindow *>(m_mainWindow.data());
                    return main && main->askBeforeLeaving(Leaving::SignOut, std::move(proceed));
                });
            }
        });
    m_settings->setOwner([this]() -> QWidget * { return m_mainWindow.data(); });
    setOpenSettings([this] { m_settings->open(); });

    // The autostart entry names this program's path, which may have moved.
    m_prefs->repairLaunchAtLogin();
    // Its first sync waits for the token.
    m_delegate->launch();
    // Every launch opens the main window: with the list kept from the last
    // run at once, else once the keyring tells whether to show the sign-in
    // page, which then comes without first showing an empty list. The
    // keyring, the connectivity monitor and with them the network wait for
    // the kept list's first frame: none of them draws in it, and loading
    // them (the keyring's and the monitor's libraries and plugins) would
    // hold it back. A locked keyring may then ask for its password, for as
    // long as the user takes; the token goes into the store once it comes.
    if (m_store->hasKeptList()) {
        openMainWindow();
        co_await firstFrameOf(m_mainWindow, std::chrono::seconds(5));
        if (!self)
            co_return;
    }
    if (m_services.makeConnectivityMonitor)
        m_store->setConnectivityMonitor(m_services.makeConnectivityMonitor());
    std::optional<QString> token = co_await m_keychain->readToken();
    if (!self)
        co_return;
    m_store->receiveToken(std::move(token));
    if (!m_mainWindow)
        openMainWindow();
    m_launched = true;
    const QList<QUrl> pending = std::exchange(m_pendingUrls, {});
    for (const QUrl &url : pending)
        m_callbacks.route(url);
    Q_EMIT started();
}

AppContext OrvellaApp::context()
{
    return AppContext {*m_store,         m_store->listView(), *m_router, *m_prefs,      *m_clients,
                       m_services.clock, m_services.links,    *m_motion, *m_appearance, m_callbacks};
}

void OrvellaApp::openMainWindow()
{
    if (!m_mainWindow) {
        AppCommands commands;
        commands.openMainWindow = [this] {
            m_delegate->openMainWindow();
        };
        commands.openAI = [this] {
            m_delegate->openAI();
        };
        commands.openRules = [this] {
            m_delegate->openRules();
        };
        commands.openConnections = [this] {
            m_delegate->openConnections();
        };
        commands.openSettings = m_openSettings;
        commands.quit = m_services.quit;
        QWidget *window = createMainWindow(context(), *m_listSnapshot, std::move(commands));
        m_mainWindow = window;
        m_presence->attach(window);
        m_lastWindow->watch(window);
    }
    if (m_mainWindow->isMinimized())
        m_mainWindow->showNormal();
    else
        m_mainWindow->show();
    // On Wayland a window may only ask for attention; it is not forced forward.
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void OrvellaApp::quitAsking()
{
    auto *window = qobject_cast<MainWindow *>(m_mainWindow.data());
    if (window && window->askBeforeLeaving(Leaving::Quit, m_services.quit, [this] { m_lastWindow->withdrawQuit(); }))
        return;
    m_services.quit();
}

bool OrvellaApp::trayInUse() const
{
    // A desktop with a tray is not enough: our icon must be in it.
    const QSystemTrayIcon *icon = m_trayAndReminder ? m_trayAndReminder->trayIcon() : nullptr;
    return m_services.trayHost.isPresent() && icon && icon->isVisible();
}

void OrvellaApp::trayHostChanged(bool present)
{
    if (present)
        m_trayAndReminder->showTray();
    m_presence->applyAll();
    // With the tray gone, a program that lived on there alone would be out
    // of reach: its window comes back, with its menu bar and taskbar entry.
    if (!present && m_launched && !hasVisibleWindow())
        m_delegate->openMainWindow();
}

bool OrvellaApp::hasVisibleWindow() const
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (const QWindow *window : windows) {
        if (window->isVisible() && window->type() != Qt::Popup && window->type() != Qt::ToolTip)
            return true;
    }
    return false;
}

void OrvellaApp::activate(const QString &activationToken)
{
    // Starting opens the main window anyway.
    if (!isStarted())
        return;
    useActivationToken(activationToken);
    // Windows already on screen come forward with the program; with none,
    // the main window reopens.
    if (m_mainWindow && m_mainWindow->isVisible()) {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
    m_delegate->reopen(hasVisibleWindow());
}

void OrvellaApp::open(const QList<QUrl> &urls, const QString &activationToken)
{
    if (!isStarted()) {
        m_pendingUrls.append(urls);
        return;
    }
    activate(activationToken);
    for (const QUrl &url : urls)
        m_callbacks.route(url);
}

} // namespace orvella

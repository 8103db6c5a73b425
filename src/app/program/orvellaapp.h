// app/program: start, delegate, single instance, callbacks, presence, tray and reminder.
#pragma once

#include "app/context/callbackrouter.h"
#include "app/context/windowcontext.h"
#include "app/program/platformservices.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace orvella {

class AppDelegate;
class ClientFactory;
class Keychain;
class LastWindowGuard;
class MotionDriver;
class PaneRouter;
class PreferredAppearance;
class SettingsWindowHost;
class Preferences;
class ListSnapshot;
class Store;
class ThemeBinder;
class TrayAndReminder;
class WindowPresence;

// The composition root: builds the program's objects once, in order, and
// hands them down; opens the main window. Nothing else in the program makes
// a run-wide object.
class OrvellaApp : public QObject
{
    Q_OBJECT

public:
    explicit OrvellaApp(PlatformServices services, QObject *parent = nullptr);
    ~OrvellaApp() override;

    // Builds the store and everything after it, launches and opens the main
    // window, reading the token from the keyring meanwhile. `started` follows
    // the keyring's answer.
    void start();
    bool isStarted() const { return m_launched; }

    // Only once started.
    AppDelegate &delegate() const { return *m_delegate; }
    AppContext context();
    CallbackRouter &callbacks() { return m_callbacks; }
    // The open main window, if any.
    QWidget *mainWindow() const { return m_mainWindow; }

    // A later launch of the program, forwarded here: bring it forward, and
    // hand on the links it carried. Kept until started when it comes earlier.
    // `activationToken`: the one a later launch handed on, which lets the
    // window come forward on Wayland; empty where there is none.
    void activate(const QString &activationToken = {});
    void open(const QList<QUrl> &urls, const QString &activationToken = {});

    // What "Settings…" does in the menus and the toolbar: open the settings
    // window or bring it forward. Takes effect for windows opened afterwards.
    void setOpenSettings(std::function<void()> open) { m_openSettings = std::move(open); }

    // Whether the program's icon is in the desktop's tray now: only then
    // does the program live on there after its last window closes.
    bool trayInUse() const;

Q_SIGNALS:
    void started();

private:
    QCoro::Task<> build();
    void openMainWindow();
    bool hasVisibleWindow() const;
    void trayHostChanged(bool present);
    // Quits, having asked first where the main window holds an unsaved edit.
    void quitAsking();

    PlatformServices m_services;
    CallbackRouter m_callbacks;
    std::unique_ptr<Keychain> m_keychain;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<ListSnapshot> m_listSnapshot;
    std::unique_ptr<Preferences> m_prefs;
    std::unique_ptr<PaneRouter> m_router;
    std::unique_ptr<ClientFactory> m_clients;
    std::unique_ptr<PreferredAppearance> m_appearance;
    std::unique_ptr<ThemeBinder> m_theme;
    std::unique_ptr<MotionDriver> m_motion;
    std::unique_ptr<WindowPresence> m_presence;
    std::unique_ptr<LastWindowGuard> m_lastWindow;
    std::unique_ptr<AppDelegate> m_delegate;
    // Goes before the delegate and the store it shows.
    std::unique_ptr<TrayAndReminder> m_trayAndReminder;
    std::unique_ptr<SettingsWindowHost> m_settings;
    QPointer<QWidget> m_mainWindow;
    // Links from later launches that came before the objects existed.
    QList<QUrl> m_pendingUrls;
    std::function<void()> m_openSettings;
    bool m_launched = false;
};

} // namespace orvella

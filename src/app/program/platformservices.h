#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

namespace orvella {

class Appearance;
class Clock;
class ConnectivityMonitor;
class LinkOpener;
class LoginItem;
class NetworkSession;
class Notifier;
class SecretStore;
class TrayHost;

// What the program takes from the desktop and the machine. The launcher
// hands in the real services; tests hand in stand-ins. Everything referred
// to outlives the program object.
struct PlatformServices
{
    // The one HTTP session of the run, made when the first request goes out.
    NetworkSession &session;
    SecretStore &secrets;
    // The keyring service the token is kept under.
    QString keyringService;
    QUrl baseURL;
    QSettings &settings;
    LoginItem &loginItem;
    // The desktop's light or dark choice and its motion switch.
    Appearance &desktopAppearance;
    const Clock &clock;
    LinkOpener &links;
    // The offline snapshot's folder; none for the standard one.
    std::optional<QString> dataDirectory;
    // Called once the main window's first frame is on screen, or at once
    // when the launch has no kept list to show first.
    std::function<std::unique_ptr<ConnectivityMonitor>()> makeConnectivityMonitor;
    // The desktop's tray: the program lives on there while it is present.
    TrayHost &trayHost;
    // Ends the run (the application's quit by default).
    std::function<void()> quit;
    // Whether a window can leave the taskbar (X11 only).
    bool canLeaveTaskbar = false;
    // The device's time-zone name; none for the system's.
    std::function<QString()> timeZone;
    // The desktop's notifications, for the daily reminder; none for no reminder.
    std::function<std::unique_ptr<Notifier>()> makeNotifier;
};

} // namespace orvella

#pragma once

#include "app/program/tray/traystate.h"

#include <QCoroTask>

#include <functional>
#include <memory>

class QSystemTrayIcon;
class QWidget;

namespace orvella {

class Clock;
class DailyReminder;
class Notifier;
class Preferences;
class Store;
class Tray;

// What the program keeps on the desktop outside its windows: the tray icon
// with its menu and panel, once the desktop has shown a tray, and the daily
// reminder, where there is a notifier. Either may be missing.
class TrayAndReminder
{
public:
    // `actions.openMainWindow` also serves an opened reminder.
    TrayAndReminder(Store &store, Preferences &prefs, const Clock &clock, TrayActions actions,
                    std::unique_ptr<Notifier> notifier);
    ~TrayAndReminder();

    // Builds the tray icon and shows it, unless that is done. A tray that
    // goes away keeps the icon: it shows again when the tray comes back.
    void showTray();
    // The window the tray's panel hangs from where the window system lets it (see Tray).
    void setPanelOwner(std::function<QWidget *()> owner);
    // None before the tray was first shown.
    QSystemTrayIcon *trayIcon() const;
    Tray *tray() const { return m_tray.get(); }
    DailyReminder *reminder() const { return m_reminder.get(); }
    // What the delegate runs to keep the reminder in step; none without a notifier.
    std::function<QCoro::Task<>()> notificationSync() const;

private:
    Store &m_store;
    const Clock &m_clock;
    TrayActions m_actions;
    std::function<QWidget *()> m_panelOwner;
    std::unique_ptr<Notifier> m_notifier;
    std::unique_ptr<DailyReminder> m_reminder;
    std::unique_ptr<Tray> m_tray;
};

} // namespace orvella

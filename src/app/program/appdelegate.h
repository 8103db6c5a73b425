#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

namespace orvella {

class ClientFactory;
class PaneRouter;
class Preferences;
class Store;

// The program's spine once the objects exist: the launch sequence, the watch
// that brings the main window forward for a sync conflict and keeps the
// daily reminder current, and the routes that open the main window on a pane.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds autoRefreshInterval {300};

    AppDelegate(Store &store, Preferences &prefs, PaneRouter &router, ClientFactory &clients,
                QObject *parent = nullptr);

    Store &store() const { return m_store; }
    Preferences &prefs() const { return m_prefs; }
    PaneRouter &router() const { return m_router; }

    // Opens the main window or brings it forward (activating the program);
    // does nothing until one is installed.
    void setOpenMainWindow(std::function<void()> action) { m_openMainWindow = std::move(action); }
    void openMainWindow();

    // What keeps the daily reminder in step with the list; none does nothing.
    void setNotificationSync(std::function<QCoro::Task<>()> sync) { m_notificationSync = std::move(sync); }
    QCoro::Task<> syncNotifications();

    // The device's time-zone name (the system's by default).
    void setTimeZoneSource(std::function<QString()> source) { m_timeZone = std::move(source); }

    // Arms the store watch, then starts the launch task: sync, refresh,
    // auto-refresh, connectivity monitor, reminder, and with a token the
    // time zone. `launchFinished` follows its last step.
    void launch(std::chrono::milliseconds autoRefresh = autoRefreshInterval);

    void openAI();
    void openRules();
    void openConnections();

    // The program was started again (or its icon clicked): with no window on
    // screen the main window reopens. Always true.
    bool reopen(bool hasVisibleWindows);

    bool conflictSurfaced() const { return m_conflictSurfaced; }

Q_SIGNALS:
    void launchFinished();

private:
    QCoro::Task<> launchSequence(std::chrono::milliseconds autoRefresh);
    QCoro::Task<> seedTimeZone();
    void watchStore();
    void storeChanged();
    QCoro::Task<> watchPass();
    void surfaceConflictIfNeeded();

    Store &m_store;
    Preferences &m_prefs;
    PaneRouter &m_router;
    ClientFactory &m_clients;
    bool m_conflictSurfaced = false;
    std::function<void()> m_openMainWindow;
    std::function<QCoro::Task<>()> m_notificationSync;
    std::function<QString()> m_timeZone;
    // The watch: a pass is queued or running; a change came during the pass.
    bool m_passQueued = false;
    bool m_passRunning = false;
    bool m_changedDuringPass = false;
};

} // namespace orvella

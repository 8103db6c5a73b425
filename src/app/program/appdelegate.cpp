#include "app/program/appdelegate.h"

#include "api/apiclient.h"
#include "app/context/applog.h"
#include "app/context/clientfactory.h"
#include "app/context/panerouter.h"
#include "platform/spawn.h"
#include "store/store.h"

#include <QPointer>
#include <QTimeZone>
#include <QTimer>

namespace orvella {

AppDelegate::AppDelegate(Store &store, Preferences &prefs, PaneRouter &router, ClientFactory &clients,
                         QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_prefs(prefs)
    , m_router(router)
    , m_clients(clients)
    , m_timeZone([] { return QString::fromUtf8(QTimeZone::systemTimeZoneId()); })
{
}

void AppDelegate::openMainWindow()
{
    if (m_openMainWindow)
        m_openMainWindow();
}

QCoro::Task<> AppDelegate::syncNotifications()
{
    // A copy: the installed action may be replaced while this one runs.
    const std::function<QCoro::Task<>()> sync = m_notificationSync;
    if (sync)
        co_await sync();
}

void AppDelegate::launch(std::chrono::milliseconds autoRefresh)
{
    // Armed first, so the changes the sync and the refresh make are seen.
    watchStore();
    spawn(this, launchSequence(autoRefresh));
}

QCoro::Task<> AppDelegate::launchSequence(std::chrono::milliseconds autoRefresh)
{
    const QPointer self(this);
    // Each step handles its own failures; the next one runs whatever it found.
    co_await m_store.sync();
    if (!self)
        co_return;
    co_await m_store.refresh(false);
    if (!self)
        co_return;
    m_store.startAutoRefresh(autoRefresh);
    m_store.startConnectivityMonitor();
    co_await syncNotifications();
    if (!self)
        co_return;
    if (m_store.hasToken())
        co_await seedTimeZone();
    if (self)
        Q_EMIT launchFinished();
}

QCoro::Task<> AppDelegate::seedTimeZone()
{
    const QString zone = m_timeZone();
    // Some systems name no zone at all; the service has nothing to learn then.
    if (zone.isEmpty())
        co_return;
    // A client of its own: the keyring is read again at this moment.
    const std::unique_ptr<APIClient> client = co_await m_clients.make();
    co_await client->seedTimeZone(zone);
}

void AppDelegate::watchStore()
{
    connect(&m_store, &Store::pendingConflictChanged, this, &AppDelegate::storeChanged);
    connect(&m_store, &Store::documentChanged, this, &AppDelegate::storeChanged);
    connect(&m_store, &Store::lastRefreshChanged, this, &AppDelegate::storeChanged);
}

void AppDelegate::storeChanged()
{
    if (m_passRunning) {
        // Seen by one more pass once this one ends, so that a conflict raised
        // while the reminder synchronises still surfaces.
        m_changedDuringPass = true;
        return;
    }
    if (m_passQueued)
        return;
    m_passQueued = true;
    // The pass runs once the change that fired it is complete.
    QTimer::singleShot(0, this, [this] {
        m_passQueued = false;
        spawn(this, watchPass());
    });
}

QCoro::Task<> AppDelegate::watchPass()
{
    const QPointer self(this);
    m_passRunning = true;
    do {
        m_changedDuringPass = false;
        surfaceConflictIfNeeded();
        try {
            co_await syncNotifications();
        } catch (...) {
            qCWarning(lcApp).noquote() << "a reminder pass failed:" << loggedReason();
            // The reminder reports its own trouble; the watch goes on.
        }
        if (!self)
            co_return;
    } while (m_changedDuringPass);
    m_passRunning = false;
}

void AppDelegate::surfaceConflictIfNeeded()
{
    if (!m_store.pendingConflict()) {
        m_conflictSurfaced = false;
        return;
    }
    if (m_conflictSurfaced)
        return;
    m_conflictSurfaced = true;
    openMainWindow();
}

void AppDelegate::openAI()
{
    openMainWindow();
    m_router.askFor(PaneScreen::AI);
}

void AppDelegate::openRules()
{
    openMainWindow();
    m_router.askFor(PaneScreen::Rules);
}

void AppDelegate::openConnections()
{
    openMainWindow();
    m_router.askFor(PaneScreen::Connections);
}

bool AppDelegate::reopen(bool hasVisibleWindows)
{
    if (!hasVisibleWindows)
        openMainWindow();
    return true;
}

} // namespace orvella

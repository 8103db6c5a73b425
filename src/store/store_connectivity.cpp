// Keeping the store current without the user asking: the network path
// monitor and the periodic refresh.

#include "platform/spawn.h"
#include "store/store.h"

#include <QPointer>

namespace orvella {

void Store::setConnectivityMonitor(std::unique_ptr<ConnectivityMonitor> monitor)
{
    if (m_connectivityStarted)
        return;
    m_connectivity = std::move(monitor);
}

void Store::startConnectivityMonitor()
{
    if (m_connectivityStarted || !m_connectivity)
        return;
    m_connectivityStarted = true;
    // Each report is handled on its own turn of the event loop, after the
    // code that caused it has finished.
    connect(m_connectivity.get(), &ConnectivityMonitor::pathReported, this, &Store::handlePathReport,
            Qt::QueuedConnection);
    m_connectivity->start();
}

void Store::handlePathReport(bool satisfied)
{
    if (satisfied) {
        // The monitor never marks the store online itself: the sync does,
        // once the service answers.
        if (m_isOffline || !m_sync.queue().isEmpty())
            spawn(this, sync());
        return;
    }
    if (m_hasToken)
        setOffline(true);
}

void Store::startAutoRefresh(std::chrono::milliseconds interval)
{
    if (!m_refreshTimer) {
        m_refreshTimer = new QTimer(this);
        m_refreshTimer->setSingleShot(true);
        // Never early: the next refresh comes one full interval after the last.
        m_refreshTimer->setTimerType(Qt::PreciseTimer);
        connect(m_refreshTimer, &QTimer::timeout, this, &Store::autoRefreshTick);
    }
    ++m_refreshGeneration;
    m_refreshTimer->start(interval);
}

void Store::stopAutoRefresh()
{
    ++m_refreshGeneration;
    if (m_refreshTimer)
        m_refreshTimer->stop();
}

void Store::autoRefreshTick()
{
    const quint64 generation = m_refreshGeneration;
    // The next interval starts only once this refresh has ended, and only
    // when the loop was neither stopped nor replaced meanwhile.
    spawn(this, refresh(true), [this, generation] {
        if (generation == m_refreshGeneration)
            m_refreshTimer->start();
    });
}

} // namespace orvella

// A refresh by version number: the service's copy is loaded only when its
// version moved, and never taken over edits still queued, which the sync
// brings together with it.

#include "store/sync/syncengine.h"

namespace orvella {

QCoro::Task<SyncEngine::NewerCopy> SyncEngine::newerCopy(StillWanted wanted)
{
    NewerCopy found;
    if (m_host.baseline()) {
        const qint64 version = co_await m_client.version();
        if (!wanted())
            co_return found;
        if (!m_queue.isEmpty()) {
            found.outcome = NewerCopy::Outcome::QueueWaits;
            co_return found;
        }
        // After a replay the baseline is older than the service's copy.
        if (version == m_syncedVersion && !hasAppliedPastBaseline()) {
            found.outcome = NewerCopy::Outcome::UpToDate;
            co_return found;
        }
    }
    LoadedCopy loaded = co_await loadCopy();
    if (!wanted())
        co_return found;
    // An edit queued while the load was out wins over the copy just loaded.
    if (!m_queue.isEmpty()) {
        found.outcome = NewerCopy::Outcome::QueueWaits;
        co_return found;
    }
    // An edit answered meanwhile reloads on its own.
    if (loaded.overtaken)
        co_return found;
    found.outcome = NewerCopy::Outcome::Loaded;
    found.result = std::move(loaded.result);
    co_return found;
}

bool SyncEngine::nothingToReplay() const
{
    return m_headStuck || m_host.conflictPending() || m_queue.isEmpty();
}

} // namespace orvella

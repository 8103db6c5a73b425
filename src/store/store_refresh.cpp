// Refreshing the list by version number, and the small state changes that
// the refresh, the sync and the edits share.

#include "platform/spawn.h"
#include "store/failure.h"
#include "store/store.h"
#include "store/storelog.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace orvella {

QCoro::Task<> Store::refresh(bool announceChanges)
{
    if (!co_await tokenReady())
        co_return;
    SingleFlight::Work work = weakly(&Store::runRefresh, announceChanges, SharedInboxRead::Wanted);
    co_await exclusive(std::move(work));
}

QCoro::Task<> Store::refreshWithSharedInbox(ShareInbox inbox)
{
    if (!co_await tokenReady())
        co_return;
    assign(m_sharedWaiting, qint64(inbox.count()), &Store::sharedWaitingChanged);
    SingleFlight::Work work = weakly(&Store::runRefresh, false, SharedInboxRead::JustDone);
    co_await exclusive(std::move(work));
}

QCoro::Task<> Store::runRefresh(bool announceChanges, SharedInboxRead shared)
{
    const QPointer self(this);
    if (shared == SharedInboxRead::Wanted)
        spawn(this, refreshShared());
    // Queued edits are never overwritten by a fresh copy: the sync decides.
    if (!m_sync.queue().isEmpty()) {
        co_await runSync();
        // What a killed run sent may still be served: only settling it waits.
        if (self && m_sync.waitsForLastRun() && m_sync.hasMarksToSettle())
            co_await readWhileFinishing();
        co_return;
    }
    setLoading(true);
    co_await takeNewerCopy(announceChanges);
    // Also when the account has signed out meanwhile: no refresh runs any more.
    if (self)
        setLoading(false);
}

QCoro::Task<> Store::takeNewerCopy(bool announceChanges)
{
    const Session session(this);
    std::optional<Failure> failure;
    try {
        SyncEngine::NewerCopy found = co_await m_sync.newerCopy(stillWanted());
        if (!session.current())
            co_return;
        using Outcome = SyncEngine::NewerCopy::Outcome;
        switch (found.outcome) {
        case Outcome::Ended:
            break;
        case Outcome::QueueWaits:
            co_await runSync();
            break;
        case Outcome::UpToDate:
            // A refresh that reaches the service again says so, as a sync
            // does; offline may have come while it waited for its answer.
            if (m_isOffline)
                announce(u"Back online"_s);
            setOffline(false);
            markConfirmedNow();
            co_await refreshProposal();
            break;
        case Outcome::Loaded: {
            // Compared as shown, the user's own edits still on their way
            // applied to both: those are no change from elsewhere.
            const Document shownBefore = m_document;
            adopt(found.result);
            if (announceChanges && m_document != shownBefore)
                announce(u"Updated with changes from elsewhere"_s);
            co_await refreshProposal();
            break;
        }
        }
        co_return;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "taking the service's copy failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    if (session.current())
        noteFailure(*failure);
}

QCoro::Task<> Store::readWhileFinishing()
{
    // Edits made offline are compared with the copy they were made on once
    // the wait is over: no other copy may take its place before.
    if (m_sync.holdsOfflineEdits())
        co_return;
    const QPointer self(this);
    const Session session(this);
    setLoading(true);
    std::optional<Failure> failure;
    try {
        const LoadedCopy copy = co_await m_sync.loadCopy();
        if (session.current() && !copy.overtaken && !m_sync.holdsOfflineEdits()) {
            // The edits still owed stay shown over it; those of the killed
            // run it already holds are taken as made.
            rebase(copy.result);
            setOffline(false);
            markConfirmedNow();
        }
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "reading the list while earlier changes finish failed:"
                                    << loggedReason(error);
        failure = Failure::of(error);
    }
    if (!self)
        co_return;
    setLoading(false);
    if (failure && session.current())
        noteFailure(*failure);
}

void Store::followLastRunWait()
{
    assign(m_finishingEarlierChanges, m_sync.waitsForLastRun(), &Store::finishingEarlierChangesChanged);
}

QCoro::Task<> Store::reload()
{
    co_await m_sync.reload(stillWanted());
}

void Store::rebase(const APIClient::LoadResult &result)
{
    m_sync.takeCopy(result);
    takeBaseline(result);
    assign(m_lastSyncedAt, m_clock.now(), &Store::lastSyncedAtChanged);
    showRebuilt();
    persist();
}

void Store::noteFailure(const Failure &failure)
{
    if (failure.unreachable) {
        setOffline(true);
        return;
    }
    // The service answered, whatever it said: the list is not offline, and
    // the toolbar must not say it is beside the service's own words.
    if (failure.status && *failure.status > 0)
        setOffline(false);
    setLastError(failure.text, failure.origin);
}

void Store::setLoading(bool loading)
{
    assign(m_isLoading, loading, &Store::isLoadingChanged);
}

void Store::setOffline(bool offline)
{
    assign(m_isOffline, offline, &Store::isOfflineChanged);
}

void Store::markConfirmedNow()
{
    assign(m_lastRefresh, m_clock.now(), &Store::lastRefreshChanged);
}

} // namespace orvella

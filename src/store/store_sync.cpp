// What the window sees of the reconnect sync and of the two answers to a
// conflict: the sync engine runs them, and the store shows each outcome.

#include "store/failure.h"
#include "store/store.h"
#include "store/storelog.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace orvella {

QCoro::Task<> Store::sync()
{
    if (!co_await tokenReady())
        co_return;
    SingleFlight::Work work = weakly(&Store::runSync);
    co_await exclusive(std::move(work));
}

// Does not queue through exclusive() itself: sync, runRefresh, takeNewerCopy and runSyncAfterEdit
// reach it from work that already has its turn.
QCoro::Task<> Store::runSync()
{
    const Session session(this);
    std::optional<Failure> failure;
    m_reconciling = true;
    // Clears the flag on every way out, early returns and exceptions included. The guard holds a
    // QPointer because the store may be destroyed while this coroutine is suspended.
    const auto settled = qScopeGuard([self = QPointer(this)] {
        if (self)
            self->m_reconciling = false;
    });
    try {
        const SyncEngine::Reconciled found = co_await m_sync.reconcile(stillWanted());
        if (!session.current())
            co_return;
        // Cleared here rather than left to the guard, which would hold the flag up until
        // refreshProposal below had finished as well.
        m_reconciling = false;
        using Outcome = SyncEngine::Reconciled::Outcome;
        switch (found.outcome) {
        case Outcome::Ended:
            break;
        case Outcome::UpToDate:
            if (found.wasOffline)
                announce(u"Back online"_s);
            setOffline(false);
            markConfirmedNow();
            co_await refreshProposal();
            break;
        case Outcome::Held:
            setOffline(false);
            break;
        case Outcome::ConflictRaised:
            // An equal conflict is assigned silently, so the dialog is not
            // brought forward again.
            setOffline(false);
            showConflict(found);
            break;
        case Outcome::Replayed:
            reportSetAside(found.setAside);
            if (found.wasOffline)
                announce(u"Synced"_s);
            co_await refreshProposal();
            break;
        case Outcome::Reloaded:
            if (found.wasOffline)
                announce(u"Synced"_s);
            co_await refreshProposal();
            break;
        }
        co_return;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "sync failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    // Reached only through the catch, since the try block ends in a return, so failure holds a
    // value here. An error from a session that is over is logged but not shown.
    if (session.current())
        noteFailure(*failure);
}

QCoro::Task<> Store::syncAfterEdit()
{
    if (!co_await tokenReady())
        co_return;
    SingleFlight::Work work = weakly(&Store::runSyncAfterEdit);
    co_await exclusive(std::move(work));
}

QCoro::Task<> Store::runSyncAfterEdit()
{
    // Edits queued meanwhile wait for the next sync of their own: a head
    // that has just failed is not sent again for each of them.
    if (m_sync.nothingToReplay())
        co_return;
    co_await runSync();
}

// Goes through two assignments, first the count the conflict was raised over, then the count still
// left. Raised over 3 edits with 2 left, the pending conflict becomes 3 and then 2; with 0 left it
// is withdrawn again at once.
void Store::showConflict(const SyncEngine::Reconciled &found)
{
    assign(m_pendingConflict, std::optional(SyncConflict {found.conflictOver}), &Store::pendingConflictChanged);
    showConflictLeft(found.conflictLeft);
}

// The engine is asked for the remaining count only while a conflict is pending, so this never
// raises one by itself.
void Store::followConflictCount()
{
    if (m_pendingConflict)
        showConflictLeft(m_sync.followConflict());
}

void Store::showConflictLeft(qint64 left)
{
    // Nothing left to choose about: the next sync asks again over whatever
    // is queued by then.
    if (left == 0) {
        assign(m_pendingConflict, std::nullopt, &Store::pendingConflictChanged);
        return;
    }
    assign(m_pendingConflict, std::optional(SyncConflict {left}), &Store::pendingConflictChanged);
}

// Without a notice the last error stays as it is.
void Store::reportSetAside(std::optional<QString> notice)
{
    if (notice)
        setLastError(std::move(notice));
}

// The conflict is answered and taken off the screen before the wait for a turn, so the dialog does
// not linger behind other work. The edits answerConflict returns are not needed here, because the
// engine's keepMine replays the queue.
QCoro::Task<> Store::resolveConflictKeepingMine()
{
    m_sync.answerConflict();
    assign(m_pendingConflict, std::nullopt, &Store::pendingConflictChanged);
    SingleFlight::Work work = weakly(&Store::keepMine);
    co_await exclusive(std::move(work));
}

// The edits to drop are collected at the moment of the answer and travel with the work until its
// turn comes. The engine adds those of a conflict raised again during that wait.
QCoro::Task<> Store::resolveConflictKeepingOnline()
{
    QList<PendingOp> discarded = m_sync.answerConflict();
    assign(m_pendingConflict, std::nullopt, &Store::pendingConflictChanged);
    SingleFlight::Work work = weakly(&Store::keepOnline, std::move(discarded));
    co_await exclusive(std::move(work));
}

QCoro::Task<> Store::keepMine()
{
    const Session session(this);
    // Whatever was raised while this answer waited its turn is answered here.
    assign(m_pendingConflict, std::nullopt, &Store::pendingConflictChanged);
    std::optional<Failure> failure;
    try {
        // The engine replays the queue first and reloads afterwards. It also returns an empty
        // notice when the work is no longer wanted, so the session check has to come before the
        // announcement.
        std::optional<QString> setAside = co_await m_sync.keepMine(stillWanted());
        if (!session.current())
            co_return;
        reportSetAside(std::move(setAside));
        announce(u"Synced — your changes kept"_s);
        co_return;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "keeping this copy failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    if (session.current())
        noteFailure(*failure);
}

QCoro::Task<> Store::keepOnline(QList<PendingOp> discarded)
{
    const Session session(this);
    assign(m_pendingConflict, std::nullopt, &Store::pendingConflictChanged);
    std::optional<Failure> failure;
    try {
        // The engine discards the edits before it loads the online copy: if that load throws, they
        // have already left the screen. Edits still queued after the load are replayed on top, and
        // only then can a notice come back.
        std::optional<QString> setAside = co_await m_sync.keepOnline(std::move(discarded), stillWanted());
        if (!session.current())
            co_return;
        reportSetAside(std::move(setAside));
        announce(u"Synced — online version kept"_s);
        co_return;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "keeping the service's copy failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
    if (session.current())
        noteFailure(*failure);
}

} // namespace orvella

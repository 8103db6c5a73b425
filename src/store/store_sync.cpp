// Bringing queued edits and the service's copy back together: the reconnect
// sync and the two answers to a conflict. The replay itself is the sync
// engine's.

#include "store/failure.h"
#include "store/store.h"
#include "store/storelog.h"

#include <QPointer>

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

QCoro::Task<> Store::runSync()
{
    const Session session(this);
    const quint64 answers = m_sync.conflictAnswers();
    std::optional<Failure> failure;
    try {
        // An edit that may have reached the service moved its version: what
        // it did is found first, so the user's own edit raises no conflict.
        if (m_sync.hasMarksToSettle()) {
            // Edits a killed run left may still be served: this sync ends
            // here, and the one that follows the wait settles them. Meanwhile
            // new edits queue behind them, and the rest of the start goes on.
            if (m_sync.lastRunStillServed())
                co_return;
            co_await m_sync.settleInFlightEdits(stillWanted());
            if (!session.current())
                co_return;
        }
        // Edits made before any copy was loaded go onto the first one: the
        // user never saw a list they could conflict with.
        if (!m_baseline) {
            const LoadedCopy first = co_await m_sync.loadCopy();
            if (!session.current())
                co_return;
            rebase(first.result);
        }
        const qint64 version = co_await client().version();
        if (!session.current())
            co_return;
        const bool sameVersion = version == m_sync.expectedVersion();
        const bool wasOffline = m_isOffline;
        // Edits replayed onto an older baseline leave it behind the service's copy.
        if (sameVersion && m_sync.queue().isEmpty() && !m_sync.hasAppliedPastBaseline()) {
            if (wasOffline)
                announce(u"Back online"_s);
            setOffline(false);
            markConfirmedNow();
            co_await refreshProposal();
        } else if (sameVersion && m_pendingConflict && m_sync.conflictAnswers() == answers) {
            // The queued edits wait for the user's answer: a copy taken since
            // the conflict was raised (the reload after another item's edit)
            // holds the change made elsewhere, and replaying onto it would
            // overwrite that change while the user has not chosen.
            setOffline(false);
        } else if (sameVersion) {
            // The version an own edit's answer reported may hold a change
            // made elsewhere as well: the copy shows whether it does.
            if (m_sync.hasAppliedPastBaseline() && !m_sync.queue().isEmpty()) {
                const LoadedCopy copy = co_await m_sync.loadCopy();
                if (!session.current())
                    co_return;
                if (!m_sync.onlyOwnEditsMoved(copy.result.document)) {
                    setOffline(false);
                    if (m_sync.conflictAnswers() == answers)
                        raiseConflict();
                    co_return;
                }
                if (!copy.overtaken)
                    rebase(copy.result);
            }
            co_await m_sync.replayQueue(stillWanted());
            if (!session.current())
                co_return;
            co_await reload();
            if (!session.current())
                co_return;
            reportSetAside();
            if (wasOffline)
                announce(u"Synced"_s);
            co_await refreshProposal();
        } else if (m_sync.queue().isEmpty()) {
            co_await reload();
            if (!session.current())
                co_return;
            if (wasOffline)
                announce(u"Synced"_s);
            co_await refreshProposal();
        } else {
            // Both sides changed: the user chooses. An equal conflict is
            // assigned silently, so the dialog is not brought forward again.
            // A user who answered while this sync ran has chosen already.
            setOffline(false);
            if (m_sync.conflictAnswers() == answers)
                raiseConflict();
        }
        co_return;
    } catch (const std::exception &error) {
        qCWarning(lcSync).noquote() << "sync failed:" << loggedReason(error);
        failure = Failure::of(error);
    }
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
    if (m_sync.headStuck() || m_pendingConflict || m_sync.queue().isEmpty())
        co_return;
    co_await runSync();
}

void Store::raiseConflict()
{
    // Edits queued after the conflict was raised are not what it is about.
    const SyncConflict conflict {m_sync.conflictOver(m_pendingConflict.has_value())};
    assign(m_pendingConflict, std::optional(conflict), &Store::pendingConflictChanged);
    followConflictCount();
}

void Store::followConflictCount()
{
    if (!m_pendingConflict)
        return;
    const qint64 left = m_sync.followConflict();
    // Nothing left to choose about: the next sync asks again over whatever
    // is queued by then.
    if (left == 0) {
        assign(m_pendingConflict, std::nullopt, &Store::pendingConflictChanged);
        return;
    }
    assign(m_pendingConflict, std::optional(SyncConflict {left}), &Store::pendingConflictChanged);
}

void Store::reportSetAside()
{
    if (std::optional<QString> notice = m_sync.takeSetAsideNotice())
        setLastError(std::move(notice));
}

QCoro::Task<> Store::resolveConflictKeepingMine()
{
    m_sync.answerConflict();
    assign(m_pendingConflict, std::nullopt, &Store::pendingConflictChanged);
    SingleFlight::Work work = weakly(&Store::keepMine);
    co_await exclusive(std::move(work));
}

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
        co_await m_sync.replayQueue(stillWanted());
        if (!session.current())
            co_return;
        co_await reload();
        if (!session.current())
            co_return;
        reportSetAside();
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
    // A conflict raised again while this answer waited its turn is about
    // the same edits, or about fewer.
    for (const PendingOp &op : m_sync.takeConflictEdits()) {
        if (!discarded.contains(op))
            discarded.append(op);
    }
    assign(m_pendingConflict, std::nullopt, &Store::pendingConflictChanged);
    m_sync.discard(discarded);
    // The discarded edits leave the screen now, not only once a load succeeds.
    showRebuilt();
    std::optional<Failure> failure;
    try {
        co_await reload();
        if (!session.current())
            co_return;
        // Edits made after the conflict was raised go on top of the online version.
        if (!m_sync.queue().isEmpty()) {
            co_await m_sync.replayQueue(stillWanted());
            if (!session.current())
                co_return;
            co_await reload();
            if (!session.current())
                co_return;
            reportSetAside();
        }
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

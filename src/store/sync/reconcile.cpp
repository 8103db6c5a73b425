// The reconnect sync: what a killed run left is settled, the versions are
// compared, and the queue replays only onto the copy its edits were made on.
// The list does what the outcome asks; the user's answer to a conflict
// decides the rest.

#include "store/sync/syncengine.h"

namespace orvella {

QCoro::Task<SyncEngine::Reconciled> SyncEngine::reconcile(StillWanted wanted)
{
    const quint64 answers = m_conflictAnswers;
    Reconciled found;
    // An edit that may have reached the service moved its version: what it
    // did is found first, so the user's own edit raises no conflict.
    if (hasMarksToSettle()) {
        // Edits a killed run left may still be served: this sync ends here,
        // and the one that follows the wait settles them. Meanwhile new edits
        // queue behind them, and the rest of the start goes on.
        if (lastRunStillServed())
            co_return found;
        co_await settleInFlightEdits(wanted);
        if (!wanted())
            co_return found;
    }
    // Edits made before any copy was loaded go onto the first one: the user
    // never saw a list they could conflict with.
    if (!m_host.baseline()) {
        const LoadedCopy first = co_await loadCopy();
        if (!wanted())
            co_return found;
        m_host.rebase(first.result);
    }
    const qint64 version = co_await m_client.version();
    if (!wanted())
        co_return found;
    found.wasOffline = m_host.isOffline();
    const bool sameVersion = version == expectedVersion();
    // Edits replayed onto an older baseline leave it behind the service's copy.
    if (sameVersion && m_queue.isEmpty() && !hasAppliedPastBaseline()) {
        found.outcome = Reconciled::Outcome::UpToDate;
        co_return found;
    }
    if (sameVersion && m_host.conflictPending() && m_conflictAnswers == answers) {
        // The queued edits wait for the user's answer: a copy taken since the
        // conflict was raised (the reload after another item's edit) holds
        // the change made elsewhere, and replaying onto it would overwrite
        // that change while the user has not chosen.
        found.outcome = Reconciled::Outcome::Held;
        co_return found;
    }
    if (!sameVersion) {
        // Both sides changed while edits were made offline: the user chooses.
        if (holdsOfflineEdits())
            co_return raiseConflict(found, answers);
        if (m_queue.isEmpty()) {
            co_await reload(wanted);
            if (wanted())
                found.outcome = Reconciled::Outcome::Reloaded;
            co_return found;
        }
    }
    // The version an own edit's answer reported may hold a change made
    // elsewhere as well: the copy shows whether it does. Edits made online
    // that only waited their turn (behind what a killed run left) go onto
    // the copy as it is, as they would have gone at once.
    if (!m_queue.isEmpty() && (!sameVersion || hasAppliedPastBaseline())) {
        const LoadedCopy copy = co_await loadCopy();
        if (!wanted())
            co_return found;
        // An edit sent past a stuck queue while the copy was out may have
        // lost its answer meanwhile: the copy shows what it did, which is
        // the user's own change.
        if (hasMarksToSettle() && !m_lastRunWait.isActive())
            settleInFlightEdits(copy);
        if (holdsOfflineEdits() && !onlyOwnEditsMoved(copy.result.document))
            co_return raiseConflict(found, answers);
        if (!copy.overtaken)
            m_host.rebase(copy.result);
    }
    co_await replayQueue(wanted);
    if (!wanted())
        co_return found;
    co_await reload(wanted);
    if (!wanted())
        co_return found;
    found.outcome = Reconciled::Outcome::Replayed;
    found.setAside = takeSetAsideNotice();
    co_return found;
}

SyncEngine::Reconciled SyncEngine::raiseConflict(Reconciled found, quint64 answersBefore)
{
    // A user who answered while this sync ran has chosen already; the queue
    // waits as it would for the answer.
    if (m_conflictAnswers != answersBefore) {
        found.outcome = Reconciled::Outcome::Held;
        return found;
    }
    found.outcome = Reconciled::Outcome::ConflictRaised;
    // Edits queued after the conflict was raised are not what it is about.
    found.conflictOver = conflictOver(m_host.conflictPending());
    found.conflictLeft = followConflict();
    return found;
}

QCoro::Task<> SyncEngine::reload(StillWanted wanted)
{
    const LoadedCopy loaded = co_await loadCopy();
    if (wanted() && !loaded.overtaken)
        m_host.adopt(loaded.result);
}

} // namespace orvella
